// The hanging plan's rules without a window: the measurements of pictures at known places on a
// known projection area, the choice of the sheet and its scale, the scale bar, the size of the
// small pictures, and the texts a French reader expects.

#include "testutils.h"
#include "wallfiles/plan_accrochage.h"
#include "wallfiles/plan_pdf.h"

namespace {

// Picture `numero` with its top-left corner at `left`, `top` wall pixels and its description's
// two size lines as they stand.
oeuvre_plan oeuvre(qint32 numero, int left, int top, const QString &hauteur, const QString &largeur)
{
    oeuvre_plan o;
    o.numero = numero;
    o.chemin = QStringLiteral("/expo/%1.jpg").arg(numero);
    o.place = QPoint(left, top);
    o.description = QStringList{o.chemin, hauteur, largeur, QStringLiteral("Titre %1").arg(numero),
                                QStringLiteral("Artiste %1").arg(numero)};
    return o;
}

oeuvre_plan oeuvre(qint32 numero, int left, int top, int hauteur, int largeur)
{
    return oeuvre(numero, left, top, QString::number(hauteur), QString::number(largeur));
}

// The cells after the title and the artist: size, left, top, centre and gap.
QStringList mesures(const mesure_oeuvre &m)
{
    QStringList cellules = cellules_plan(m);
    cellules.remove(1, 2);
    return cellules;
}

} // namespace

class tst_plan_accrochage : public QObject
{
    Q_OBJECT

private slots:
    void measurements_data();
    void measurements();
    void titles_and_unknowns();
    void wall_lines_read_for_the_plan();
    void centimetres_data();
    void centimetres();
    void sheet_and_scale_data();
    void sheet_and_scale();
    void extent_holds_pictures_off_the_area();
    void scale_bar_data();
    void scale_bar();
    void small_picture_size_data();
    void small_picture_size();
    void french_dates_data();
    void french_dates();
};

void tst_plan_accrochage::measurements_data()
{
    QTest::addColumn<QList<oeuvre_plan>>("oeuvres");
    QTest::addColumn<int>("pixels_metre");
    QTest::addColumn<QSize>("zone");
    // Per picture: number, height × width, left, top, centre above the area's bottom, gap.
    QTest::addColumn<QList<QStringList>>("rangees");

    // "Ajouter " centres a 100 × 150 cm artwork on a 1024 × 768 projector at 200 pixels a
    // metre at left 362, top 284: 181 cm and 142 cm, its centre 384 − 142 − 50 cm up.
    QTest::newRow("one picture centred as Ajouter places it")
        << QList<oeuvre_plan>{oeuvre(0, 362, 284, 100, 150)} << 200 << QSize(1024, 768)
        << QList<QStringList>{{"1", "100,0 × 150,0", "181,0", "142,0", "192,0", "—"}};
    QTest::newRow("three in a row, evenly spaced")
        << QList<oeuvre_plan>{oeuvre(0, 100, 200, 50, 40), oeuvre(1, 300, 220, 40, 40),
                              oeuvre(2, 500, 200, 50, 40)}
        << 200 << QSize(1024, 768)
        << QList<QStringList>{{"1", "50,0 × 40,0", "50,0", "100,0", "259,0", "60,0"},
                              {"2", "40,0 × 40,0", "150,0", "110,0", "254,0", "60,0"},
                              {"3", "50,0 × 40,0", "250,0", "100,0", "259,0", "—"}};
    // The one above shares no part of its height: the gap is to the farther one.
    QTest::newRow("the nearest on the right that shares the height")
        << QList<oeuvre_plan>{oeuvre(0, 0, 300, 50, 50), oeuvre(1, 120, 0, 50, 50),
                              oeuvre(2, 400, 350, 50, 50)}
        << 200 << QSize(1024, 768)
        << QList<QStringList>{{"1", "50,0 × 50,0", "0,0", "150,0", "209,0", "150,0"},
                              {"2", "50,0 × 50,0", "60,0", "0,0", "359,0", "—"},
                              {"3", "50,0 × 50,0", "200,0", "175,0", "184,0", "—"}};
    QTest::newRow("touching edges: no gap, still neighbours")
        << QList<oeuvre_plan>{oeuvre(1, 0, 0, 50, 50), oeuvre(4, 100, 99, 50, 50)} << 200 << QSize(400, 200)
        << QList<QStringList>{{"2", "50,0 × 50,0", "0,0", "0,0", "75,0", "0,0"},
                              {"5", "50,0 × 50,0", "50,0", "49,5", "25,5", "—"}};
    // Heights that only touch are not shared; overlapping frames give a negative gap.
    QTest::newRow("heights touching, frames overlapping")
        << QList<oeuvre_plan>{oeuvre(0, 0, 0, 50, 50), oeuvre(1, 80, 100, 50, 50),
                              oeuvre(2, 140, 100, 50, 50)}
        << 200 << QSize(400, 400)
        << QList<QStringList>{{"1", "50,0 × 50,0", "0,0", "0,0", "175,0", "—"},
                              {"2", "50,0 × 50,0", "40,0", "50,0", "125,0", "-20,0"},
                              {"3", "50,0 × 50,0", "70,0", "50,0", "125,0", "—"}};
    // 100 pixels at 357 a metre are 28,01 cm; 1 pixel 0,28 cm.
    QTest::newRow("pixels to centimetres at 357 pixels a metre")
        << QList<oeuvre_plan>{oeuvre(0, 100, 1, "45.5", "30")} << 357 << QSize(1024, 768)
        << QList<QStringList>{{"1", "45,5 × 30,0", "28,0", "0,3", "192,1", "—"}};
    QTest::newRow("a picture left of and above the area")
        << QList<oeuvre_plan>{oeuvre(0, -30, -116, 100, 40)} << 200 << QSize(1024, 768)
        << QList<QStringList>{{"1", "100,0 × 40,0", "-15,0", "-58,0", "392,0", "—"}};
    // The decimal reading, as "Ajouter ": "12,5" is 12 cm.
    QTest::newRow("size lines read as Ajouter reads them")
        << QList<oeuvre_plan>{oeuvre(0, 0, 0, "12,5", " 40 cm")} << 100 << QSize(1000, 1000)
        << QList<QStringList>{{"1", "12,0 × 40,0", "0,0", "0,0", "994,0", "—"}};
}

void tst_plan_accrochage::measurements()
{
    QFETCH(QList<oeuvre_plan>, oeuvres);
    QFETCH(int, pixels_metre);
    QFETCH(QSize, zone);
    QFETCH(QList<QStringList>, rangees);
    const mesures_plan plan = mesure_plan(oeuvres, quint16(pixels_metre), zone);
    QCOMPARE(plan.zone, QSizeF(zone) * 100.0 / pixels_metre);
    QList<QStringList> obtenues;
    for (const mesure_oeuvre &m : plan.oeuvres)
        obtenues += mesures(m);
    QCOMPARE(obtenues, rangees);
}

// A picture whose description is missing, gives no size or no title, or whose line gives no
// place, keeps its row: what is known is there, "?" stands for the rest, and the reason goes with
// it. Such a picture is nobody's neighbour.
void tst_plan_accrochage::titles_and_unknowns()
{
    oeuvre_plan sans_description = oeuvre(0, 0, 0, 10, 10);
    sans_description.description.reset();
    sans_description.raisons = QStringList{"illisible"};
    oeuvre_plan sans_taille = oeuvre(1, 40, 0, "large", "0");
    oeuvre_plan sans_place = oeuvre(2, 0, 0, 20, 30);
    sans_place.place.reset();
    sans_place.raisons = QStringList{"sans place"};
    oeuvre_plan sans_titre = oeuvre(3, 100, 0, 20, 30);
    sans_titre.description = QStringList{"", "20", "30", " ", "Artiste"};
    const oeuvre_plan voisine = oeuvre(4, 400, 0, 20, 30);

    const mesures_plan plan =
        mesure_plan({sans_description, sans_taille, sans_place, sans_titre, voisine}, 200, QSize(1000, 600));
    QList<QStringList> rangees;
    for (const mesure_oeuvre &m : plan.oeuvres)
        rangees += cellules_plan(m);
    const QList<QStringList> attendues{
        {"1", "0.jpg", "", "?", "0,0", "0,0", "?", "?"},
        {"2", "Titre 1", "Artiste 1", "?", "20,0", "0,0", "?", "?"},
        {"3", "Titre 2", "Artiste 2", "20,0 × 30,0", "?", "?", "?", "?"},
        {"4", "3.jpg", "Artiste", "20,0 × 30,0", "50,0", "0,0", "290,0", "120,0"},
        {"5", "Titre 4", "Artiste 4", "20,0 × 30,0", "200,0", "0,0", "290,0", "—"},
    };
    QCOMPARE(rangees, attendues);
    QCOMPARE(plan.oeuvres[0].raisons, QStringList{"illisible"});
    QCOMPARE(plan.oeuvres[1].raisons, QStringList{"sa description ne donne pas sa hauteur et sa largeur."});
    QCOMPARE(plan.oeuvres[2].raisons, QStringList{"sans place"});
    QVERIFY(plan.oeuvres[3].raisons.isEmpty());
}

// The wall's picture lines in number order, a bare name found in the wall's folder as the
// loader finds it, blank lines left out, and the lines that cannot give a place or a
// description kept with their reason.
void tst_plan_accrochage::wall_lines_read_for_the_plan()
{
    const Sandbox sandbox;
    sandbox.write("expo/a.txt", "a.jpg\r\n50\r\n40\r\nLa Vague\r\nHokusai\r\n");
    sandbox.write("photos/b.txt", "b.jpg\r\n20\r\n30\r\n");
    sandbox.write("expo/c.txt", "c.jpg\r\n20\r\n30\r\n");
    const QString b = sandbox.path("photos/b.jpg");
    const QStringList liste_mur{"a.jpg;10;20", "", b + ";-5;7", "absent.jpg;1;2", "c.jpg;x;3"};

    const QList<oeuvre_plan> oeuvres = oeuvres_plan(liste_mur, sandbox.path("expo"));
    QCOMPARE(oeuvres.size(), 4);
    const QList<qint32> numeros{oeuvres[0].numero, oeuvres[1].numero, oeuvres[2].numero, oeuvres[3].numero};
    QCOMPARE(numeros, (QList<qint32>{0, 2, 3, 4}));
    QCOMPARE(oeuvres[0].chemin, sandbox.path("expo/a.jpg"));
    QCOMPARE(oeuvres[0].place, std::optional<QPoint>(QPoint(20, 10)));
    QCOMPARE(oeuvres[0].description.value_or(QStringList()).value(3), QStringLiteral("La Vague"));
    QVERIFY(oeuvres[0].raisons.isEmpty());
    QCOMPARE(oeuvres[1].chemin, b);
    QCOMPARE(oeuvres[1].place, std::optional<QPoint>(QPoint(7, -5)));
    QVERIFY(oeuvres[1].description);

    QCOMPARE(oeuvres[2].place, std::optional<QPoint>(QPoint(2, 1)));
    QVERIFY(!oeuvres[2].description);
    QCOMPARE(oeuvres[2].raisons.size(), 1);
    QVERIFY2(oeuvres[2].raisons.first().contains(sandbox.path("expo/absent.txt")),
             qPrintable(oeuvres[2].raisons.first()));

    QVERIFY(!oeuvres[3].place);
    QVERIFY(oeuvres[3].description);
    QCOMPARE(oeuvres[3].raisons,
             QStringList{QStringLiteral("sa ligne du mur, «\u00a0c.jpg;x;3\u00a0», ne donne pas sa place.")});
}

void tst_plan_accrochage::centimetres_data()
{
    QTest::addColumn<double>("centimetres");
    QTest::addColumn<QString>("texte");
    QTest::newRow("whole") << 40.0 << "40,0";
    QTest::newRow("to the millimetre") << 12.54 << "12,5";
    QTest::newRow("half a millimetre up") << 12.56 << "12,6";
    QTest::newRow("negative") << -3.0 << "-3,0";
    QTest::newRow("almost nothing below zero") << -0.04 << "0,0";
    QTest::newRow("over ten metres, no thousands separator") << 1234.56 << "1234,6";
}

void tst_plan_accrochage::centimetres()
{
    QFETCH(double, centimetres);
    QFETCH(QString, texte);
    QCOMPARE(centimetres_decimale(centimetres), texte);
}

void tst_plan_accrochage::sheet_and_scale_data()
{
    QTest::addColumn<QSizeF>("zone");
    QTest::addColumn<QRectF>("etendue");
    QTest::addColumn<int>("format");
    QTest::addColumn<double>("echelle");
    // An A4 sheet draws within 277 × 160 mm, an A3 one within 400 × 247 mm.

    QTest::newRow("a projector's throw at 1:10")
        << QSizeF(274, 154) << QRectF(0, 0, 274, 154) << int(QPageSize::A4) << 10.0;
    QTest::newRow("an area that fits exactly")
        << QSizeF(277, 160) << QRectF(0, 0, 277, 160) << int(QPageSize::A4) << 10.0;
    // At 1:20 it would be 192 mm high.
    QTest::newRow("1024 × 768 at 200 pixels a metre")
        << QSizeF(512, 384) << QRectF(0, 0, 512, 384) << int(QPageSize::A4) << 25.0;
    QTest::newRow("a large hall") << QSizeF(2000, 1000) << QRectF(0, 0, 2000, 1000) << int(QPageSize::A4)
                                  << 100.0;
    QTest::newRow("a small area at the largest usual scale")
        << QSizeF(50, 30) << QRectF(0, 0, 50, 30) << int(QPageSize::A4) << 10.0;
    QTest::newRow("pictures off the area that A4 holds")
        << QSizeF(200, 100) << QRectF(-40, -30, 277, 150) << int(QPageSize::A4) << 10.0;
    QTest::newRow("a picture off the area that only A3 holds")
        << QSizeF(200, 100) << QRectF(0, 0, 350, 100) << int(QPageSize::A3) << 10.0;
    QTest::newRow("a wall that A3 holds at a smaller scale")
        << QSizeF(200, 100) << QRectF(-300, 0, 800, 100) << int(QPageSize::A3) << 20.0;
    QTest::newRow("no area: the pictures alone")
        << QSizeF(0, 0) << QRectF(0, 0, 400, 100) << int(QPageSize::A4) << 20.0;
}

void tst_plan_accrochage::sheet_and_scale()
{
    QFETCH(QSizeF, zone);
    QFETCH(QRectF, etendue);
    QFETCH(int, format);
    QFETCH(double, echelle);
    const mise_en_page page = choisit_mise_en_page(zone, etendue);
    QCOMPARE(int(page.format), format);
    QCOMPARE(page.echelle, echelle);
}

void tst_plan_accrochage::extent_holds_pictures_off_the_area()
{
    oeuvre_plan sans_taille = oeuvre(1, 900, 700, "", "");
    const mesures_plan plan = mesure_plan(
        {oeuvre(0, -100, 50, 40, 60), sans_taille, oeuvre(2, 100, 100, 20, 20)}, 100, QSize(600, 400));
    QCOMPARE(etendue_plan(plan), QRectF(QPointF(-100, 0), QPointF(900, 700)));
    QCOMPARE(etendue_plan(mesure_plan({oeuvre(0, 100, 100, 20, 20)}, 100, QSize(600, 400))),
             QRectF(0, 0, 600, 400));
}

void tst_plan_accrochage::scale_bar_data()
{
    QTest::addColumn<double>("echelle");
    QTest::addColumn<double>("longueur");
    QTest::addColumn<int>("parts");
    // At most 8 cm on paper.
    QTest::newRow("1:10") << 10.0 << 50.0 << 5;
    QTest::newRow("1:20") << 20.0 << 100.0 << 5;
    QTest::newRow("1:25") << 25.0 << 200.0 << 4;
    QTest::newRow("1:50") << 50.0 << 250.0 << 5;
    QTest::newRow("1:100") << 100.0 << 500.0 << 5;
    QTest::newRow("1:200") << 200.0 << 1000.0 << 5;
}

void tst_plan_accrochage::scale_bar()
{
    QFETCH(double, echelle);
    QFETCH(double, longueur);
    QFETCH(int, parts);
    const barre_echelle barre = choisit_barre(echelle);
    QCOMPARE(barre.longueur, longueur);
    QCOMPARE(barre.parts, parts);
}

void tst_plan_accrochage::small_picture_size_data()
{
    QTest::addColumn<QSizeF>("taille");
    QTest::addColumn<double>("echelle");
    QTest::addColumn<QSize>("pixels");
    // 150 dots an inch: 50 cm at 1:10 are 5 cm printed, 295,3 dots.
    QTest::newRow("1:10") << QSizeF(50, 25.4) << 10.0 << QSize(296, 150);
    QTest::newRow("1:25") << QSizeF(50, 25.4) << 25.0 << QSize(119, 60);
    QTest::newRow("a sliver") << QSizeF(0.01, 100) << 100.0 << QSize(1, 60);
}

void tst_plan_accrochage::small_picture_size()
{
    QFETCH(QSizeF, taille);
    QFETCH(double, echelle);
    QFETCH(QSize, pixels);
    QCOMPARE(taille_vignette(taille, echelle), pixels);
}

void tst_plan_accrochage::french_dates_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("texte");
    QTest::newRow("end of the year") << QDate(2026, 12, 31) << "31 décembre 2026";
    QTest::newRow("first of the month") << QDate(2027, 5, 1) << "1er mai 2027";
    QTest::newRow("accented month") << QDate(2026, 8, 15) << "15 août 2026";
    QTest::newRow("February") << QDate(2028, 2, 9) << "9 février 2028";
}

void tst_plan_accrochage::french_dates()
{
    QFETCH(QDate, date);
    QFETCH(QString, texte);
    QCOMPARE(date_en_francais(date), texte);
}

QTEST_GUILESS_MAIN(tst_plan_accrochage)
#include "tst_plan_accrochage.moc"
