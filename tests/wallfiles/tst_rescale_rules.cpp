// The arithmetic of the picture export at display size, and the resampling that drops or
// repeats rows and columns.

#include "testutils.h"
#include "wallfiles/rescale_rules.h"

class tst_rescale_rules : public QObject
{
    Q_OBJECT

private slots:
    void percentage_data();
    void percentage();
    void no_natural_width();
    void target_size_data();
    void target_size();
    void resampling_data();
    void resampling();
};

void tst_rescale_rules::percentage_data()
{
    QTest::addColumn<int>("cadre");
    QTest::addColumn<int>("naturelle");
    QTest::addColumn<int>("pourcentage");
    QTest::newRow("1000 shown 300 wide") << 304 << 1000 << 30;
    QTest::newRow("200 shown 396 wide") << 400 << 200 << 200;
    QTest::newRow("12.5 goes down to even") << 100 << 800 << 12;
    QTest::newRow("37.5 goes up to even") << 300 << 800 << 38;
    // 47 / 40 is not exact in binary: in extended precision the product falls just under 117.5,
    // where double precision would land on it and round up to 118.
    QTest::newRow("extended precision, divided first") << 47 << 40 << 117;
    QTest::newRow("less than half a percent") << 8 << 2000 << 0;
}

void tst_rescale_rules::percentage()
{
    QFETCH(int, cadre);
    QFETCH(int, naturelle);
    QFETCH(int, pourcentage);
    QCOMPARE(pourcentage_affichage(cadre, naturelle), pourcentage);
}

void tst_rescale_rules::no_natural_width()
{
    QCOMPARE(raised_message([] { pourcentage_affichage(104, 0); }),
             QStringLiteral("Division par zéro en virgule flottante"));
}

void tst_rescale_rules::target_size_data()
{
    QTest::addColumn<QSize>("taille");
    QTest::addColumn<int>("pourcentage");
    QTest::addColumn<QSize>("cible");
    QTest::newRow("30 percent") << QSize(1000, 750) << 30 << QSize(300, 225);
    QTest::newRow("200 percent") << QSize(200, 150) << 200 << QSize(400, 300);
    QTest::newRow("12 percent") << QSize(800, 600) << 12 << QSize(96, 72);
    QTest::newRow("38 percent") << QSize(800, 600) << 38 << QSize(304, 228);
    QTest::newRow("halves to even") << QSize(25, 75) << 50 << QSize(12, 38);
    // 15 / 100 × 190 in extended precision lies just above 28.5 (exactly 28.5 in double).
    QTest::newRow("extended precision, divided first") << QSize(15, 10) << 190 << QSize(29, 19);
    QTest::newRow("100 percent") << QSize(640, 480) << 100 << QSize(640, 480);
    QTest::newRow("nothing left") << QSize(2000, 1) << 40 << QSize(800, 0);
}

void tst_rescale_rules::target_size()
{
    QFETCH(QSize, taille);
    QFETCH(int, pourcentage);
    QFETCH(QSize, cible);
    QCOMPARE(taille_cible(taille, pourcentage), cible);
}

void tst_rescale_rules::resampling_data()
{
    QTest::addColumn<QSize>("source");
    QTest::addColumn<QSize>("cible");
    // For each target column and row, the source one it takes.
    QTest::addColumn<QList<int>>("colonnes");
    QTest::addColumn<QList<int>>("lignes");
    QTest::newRow("twice the size") << QSize(3, 2) << QSize(6, 4) << QList<int>{0, 0, 1, 1, 2, 2}
                                    << QList<int>{0, 0, 1, 1};
    QTest::newRow("half the size") << QSize(4, 4) << QSize(2, 2) << QList<int>{1, 3} << QList<int>{1, 3};
    QTest::newRow("30 percent") << QSize(10, 10) << QSize(3, 3) << QList<int>{1, 5, 8} << QList<int>{1, 5, 8};
    QTest::newRow("same size") << QSize(3, 1) << QSize(3, 1) << QList<int>{0, 1, 2} << QList<int>{0};
    QTest::newRow("one way up, the other down")
        << QSize(2, 4) << QSize(3, 2) << QList<int>{0, 1, 1} << QList<int>{1, 3};
}

void tst_rescale_rules::resampling()
{
    QFETCH(QSize, source);
    QFETCH(QSize, cible);
    QFETCH(QList<int>, colonnes);
    QFETCH(QList<int>, lignes);
    // Every pixel of the source has its own colour: its column in red, its row in green.
    QImage image(source, QImage::Format_RGB888);
    for (int y = 0; y < source.height(); ++y)
        for (int x = 0; x < source.width(); ++x)
            image.setPixel(x, y, qRgb(x * 10, y * 10, 99));

    echantillonnage redimensionnee(image, cible);
    // The encoder hands the same buffer at every call.
    QByteArray rangee(cible.width() * 3, '\0');
    for (int y = 0; y < cible.height(); ++y) {
        redimensionnee.ligne(y, reinterpret_cast<uchar *>(rangee.data()));
        for (int x = 0; x < cible.width(); ++x) {
            const auto canal = [&](int c) {
                return int(uchar(rangee[x * 3 + c]));
            };
            QCOMPARE(QList<int>({canal(0), canal(1), canal(2)}),
                     QList<int>({colonnes[x] * 10, lignes[y] * 10, 99}));
        }
    }
}

QTEST_GUILESS_MAIN(tst_rescale_rules)
#include "tst_rescale_rules.moc"
