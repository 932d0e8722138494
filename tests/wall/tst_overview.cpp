// "Vue d'ensemble": the whole projection area on the tab, at the scale that fits it there, with its
// outline, while the projector's view stays at 1:1. The fit itself; a click, a drag of the frame,
// a drag of a handle and the keys at several scales, in the wall's pixels; the outline on the tab's
// view and not on the projector's; the overview following the tab's size and Hauteur and Largeur;
// the command, its key and what it refuses; a new picture in sight; the screen reader.

#include "app/accessibility.h"
#include "magnifier/fake_screen.h"
#include "toolkit/controls/accessible.h"
#include "wall/full_screen_wall.h"
#include "wall/overview.h"
#include "wall/wall_accessible.h"
#include "wall_window.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>

namespace {

const QColor wall_colour(40, 40, 90);

bool near(const QColor &colour, const QColor &expected)
{
    return qAbs(colour.red() - expected.red()) < 40 && qAbs(colour.green() - expected.green()) < 40 &&
           qAbs(colour.blue() - expected.blue()) < 40;
}

// The area `overview_transform` shows, where it shows it.
QRectF fitted(const QRect &area, const QSize &viewport)
{
    return overview_transform(area, viewport).mapRect(QRectF(area));
}

// The main window on a dark wall with one picture, red, 100 × 60 at (600, 400), and a projection
// area of `area` wall pixels.
class OverviewWall : public WallWindow
{
public:
    explicit OverviewWall(const QSize &area = QSize(1920, 1080))
    {
        dialogs.answer_color(wall_colour);
        window.ProButton4->click();
        path = documented(QStringLiteral("rouge.jpg"), 30, 50, QSize(50, 30), Qt::red);
        add(path);
        picture(0)->set_bounds(QRect(600, 400, 100, 60));
        place_image(window.mur.liste_mur, 0, 400, 600);
        set_area(area);
    }

    void set_area(const QSize &area)
    {
        window.Edit6->setText(QString::number(area.width()));
        window.Edit5->setText(QString::number(area.height()));
    }

    WallView *tab() const { return window.vue_mur; }
    qreal scale() const { return tab()->transform().m11(); }
    QString line() const
    {
        return compose_ligne(path, picture(0)->bounds().top(), picture(0)->bounds().left());
    }

    QString path;
};

// Presses at `from`, a point of the view's viewport, moves by `delta` screen pixels in two steps
// and releases there.
void drag_on_screen(WallView *view, const QPoint &from, const QPoint &delta)
{
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
    QTest::mouseMove(view->viewport(), from + delta / 2);
    QTest::mouseMove(view->viewport(), from + delta);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, from + delta);
}

// The wall's point under a point of the view's viewport, as the mouse reaches it there.
QPoint wall_under(const WallView *view, const QPoint &on_screen)
{
    return view->transform().inverted().map(QPointF(on_screen)).toPoint();
}

QColor shown_colour(WallView *view, const QPoint &on_screen)
{
    return view->grab().toImage().pixelColor(on_screen);
}

} // namespace

class tst_overview : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void the_area_fits_the_view_data();
    void the_area_fits_the_view();
    void works_in_the_walls_pixels_data();
    void works_in_the_walls_pixels();
    void outline_on_the_tab_not_on_the_projector();
    void follows_the_tab_and_the_fields();
    void command_and_key();
    void refuses_an_area_of_no_size_data();
    void refuses_an_area_of_no_size();
    void a_new_picture_is_in_sight();
    void screen_reader_in_the_overview();
    void not_kept_from_one_run_to_the_next();
};

void tst_overview::initTestCase()
{
    install_accessible_interfaces();
}

void tst_overview::the_area_fits_the_view_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("viewport");
    QTest::newRow("a projector larger than the tab") << QRect(0, 0, 1920, 1080) << QSize(960, 640);
    QTest::newRow("a tall projector") << QRect(0, 0, 768, 1366) << QSize(1000, 600);
    QTest::newRow("a projector smaller than the tab") << QRect(0, 0, 640, 480) << QSize(1366, 700);
    QTest::newRow("an area away from the wall's corner") << QRect(-300, 200, 2000, 1000) << QSize(900, 700);
    QTest::newRow("a view smaller than its margin") << QRect(0, 0, 1920, 1080) << QSize(8, 8);
}

// Scaled alike both ways, the area fills the room within the margin along one side and is centred
// along the other, its corner on a whole pixel.
void tst_overview::the_area_fits_the_view()
{
    QFETCH(QRect, area);
    QFETCH(QSize, viewport);
    const QTransform shown_by = overview_transform(area, viewport);
    QCOMPARE(shown_by.type(), QTransform::TxScale);
    QCOMPARE(shown_by.m11(), shown_by.m22());
    const QRectF shown = fitted(area, viewport);
    QCOMPARE(shown.topLeft(), QPointF(shown.topLeft().toPoint()));
    const QSizeF room(std::max(1, viewport.width() - 2 * overview_margin),
                      std::max(1, viewport.height() - 2 * overview_margin));
    QVERIFY(shown.width() <= room.width() + 1e-6 && shown.height() <= room.height() + 1e-6);
    QVERIFY(qFuzzyCompare(shown.width(), room.width()) || qFuzzyCompare(shown.height(), room.height()));
    // The room left on either side differs by the pixel the corner was rounded to, at most.
    for (const auto &[before, after] : {std::pair{shown.left(), viewport.width() - shown.right()},
                                        std::pair{shown.top(), viewport.height() - shown.bottom()}})
        QVERIFY2(qAbs(before - after) < 2, qPrintable(QStringLiteral("%1 / %2").arg(before).arg(after)));
    QVERIFY(overview_transform(QRect(), viewport).isIdentity());
}

void tst_overview::works_in_the_walls_pixels_data()
{
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QString>("gesture");
    for (const char *scale : {"1/2", "1/3", "fitted"})
        for (const char *gesture : {"click", "drag of the frame", "drag of a handle, the lock off", "Right",
                                    "Shift+Down", "Ctrl+Right, the lock off", "Tab"})
            QTest::addRow("%s, %s", scale, gesture) << scale << gesture;
}

// In the overview a click selects the picture drawn under it, a drag of 10 screen pixels moves or
// resizes it by the wall's pixels those stand for (20 at 1/2, 30 at 1/3), the handles keeping
// their size on the screen, and the keys step by wall pixels; the wall list records each change.
void tst_overview::works_in_the_walls_pixels()
{
    QFETCH(QString, scale);
    QFETCH(QString, gesture);
    OverviewWall wall;
    Tnexpo &window = wall.window;
    WallView *tab = wall.tab();
    const QSize room = tab->viewport()->size() - 2 * QSize(overview_margin, overview_margin);
    const qreal expected_scale = scale == QLatin1String("1/2")   ? 0.5
                                 : scale == QLatin1String("1/3") ? 1.0 / 3
                                                                 : 0;
    if (expected_scale > 0)
        wall.set_area(room / expected_scale);
    window.Vuedensemble1->trigger();
    QVERIFY(window.Vuedensemble1->isChecked());
    if (expected_scale > 0)
        QCOMPARE(wall.scale(), expected_scale);
    else
        QVERIFY2(wall.scale() < 0.9 && !qFuzzyCompare(wall.scale() * 12, std::round(wall.scale() * 12)),
                 qPrintable(QString::number(wall.scale())));
    if (gesture.contains(QLatin1String("lock off")))
        QTest::mouseClick(window.CheckBox1, Qt::LeftButton);

    const QRect before = wall.picture(0)->bounds();
    const QRect shown = tab->shown_at(before);
    if (gesture == QLatin1String("Tab")) {
        tab->setFocus(Qt::TabFocusReason);
    } else {
        QTest::mouseClick(tab->viewport(), Qt::LeftButton, {}, shown.center());
    }
    QCOMPARE(window.selected_picture(), wall.picture(0));
    QCOMPARE(tab->focused_picture(), wall.picture(0));

    QRect expected = before;
    const QPoint ten(10, 10);
    // What 10 screen pixels from `from` stand for on the wall.
    const auto on_the_wall = [tab, ten](const QPoint &from) {
        return wall_under(tab, from + ten) - wall_under(tab, from);
    };
    if (gesture == QLatin1String("drag of the frame")) {
        const QPoint grip = shown.center() + QPoint(5, 3);
        expected.translate(on_the_wall(grip));
        drag_on_screen(tab, grip, ten);
    } else if (gesture == QLatin1String("drag of a handle, the lock off")) {
        const QRect frame = tab->shown_at(window.cyResizer2->bounds());
        const QPoint grip = frame.topLeft() + handle_box(frame.size(), ResizerPart::BottomRight).center();
        expected.setBottomRight(expected.bottomRight() + on_the_wall(grip));
        drag_on_screen(tab, grip, ten);
    } else if (gesture == QLatin1String("Right")) {
        expected.translate(1, 0);
        QTest::keyClick(tab, Qt::Key_Right);
    } else if (gesture == QLatin1String("Shift+Down")) {
        expected.translate(0, 10);
        QTest::keyClick(tab, Qt::Key_Down, Qt::ShiftModifier);
    } else if (gesture == QLatin1String("Ctrl+Right, the lock off")) {
        expected.setWidth(expected.width() + 1);
        QTest::keyClick(tab, Qt::Key_Right, Qt::ControlModifier);
    }
    if (expected_scale > 0 && gesture.startsWith(QLatin1String("drag")))
        QCOMPARE(expected.bottomRight() - before.bottomRight(), QPoint(10, 10) / expected_scale);

    QCOMPARE(wall.picture(0)->bounds(), expected);
    QCOMPARE(window.cyResizer2->bounds(), expected.adjusted(-2, -2, 2, 2));
    QCOMPARE(window.mur.liste_mur, QStringList{wall.line()});
    QVERIFY(near(shown_colour(tab, tab->shown_at(expected).center()), Qt::red));
    // The projector's view, at 1:1, does not change with the tab's.
    QVERIFY(window.mur_plein_ecran->view()->transform().isIdentity());
}

// The tab's view draws the area's outline just outside it, black outside white; the projector's,
// which shows the same wall at 1:1, draws none there.
void tst_overview::outline_on_the_tab_not_on_the_projector()
{
    FakeScreen screens;
    screens.others = {{QStringLiteral("HDMI-1"), QRect(1024, 0, 1280, 800), QRect(1024, 0, 1280, 800),
                       QSize(1280, 800), false}};
    OverviewWall wall;
    Tnexpo &window = wall.window;
    window.ComboBox1->setCurrentIndex(1);
    emit window.ComboBox1->activated(1);
    window.Murpleinecran1->trigger();
    // An area smaller than the projector's screen, whose edges the projector shows.
    const QRect area(0, 0, 900, 700);
    wall.set_area(area.size());
    window.Vuedensemble1->trigger();

    WallView *tab = wall.tab();
    const QRect shown = tab->shown_at(area);
    const QImage on_the_tab = tab->grab().toImage();
    const QPoint middle = shown.center();
    for (const auto &[inside, outward] :
         {std::pair{QPoint(shown.left(), middle.y()), QPoint(-1, 0)},
          std::pair{QPoint(shown.right(), middle.y()), QPoint(1, 0)},
          std::pair{QPoint(middle.x(), shown.top()), QPoint(0, -1)},
          std::pair{QPoint(middle.x(), shown.bottom()), QPoint(0, 1)},
          std::pair{shown.topLeft(), QPoint(-1, -1)}, std::pair{shown.bottomRight(), QPoint(1, 1)}}) {
        QCOMPARE(on_the_tab.pixelColor(inside), wall_colour);
        QCOMPARE(on_the_tab.pixelColor(inside + outward), QColor(Qt::white));
        QCOMPARE(on_the_tab.pixelColor(inside + 2 * outward), QColor(Qt::black));
        QCOMPARE(on_the_tab.pixelColor(inside + 3 * outward), wall_colour);
    }

    WallView *projected = window.mur_plein_ecran->view();
    QVERIFY(projected->transform().isIdentity());
    QVERIFY(projected->overview().isEmpty());
    const QImage on_the_projector = projected->grab().toImage();
    for (int x = area.right() - 2; x <= area.right() + 4; ++x)
        QCOMPARE(on_the_projector.pixelColor(x, 300), wall_colour);
    for (int y = area.bottom() - 2; y <= area.bottom() + 4; ++y)
        QCOMPARE(on_the_projector.pixelColor(300, y), wall_colour);
    // The picture at the same place of the wall on both.
    QVERIFY(near(on_the_projector.pixelColor(650, 430), Qt::red));
    QVERIFY(near(on_the_tab.pixelColor(tab->shown_at(QRect(650, 430, 1, 1)).topLeft()), Qt::red));

    // Off, the tab draws no outline either.
    window.Vuedensemble1->trigger();
    const QImage at_real_size = tab->grab().toImage();
    for (const QPoint &was_outline :
         {QPoint(shown.left() - 1, middle.y()), QPoint(shown.left() - 2, middle.y())})
        QCOMPARE(at_real_size.pixelColor(was_outline), wall_colour);
}

// The area stays fitted to the tab as the window is resized and as Hauteur and Largeur change;
// a field that holds no size leaves it as it was; off, the tab is at 1:1 again.
void tst_overview::follows_the_tab_and_the_fields()
{
    OverviewWall wall;
    Tnexpo &window = wall.window;
    WallView *tab = wall.tab();
    window.Vuedensemble1->trigger();
    const auto fills_the_tab = [tab](const QSize &area) {
        const QRectF shown = tab->transform().mapRect(QRectF(QPoint(0, 0), area));
        return shown == fitted(QRect(QPoint(0, 0), area), tab->viewport()->size());
    };
    QVERIFY(fills_the_tab(QSize(1920, 1080)));

    const QSize before = tab->viewport()->size();
    window.resize(window.size() + QSize(-200, 150));
    QTRY_VERIFY(tab->viewport()->size() != before);
    QVERIFY(fills_the_tab(QSize(1920, 1080)));
    // The next click lands where the view shows the picture now.
    QTest::mouseClick(tab->viewport(), Qt::LeftButton, {}, tab->shown_at(wall.picture(0)->bounds()).center());
    QCOMPARE(window.selected_picture(), wall.picture(0));

    wall.set_area(QSize(4000, 1000));
    QVERIFY(fills_the_tab(QSize(4000, 1000)));
    QCOMPARE(tab->overview(), QRect(0, 0, 4000, 1000));
    const QTransform kept = tab->transform();
    for (const QString &no_size :
         {QStringLiteral("12a"), QString(), QStringLiteral("0"), QStringLiteral("-5")}) {
        window.Edit5->setText(no_size);
        QCOMPARE(tab->transform(), kept);
    }
    // Typing in the fields tells nothing: the overview waits for a size.
    QVERIFY(wall.dialogs.messages.isEmpty());
    window.Edit5->setText(QStringLiteral("2000"));
    QVERIFY(fills_the_tab(QSize(4000, 2000)));

    window.Vuedensemble1->trigger();
    QVERIFY(!window.Vuedensemble1->isChecked());
    QVERIFY(tab->transform().isIdentity());
    QVERIFY(tab->overview().isEmpty());
    QCOMPARE(window.parties_visibles_du_mur(), QRegion(QRect(QPoint(0, 0), tab->viewport()->size())));
    // Off, the fields leave the tab at 1:1.
    window.Edit6->setText(QStringLiteral("1000"));
    QVERIFY(tab->transform().isIdentity());
}

// In the menu "Projection" after "Mur plein écran", and on F12 wherever the focus is in the main
// window: no other command of the program takes that key.
void tst_overview::command_and_key()
{
    OverviewWall wall;
    Tnexpo &window = wall.window;
    const QList<QAction *> menu = window.Projection1->actions();
    QCOMPARE(menu.indexOf(window.Vuedensemble1), menu.indexOf(window.Murpleinecran1) + 1);
    QCOMPARE(window.Vuedensemble1->text(), QStringLiteral("Vue d'ensemble"));
    QVERIFY(window.Vuedensemble1->isCheckable());
    QCOMPARE(window.Vuedensemble1->shortcut(), QKeySequence(Qt::Key_F12));
    QList<QAction *> on_f12;
    for (QWidget *top : QApplication::topLevelWidgets())
        for (QAction *action : top->findChildren<QAction *>())
            if (action->shortcuts().contains(QKeySequence(Qt::Key_F12)) && !on_f12.contains(action))
                on_f12 << action;
    QCOMPARE(on_f12, QList<QAction *>{window.Vuedensemble1});

    window.activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&window));
    for (QWidget *focus : {static_cast<QWidget *>(wall.tab()), static_cast<QWidget *>(window.CheckBox1)}) {
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_F12);
        QVERIFY(window.Vuedensemble1->isChecked());
        QCOMPARE(wall.tab()->overview(), QRect(0, 0, 1920, 1080));
        QTest::keyClick(focus, Qt::Key_F12);
        QVERIFY(!window.Vuedensemble1->isChecked());
        QVERIFY(wall.tab()->transform().isIdentity());
    }
    QCOMPARE(window.mur.liste_mur, QStringList{wall.line()});
}

void tst_overview::refuses_an_area_of_no_size_data()
{
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("message");
    const QString no_size = QStringLiteral(
        "La vue d'ensemble montre la zone de projection : donnez-lui une taille, des nombres entiers plus "
        "grands que 0 dans Hauteur et Largeur de l'onglet « Calibrage ».");
    QTest::newRow("no number") << "768 px"
                               << "'768 px' n'est pas une valeur entière correcte.";
    QTest::newRow("empty") << ""
                           << "'' n'est pas une valeur entière correcte.";
    QTest::newRow("zero") << "0" << no_size;
    QTest::newRow("negative") << "-768" << no_size;
}

// A resolution that is no whole number is told as "Ajouter " tells it, and one of no pixel is told
// too; the command stays off and the tab at 1:1.
void tst_overview::refuses_an_area_of_no_size()
{
    QFETCH(QString, height);
    QFETCH(QString, message);
    OverviewWall wall;
    Tnexpo &window = wall.window;
    window.Edit5->setText(height);
    window.Vuedensemble1->trigger();
    QCOMPARE(wall.dialogs.messages.size(), 1);
    QCOMPARE(wall.dialogs.messages[0].text, message);
    QVERIFY(!window.Vuedensemble1->isChecked());
    QVERIFY(wall.tab()->transform().isIdentity());
    QVERIFY(wall.tab()->overview().isEmpty());
}

// "Ajouter " centres a new picture on the projection area: in the overview the tab shows it, where
// at 1:1 it lies beyond the tab's edge.
void tst_overview::a_new_picture_is_in_sight()
{
    OverviewWall wall(QSize(3000, 2400));
    Tnexpo &window = wall.window;
    window.Vuedensemble1->trigger();
    const QString green = wall.documented(QStringLiteral("vert.jpg"), 40, 40, QSize(40, 40), Qt::green);
    wall.add(green);
    PictureItem *added = wall.picture(1);
    QVERIFY(added);
    QCOMPARE(added->bounds(), QRect(1460, 1160, 80, 80));
    QVERIFY(!QRect(QPoint(0, 0), wall.tab()->viewport()->size()).intersects(added->bounds()));
    QVERIFY(QRegion(added->bounds()).subtracted(window.parties_visibles_du_mur()).isEmpty());
    WallView *tab = wall.tab();
    QVERIFY(near(shown_colour(tab, tab->shown_at(added->bounds()).center()), Qt::green));
    QCOMPARE(window.mur.liste_mur.last(), compose_ligne(green, 1160, 1460));
}

// Each picture is a child of the tab's view where the overview shows it, smaller than at 1:1;
// the screen reader's point finds it there, its press selects it, and the frame tells its place
// in the wall's pixels.
void tst_overview::screen_reader_in_the_overview()
{
    OverviewWall wall;
    Tnexpo &window = wall.window;
    window.Vuedensemble1->trigger();
    WallView *tab = wall.tab();
    QAccessibleInterface *shown_wall = QAccessible::queryAccessibleInterface(tab);
    QAccessibleInterface *red = accessible_picture(tab, wall.picture(0));
    QVERIFY(red);
    const QRect bounds = wall.picture(0)->bounds();
    const QRect on_screen(tab->viewport()->mapToGlobal(tab->shown_at(bounds).topLeft()),
                          tab->shown_at(bounds).size());
    QCOMPARE(red->rect(), on_screen);
    QVERIFY(on_screen.width() < bounds.width());
    QCOMPARE(red->text(QAccessible::Name), QStringLiteral("Titre"));
    QCOMPARE(shown_wall->childAt(on_screen.center().x(), on_screen.center().y()), red);

    red->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(window.selected_picture(), wall.picture(0));
    QVERIFY(red->state().selected);
    QAccessibleInterface *frame = shown_wall->child(shown_wall->childCount() - 1);
    QCOMPARE(frame->text(QAccessible::Name), QStringLiteral("Cadre de sélection"));
    QCOMPARE(frame->text(QAccessible::Value), QStringLiteral("Titre : ") + accessible_place(bounds));
    QCOMPARE(frame->rect().size(), tab->shown_at(window.cyResizer2->bounds()).size());
}

// The overview is a way of looking at the wall during a session: the program starts at 1:1.
void tst_overview::not_kept_from_one_run_to_the_next()
{
    QString settings;
    {
        OverviewWall wall;
        wall.window.Vuedensemble1->trigger();
        QVERIFY(wall.window.Vuedensemble1->isChecked());
        settings = wall.sandbox.path(QStringLiteral("videoproj.ini"));
        wall.window.close();
        QVERIFY(QFileInfo::exists(settings));
        WallWindow again(settings);
        QVERIFY(!again.window.Vuedensemble1->isChecked());
        QVERIFY(again.window.vue_mur->transform().isIdentity());
        QVERIFY(again.window.vue_mur->overview().isEmpty());
    }
}

QTEST_MAIN(tst_overview)
#include "tst_overview.moc"
