// The perspective correction's arithmetic: the transform of four corners, the corners refused,
// a projector tilted toward the wall simulated with and without the correction, and the
// correction as the settings file keeps it.

#include "wall/perspective.h"
#include "wall/perspective_drawing.h"

#include <QPainter>
#include <QTest>
#include <cmath>

Q_DECLARE_METATYPE(quadrilatere)
Q_DECLARE_METATYPE(correction_perspective)

namespace {

quadrilatere quad(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d)
{
    return {a, b, c, d};
}

double distance(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

// The angle at `sommet` between the sides to `a` and `b`, in degrees.
double angle(const QPointF &a, const QPointF &sommet, const QPointF &b)
{
    const QPointF u = a - sommet;
    const QPointF v = b - sommet;
    return std::atan2(std::abs(u.x() * v.y() - u.y() * v.x()), u.x() * v.x() + u.y() * v.y()) * 180 / M_PI;
}

// A projector at 3 m from the wall, its lens throwing an image 1,5 times as wide as far (its
// focal length 1,5 widths), its picture centred on its axis, turned `haut` degrees up and
// `cote` degrees sideways. The map from its pixels to the wall's centimetres, the wall's
// origin where the axis meets it when the projector stands square, is projective: a ray from
// the lens to the wall.
QTransform projecteur_incline(const QSize &pixels, double haut, double cote)
{
    const double distance_mur = 300;
    const double focale = 1.5 * pixels.width();
    const double a = haut * M_PI / 180;
    const double b = cote * M_PI / 180;
    // The ray's direction for pixel (u, v) is K⁻¹ (u, v, 1); turned by the tilt (up, then
    // sideways), it meets the wall at its direction's x and y over z / distance_mur.
    const double k[3][3] = {{1 / focale, 0, -pixels.width() / 2.0 / focale},
                            {0, 1 / focale, -pixels.height() / 2.0 / focale},
                            {0, 0, 1}};
    const double haut_[3][3] = {{1, 0, 0}, {0, std::cos(a), -std::sin(a)}, {0, std::sin(a), std::cos(a)}};
    const double cote_[3][3] = {{std::cos(b), 0, std::sin(b)}, {0, 1, 0}, {-std::sin(b), 0, std::cos(b)}};
    double tourne[3][3] = {};
    double h[3][3] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int n = 0; n < 3; ++n)
                tourne[i][j] += cote_[i][n] * haut_[n][j];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int n = 0; n < 3; ++n)
                h[i][j] += tourne[i][n] * k[n][j];
    for (int j = 0; j < 3; ++j)
        h[2][j] /= distance_mur;
    // QTransform maps row vectors: its mIJ is the matrix's entry J, I.
    return QTransform(h[0][0], h[1][0], h[2][0], h[0][1], h[1][1], h[2][1], h[0][2], h[1][2], h[2][2]);
}

// The user stretches the ruler across the middle of the picture until it measures one metre.
quint16 regle_etiree(const QTransform &projecteur, const QSize &pixels)
{
    const QPointF centre(pixels.width() / 2.0, pixels.height() / 2.0);
    int meilleure = 1;
    double ecart = 1e9;
    for (int largeur = 1; largeur < pixels.width(); ++largeur) {
        const double mesure = distance(projecteur.map(centre - QPointF(largeur / 2.0, 0)),
                                       projecteur.map(centre + QPointF(largeur / 2.0, 0)));
        if (std::abs(mesure - 100) < ecart) {
            ecart = std::abs(mesure - 100);
            meilleure = largeur;
        }
    }
    return quint16(meilleure);
}

// The marks of a reference of `centimetres` taped on the wall, level, around the place where
// the middle of the projector's picture lands.
quadrilatere marques(const QTransform &projecteur, const QSize &pixels, const QSizeF &centimetres)
{
    const QPointF milieu = projecteur.map(QPointF(pixels.width() / 2.0, pixels.height() / 2.0));
    QRectF repere(QPointF(), centimetres);
    repere.moveCenter(milieu);
    return coins_du_rectangle(repere);
}

// The largest reference, to the millimetre, whose marks the projector's picture holds 4 pixels
// inside its edges: the user tapes it as large as the picture allows, as the guide asks.
QSizeF plus_grand_repere(const QTransform &projecteur, const QSize &pixels)
{
    const QTransform vers_les_pixels = projecteur.inverted();
    const QRectF dedans = QRectF(QPointF(), QSizeF(pixels)).adjusted(4, 4, -4, -4);
    const auto tient = [&](const QSizeF &centimetres) {
        for (const QPointF &marque : marques(projecteur, pixels, centimetres))
            if (!dedans.contains(vers_les_pixels.map(marque)))
                return false;
        return true;
    };
    QSizeF plus_grand;
    for (int largeur = 100; largeur < 5000; largeur += 5) {
        int possible = 0, impossible = 50000;
        while (impossible - possible > 1) {
            const int milieu = (possible + impossible) / 2;
            (tient(QSizeF(largeur / 10.0, milieu / 10.0)) ? possible : impossible) = milieu;
        }
        if (largeur * possible > plus_grand.width() * plus_grand.height() * 100)
            plus_grand = QSizeF(largeur / 10.0, possible / 10.0);
    }
    return plus_grand;
}

// The size on the wall of one projector pixel about `pixel`: its larger side.
double taille_pixel(const QTransform &projecteur, const QPointF &pixel)
{
    const QPointF sur_le_mur = projecteur.map(pixel);
    return std::max(distance(sur_le_mur, projecteur.map(pixel + QPointF(1, 0))),
                    distance(sur_le_mur, projecteur.map(pixel + QPointF(0, 1))));
}

struct ecarts
{
    // The largest difference between a side's length on the wall and the picture's size, in
    // projector pixels at that side's ends, and in centimetres.
    double en_pixels = 0;
    double en_centimetres = 0;
    // The largest difference of a corner's angle from a right angle, in degrees.
    double angle = 0;
    int images = 0;
};

// Pictures of several sizes, on a grid of places over the whole projection area, as the view
// `vue` draws them through the projector: those that land whole on the projector's picture,
// measured on the wall against the size they have in the wall's pixels.
ecarts mesure(const QTransform &projecteur, const QSize &pixels, quint16 pixels_metre, const QTransform &vue)
{
    ecarts trouves;
    const QRectF ecran{QPointF(), QSizeF(pixels)};
    for (const QSizeF centimetres : {QSizeF(20, 20), QSizeF(50, 70), QSizeF(100, 100), QSizeF(150, 100)}) {
        const QSizeF taille(std::trunc(pixels_metre * centimetres.width() / 100),
                            std::trunc(pixels_metre * centimetres.height() / 100));
        const QSizeF reelle = taille * (100.0 / pixels_metre);
        for (int i = 0; i <= 10; ++i) {
            for (int j = 0; j <= 10; ++j) {
                const QPointF place(i * (pixels.width() - taille.width()) / 10,
                                    j * (pixels.height() - taille.height()) / 10);
                quadrilatere montre = coins_du_rectangle(QRectF(place, taille));
                bool entiere = true;
                for (QPointF &coin : montre) {
                    coin = vue.map(coin);
                    entiere = entiere && ecran.contains(coin);
                }
                if (!entiere)
                    continue;
                ++trouves.images;
                quadrilatere sur_le_mur;
                for (int n = 0; n < 4; ++n)
                    sur_le_mur[n] = projecteur.map(montre[n]);
                for (int n = 0; n < 4; ++n) {
                    const int suivant = (n + 1) % 4;
                    const double attendue = n % 2 == 0 ? reelle.width() : reelle.height();
                    const double ecart = std::abs(distance(sur_le_mur[n], sur_le_mur[suivant]) - attendue);
                    const double pixel = std::max(taille_pixel(projecteur, montre[n]),
                                                  taille_pixel(projecteur, montre[suivant]));
                    trouves.en_pixels = std::max(trouves.en_pixels, ecart / pixel);
                    trouves.en_centimetres = std::max(trouves.en_centimetres, ecart);
                    trouves.angle = std::max(
                        trouves.angle,
                        std::abs(angle(sur_le_mur[(n + 3) % 4], sur_le_mur[n], sur_le_mur[suivant]) - 90));
                }
            }
        }
    }
    return trouves;
}

} // namespace

class tst_perspective : public QObject
{
    Q_OBJECT

private slots:
    void corners_named();
    void transform_of_four_corners_data();
    void transform_of_four_corners();
    void corners_refused_data();
    void corners_refused();
    void screen_drawn_whole_by_an_accepted_correction_data();
    void screen_drawn_whole_by_an_accepted_correction();
    void tilted_projector_data();
    void tilted_projector();
    void ruler_changed_since_the_correction();
    void correction_applies_to_its_screen_only();
    void settings_texts_data();
    void settings_texts();
    void settings_texts_refused_data();
    void settings_texts_refused();
    void drawn_through_the_correction_data();
    void drawn_through_the_correction();
    void drawn_in_parts();
    void drawing_left_to_qt_data();
    void drawing_left_to_qt();
};

void tst_perspective::corners_named()
{
    QCOMPARE(QStringList({nom_du_coin(0), nom_du_coin(1), nom_du_coin(2), nom_du_coin(3)}),
             QStringList({"haut gauche", "haut droit", "bas droit", "bas gauche"}));
}

void tst_perspective::transform_of_four_corners_data()
{
    QTest::addColumn<QRectF>("repere");
    QTest::addColumn<quadrilatere>("coins");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<QPointF>("montre");
    QTest::newRow("identity") << QRectF(100, 100, 200, 100)
                              << quad({100, 100}, {300, 100}, {300, 200}, {100, 200}) << QPointF(130, 170)
                              << QPointF(130, 170);
    QTest::newRow("a scale") << QRectF(0, 0, 100, 50) << quad({0, 0}, {200, 0}, {200, 100}, {0, 100})
                             << QPointF(30, 20) << QPointF(60, 40);
    // The middle of a rectangle, where its diagonals cross, goes where the trapezoid's cross.
    QTest::newRow("a trapezoid") << QRectF(0, 0, 100, 100) << quad({10, 0}, {90, 0}, {100, 100}, {0, 100})
                                 << QPointF(50, 50) << QPointF(50, 400.0 / 9);
    // A quarter turn, clockwise on the screen, about the middle.
    QTest::newRow("a rotation") << QRectF(0, 0, 100, 100) << quad({100, 0}, {100, 100}, {0, 100}, {0, 0})
                                << QPointF(20, 10) << QPointF(90, 20);
}

void tst_perspective::transform_of_four_corners()
{
    QFETCH(QRectF, repere);
    QFETCH(quadrilatere, coins);
    QFETCH(QPointF, point);
    QFETCH(QPointF, montre);
    const calcul_correction calcul =
        calcule_correction(repere, coins, QRectF(0, 0, 400, 300), QSize(400, 300));
    QCOMPARE(calcul.refus, QString());
    const quadrilatere depart = coins_du_rectangle(repere);
    for (int i = 0; i < 4; ++i)
        QVERIFY2(distance(calcul.transformation.map(depart[i]), coins[i]) < 1e-9, qPrintable(nom_du_coin(i)));
    QVERIFY(distance(calcul.transformation.map(point), montre) < 1e-9);
}

void tst_perspective::corners_refused_data()
{
    QTest::addColumn<quadrilatere>("coins");
    QTest::addColumn<QString>("refus");
    const auto row = [](const char *name, const quadrilatere &coins, const char *refus) {
        QTest::newRow(name) << coins << QString::fromUtf8(refus);
    };
    row("two corners at one place", quad({0, 0}, {0, 0}, {100, 100}, {0, 100}),
        "Les coins haut gauche et haut droit sont au même endroit : le repère n'a plus quatre coins.");
    row("three in a line", quad({0, 0}, {50, 50}, {100, 100}, {0, 100}),
        "Le coin haut droit est aligné avec ses deux voisins : le repère n'a plus que trois coins.");
    row("all but in a line", quad({0, 0}, {100, 0}, {199, 1}, {0, 100}),
        "Le coin haut droit est aligné avec ses deux voisins : le repère n'a plus que trois coins.");
    row("a corner inside the others", quad({0, 0}, {100, 0}, {30, 30}, {0, 100}),
        "Le coin bas droit est à l'intérieur du triangle des trois autres : le repère n'est plus convexe.");
    row("a corner inside the others, turned", quad({100, 0}, {0, 0}, {0, 100}, {30, 30}),
        "Le coin bas gauche est à l'intérieur du triangle des trois autres : le repère n'est plus convexe.");
    row("crossed, top and bottom", quad({0, 0}, {100, 100}, {100, 0}, {0, 100}),
        "Les côtés haut et bas du repère se croisent : deux coins ont pris la place l'un de l'autre.");
    row("crossed, left and right", quad({0, 0}, {100, 0}, {0, 100}, {100, 100}),
        "Les côtés gauche et droit du repère se croisent : deux coins ont pris la place l'un de l'autre.");
    row("turned as in a mirror", quad({100, 0}, {0, 0}, {0, 100}, {100, 100}),
        "Les coins tournent à l'envers, comme dans un miroir : chaque coin doit rester du côté que dit son "
        "nom.");
    // Convex, but its top edge so short that the wall's top would go to infinity.
    row("part of the wall sent to infinity", quad({635, 300}, {645, 300}, {740, 500}, {540, 500}),
        "Avec ces coins, un bord de la zone de projection partirait à l'infini : rapprochez les coins de "
        "leur "
        "place de départ.");
    // The wall's edges stay at a finite place, but the screen's bottom left corner would show what
    // lies beyond the wall's horizon: no point of the wall is drawn there.
    row("a screen's corner beyond the wall's horizon", quad({576, 273}, {794, 338}, {742, 539}, {570, 467}),
        "Avec ces coins, le coin bas gauche de l'écran du vidéoprojecteur serait au-delà de l'horizon que la "
        "correction donne au mur : l'écran n'y montrerait plus le mur. Rapprochez les coins de leur place de "
        "départ.");
    row("a screen's corner near the wall's horizon", quad({581, 273}, {794, 338}, {742, 539}, {570, 467}),
        "Avec ces coins, le coin bas gauche de l'écran du vidéoprojecteur serait au-delà de l'horizon que la "
        "correction donne au mur : l'écran n'y montrerait plus le mur. Rapprochez les coins de leur place de "
        "départ.");
    row("the wall shown much larger than the screen", quad({586, 273}, {794, 338}, {742, 539}, {570, 467}),
        "Avec ces coins, l'écran du vidéoprojecteur montrerait une partie du mur plus de 9 fois plus grande "
        "que lui : rapprochez les coins de leur place de départ.");
}

// A reference of 200 × 200 pixels in the middle of a screen of 1280 × 800.
void tst_perspective::corners_refused()
{
    QFETCH(quadrilatere, coins);
    QFETCH(QString, refus);
    const calcul_correction calcul =
        calcule_correction(QRectF(540, 300, 200, 200), coins, QRectF(0, 0, 1280, 800), QSize(1280, 800));
    QCOMPARE(calcul.refus, refus);
    QCOMPARE(calcul.transformation, QTransform());
}

// What the screen's check refuses, the drawing could not draw: the inverse of an accepted
// correction keeps to one side of its line at infinity over the whole screen, and the view's
// drawing takes it; on a smaller screen, the same corners are accepted.
void tst_perspective::screen_drawn_whole_by_an_accepted_correction_data()
{
    QTest::addColumn<quadrilatere>("coins");
    QTest::addColumn<QSize>("ecran");
    QTest::addColumn<bool>("acceptee");
    const quadrilatere au_dela{{{576, 273}, {794, 338}, {742, 539}, {570, 467}}};
    QTest::newRow("beyond the horizon") << au_dela << QSize(1280, 800) << false;
    QTest::newRow("the same on a screen that stops short of it") << au_dela << QSize(1280, 540) << true;
    QTest::newRow("a projector a little tilted")
        << quad({550, 304}, {740, 300}, {740, 500}, {540, 500}) << QSize(1280, 800) << true;
}

void tst_perspective::screen_drawn_whole_by_an_accepted_correction()
{
    QFETCH(quadrilatere, coins);
    QFETCH(QSize, ecran);
    QFETCH(bool, acceptee);
    const calcul_correction calcul = calcule_correction(QRectF(540, 300, 200, 200), coins, QRectF(), ecran);
    QCOMPARE(calcul.refus.isEmpty(), acceptee);
    correction_perspective faite{QStringLiteral("HDMI-1"), ecran, 200, QRectF(540, 300, 200, 200), {}};
    for (int i = 0; i < 4; ++i)
        faite.coins[i] = coins[i].toPoint();
    QCOMPARE(!correction_refusee_sur(faite, ecran), acceptee);
    if (!acceptee)
        return;
    dessin_corrige dessin;
    QVERIFY(dessin.prepare(calcul.transformation, ecran));
}

void tst_perspective::tilted_projector_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<double>("haut");
    QTest::addColumn<double>("cote");
    for (const QSize pixels : {QSize(1280, 800), QSize(1920, 1080)}) {
        const auto row = [&pixels](const char *tilt, double haut, double cote) {
            QTest::addRow("%d × %d, %s", pixels.width(), pixels.height(), tilt) << pixels << haut << cote;
        };
        row("square to the wall", 0, 0);
        row("10° up", 10, 0);
        row("25° up", 25, 0);
        row("10° sideways", 0, 10);
        row("25° sideways", 0, 25);
        row("25° down", -25, 0);
        row("25° up and 25° sideways", 25, 25);
    }
}

// The user tapes the largest reference the projector's picture holds and puts each corner on
// the projector's pixel nearest to its mark: every picture the projector shows whole lands at
// its size within one projector pixel, with right angles within 0.2°. Without the correction
// a tilted projector draws them several centimetres off.
void tst_perspective::tilted_projector()
{
    QFETCH(QSize, pixels);
    QFETCH(double, haut);
    QFETCH(double, cote);
    const QTransform projecteur = projecteur_incline(pixels, haut, cote);
    const quint16 pixels_metre = regle_etiree(projecteur, pixels);
    const QSizeF centimetres = plus_grand_repere(projecteur, pixels);
    const QTransform vers_les_pixels = projecteur.inverted();
    correction_perspective correction{
        QStringLiteral("HDMI-1"), pixels, pixels_metre, repere_centre(centimetres, pixels_metre, pixels), {}};
    const quadrilatere a_atteindre = marques(projecteur, pixels, centimetres);
    for (int i = 0; i < 4; ++i)
        correction.coins[i] = vers_les_pixels.map(a_atteindre[i]).toPoint();
    quadrilatere coins;
    std::copy(correction.coins.begin(), correction.coins.end(), coins.begin());
    QCOMPARE(calcule_correction(correction.repere, coins, QRectF(QPointF(), QSizeF(pixels)), pixels).refus,
             QString());

    const ecarts corriges =
        mesure(projecteur, pixels, pixels_metre, transformation_du_mur(correction, pixels_metre));
    QVERIFY2(corriges.images > 200, qPrintable(QString::number(corriges.images)));
    QVERIFY2(corriges.en_pixels <= 1, qPrintable(QString::number(corriges.en_pixels)));
    QVERIFY2(corriges.angle <= 0.2, qPrintable(QString::number(corriges.angle)));

    const ecarts sans_correction = mesure(projecteur, pixels, pixels_metre, QTransform());
    if (std::max(std::abs(haut), std::abs(cote)) >= 25)
        QVERIFY2(sans_correction.en_centimetres > 10,
                 qPrintable(QString::number(sans_correction.en_centimetres)));
    else if (haut == 0 && cote == 0)
        QVERIFY2(sans_correction.en_pixels <= 1, qPrintable(QString::number(sans_correction.en_pixels)));
    else
        QVERIFY2(sans_correction.en_centimetres > 3,
                 qPrintable(QString::number(sans_correction.en_centimetres)));
}

// A metre of the wall stays a metre through the correction when the ruler is stretched again:
// the reference's middle stays where it was.
void tst_perspective::ruler_changed_since_the_correction()
{
    const correction_perspective correction{
        QStringLiteral("HDMI-1"),
        QSize(1280, 800),
        400,
        QRectF(440, 200, 400, 400),
        {QPoint(450, 200), QPoint(830, 210), QPoint(840, 600), QPoint(440, 590)}};
    const QTransform faite = transformation_du_mur(correction, 400);
    const QTransform apres = transformation_du_mur(correction, 500);
    QCOMPARE(apres.map(QPointF(640, 400)), faite.map(QPointF(640, 400)));
    // 500 pixels of the wall at 500 a metre are one metre, as 400 were.
    QVERIFY(distance(apres.map(QPointF(390, 150)), faite.map(QPointF(440, 200))) < 1e-9);
    QVERIFY(distance(apres.map(QPointF(890, 650)), faite.map(QPointF(840, 600))) < 1e-9);
    QCOMPARE(transformation_du_mur(std::nullopt, 500), QTransform());
}

void tst_perspective::correction_applies_to_its_screen_only()
{
    const correction_perspective correction{QStringLiteral("HDMI-1"), QSize(1280, 800), 400, QRectF(), {}};
    const QRect place(1024, 0, 1280, 800);
    QVERIFY(s_applique_a(correction, {QStringLiteral("HDMI-1"), place, place, QSize(1280, 800), false}));
    QVERIFY(!s_applique_a(correction, {QStringLiteral("HDMI-1"), place, place, QSize(1024, 768), false}));
    QVERIFY(!s_applique_a(correction, {QStringLiteral("HDMI-2"), place, place, QSize(1280, 800), false}));
}

void tst_perspective::settings_texts_data()
{
    QTest::addColumn<correction_perspective>("correction");
    QTest::addColumn<QStringList>("textes");
    QTest::newRow("whole pixels") << correction_perspective{QStringLiteral("HDMI-1"),
                                                            QSize(1280, 800),
                                                            400,
                                                            QRectF(440, 200, 400, 400),
                                                            {QPoint(450, 200), QPoint(830, 210),
                                                             QPoint(840, 600), QPoint(440, 590)}}
                                  << QStringList{"HDMI-1", "1280x800", "400", "440,200,840,600",
                                                 "450,200,830,210,840,600,440,590"};
    // 29,7 cm at 333 pixels a metre is 98,901 pixels; a screen the system gives no name.
    QTest::newRow("a reference to the millimetre")
        << correction_perspective{QString(),
                                  QSize(1024, 768),
                                  333,
                                  repere_centre(QSizeF(29.7, 21), 333, QSize(1024, 768)),
                                  {QPoint(462, 349), QPoint(561, 349), QPoint(561, 419), QPoint(462, 419)}}
        << QStringList{"", "1024x768", "333", "462.5495,349.035,561.4505,418.965",
                       "462,349,561,349,561,419,462,419"};
}

void tst_perspective::settings_texts()
{
    QFETCH(correction_perspective, correction);
    QFETCH(QStringList, textes);
    QCOMPARE(textes_correction(correction), textes);
    const std::optional<correction_perspective> relue = correction_des_textes(textes);
    QVERIFY(relue);
    QVERIFY(*relue == correction);
}

void tst_perspective::settings_texts_refused_data()
{
    QTest::addColumn<QStringList>("textes");
    const QStringList bons{"HDMI-1", "1280x800", "400", "440,200,840,600", "450,200,830,210,840,600,440,590"};
    const auto row = [&bons](const char *name, int cle, const QString &texte) {
        QStringList textes = bons;
        textes[cle] = texte;
        QTest::newRow(name) << textes;
    };
    row("no resolution", 1, "1280");
    row("no ruler", 2, "0");
    row("a ruler beyond 16 bits", 2, "65536");
    row("a ruler that is no number", 2, "quatre cents");
    row("three sides to the reference", 3, "440,200,840");
    row("a reference turned inside out", 3, "840,600,440,200");
    row("seven numbers for the corners", 4, "450,200,830,210,840,600,440");
    row("a corner between two pixels", 4, "450.5,200,830,210,840,600,440,590");
    row("crossed corners", 4, "450,200,840,600,830,210,440,590");
    row("a corner that is no number", 4, "450,200,830,210,840,six cents,440,590");
    QTest::newRow("a key missing") << bons.mid(0, 4);
}

void tst_perspective::settings_texts_refused()
{
    QFETCH(QStringList, textes);
    QVERIFY(!correction_des_textes(textes));
}

void tst_perspective::drawn_through_the_correction_data()
{
    QTest::addColumn<QTransform>("correction");
    QTest::newRow("none") << QTransform();
    QTest::newRow("half a pixel aside") << QTransform::fromTranslate(0.5, 0);
    QTransform trapeze;
    QVERIFY(QTransform::quadToQuad(
        QPolygonF({QPointF(0, 0), QPointF(640, 0), QPointF(640, 400), QPointF(0, 400)}),
        QPolygonF({QPointF(30, 10), QPointF(600, 0), QPointF(640, 400), QPointF(0, 390)}), trapeze));
    QTest::newRow("a projector tilted up and sideways") << trapeze;
}

// A red rectangle on a white wall lands where the correction puts it: red wherever the wall is red
// a pixel and a half round, white wherever it is white; without a correction, the very pixels,
// and half a pixel aside, the two neighbours' mean.
void tst_perspective::drawn_through_the_correction()
{
    QFETCH(QTransform, correction);
    const QSize ecran(640, 400);
    dessin_corrige dessin;
    QVERIFY(dessin.prepare(correction, ecran));
    const QRect rouge(200, 150, 100, 60);
    dessin.mur().fill(Qt::white);
    {
        QPainter peintre(&dessin.mur());
        peintre.translate(-dessin.origine());
        peintre.fillRect(rouge, Qt::red);
    }
    QImage montre(ecran, QImage::Format_RGB32);
    dessin.dessine(QRect(QPoint(), ecran), montre);
    const QTransform inverse = correction.inverted();
    for (int y = 0; y < ecran.height(); ++y) {
        for (int x = 0; x < ecran.width(); ++x) {
            const QPointF vient_de = inverse.map(QPointF(x + 0.5, y + 0.5));
            const QColor couleur = montre.pixelColor(x, y);
            if (rouge.toRectF().adjusted(1.5, 1.5, -1.5, -1.5).contains(vient_de))
                QCOMPARE(couleur, QColor(Qt::red));
            else if (!rouge.toRectF().adjusted(-1.5, -1.5, 1.5, 1.5).contains(vient_de))
                QCOMPARE(couleur, QColor(Qt::white));
        }
    }
    if (correction.type() == QTransform::TxNone)
        QCOMPARE(montre, dessin.mur().copy(QRect(-dessin.origine(), ecran)));
    if (correction.type() == QTransform::TxTranslate)
        QCOMPARE(montre.pixelColor(200, 180), QColor(255, 127, 127));
    // Drawn into a larger picture, at its place there.
    QImage plus_grande(ecran + QSize(20, 10), QImage::Format_ARGB32_Premultiplied);
    plus_grande.fill(Qt::blue);
    dessin.dessine(QRect(QPoint(), ecran), plus_grande, QPoint(20, 10));
    QCOMPARE(plus_grande.copy(QRect(QPoint(20, 10), ecran)).convertToFormat(QImage::Format_RGB32), montre);
    QCOMPARE(plus_grande.pixelColor(19, 9), QColor(Qt::blue));
}

// A part of the screen is drawn from the part of the wall that mur_pour gives, and from no other.
void tst_perspective::drawn_in_parts()
{
    QTransform trapeze;
    QVERIFY(QTransform::quadToQuad(
        QPolygonF({QPointF(0, 0), QPointF(640, 0), QPointF(640, 400), QPointF(0, 400)}),
        QPolygonF({QPointF(30, 10), QPointF(600, 0), QPointF(640, 400), QPointF(0, 390)}), trapeze));
    dessin_corrige dessin;
    QVERIFY(dessin.prepare(trapeze, QSize(640, 400)));
    QImage montre(640, 400, QImage::Format_RGB32);
    for (const QRect zone : {QRect(0, 0, 640, 400), QRect(100, 50, 37, 81), QRect(630, 0, 10, 400)}) {
        dessin.mur().fill(Qt::black);
        {
            QPainter peintre(&dessin.mur());
            peintre.translate(-dessin.origine());
            peintre.fillRect(dessin.mur_pour(zone), Qt::white);
        }
        montre.fill(Qt::red);
        dessin.dessine(zone, montre);
        for (int y = 0; y < montre.height(); ++y)
            for (int x = 0; x < montre.width(); ++x)
                QCOMPARE(montre.pixelColor(x, y), QColor(zone.contains(x, y) ? Qt::white : Qt::red));
    }
}

void tst_perspective::drawing_left_to_qt_data()
{
    QTest::addColumn<QTransform>("correction");
    // The top of the screen would show the wall's line at infinity.
    QTransform horizon;
    QVERIFY(QTransform::quadToQuad(
        QPolygonF({QPointF(0, 300), QPointF(640, 300), QPointF(640, 400), QPointF(0, 400)}),
        QPolygonF({QPointF(310, 300), QPointF(330, 300), QPointF(640, 400), QPointF(0, 400)}), horizon));
    QTest::newRow("the line at infinity on the screen") << horizon;
    QTest::newRow("a wall four times smaller") << QTransform::fromScale(0.25, 0.25);
    QTest::newRow("no inverse") << QTransform(1, 0, 0, 0, 0, 0);
}

void tst_perspective::drawing_left_to_qt()
{
    QFETCH(QTransform, correction);
    dessin_corrige dessin;
    QVERIFY(!dessin.prepare(correction, QSize(640, 400)));
    QVERIFY(!dessin.pret());
    QVERIFY(dessin.mur().isNull());
}

QTEST_MAIN(tst_perspective)
#include "tst_perspective.moc"
