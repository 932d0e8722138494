// The arithmetic of the picture export at display size, and the resampling that drops or
// repeats rows and columns.

#include "testutils.h"
#include "toolkit/pictures/jpeg.h"
#include "wallfiles/rescale_rules.h"

#include <array>
#include <vector>

class tst_rescale_rules : public QObject
{
    Q_OBJECT

private slots:
    void percentage_data();
    void percentage();
    void no_natural_width();
    void target_size_data();
    void target_size();
    void decoding_scale_data();
    void decoding_scale();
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

void tst_rescale_rules::decoding_scale_data()
{
    QTest::addColumn<QSize>("naturelle");
    QTest::addColumn<QSize>("cible");
    QTest::addColumn<int>("huitiemes");
    QTest::addColumn<QSize>("decodee");
    // 24 megapixels at the percentages the export meets most.
    QTest::newRow("5 %: 1/8") << QSize(6000, 4000) << QSize(300, 200) << 1 << QSize(750, 500);
    QTest::newRow("30 %: 3/8") << QSize(6000, 4000) << QSize(1800, 1200) << 3 << QSize(2250, 1500);
    QTest::newRow("exactly 1/4") << QSize(6000, 4000) << QSize(1500, 1000) << 2 << QSize(1500, 1000);
    QTest::newRow("one pixel more: 3/8") << QSize(6000, 4000) << QSize(1501, 1000) << 3 << QSize(2250, 1500);
    QTest::newRow("100 %: whole") << QSize(6000, 4000) << QSize(6000, 4000) << 8 << QSize(6000, 4000);
    QTest::newRow("200 %: whole") << QSize(6000, 4000) << QSize(12000, 8000) << 8 << QSize(6000, 4000);
    // libjpeg rounds a scaled extent up: 1/8 of 13 pixels is 2.
    QTest::newRow("rounded up") << QSize(13, 9) << QSize(2, 2) << 1 << QSize(2, 2);
    QTest::newRow("the taller way decides") << QSize(100, 1000) << QSize(12, 250) << 2 << QSize(25, 250);
}

void tst_rescale_rules::decoding_scale()
{
    QFETCH(QSize, naturelle);
    QFETCH(QSize, cible);
    QFETCH(int, huitiemes);
    QFETCH(QSize, decodee);
    QCOMPARE(jpeg_eighths_covering(naturelle, cible), huitiemes);
    QCOMPARE(jpeg_scaled_size(naturelle, huitiemes), decodee);
}

void tst_rescale_rules::resampling_data()
{
    QTest::addColumn<QSize>("naturelle");
    QTest::addColumn<int>("huitiemes");
    QTest::addColumn<QSize>("cible");
    // For each target column and row, the decoded one it takes.
    QTest::addColumn<QList<int>>("colonnes");
    QTest::addColumn<QList<int>>("lignes");
    QTest::newRow("twice the size") << QSize(3, 2) << 8 << QSize(6, 4) << QList<int>{0, 0, 1, 1, 2, 2}
                                    << QList<int>{0, 0, 1, 1};
    QTest::newRow("half the size") << QSize(4, 4) << 8 << QSize(2, 2) << QList<int>{1, 3} << QList<int>{1, 3};
    QTest::newRow("30 percent") << QSize(10, 10) << 8 << QSize(3, 3) << QList<int>{1, 5, 8}
                                << QList<int>{1, 5, 8};
    QTest::newRow("same size") << QSize(3, 1) << 8 << QSize(3, 1) << QList<int>{0, 1, 2} << QList<int>{0};
    QTest::newRow("one way up, the other down")
        << QSize(2, 4) << 8 << QSize(3, 2) << QList<int>{0, 1, 1} << QList<int>{1, 3};
    // Decoded at a DCT scale, the same natural pixels are taken (columns 2, 8, 13 and rows 4, 12
    // of 16 x 16), each read from the decoded pixel that covers it.
    QTest::newRow("quarter decode") << QSize(16, 16) << 2 << QSize(3, 2) << QList<int>{0, 2, 3}
                                    << QList<int>{1, 3};
    // Columns 5 and 15 of 20: in the second block of eight, not in the last, partial one.
    QTest::newRow("eighth decode, partial block")
        << QSize(20, 8) << 1 << QSize(2, 1) << QList<int>{0, 1} << QList<int>{0};
    // Columns 1, 4 and 6 of 8, at 3/8: natural pixels 0 to 2.66 are the first decoded one, and so on.
    QTest::newRow("three eighths") << QSize(8, 8) << 3 << QSize(3, 3) << QList<int>{0, 1, 2}
                                   << QList<int>{0, 1, 2};
}

void tst_rescale_rules::resampling()
{
    QFETCH(QSize, naturelle);
    QFETCH(int, huitiemes);
    QFETCH(QSize, cible);
    QFETCH(QList<int>, colonnes);
    QFETCH(QList<int>, lignes);
    // Every decoded pixel has its own colour: its column in red, its row in green.
    const QSize decodee = jpeg_scaled_size(naturelle, huitiemes);
    const auto couleur = [](int x, int y) {
        return std::array<uchar, 3>{uchar(x * 10), uchar(y * 10), 99};
    };
    const Echantillonnage pixels(naturelle, huitiemes, decodee, cible);
    for (int y = 0; y < cible.height(); ++y) {
        QCOMPARE(pixels.ligne_prise(y), lignes[y]);
        std::vector<std::array<uchar, 3>> ligne_decodee, ligne(size_t(cible.width()));
        for (int x = 0; x < decodee.width(); ++x)
            ligne_decodee.push_back(couleur(x, lignes[y]));
        pixels.echantillonne_ligne(ligne_decodee.front().data(), ligne.front().data());
        for (int x = 0; x < cible.width(); ++x)
            QCOMPARE(ligne[size_t(x)], couleur(colonnes[x], lignes[y]));
    }
}

QTEST_GUILESS_MAIN(tst_rescale_rules)
#include "tst_rescale_rules.moc"
