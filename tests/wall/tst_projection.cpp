// The projector as a screen of its own: which screen the resolution, the centring of new
// pictures and the full-screen wall go to as screens come and go, and the rectangle that checks
// the calibration.

#include "magnifier/fake_screen.h"
#include "toolkit/centimetres.h"
#include "toolkit/label.h"
#include "toolkit/profile_file.h"
#include "toolkit/resizer.h"
#include "wall/control_rectangle.h"
#include "wall/control_rectangle_size.h"
#include "wall/ecran_projecteur.h"
#include "wall/full_screen_wall.h"
#include "wall_window.h"

#include <QComboBox>

namespace {

// Its rectangle starts at x = 1024, where the 1024 pixel wide primary screen ends, so the two
// never overlap and each point belongs to one of them. The last value says that it is not the
// primary one.
const ConnectedScreen projector{QStringLiteral("HDMI-1"), QRect(1024, 0, 1280, 800),
                                QRect(1024, 0, 1280, 800), QSize(1280, 800), false};
// Compared whole with the entries of the combo box, so dashes, multiplication signs and the suffix
// must match exactly. The primary screen stands at index 0 and the projector at index 1, which the
// index given to choose() relies on.
const QString primary_listed = QStringLiteral("Écran — 1024 × 768 (principal)");
const QString projector_listed = QStringLiteral("HDMI-1 — 1280 × 800");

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

// As far to the left as to the right, and as far above as below, to the pixel.
bool centred_on_the_wall(const QWidget *rectangle)
{
    // geometry() is in the parent's coordinates, so the parent's size is enough and its place on
    // the screen plays no part.
    const QRect inside = rectangle->geometry();
    const QSize wall = rectangle->parentWidget()->size();
    const int right = wall.width() - inside.x() - inside.width();
    const int below = wall.height() - inside.y() - inside.height();
    // An odd remainder cannot be shared equally: 60 pixels in a width of 101 leave 20 on one side
    // and 21 on the other, hence the difference of 1 allowed.
    return std::abs(inside.x() - right) <= 1 && std::abs(inside.y() - below) <= 1;
}

} // namespace

// The tests share no fields: each that needs a window builds its own with its screens and dialogs,
// so any one can be run alone.
class tst_projection : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot ending in _data first, then the slot of the same name once for each
    // row. The order is that of these declarations, not of the definitions below.
    void screens_followed_data();
    void screens_followed();
    void choice_kept_in_the_settings_file();
    void f11_from_either_window();
    void pictures_moved_on_the_full_screen_wall();
    void main_window_makes_room_for_the_wall();
    void chosen_screen_data();
    void chosen_screen();
    void screens_listed_data();
    void screens_listed();
    void rectangle_pixels_data();
    void rectangle_pixels();
    void centimetres_written_data();
    void centimetres_written();
    void control_rectangle_over_the_wall();
    void control_rectangle_cancelled();
    void control_rectangle_dismissed_by_its_command();
};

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
    // The fake screens come before the window, so that it already finds them while it is built.
    // Being declared first, they are also destroyed after it.
    FakeScreen screens;
    if (connected)
        screens.others = {projector};
    WallWindow wall;
    Tnexpo &window = wall.window;
    window.Murpleinecran1->trigger();
    QVERIFY(window.mur_plein_ecran->isVisible());
    for (const QString &change : changes) {
        // Row 1 is the projector, so "choose" needs it connected at that moment. Any word other
        // than "choose" and "add" takes the projector away.
        if (change == QLatin1String("choose"))
            choose(window, 1);
        else
            screens_changed(screens,
                            change == QLatin1String("add") ? QList{projector} : QList<ConnectedScreen>());
    }

    // The fetched variable hides the function of the same name, hence the leading colons.
    QCOMPARE(::listed(window.ComboBox1), listed);
    QCOMPARE(resolution_shown(window), wall_screen.size());
    QCOMPARE(window.mur_plein_ecran->screen_filled().geometry, wall_screen);
    // The wall panel itself has moved into the full-screen window, pictures included; it is not a
    // copy that would have to be kept in step.
    QCOMPARE(window.ProPanel4->window(), window.mur_plein_ecran);
    QVERIFY(!window.Label12->isHidden());
    QVERIFY(window.Label12->text().contains(listed.at(wall_screen == projector.geometry ? 1 : 0)));

    // 20 × 30 cm at 200 pixels a metre.
    wall.add(wall.documented(QStringLiteral("a.jpg"), 20, 30));
    QVERIFY(wall.picture(0));
    // 30 cm across and 20 cm down give 60 × 40 pixels. On the projector the corner is then (1280 -
    // 60) / 2 = 610 and (800 - 40) / 2 = 380; on the primary screen it is 482 and 364.
    const QRect centred(QPoint((wall_screen.width() - 60) / 2, (wall_screen.height() - 40) / 2),
                        QSize(60, 40));
    QCOMPARE(wall.picture(0)->geometry(), centred);

    // The window system grants activation later, and Qt matches shortcuts against the active
    // window, so the key is sent after the wait.
    window.mur_plein_ecran->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.mur_plein_ecran));
    QTest::keyClick(window.mur_plein_ecran, Qt::Key_Escape);
    // Escape must undo all that the command did: the window, the check mark, the label and the
    // panel's place in the main window. The picture keeps its coordinates, as they are counted
    // within the panel.
    QVERIFY(!window.mur_plein_ecran->isVisible());
    QVERIFY(!window.Murpleinecran1->isChecked());
    QVERIFY(window.Label12->isHidden());
    QCOMPARE(window.ProPanel4->window(), &window);
    QCOMPARE(wall.picture(0)->geometry(), centred);
}

// From the main window the wall goes full screen; from the full-screen window it comes back.
void tst_projection::f11_from_either_window()
{
    FakeScreen screens;
    WallWindow wall;
    Tnexpo &window = wall.window;
    // The order matters: the first pass opens the full-screen window that the second pass
    // activates. The casts give both pointers one type, which the braced list needs.
    for (QWidget *active :
         {static_cast<QWidget *>(&window), static_cast<QWidget *>(window.mur_plein_ecran)}) {
        // Read before the key, as each press must give the opposite: false becomes true in the
        // first pass, and true becomes false in the second.
        const bool was_full_screen = window.mur_plein_ecran->isVisible();
        active->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(active));
        QTest::keyClick(active, Qt::Key_F11);
        QCOMPARE(window.mur_plein_ecran->isVisible(), !was_full_screen);
        QCOMPARE(window.Murpleinecran1->isChecked(), !was_full_screen);
    }
    QCOMPARE(window.ProPanel4->window(), &window);
}

// Selected and dragged there as on the tab: the wall list takes the new place.
void tst_projection::pictures_moved_on_the_full_screen_wall()
{
    FakeScreen screens;
    screens.others = {projector};
    WallWindow wall;
    Tnexpo &window = wall.window;
    // Chosen before the picture is added, since it is on being added that a picture is centred:
    // (1280 - 100) / 2 = 590 and (800 - 100) / 2 = 350.
    choose(window, 1);
    // 50 × 50 cm at 200 pixels a metre, centred on the projector's 1280 × 800.
    const QString picture = wall.documented(QStringLiteral("vase.jpg"), 50, 50);
    wall.add(picture);
    window.Murpleinecran1->trigger();
    QCOMPARE(wall.picture(0)->geometry(), QRect(590, 350, 100, 100));

    wall.select(0);
    Resizer *frame = window.cyResizer2;
    QVERIFY(frame->isVisible());
    QCOMPARE(frame->window(), window.mur_plein_ecran);
    // The frame moves under the pointer, so its own coordinates shift during the drag. The start
    // is kept in the parent's coordinates and converted anew for each event: once the frame has
    // followed by (15, 10), the end point is (45, 40) within it, not (60, 50).
    const QPoint start = frame->mapToParent(QPoint(30, 30));
    QTest::mousePress(frame, Qt::RightButton, {}, QPoint(30, 30));
    QTest::mouseMove(frame, frame->mapFromParent(start + QPoint(15, 10)));
    QTest::mouseMove(frame, frame->mapFromParent(start + QPoint(30, 20)));
    QTest::mouseRelease(frame, Qt::RightButton, {}, frame->mapFromParent(start + QPoint(30, 20)));

    QCOMPARE(wall.picture(0)->geometry(), QRect(620, 370, 100, 100));
    // A line holds the path, then the top, then the left: 350 + 20 = 370 comes before 590 + 30 =
    // 620.
    QCOMPARE(window.mur.liste_mur, QStringList{picture + QStringLiteral(";370;620")});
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

// Drawn over the wall at its pixels per metre, centred, following the ruler; the wall list does
// not change; a click dismisses it.
void tst_projection::control_rectangle_over_the_wall()
{
    WallWindow wall;
    Tnexpo &window = wall.window;
    wall.add(wall.documented(QStringLiteral("a.jpg"), 20, 30));
    QStringList wall_list = window.mur.liste_mur;
    // The answer is laid down before the command, which asks for the size while it is being
    // triggered.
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
    QCOMPARE(rectangle->parentWidget(), window.ProPanel4);
    // 60 × 200 / 100 = 120 across and 40 × 200 / 100 = 80 down. With the ruler at 300 below, the
    // same centimetres give 180 × 120.
    QCOMPARE(rectangle->size(), QSize(120, 80));
    QVERIFY(centred_on_the_wall(rectangle));
    QCOMPARE(rectangle->accessibleName(), QStringLiteral("Rectangle de contrôle de 40 × 60 cm"));

    window.JvShape1->set_width(300);
    QCOMPARE(rectangle->size(), QSize(180, 120));
    QVERIFY(centred_on_the_wall(rectangle));
    QCOMPARE(window.mur.liste_mur, wall_list);
    QCOMPARE(wall.picture_names(), QStringList({"jvimage0"}));

    // Over the pictures, those added later too, and under the wall's toolbar.
    wall.add(wall.documented(QStringLiteral("b.jpg"), 20, 30));
    // Qt keeps sibling widgets in this list from the lowest to the topmost, so a higher index is
    // drawn above. The second picture came after the rectangle and would cover it if the order
    // were not restored.
    const QObjectList &stack = window.ProPanel4->children();
    QVERIFY(stack.indexOf(rectangle) > stack.indexOf(wall.picture(0)));
    QVERIFY(stack.indexOf(rectangle) > stack.indexOf(wall.picture(1)));
    QVERIFY(stack.indexOf(rectangle) < stack.indexOf(window.ProPanel5));
    // Taken again, as the second picture has added its own line.
    wall_list = window.mur.liste_mur;

    // The window forgets the rectangle at once, but the object may be destroyed later, when events
    // are handled. A QPointer turns null at that moment, so the test can wait for it without
    // touching a dead object.
    QPointer<ControlRectangle> clicked = rectangle;
    QTest::mouseClick(rectangle, Qt::LeftButton, {}, QPoint(5, 5));
    QVERIFY(!window.RectangleControle);
    QVERIFY(!window.Rectangledecontrole1->isChecked());
    QTRY_VERIFY(!clicked);
    QCOMPARE(window.mur.liste_mur, wall_list);
}

void tst_projection::control_rectangle_cancelled()
{
    WallWindow wall;
    wall.dialogs.answer_cancel();
    wall.window.Rectangledecontrole1->trigger();
    QVERIFY(!wall.window.RectangleControle);
    // Triggering a checkable action checks it before its answer is known, so a cancelled dialog
    // has to uncheck it again.
    QVERIFY(!wall.window.Rectangledecontrole1->isChecked());
    // Searched for on the panel too, since a null pointer in the window would not reveal a
    // rectangle left behind there.
    QVERIFY(!wall.window.ProPanel4->findChild<ControlRectangle *>());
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
