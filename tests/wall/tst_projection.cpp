// The projector as a screen of its own: which screen the resolution, the centring of new
// pictures and the full-screen wall go to as screens come and go, and the rectangle that checks
// the calibration.

#include "app/accessibility.h"
#include "magnifier/fake_screen.h"
#include "toolkit/controls/accessible.h"
#include "toolkit/controls/label.h"
#include "toolkit/formats/centimetres.h"
#include "toolkit/formats/profile_file.h"
#include "wall/control_rectangle.h"
#include "wall/control_rectangle_size.h"
#include "wall/ecran_projecteur.h"
#include "wall/full_screen_wall.h"
#include "wall/wall_accessible.h"
#include "wall_window.h"

#include <QAccessible>
#include <QComboBox>
#include <cmath>

namespace {

const ConnectedScreen projector{QStringLiteral("HDMI-1"), QRect(1024, 0, 1280, 800),
                                QRect(1024, 0, 1280, 800), QSize(1280, 800), false};
const QString primary_listed = QStringLiteral("Écran — 1024 × 768 (principal)");
const QString projector_listed = QStringLiteral("HDMI-1 — 1280 × 800");
const QString section_name = QStringLiteral("Tnexpo");

// The texts in box order, so that one comparison checks the number, the order and the wording of
// the entries.
QStringList listed(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// As the user picks it in "Écran du vidéoprojecteur".
void choose(Tnexpo &window, int index)
{
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user,
    // so it is emitted by hand. The index is set first, so that a slot reading the box finds the
    // new choice.
    window.ComboBox1->setCurrentIndex(index);
    emit window.ComboBox1->activated(index);
}

// The window system tells of the change; the program takes it when the events are next handled.
void screens_changed(FakeScreen &screens, const QList<ConnectedScreen> &others)
{
    // The list is replaced before the signal, so that whoever reads it on the signal finds the new
    // screens. It holds the screens beside the primary one: an empty list leaves the primary one
    // alone, not none at all.
    screens.others = others;
    emit screen_events().screens_changed();
    QCoreApplication::processEvents();
}

QSize resolution_shown(const Tnexpo &window)
{
    // Edit6 holds the width and Edit5 the height. A text that is no number counts as 0, so an
    // empty field makes the comparison fail.
    return QSize(window.Edit6->text().toInt(), window.Edit5->text().toInt());
}

// What the user sees of a panel of the wall: where it is, in which window, and whether it shows.
struct PanelSeen
{
    QWidget *parent;
    QRect place;
    bool hidden;
    bool operator==(const PanelSeen &other) const
    {
        return parent == other.parent && place == other.place && hidden == other.hidden;
    }
};

char *toString(const PanelSeen &panel)
{
    return QTest::toString(QStringLiteral("in %1 at %2,%3 %4×%5, %6")
                               .arg(panel.parent->objectName())
                               .arg(panel.place.x())
                               .arg(panel.place.y())
                               .arg(panel.place.width())
                               .arg(panel.place.height())
                               .arg(panel.hidden ? "hidden" : "shown"));
}

PanelSeen seen(const QWidget *panel)
{
    return {panel->parentWidget(), panel->geometry(), panel->isHidden()};
}

// The wall's panels in their stacking order, from the bottom up.
QStringList panels_stacked(const QWidget *wall)
{
    QStringList names;
    for (const QObject *child : wall->children())
        if (qobject_cast<const Panel *>(child))
            names << child->objectName();
    return names;
}

// The controls and pictures Tab reaches in `window`, in the order it reaches them.
QStringList tab_stops(QWidget *window)
{
    QStringList names;
    for (QWidget *next = window->nextInFocusChain(); next != window; next = next->nextInFocusChain())
        if (next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus))
            names << tab_stop_names(next);
    return names;
}

WallView *projected(const Tnexpo &window)
{
    return window.mur_plein_ecran->view();
}

// The control rectangle on the wall, if there is one.
QList<ControlRectangle *> rectangles_on(const WallScene *wall)
{
    QList<ControlRectangle *> found;
    for (QGraphicsItem *item : wall->items())
        if (auto *rectangle = qgraphicsitem_cast<ControlRectangle *>(item))
            found << rectangle;
    return found;
}

// As the user drags the toolbar by a free part of it.
void drag_toolbar(Tnexpo &window, const QPoint &by)
{
    const QPoint free_part(4, 4);
    QTest::mousePress(window.ProPanel5, Qt::LeftButton, {}, free_part);
    QTest::mouseMove(window.ProPanel5, free_part + by);
    QTest::mouseRelease(window.ProPanel5, Qt::LeftButton, {}, free_part + by);
}

// A picture described with `title` and 30 × 40 cm.
QString titled(const WallWindow &wall, const QString &name, const QString &title)
{
    const QString picture = wall.picture_file(name);
    wall.sandbox.write(QDir(wall.sandbox.path()).relativeFilePath(chemin_description(picture)),
                       crlf({picture, "30", "40", title, "Artiste", "Huile", "2020", "Lyon"}));
    return picture;
}

// WCAG's contrast of two colours, from 1 to 21.
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &colour) {
        const auto linear = [](double channel) {
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
               0.0722 * linear(colour.blueF());
    };
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

} // namespace

class tst_projection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void screens_followed_data();
    void screens_followed();
    void choice_kept_in_the_settings_file();
    void f11_from_either_window();
    void pictures_moved_on_the_full_screen_wall();
    void projector_shows_the_wall_alone_data();
    void projector_shows_the_wall_alone();
    void full_screen_pictures_keep_their_names_and_actions();
    void main_window_makes_room_for_the_wall();
    void quitting_full_screen_keeps_the_main_window_s_place_data();
    void quitting_full_screen_keeps_the_main_window_s_place();
    void chosen_screen_data();
    void chosen_screen();
    void screens_listed_data();
    void screens_listed();
    void rectangle_pixels_data();
    void rectangle_pixels();
    void centimetres_written_data();
    void centimetres_written();
    void rectangle_place_data();
    void rectangle_place();
    void control_rectangle_over_the_wall();
    void control_rectangle_at_the_same_place_of_the_wall_in_full_screen();
    void control_rectangle_text_reads_over_any_picture_data();
    void control_rectangle_text_reads_over_any_picture();
    void control_rectangle_cancelled_data();
    void control_rectangle_cancelled();
    void control_rectangle_dismissed_by_its_command();
};

void tst_projection::initTestCase()
{
    install_accessible_interfaces();
}

// wall_screen is the expected answer for several things at once: the resolution shown, the screen
// filled by the wall, the name on its label and the centre for a new picture.
void tst_projection::screens_followed_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QRect>("wall_screen");
    const QStringList both = {primary_listed, projector_listed};
    const QRect primary(0, 0, 1024, 768);
    // Streaming into a row checks types against the columns at run time. The parameters here turn
    // the bare braces of the calls into the QStringList that the columns need.
    const auto row = [](const char *name, bool connected, const QStringList &changes,
                        const QStringList &listed, const QRect &wall_screen) {
        QTest::newRow(name) << connected << changes << listed << wall_screen;
    };
    row("one screen", false, {}, {primary_listed}, primary);
    row("two side by side, the primary one by default", true, {}, both, primary);
    row("two side by side, the projector chosen", true, {"choose"}, both, projector.geometry);
    row("the projector removed while chosen", true, {"choose", "remove"}, {primary_listed}, primary);
    // Nothing is chosen again after "add": the choice has to outlive the projector's absence for
    // the projector to be filled once more.
    row("the chosen projector connected again", true, {"choose", "remove", "add"}, both, projector.geometry);
    // Without an earlier choice, a new screen joins the list but the wall stays on the primary
    // one.
    row("a projector connected while running", false, {"add"}, both, primary);
}

// The wall is made full screen first: it follows the changes, and a picture added after them
// is centred on the screen the resolution was read from, at the same place once the wall is
// back in its tab.
void tst_projection::screens_followed()
{
    QFETCH(bool, connected);
    QFETCH(QStringList, changes);
    QFETCH(QStringList, listed);
    QFETCH(QRect, wall_screen);
    FakeScreen screens;
    if (connected)
        screens.others = {projector};
    WallWindow wall;
    Tnexpo &window = wall.window;
    window.Murpleinecran1->trigger();
    QVERIFY(window.mur_plein_ecran->isVisible());
    for (const QString &change : changes) {
        if (change == QLatin1String("choose"))
            choose(window, 1);
        else
            screens_changed(screens,
                            change == QLatin1String("add") ? QList{projector} : QList<ConnectedScreen>());
    }

    QCOMPARE(::listed(window.ComboBox1), listed);
    QCOMPARE(resolution_shown(window), wall_screen.size());
    QCOMPARE(window.mur_plein_ecran->screen_filled().geometry, wall_screen);
    QCOMPARE(projected(window)->scene(), window.scene_mur);
    QVERIFY(projected(window)->isVisible());
    QVERIFY(window.vue_mur->isVisible());
    QVERIFY(!window.ou_est_le_mur->isHidden());
    QVERIFY(window.ou_est_le_mur->text().contains(listed.at(wall_screen == projector.geometry ? 1 : 0)));
    // Whole, and beside the wall rather than over it.
    const auto on_screen = [](const QWidget *control) {
        return QRect(control->mapToGlobal(QPoint()), control->size());
    };
    QVERIFY(!on_screen(window.ou_est_le_mur).intersects(on_screen(window.vue_mur)));
    QVERIFY(window.ou_est_le_mur->width() >= window.ou_est_le_mur->sizeHint().width());

    // 20 × 30 cm at 200 pixels a metre.
    wall.add(wall.documented(QStringLiteral("a.jpg"), 20, 30));
    QVERIFY(wall.picture(0));
    const QRect centred(QPoint((wall_screen.width() - 60) / 2, (wall_screen.height() - 40) / 2),
                        QSize(60, 40));
    QCOMPARE(wall.picture(0)->bounds(), centred);

    window.mur_plein_ecran->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.mur_plein_ecran));
    QTest::keyClick(window.mur_plein_ecran, Qt::Key_Escape);
    QVERIFY(!window.mur_plein_ecran->isVisible());
    QVERIFY(!window.Murpleinecran1->isChecked());
    QVERIFY(window.ou_est_le_mur->isHidden());
    QVERIFY(!projected(window)->isVisible());
    QVERIFY(window.vue_mur->isVisible());
    QCOMPARE(wall.picture(0)->bounds(), centred);
}

// From the main window the wall goes full screen; from the full-screen window it comes back.
void tst_projection::f11_from_either_window()
{
    FakeScreen screens;
    WallWindow wall;
    Tnexpo &window = wall.window;
    for (QWidget *active :
         {static_cast<QWidget *>(&window), static_cast<QWidget *>(window.mur_plein_ecran)}) {
        const bool was_full_screen = window.mur_plein_ecran->isVisible();
        active->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(active));
        QTest::keyClick(active, Qt::Key_F11);
        QCOMPARE(window.mur_plein_ecran->isVisible(), !was_full_screen);
        QCOMPARE(window.Murpleinecran1->isChecked(), !was_full_screen);
    }
    QVERIFY(window.vue_mur->isVisible());
}

// Selected and dragged there as on the tab: the wall list takes the new place.
void tst_projection::pictures_moved_on_the_full_screen_wall()
{
    FakeScreen screens;
    screens.others = {projector};
    WallWindow wall;
    Tnexpo &window = wall.window;
    choose(window, 1);
    // 50 × 50 cm at 200 pixels a metre, centred on the projector's 1280 × 800.
    const QString picture = wall.documented(QStringLiteral("vase.jpg"), 50, 50);
    wall.add(picture);
    window.Murpleinecran1->trigger();
    QCOMPARE(wall.picture(0)->bounds(), QRect(590, 350, 100, 100));

    wall.select(0, projected(window));
    QCOMPARE(window.selected_picture(), wall.picture(0));
    QVERIFY(window.cyResizer2->isVisible());
    drag_on_wall(projected(window), window.cyResizer2->bounds().topLeft() + QPoint(30, 30), QPoint(30, 20),
                 Qt::RightButton, 2);

    QCOMPARE(wall.picture(0)->bounds(), QRect(620, 370, 100, 100));
    QCOMPARE(window.mur.liste_mur, QStringList{picture + QStringLiteral(";370;620")});
}

void tst_projection::projector_shows_the_wall_alone_data()
{
    QTest::addColumn<bool>("two_screens");
    QTest::addColumn<bool>("notice");
    QTest::addColumn<bool>("export_panel");
    QTest::addColumn<QPoint>("toolbar_moved");
    QTest::newRow("one screen, the toolbar alone") << false << false << false << QPoint();
    QTest::newRow("the projector, notice and export panel shown") << true << true << true << QPoint();
    QTest::newRow("the projector, the toolbar dragged, the notice shown")
        << true << true << false << QPoint(-90, 500);
    QTest::newRow("one screen, the export panel shown") << false << false << true << QPoint(40, 30);
}

// The full-screen window shows the wall, its pictures and its selection frame; the toolbar, the
// notice and the export panel stay on the wall's tab in the main window, where they are, and the
// projector shows the wall's colour in their place. Once the full screen ends they are as they
// were, in the same order, and Tab goes through the same controls.
void tst_projection::projector_shows_the_wall_alone()
{
    QFETCH(bool, two_screens);
    QFETCH(bool, notice);
    QFETCH(bool, export_panel);
    QFETCH(QPoint, toolbar_moved);
    FakeScreen screens;
    if (two_screens)
        screens.others = {projector};
    WallWindow wall;
    Tnexpo &window = wall.window;
    if (two_screens)
        choose(window, 1);
    wall.add(wall.documented(QStringLiteral("a.jpg"), 20, 30));
    wall.add(wall.documented(QStringLiteral("b.jpg"), 20, 30));
    wall.select(0);
    if (notice)
        QTest::mouseClick(window.ProButton14, Qt::LeftButton);
    if (export_panel)
        window.Exporterunmur1->trigger();
    if (!toolbar_moved.isNull())
        drag_toolbar(window, toolbar_moved);
    const QList<Panel *> panels{window.ProPanel5, window.ProPanel7, window.ProPanel8};
    QList<PanelSeen> on_the_tab;
    for (const Panel *panel : panels)
        on_the_tab << seen(panel);
    QCOMPARE(on_the_tab[0].hidden, false);
    QCOMPARE(on_the_tab[1].hidden, !notice);
    QCOMPARE(on_the_tab[2].hidden, !export_panel);
    const QStringList stacked = panels_stacked(window.ProPanel4);
    const QStringList tab_order = tab_stops(&window);

    window.Murpleinecran1->trigger();
    Tmur_plein_ecran *full_screen = window.mur_plein_ecran;
    QVERIFY(full_screen->isVisible());
    QVERIFY(full_screen->findChildren<Panel *>().isEmpty());
    QCOMPARE(full_screen->view()->scene(), window.scene_mur);
    QCOMPARE(panels_stacked(window.ProPanel4), stacked);
    const QImage shown = full_screen->grab().toImage();
    for (const PictureItem *picture : {wall.picture(0), wall.picture(1)})
        QCOMPARE(shown.pixelColor(picture->bounds().center()), QColor(Qt::darkRed));
    QCOMPARE(shown.pixelColor(window.cyResizer2->bounds().topLeft()), QColor(Qt::black));
    for (qsizetype i = 0; i < panels.size(); ++i) {
        const Panel *panel = panels[i];
        QCOMPARE(panel->window(), &window);
        QCOMPARE(seen(panel), on_the_tab[i]);
        QCOMPARE(shown.pixelColor(on_the_tab[i].place.center()),
                 window.ProPanel4->color().toQColor(window.palette()));
    }
    // The toolbar works there: "Supprimer " takes the selected picture off the projected wall.
    wall.select(1, full_screen->view());
    // As on the tab, the selection brings the toolbar on top.
    QCOMPARE(panels_stacked(window.ProPanel4).last(), QStringLiteral("ProPanel5"));
    const QStringList stacked_when_selected = panels_stacked(window.ProPanel4);
    QVERIFY(window.ProButton5->isVisible());
    QTest::mouseClick(window.ProButton5, Qt::LeftButton);
    QVERIFY(!wall.picture(1));

    window.Murpleinecran1->trigger();
    QVERIFY(!full_screen->isVisible());
    for (qsizetype i = 0; i < panels.size(); ++i)
        QCOMPARE(seen(panels[i]), on_the_tab[i]);
    QCOMPARE(panels_stacked(window.ProPanel4), stacked_when_selected);
    const QObjectList &stack = window.ProPanel4->children();
    for (const Panel *panel : panels)
        QVERIFY(stack.indexOf(panel) > stack.indexOf(window.vue_mur));
    // Less the picture removed and the buttons "Supprimer " hides, as on the tab.
    QStringList tab_order_after = tab_order;
    for (const char *gone : {"jvimage1", "ProButton5", "ProButton7", "ProButton9", "ProButton14"})
        QVERIFY(tab_order_after.removeOne(QLatin1String(gone)));
    QCOMPARE(tab_stops(&window), tab_order_after);
}

// A screen reader reads the projected wall as it reads the tab: each picture by its title,
// selectable, and selected by its press action.
void tst_projection::full_screen_pictures_keep_their_names_and_actions()
{
    FakeScreen screens;
    WallWindow wall;
    Tnexpo &window = wall.window;
    wall.add(titled(wall, QStringLiteral("a.jpg"), QStringLiteral("Aurore")));
    wall.add(titled(wall, QStringLiteral("b.jpg"), QStringLiteral("Cercles")));
    window.Murpleinecran1->trigger();
    QVERIFY(window.mur_plein_ecran->isVisible());

    QAccessibleInterface *full_screen = QAccessible::queryAccessibleInterface(window.mur_plein_ecran);
    QCOMPARE(full_screen->childCount(), 1);
    QAccessibleInterface *mur = full_screen->child(0);
    QCOMPARE(mur->object(), projected(window));
    QList<QAccessibleInterface *> pictures;
    for (int i = 0; i < mur->childCount(); ++i)
        if (mur->child(i)->role() == QAccessible::Graphic)
            pictures << mur->child(i);
    QCOMPARE(pictures.size(), 2);
    QStringList names;
    for (QAccessibleInterface *picture : pictures) {
        names << picture->text(QAccessible::Name);
        QVERIFY(picture->state().selectable);
        QVERIFY(!picture->state().selected);
        QCOMPARE(picture->text(QAccessible::Description),
                 QStringLiteral("Artiste, 30 cm de haut sur 40 cm de large"));
    }
    QCOMPARE(names, QStringList({"Aurore", "Cercles"}));

    QAccessibleActionInterface *cercles = pictures[1]->actionInterface();
    QVERIFY(cercles->actionNames().contains(QAccessibleActionInterface::pressAction()));
    cercles->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(window.selected_picture(), wall.picture(1));
    QVERIFY(pictures[1]->state().selected);
    QVERIFY(!pictures[0]->state().selected);
    QCOMPARE(pictures[1], accessible_picture(projected(window), wall.picture(1)));
    // The selection frame reads where the selected picture stands on the projected wall.
    QAccessibleInterface *frame = mur->child(mur->childCount() - 1);
    QCOMPARE(frame->role(), QAccessible::Pane);
    QCOMPARE(frame->text(QAccessible::Description),
             QStringLiteral("Cercles : ") + accessible_place(wall.picture(1)->bounds()));
    QVERIFY(!frame->state().invisible);
}

// Standing on the projector, the main window goes to the primary screen while the wall fills
// the projector, and comes back with the wall.
void tst_projection::main_window_makes_room_for_the_wall()
{
    FakeScreen screens;
    // The top 30 pixels are kept out of the available area. The window must therefore land at (0,
    // 30), which tells the available area from the whole screen.
    screens.available = QRect(0, 30, 1024, 738);
    screens.others = {projector};
    WallWindow wall;
    Tnexpo &window = wall.window;
    choose(window, 1);
    window.move(1100, 20);
    const QRect on_the_projector = window.frameGeometry();
    // Checks the starting condition: if the window did not stand on the projector, it would have
    // no reason to move and the rest would prove nothing.
    QCOMPARE(screen_at(screens.screens(), on_the_projector.center()), 1);

    window.Murpleinecran1->trigger();
    QVERIFY(window.mur_plein_ecran->isVisible());
    QCOMPARE(window.frameGeometry().topLeft(), QPoint(0, 30));
    QVERIFY(window.frameGeometry().width() <= 1024 && window.frameGeometry().height() <= 738);

    window.Murpleinecran1->trigger();
    QVERIFY(!window.mur_plein_ecran->isVisible());
    // The whole rectangle is compared, so a window made smaller to fit the primary screen must get
    // its size back as well as its place.
    QCOMPARE(window.frameGeometry(), on_the_projector);
}

void tst_projection::quitting_full_screen_keeps_the_main_window_s_place_data()
{
    QTest::addColumn<bool>("on_the_projector");
    QTest::newRow("on the other screen: the window stays") << false;
    QTest::newRow("on the projector: the window made room") << true;
}

// Quitting while the wall is full screen writes the settings file that quitting from the tab
// writes: the main window's own place, not the one it made room in, and the toolbar's place on
// the wall.
void tst_projection::quitting_full_screen_keeps_the_main_window_s_place()
{
    QFETCH(bool, on_the_projector);
    FakeScreen screens;
    screens.others = {projector};
    Sandbox sandbox;
    ScriptedDialogs dialogs;
    const QPoint own_place = on_the_projector ? QPoint(1100, 20) : QPoint(40, 30);
    const auto quit = [&](const QString &name, bool full_screen) {
        const QString path = sandbox.path(name);
        Tnexpo window(path);
        window.show();
        choose(window, 1);
        window.move(own_place);
        drag_toolbar(window, QPoint(-30, 200));
        if (full_screen) {
            window.Murpleinecran1->trigger();
            QVERIFY(window.mur_plein_ecran->isVisible());
            QCOMPARE(window.pos() != own_place, on_the_projector);
        }
        QTest::mouseClick(window.ProButton10, Qt::LeftButton);
        QVERIFY(!window.isVisible());
    };
    quit(QStringLiteral("tab.ini"), false);
    quit(QStringLiteral("full_screen.ini"), true);

    const QByteArray written = sandbox.read(QStringLiteral("full_screen.ini"));
    QCOMPARE(written, sandbox.read(QStringLiteral("tab.ini")));
    const ProfileFile file(sandbox.path(QStringLiteral("full_screen.ini")));
    QVERIFY(file.value(section_name, QStringLiteral("NormPos"), {})
                .startsWith(QStringLiteral("%1,%2,").arg(own_place.x()).arg(own_place.y())));
    QCOMPARE(file.value(section_name, QStringLiteral("ProPanel5_Left"), {}), QStringLiteral("82"));
    QCOMPARE(file.value(section_name, QStringLiteral("ProPanel5_Top"), {}), QStringLiteral("208"));
}

void tst_projection::chosen_screen_data()
{
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<int>("primary");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("chosen");
    // Screens named A, B, C… in order, each of the width given and 800 pixels high.
    QTest::newRow("no choice: the primary one") << QList{1024, 1280} << 1 << QString() << 0 << 1;
    QTest::newRow("by name and resolution") << QList{1280, 1280} << 0 << "B" << 1280 << 1;
    // The name alone is enough: B is found at 1920 pixels although 1280 was remembered.
    QTest::newRow("set to another resolution") << QList{1024, 1920} << 0 << "B" << 1280 << 1;
    // The primary screen is the second here, so that falling back on it cannot be mistaken for
    // taking the first in the list.
    QTest::newRow("gone: the primary one") << QList{1024, 1280} << 1 << "C" << 1280 << 1;
    QTest::newRow("no screen") << QList<int>() << 0 << "B" << 1280 << -1;
}

void tst_projection::chosen_screen()
{
    QFETCH(QList<int>, widths);
    QFETCH(int, primary);
    QFETCH(QString, name);
    QFETCH(int, width);
    QFETCH(int, chosen);
    QList<ConnectedScreen> screens;
    for (int i = 0; i < widths.size(); ++i) {
        // Steps of 2000 exceed the widest screen of the rows, 1920, so the screens never overlap.
        const QRect place(QPoint(i * 2000, 0), QSize(widths[i], 800));
        screens << ConnectedScreen{QString(QChar('A' + i)), place, place, place.size(), i == primary};
    }
    QCOMPARE(ecran_choisi(screens, {name, QSize(width, 800)}), chosen);
}

void tst_projection::screens_listed_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("primary");
    QTest::addColumn<QString>("listed");
    QTest::newRow("named") << "HDMI-1" << false << projector_listed;
    QTest::newRow("primary") << "eDP-1" << true << QStringLiteral("eDP-1 — 1280 × 800 (principal)");
    QTest::newRow("no name: its number") << QString() << false << QStringLiteral("Écran 2 — 1280 × 800");
}

void tst_projection::screens_listed()
{
    QFETCH(QString, name);
    QFETCH(bool, primary);
    QFETCH(QString, listed);
    // A copy of the projector keeps 1280 × 800 in each row, leaving the name and the primary flag
    // to vary. The number 2 is passed each time, but shows only where the name is missing.
    ConnectedScreen screen = projector;
    screen.name = name;
    screen.primary = primary;
    QCOMPARE(libelle_ecran(screen, 2), listed);
}

// Under keys that older files lack; a chosen screen that is not connected at the next run gives
// the primary one.
void tst_projection::choice_kept_in_the_settings_file()
{
    FakeScreen screens;
    screens.others = {projector};
    Sandbox sandbox;
    ScriptedDialogs dialogs;
    const QString path = sandbox.path(QStringLiteral("videoproj.ini"));
    // One call is one run of the program, from reading the file to closing the window. The window
    // is gone when it returns, so the next run starts from what the file holds.
    const auto run = [&path](const std::function<void(Tnexpo &)> &during) {
        Tnexpo window(path);
        window.show();
        during(window);
        window.close();
    };
    run([](Tnexpo &window) { choose(window, 1); });
    // Opened after the run has ended, to read what that run left. The resolution is written with a
    // plain x, unlike the sign in the list.
    const ProfileFile file(path);
    QCOMPARE(file.value(QStringLiteral("Tnexpo"), QStringLiteral("EcranProjecteur_Nom"), {}), projector.name);
    QCOMPARE(file.value(QStringLiteral("Tnexpo"), QStringLiteral("EcranProjecteur_Resolution"), {}),
             QStringLiteral("1280x800"));

    // A failed comparison returns from this lambda alone: the window is still closed and the later
    // runs still take place.
    run([](Tnexpo &window) {
        QCOMPARE(window.ComboBox1->currentIndex(), 1);
        QCOMPARE(resolution_shown(window), QSize(1280, 800));
    });
    screens.others.clear();
    run([](Tnexpo &window) {
        QCOMPARE(window.ComboBox1->currentIndex(), 0);
        QCOMPARE(resolution_shown(window), QSize(1024, 768));
    });
}

void tst_projection::rectangle_pixels_data()
{
    // Pixels are centimetres × pixels per metre / 100, so 32 × 200 / 100 = 64. QSizeF and QSize
    // take the width first, while the row names give the height first.
    QTest::addColumn<int>("pixels_metre");
    QTest::addColumn<QSizeF>("centimetres");
    QTest::addColumn<QSize>("pixels");
    QTest::newRow("32 × 32 at 200") << 200 << QSizeF(32, 32) << QSize(64, 64);
    QTest::newRow("40 × 60 at 1000") << 1000 << QSizeF(60, 40) << QSize(600, 400);
    // 987,2 and 740,4 pixels, truncated as a picture's sizes are.
    QTest::newRow("60 × 80 at 1234") << 1234 << QSizeF(80, 60) << QSize(987, 740);
    // 65535 is the most a quint16 can hold. A side of 100 cm is one metre, so it gives the ruler's
    // own value.
    QTest::newRow("100 × 100 at the largest ruler") << 65535 << QSizeF(100, 100) << QSize(65535, 65535);
    // 40,3 is no exact binary number: counted in millimetres it still gives 403.
    QTest::newRow("a size to the millimetre") << 1000 << QSizeF(29.7, 40.3) << QSize(297, 403);
    QTest::newRow("no ruler") << 0 << QSizeF(32, 32) << QSize(0, 0);
}

void tst_projection::rectangle_pixels()
{
    QFETCH(int, pixels_metre);
    QFETCH(QSizeF, centimetres);
    QFETCH(QSize, pixels);
    QCOMPARE(pixels_rectangle(quint16(pixels_metre), centimetres), pixels);
}

void tst_projection::centimetres_written_data()
{
    QTest::addColumn<QSizeF>("centimetres");
    QTest::addColumn<QString>("text");
    QTest::newRow("height first") << QSizeF(60, 40) << QStringLiteral("40 × 60 cm");
    QTest::newRow("decimal comma") << QSizeF(21, 29.7) << QStringLiteral("29,7 × 21 cm");
    // 100,04 cm is 1000,4 mm, which comes to 1000: a whole number of centimetres is then written
    // without a decimal.
    QTest::newRow("to the millimetre") << QSizeF(100.04, 100) << QStringLiteral("100 × 100 cm");
}

void tst_projection::centimetres_written()
{
    QFETCH(QSizeF, centimetres);
    QFETCH(QString, text);
    QCOMPARE(centimetres_text(centimetres), text);
}

void tst_projection::rectangle_place_data()
{
    QTest::addColumn<int>("pixels_metre");
    QTest::addColumn<QSizeF>("centimetres");
    QTest::addColumn<QSize>("projector");
    QTest::addColumn<QRect>("place");
    QTest::newRow("40 × 60 on 1024 × 768")
        << 200 << QSizeF(60, 40) << QSize(1024, 768) << QRect(452, 344, 120, 80);
    QTest::newRow("on the projector's 1280 × 800")
        << 200 << QSizeF(60, 40) << QSize(1280, 800) << QRect(580, 360, 120, 80);
    // 1001 pixels on 768: the halving truncates toward zero, as for a picture.
    QTest::newRow("larger than the projector")
        << 1001 << QSizeF(100, 100) << QSize(1024, 768) << QRect(11, -116, 1001, 1001);
    QTest::newRow("odd sizes") << 1234 << QSizeF(80, 60) << QSize(1025, 769) << QRect(19, 14, 987, 740);
}

void tst_projection::rectangle_place()
{
    QFETCH(int, pixels_metre);
    QFETCH(QSizeF, centimetres);
    QFETCH(QSize, projector);
    QFETCH(QRect, place);
    QCOMPARE(place_rectangle(quint16(pixels_metre), centimetres, projector), place);
}

// Drawn over the wall at its pixels per metre, centred on the projector's picture, following the ruler; the
// wall list does not change; a click dismisses it.
void tst_projection::control_rectangle_over_the_wall()
{
    WallWindow wall;
    Tnexpo &window = wall.window;
    wall.add(wall.documented(QStringLiteral("a.jpg"), 20, 30));
    QStringList wall_list = window.mur.liste_mur;
    wall.dialogs.answer_size(QSizeF(60, 40));
    window.Rectangledecontrole1->trigger();

    QCOMPARE(wall.dialogs.size_requests.size(), 1);
    QCOMPARE(wall.dialogs.size_requests[0].title, QStringLiteral("Rectangle de contrôle"));
    QCOMPARE(wall.dialogs.size_requests[0].proposals,
             QList<QSizeF>({QSizeF(32, 32), QSizeF(60, 40), QSizeF(80, 60), QSizeF(100, 100)}));
    ControlRectangle *rectangle = window.RectangleControle;
    QVERIFY(rectangle);
    QVERIFY(rectangle->isVisible());
    QVERIFY(window.Rectangledecontrole1->isChecked());
    QCOMPARE(rectangles_on(window.scene_mur), QList<ControlRectangle *>{rectangle});
    QCOMPARE(rectangle->bounds(), QRect(452, 344, 120, 80));
    QCOMPARE(rectangle->accessible_name(), QStringLiteral("Rectangle de contrôle de 40 × 60 cm"));

    window.JvShape1->set_width(300);
    QCOMPARE(rectangle->bounds(), QRect(422, 324, 180, 120));
    // The resolution read or typed on "Calibrage" moves it; a field holding no number leaves it.
    window.Edit6->setText(QStringLiteral("1280"));
    QCOMPARE(rectangle->bounds(), QRect(550, 324, 180, 120));
    window.Edit5->setText(QStringLiteral("8OO"));
    QCOMPARE(rectangle->bounds(), QRect(550, 324, 180, 120));
    QVERIFY(wall.dialogs.messages.isEmpty());
    QCOMPARE(window.mur.liste_mur, wall_list);
    QCOMPARE(wall.picture_names(), QStringList({"jvimage0"}));

    // Over the pictures, those added later too, under the frame and the wall's toolbar.
    window.Edit5->setText(QStringLiteral("800"));
    wall.add(wall.documented(QStringLiteral("b.jpg"), 20, 30));
    QVERIFY(wall.picture(1));
    QVERIFY(rectangle->zValue() > wall.picture(0)->zValue());
    QVERIFY(rectangle->zValue() > wall.picture(1)->zValue());
    QVERIFY(rectangle->zValue() < window.cyResizer2->zValue());
    const QObjectList &stack = window.ProPanel4->children();
    QVERIFY(stack.indexOf(window.vue_mur) < stack.indexOf(window.ProPanel5));
    wall_list = window.mur.liste_mur;

    QPointer<ControlRectangle> clicked = rectangle;
    click_on_wall(window.vue_mur, rectangle->bounds().topLeft() + QPoint(5, 5));
    QVERIFY(!window.RectangleControle);
    QVERIFY(!window.Rectangledecontrole1->isChecked());
    QTRY_VERIFY(!clicked);
    QCOMPARE(window.mur.liste_mur, wall_list);
}

// The wall's pixels are the projector's: the rectangle stands at the same place of the wall on
// the tab and in full screen, centred on the projector's screen, whatever the size of the tab.
void tst_projection::control_rectangle_at_the_same_place_of_the_wall_in_full_screen()
{
    FakeScreen screens;
    screens.others = {projector};
    WallWindow wall;
    Tnexpo &window = wall.window;
    choose(window, 1);
    window.resize(700, 500);
    wall.dialogs.answer_size(QSizeF(60, 40));
    window.Rectangledecontrole1->trigger();
    ControlRectangle *rectangle = window.RectangleControle;
    const QRect on_the_tab = rectangle->bounds();
    QCOMPARE(on_the_tab, QRect(580, 360, 120, 80));
    QCOMPARE(window.vue_mur->shown_at(rectangle->bounds()), on_the_tab);

    window.Murpleinecran1->trigger();
    WallView *full_screen = projected(window);
    QCOMPARE(full_screen->size(), projector.geometry.size());
    QCOMPARE(rectangle->bounds(), on_the_tab);
    const QRect shown = full_screen->shown_at(rectangle->bounds());
    QCOMPARE(shown.translated(full_screen->viewport()->mapTo(window.mur_plein_ecran, QPoint())),
             QRect(580, 360, 120, 80));
    window.Murpleinecran1->trigger();
    QCOMPARE(rectangle->bounds(), on_the_tab);
}

void tst_projection::control_rectangle_text_reads_over_any_picture_data()
{
    QTest::addColumn<QColor>("wall_colour");
    QTest::addColumn<QColor>("picture_colour");
    const QList<std::pair<const char *, QColor>> colours{
        {"black", Qt::black}, {"white", Qt::white}, {"mid-grey", QColor(128, 128, 128)}};
    for (const auto &[wall_name, wall_colour] : colours)
        for (const auto &[picture_name, picture_colour] : colours)
            QTest::addRow("%s wall, %s picture", wall_name, picture_name) << wall_colour << picture_colour;
}

// The size is written on an opaque plate, the picture under it hidden there, in the colour that
// stands out most from the plate's.
void tst_projection::control_rectangle_text_reads_over_any_picture()
{
    QFETCH(QColor, wall_colour);
    QFETCH(QColor, picture_colour);
    WallWindow wall;
    Tnexpo &window = wall.window;
    window.ProPanel4->set_color(ColorValue::fromQColor(wall_colour));
    // 100 × 100 cm: 200 × 200 pixels round the rectangle's 120 × 80.
    wall.add(wall.documented(QStringLiteral("a.jpg"), 100, 100, QSize(64, 64), picture_colour));
    wall.dialogs.answer_size(QSizeF(60, 40));
    window.Rectangledecontrole1->trigger();
    const ControlRectangle *rectangle = window.RectangleControle;
    QVERIFY(wall.picture(0)->bounds().contains(rectangle->bounds()));
    const QRect plate = rectangle->text_plate().translated(rectangle->bounds().topLeft());
    QVERIFY(!plate.isEmpty());

    const QImage shown = window.ProPanel4->grab().toImage();
    const QColor plate_colour = shown.pixelColor(plate.topLeft());
    QColor text_colour = plate_colour;
    for (int y = plate.top(); y <= plate.bottom(); ++y)
        for (int x = plate.left(); x <= plate.right(); ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            const bool edge =
                x == plate.left() || x == plate.right() || y == plate.top() || y == plate.bottom();
            if (edge)
                QCOMPARE(pixel, plate_colour);
            else if (contrast(pixel, plate_colour) > contrast(text_colour, plate_colour))
                text_colour = pixel;
        }
    QVERIFY2(contrast(text_colour, plate_colour) >= 7,
             qPrintable(QStringLiteral("%1 on %2").arg(text_colour.name(), plate_colour.name())));
}

void tst_projection::control_rectangle_cancelled_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("the size dialog cancelled") << "1024" << QStringList();
    // As "Ajouter " tells it; the dialog is not shown.
    QTest::newRow("a resolution that is no number")
        << "1O24" << QStringList{"'1O24' n'est pas une valeur entière correcte."};
}

void tst_projection::control_rectangle_cancelled()
{
    QFETCH(QString, width);
    QFETCH(QStringList, messages);
    WallWindow wall;
    wall.window.Edit6->setText(width);
    wall.dialogs.answer_cancel();
    wall.window.Rectangledecontrole1->trigger();
    QVERIFY(!wall.window.RectangleControle);
    QVERIFY(!wall.window.Rectangledecontrole1->isChecked());
    QVERIFY(rectangles_on(wall.window.scene_mur).isEmpty());
    QStringList shown;
    for (const ShownMessage &message : wall.dialogs.messages)
        shown << message.text;
    QCOMPARE(shown, messages);
    QCOMPARE(wall.dialogs.size_requests.size(), messages.isEmpty() ? 1 : 0);
}

void tst_projection::control_rectangle_dismissed_by_its_command()
{
    WallWindow wall;
    wall.dialogs.answer_size(QSizeF(32, 32));
    wall.window.Rectangledecontrole1->trigger();
    QVERIFY(wall.window.RectangleControle);
    // The second trigger has no answer prepared: it must dismiss the rectangle without asking,
    // which the single request counted below confirms.
    wall.window.Rectangledecontrole1->trigger();
    QVERIFY(!wall.window.RectangleControle);
    QVERIFY(!wall.window.Rectangledecontrole1->isChecked());
    QCOMPARE(wall.dialogs.size_requests.size(), 1);
}

QTEST_MAIN(tst_projection)
#include "tst_projection.moc"
