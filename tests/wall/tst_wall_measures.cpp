// "Projection" → "Mesures": the distances of a picture in centimetres against pictures at known
// places, areas and calibrations, the lines that show them, and on real widgets their plates on
// the tab's view, through its transform, never on the projector's, and the same distances read by
// a screen reader as the picture moves.

#include "app/accessibility.h"
#include "toolkit/controls/accessible.h"
#include "wall/full_screen_wall.h"
#include "wall/mesures_mur.h"
#include "wall_window.h"

#include <QAccessible>
#include <QMenu>

namespace {

// What the measures say, side by side.
QStringList said(const mesures_image &mesures)
{
    const QStringList sides{"gauche", "droite", "haut", "bas"};
    const auto cm = [](const std::optional<qreal> &value) {
        return value ? centimetres_decimale(*value) : QStringLiteral("—");
    };
    QStringList lines;
    for (std::size_t i = 0; i < cotes_mur.size(); ++i)
        lines << QStringLiteral("%1 : voisine %2, bord %3")
                     .arg(sides[i], cm(mesures.cotes[i].voisine), cm(mesures.cotes[i].bord));
    lines << QStringLiteral("centre %1").arg(cm(mesures.centre));
    return lines;
}

QString drawn(const trait_mesure &trait)
{
    const char *sorts[] = {"voisine", "bord", "centre", "sans_zone"};
    return QStringLiteral("%1 %2,%3 → %4,%5 %6")
        .arg(QLatin1String(sorts[int(trait.sorte)]))
        .arg(trait.ligne.x1())
        .arg(trait.ligne.y1())
        .arg(trait.ligne.x2())
        .arg(trait.ligne.y2())
        .arg(trait.texte);
}

// How many pixels of `grab` are white just above `at`, clear of the white edge of a line drawn
// through it: the measures' plates are white, and nothing else on a dark wall with dark pictures.
int white_around(const QImage &grab, const QPoint &at)
{
    int white = 0;
    for (int y = at.y() - 7; y <= at.y() - 4; ++y)
        for (int x = at.x() - 8; x <= at.x() + 8; ++x)
            if (grab.rect().contains(x, y) && (grab.pixel(x, y) & RGB_MASK) == 0xFFFFFF)
                ++white;
    return white;
}

QAccessibleInterface *frame_of(WallView *view)
{
    QAccessibleInterface *wall = QAccessible::queryAccessibleInterface(view);
    for (int i = 0; i < wall->childCount(); ++i)
        if (wall->child(i)->text(QAccessible::Name) == QStringLiteral("Cadre de sélection"))
            return wall->child(i);
    return nullptr;
}

// Two pictures side by side on a dark wall: a, 100 × 100 pixels at 462, 334, and b, 40 × 40 at
// 632, 364, 70 pixels (35 cm) to its right, at 200 pixels a metre on a projector of 1024 × 768.
class MeasuredWall : public WallWindow
{
public:
    MeasuredWall()
    {
        window.ProPanel4->set_color(ColorValue::fromRgb(0, 40, 0));
        add(documented(QStringLiteral("a.jpg"), 50, 50, QSize(60, 60), Qt::darkBlue));
        add(documented(QStringLiteral("b.jpg"), 20, 20, QSize(40, 40), Qt::darkRed));
        select(1);
        drag_frame(QPoint(10, 10), QPoint(140, 0));
        select(0);
    }
};

} // namespace

class tst_wall_measures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void distances_data();
    void distances();
    void lines_that_show_them();
    void read_aloud();
    void without_an_area_data();
    void without_an_area();
    void shown_on_the_tab_not_the_projector_data();
    void shown_on_the_tab_not_the_projector();
    void follow_the_picture_for_the_screen_reader();
    void follow_the_wall();
};

void tst_wall_measures::initTestCase()
{
    install_accessible_interfaces();
}

void tst_wall_measures::distances_data()
{
    QTest::addColumn<QRect>("picture");
    QTest::addColumn<QList<QRect>>("others");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("pixels_metre");
    QTest::addColumn<QStringList>("expected");
    const QSize projector(1024, 768);
    QTest::newRow("alone on the area")
        << QRect(100, 200, 200, 100) << QList<QRect>() << projector << 200
        << QStringList{"gauche : voisine —, bord 50,0", "droite : voisine —, bord 362,0",
                       "haut : voisine —, bord 100,0", "bas : voisine —, bord 234,0", "centre 259,0"};
    QTest::newRow("a neighbour on each side")
        << QRect(400, 300, 100, 100)
        << QList<QRect>{{250, 320, 100, 40}, {560, 250, 80, 80}, {420, 100, 50, 150}, {380, 450, 40, 40}}
        << projector << 200
        << QStringList{"gauche : voisine 25,0, bord 200,0", "droite : voisine 30,0, bord 262,0",
                       "haut : voisine 25,0, bord 150,0", "bas : voisine 25,0, bord 184,0", "centre 209,0"};
    QTest::newRow("the nearest whose height meets its own")
        << QRect(100, 100, 100, 100)
        << QList<QRect>{{300, 100, 50, 50}, {250, 150, 20, 20}, {210, 300, 50, 50}, {205, 200, 10, 10}}
        << projector << 200
        << QStringList{"gauche : voisine —, bord 50,0", "droite : voisine 25,0, bord 412,0",
                       "haut : voisine —, bord 50,0", "bas : voisine —, bord 284,0", "centre 309,0"};
    QTest::newRow("overlapping: negative gaps")
        << QRect(100, 100, 100, 100) << QList<QRect>{{150, 120, 100, 100}} << projector << 200
        << QStringList{"gauche : voisine —, bord 50,0", "droite : voisine -25,0, bord 412,0",
                       "haut : voisine —, bord 50,0", "bas : voisine -40,0, bord 284,0", "centre 309,0"};
    QTest::newRow("partly off the area")
        << QRect(-50, 700, 100, 100) << QList<QRect>() << projector << 200
        << QStringList{"gauche : voisine —, bord -25,0", "droite : voisine —, bord 487,0",
                       "haut : voisine —, bord 350,0", "bas : voisine —, bord -16,0", "centre 9,0"};
    QTest::newRow("no area known") << QRect(100, 100, 100, 100) << QList<QRect>{{0, 120, 40, 40}} << QSize()
                                   << 200
                                   << QStringList{"gauche : voisine 30,0, bord —",
                                                  "droite : voisine —, bord —", "haut : voisine —, bord —",
                                                  "bas : voisine —, bord —", "centre —"};
    // Hauteur or Largeur 0 or fewer: no edge and no bottom to measure from.
    const QStringList gaps_alone{"gauche : voisine 30,0, bord —", "droite : voisine —, bord —",
                                 "haut : voisine —, bord —", "bas : voisine —, bord —", "centre —"};
    QTest::newRow("an area 0 pixel high")
        << QRect(100, 100, 100, 100) << QList<QRect>{{0, 120, 40, 40}} << QSize(1024, 0) << 200 << gaps_alone;
    QTest::newRow("an area of negative width") << QRect(100, 100, 100, 100) << QList<QRect>{{0, 120, 40, 40}}
                                               << QSize(-1024, 768) << 200 << gaps_alone;
    QTest::newRow("314 pixels a metre, to the millimetre")
        << QRect(0, 0, 157, 100) << QList<QRect>{{160, 10, 10, 10}} << QSize(314, 314) << 314
        << QStringList{"gauche : voisine —, bord 0,0", "droite : voisine 1,0, bord 50,0",
                       "haut : voisine —, bord 0,0", "bas : voisine —, bord 68,2", "centre 84,1"};
}

void tst_wall_measures::distances()
{
    QFETCH(QRect, picture);
    QFETCH(QList<QRect>, others);
    QFETCH(QSize, area);
    QFETCH(int, pixels_metre);
    QFETCH(QStringList, expected);
    const std::optional<QSize> known = area == QSize() ? std::nullopt : std::optional<QSize>(area);
    QCOMPARE(said(mesure_image(picture, others, known, quint16(pixels_metre))), expected);
}

// Each gap between the two edges it measures, across the middle of what the pictures share; each
// edge of the area through the picture's centre; the centre, a point.
void tst_wall_measures::lines_that_show_them()
{
    const mesures_image mesures = mesure_image(
        QRect(400, 300, 100, 100), {{250, 320, 100, 40}, {560, 250, 80, 80}}, QSize(1024, 768), 200);
    QStringList lines;
    for (const trait_mesure &trait : mesures.traits)
        lines << drawn(trait);
    QCOMPARE(lines, (QStringList{"voisine 400,340 → 350,340 25,0 cm", "bord 400,350 → 0,350 200,0 cm",
                                 "voisine 500,315 → 560,315 30,0 cm", "bord 500,350 → 1024,350 262,0 cm",
                                 "bord 450,300 → 450,0 150,0 cm", "bord 450,400 → 450,768 184,0 cm",
                                 "centre 450,350 → 450,350 centre à 209,0 cm du bas"}));
}

void tst_wall_measures::read_aloud()
{
    const mesures_image mesures =
        mesure_image(QRect(400, 300, 100, 100), {{560, 250, 80, 80}}, QSize(1024, 768), 200);
    QCOMPARE(texte_mesures(mesures),
             QStringLiteral("À gauche : aucune image voisine, 200,0 cm jusqu'au bord de la projection. "
                            "À droite : 30,0 cm jusqu'à l'image voisine, 262,0 cm jusqu'au bord de la "
                            "projection. En haut : aucune image voisine, 150,0 cm jusqu'au bord de la "
                            "projection. En bas : aucune image voisine, 184,0 cm jusqu'au bord de la "
                            "projection. Centre à 209,0 cm du bas de la projection."));
}

void tst_wall_measures::without_an_area_data()
{
    QTest::addColumn<bool>("known");
    QTest::addColumn<QSize>("area");
    QTest::newRow("Hauteur or Largeur no whole number") << false << QSize();
    QTest::newRow("an area 0 pixel wide") << true << QSize(0, 768);
    QTest::newRow("an area of negative height") << true << QSize(1024, -768);
}

// The gaps alone, and beside the centre why the edges are not measured, read aloud as well.
void tst_wall_measures::without_an_area()
{
    QFETCH(bool, known);
    QFETCH(QSize, area);
    const mesures_image mesures = mesure_image(QRect(400, 300, 100, 100), {{560, 250, 80, 80}},
                                               known ? std::optional<QSize>(area) : std::nullopt, 200);
    QStringList lines;
    for (const trait_mesure &trait : mesures.traits)
        lines << drawn(trait);
    QCOMPARE(lines, (QStringList{"voisine 500,315 → 560,315 30,0 cm",
                                 "sans_zone 450,350 → 450,350 zone de projection sans taille"}));
    QCOMPARE(texte_mesures(mesures),
             QStringLiteral("À gauche : aucune image voisine. À droite : 30,0 cm jusqu'à l'image voisine. "
                            "En haut : aucune image voisine. En bas : aucune image voisine. Les mesures vont "
                            "jusqu'aux bords de la zone de projection : donnez-lui une taille, des nombres "
                            "entiers plus grands que 0 dans Hauteur et Largeur de l'onglet « Calibrage »."));
}

void tst_wall_measures::shown_on_the_tab_not_the_projector_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::newRow("the tab at 1:1") << 1.0;
    QTest::newRow("the tab scaled to a half") << 0.5;
}

// The plate of the gap between a and b stands in the middle of it, where the tab's view shows it;
// the projector's view shows the wall as without the measures.
void tst_wall_measures::shown_on_the_tab_not_the_projector()
{
    QFETCH(qreal, scale);
    MeasuredWall wall;
    Tnexpo &window = wall.window;
    QVERIFY(!window.Mesures1->isChecked());
    QVERIFY(window.Projection1->actions().contains(window.Mesures1));
    window.vue_mur->setTransform(QTransform::fromScale(scale, scale));
    window.Murpleinecran1->trigger();
    WallView *projector = window.mur_plein_ecran->view();
    QCOMPARE(wall.picture(1)->bounds(), QRect(632, 364, 40, 40));
    const QImage tab_without = window.vue_mur->viewport()->grab().toImage();
    const QImage projector_without = projector->viewport()->grab().toImage();

    window.Mesures1->trigger();
    const QImage tab_with = window.vue_mur->viewport()->grab().toImage();
    QCOMPARE(projector->viewport()->grab().toImage(), projector_without);
    QVERIFY(tab_with != tab_without);
    // Between a's right edge, 562, and b's left edge, 632, across the middle of b's height.
    const QPointF gap_middle(597, 384);
    const QPoint shown = window.vue_mur->transform().map(gap_middle).toPoint();
    QCOMPARE(white_around(tab_without, shown), 0);
    QVERIFY(white_around(tab_with, shown) > 20);
    QCOMPARE(white_around(projector_without, gap_middle.toPoint()), 0);
    if (scale != 1.0)
        QCOMPARE(white_around(tab_with, gap_middle.toPoint()), 0);

    // Off again, or nothing selected: the tab as before.
    window.Mesures1->trigger();
    QCOMPARE(window.vue_mur->viewport()->grab().toImage(), tab_without);
    window.Mesures1->trigger();
    window.cyResizer2->detach();
    QCOMPARE(white_around(window.vue_mur->viewport()->grab().toImage(), shown), 0);
}

// The frame's description gives the distances as they are after each step of the keyboard or the
// mouse, in either view; without "Mesures", only the picture and its place.
void tst_wall_measures::follow_the_picture_for_the_screen_reader()
{
    MeasuredWall wall;
    Tnexpo &window = wall.window;
    window.Murpleinecran1->trigger();
    const QString gap = QStringLiteral("À droite : %1 cm jusqu'à l'image voisine");
    QAccessibleInterface *on_the_tab = frame_of(window.vue_mur);
    QAccessibleInterface *on_the_projector = frame_of(window.mur_plein_ecran->view());
    QVERIFY(on_the_tab && on_the_projector);
    QVERIFY(!on_the_tab->text(QAccessible::Description).contains(QStringLiteral("cm")));

    window.Mesures1->trigger();
    QVERIFY(on_the_tab->text(QAccessible::Description).contains(gap.arg("35,0")));
    QVERIFY(on_the_tab->text(QAccessible::Description).contains(QStringLiteral("Centre à 192,0 cm du bas")));
    QTest::keyClick(window.vue_mur, Qt::Key_Right, Qt::ShiftModifier);
    QVERIFY(on_the_tab->text(QAccessible::Description).contains(gap.arg("30,0")));
    wall.drag_frame(QPoint(10, 10), QPoint(20, 0));
    QVERIFY(on_the_tab->text(QAccessible::Description).contains(gap.arg("20,0")));
    QCOMPARE(on_the_projector->text(QAccessible::Description), on_the_tab->text(QAccessible::Description));
    QCOMPARE(on_the_tab->text(QAccessible::Description),
             QStringLiteral("Titre : ") + accessible_place(wall.picture(0)->bounds()) + QStringLiteral(". ") +
                 window.texte_des_mesures());
}

// The measures are computed once for each change, not at each paint: each change they depend on
// gives new ones, read after the old ones were.
void tst_wall_measures::follow_the_wall()
{
    MeasuredWall wall;
    Tnexpo &window = wall.window;
    window.Mesures1->trigger();
    const auto said_right = [&window] {
        return window.texte_des_mesures().section(QStringLiteral(". "), 1, 1);
    };
    QCOMPARE(said_right(), QStringLiteral("À droite : 35,0 cm jusqu'à l'image voisine, 231,0 cm jusqu'au "
                                          "bord de la projection"));

    // Another picture moved back by "Annuler", a still selected.
    wall.select(1);
    wall.drag_frame(QPoint(10, 10), QPoint(20, 0));
    wall.select(0);
    QVERIFY(said_right().startsWith(QStringLiteral("À droite : 45,0 cm")));
    window.Annuler1->trigger();
    QCOMPARE(wall.picture(0), window.selected_picture());
    QVERIFY(said_right().startsWith(QStringLiteral("À droite : 35,0 cm")));

    // Another picture removed, put back by "Annuler" and removed again by "Rétablir".
    wall.select(1);
    QTest::mouseClick(window.ProButton5, Qt::LeftButton);
    wall.select(0);
    QVERIFY(said_right().startsWith(QStringLiteral("À droite : aucune image voisine")));
    window.Annuler1->trigger();
    QCOMPARE(wall.picture(0), window.selected_picture());
    QVERIFY(said_right().startsWith(QStringLiteral("À droite : 35,0 cm")));
    window.Retablir1->trigger();
    QCOMPARE(wall.picture(0), window.selected_picture());
    QVERIFY(said_right().startsWith(QStringLiteral("À droite : aucune image voisine")));
    window.Annuler1->trigger();

    // The area, of no size and then of a size again.
    window.Edit5->setText(QStringLiteral("0"));
    QVERIFY(
        window.texte_des_mesures().endsWith(QStringLiteral("Les mesures vont jusqu'aux bords de la zone de "
                                                           "projection : donnez-lui une taille, des "
                                                           "nombres entiers plus grands que 0 dans "
                                                           "Hauteur et Largeur de l'onglet « Calibrage ».")));
    window.Edit5->setText(QStringLiteral("768"));
    QVERIFY(
        window.texte_des_mesures().endsWith(QStringLiteral("Centre à 192,0 cm du bas de la projection.")));

    // The ruler: 400 pixels a metre halve every distance.
    window.JvShape1->set_width(400);
    QVERIFY(said_right().startsWith(QStringLiteral("À droite : 17,5 cm")));
}

QTEST_MAIN(tst_wall_measures)
#include "tst_wall_measures.moc"
