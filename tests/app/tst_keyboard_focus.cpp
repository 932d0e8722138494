// The main window's own keys and the focus mark, in the application as the program starts it: Ctrl+Tab,
// Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp change tabs from wherever the focus is, F10 opens the
// menu bar, and the mark of the focus, measured on the window's pixels, is two pixels wide at least
// and stands out from the wall and the panels (3:1 at least) on every kind of control.

#include "app/aide.h"
#include "app/startup.h"
#include "magnifier/fake_screen.h"
#include "magnifier/lentille_form.h"
#include "notebook/cahier.h"
#include "notebook/keyboard_controls.h"
#include "secondary_windows.h"
#include "toolkit/controls/focus.h"
#include "toolkit/controls/resizer.h"
#include "toolkit/controls/spin_edit.h"
#include "toolkit/formats/color_value.h"
#include "wall_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <limits>

namespace {

enum Tab
{
    Affichage,
    Details,
    Parametrer,
    Calibrage,
    APropos
};

void activate(QWidget *window)
{
    window->show();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

// The main window, active, with two documented pictures on its wall; the second one is selected
// when `selected`, and its notice shown.
class Wall : public WallWindow
{
public:
    explicit Wall(bool selected = false)
    {
        add(documented(QStringLiteral("aurore.jpg"), 30, 40));
        add(documented(QStringLiteral("lavis.jpg"), 20, 30));
        // Apart, so that each one's mark lies on the wall.
        picture(1)->set_bounds(QRect(QPoint(400, 300), picture(1)->bounds().size()));
        if (selected) {
            select(1);
            QTest::mouseClick(window.ProButton14, Qt::LeftButton);
        }
        activate(&window);
    }
};

// The picture of the main window's wall named `place`, or none.
PictureItem *picture_of(Tnexpo &window, const QString &place)
{
    for (PictureItem *picture : window.wall_pictures())
        if (picture->objectName() == place)
            return picture;
    return nullptr;
}

// The control of the main window named `place`, on its tab; "tab bar" is the tabs' own bar; the
// view of the wall for one of its pictures.
QWidget *control_of(Tnexpo &window, const QString &place)
{
    if (place == QLatin1String("tab bar"))
        return window.PageControl1->tabBar();
    if (picture_of(window, place))
        return window.vue_mur;
    return window.findChild<QWidget *>(place);
}

// Where the picture shows in the window.
QRect area_of(Tnexpo &window, const PictureItem *picture)
{
    const QRect bounds = picture->bounds();
    return QRect(window.vue_mur->viewport()->mapTo(&window, shown_at(window.vue_mur, bounds.topLeft())),
                 bounds.size());
}

QWidget *tab_of(Tnexpo &window, QWidget *control)
{
    for (int tab = 0; tab < window.PageControl1->count(); ++tab) {
        if (window.PageControl1->widget(tab)->isAncestorOf(control))
            return window.PageControl1->widget(tab);
    }
    return nullptr;
}

// The control has the focus as the keyboard gives it, on its tab.
void focus_on(Tnexpo &window, QWidget *control)
{
    if (QWidget *tab = tab_of(window, control))
        window.PageControl1->setCurrentWidget(tab);
    control->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), control);
}

// The picture has the focus as Tab gives it, in the tab's view.
void focus_on(Tnexpo &window, PictureItem *picture)
{
    window.PageControl1->setCurrentWidget(window.TabSheet1);
    window.vue_mur->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), window.vue_mur);
    window.scene_mur->setFocusItem(picture, Qt::TabFocusReason);
    QCOMPARE(window.vue_mur->focused_picture(), picture);
}

// The place named `place` has the focus: a control, or a picture of the wall.
void focus_on(Tnexpo &window, const QString &place)
{
    if (PictureItem *picture = picture_of(window, place))
        focus_on(window, picture);
    else
        focus_on(window, control_of(window, place));
}

// How far out of a control its mark is looked for.
constexpr int searched_out = 8;

// What the mark changes on the screen, measured on a line from outside a side of the control
// inward: where it starts (in pixels from the control's edge, less than 0 outside), how many
// pixels of one colour it lays there, and the least contrast of that colour with what those
// pixels showed without the focus and with what lies beside the mark.
struct Side
{
    const char *name;
    int start = std::numeric_limits<int>::max();
    int thickness = 0;
    double contrast = 0;
};

Side measured_side(const char *name, const QImage &focused, const QImage &unfocused, QPoint from,
                   const QPoint &step, int length)
{
    Side side{name};
    int travelled = 0;
    const auto inside = [&focused](const QPoint &at) {
        return focused.rect().contains(at);
    };
    while (travelled < length && (!inside(from) || focused.pixel(from) == unfocused.pixel(from))) {
        from += step;
        ++travelled;
    }
    if (travelled == length)
        return side;
    side.start = travelled - searched_out;
    const QRgb mark = focused.pixel(from);
    side.contrast = 21;
    const QPoint outer = from - step;
    if (inside(outer))
        side.contrast = contrast_ratio(QColor(mark), QColor(focused.pixel(outer)));
    for (QPoint at = from; inside(at) && focused.pixel(at) == mark && unfocused.pixel(at) != mark;
         at += step) {
        side.contrast = std::min(side.contrast, contrast_ratio(QColor(mark), QColor(unfocused.pixel(at))));
        ++side.thickness;
    }
    return side;
}

// The mark around `area` of the window, on each side along a line a quarter of the way along it
// (away from the handles a selection frame has at the middles and the corners), from outside to
// the middle of the area. `focused` and `unfocused` are the window's grabs with and without the
// focus on the control.
QList<Side> measured_mark(const QImage &focused, const QImage &unfocused, const QRect &area)
{
    const QPoint middle = area.center();
    const QPoint quarter(area.left() + area.width() / 4, area.top() + area.height() / 4);
    const int out = searched_out;
    return {
        measured_side("left", focused, unfocused, {area.left() - out, quarter.y()}, {1, 0},
                      middle.x() - area.left() + out),
        measured_side("right", focused, unfocused, {area.right() + out, quarter.y()}, {-1, 0},
                      area.right() + out - middle.x()),
        measured_side("top", focused, unfocused, {quarter.x(), area.top() - out}, {0, 1},
                      middle.y() - area.top() + out),
        measured_side("bottom", focused, unfocused, {quarter.x(), area.bottom() + out}, {0, -1},
                      area.bottom() + out - middle.y()),
    };
}

// The five windows, the main one with two pictures on its wall, the second one selected.
class Windows
{
public:
    Windows() { wall.window.Exporterunmur1Click(); }

    FakeScreen screen;
    Wall wall{true};
    SecondaryWindows secondary;
};

// "nexpo/Edit1" is a control by its window and name, "nexpo/jvimage0" a picture of the wall; "#n"
// after a notebook control is its part n, " framed" after a calibration panel puts the calibration
// frame around it, as Space does.
struct Place
{
    QWidget *window = nullptr;
    QWidget *control = nullptr;
    PictureItem *picture = nullptr;
    int part = -1;
    bool framed = false;
};

Place place_of(Windows &windows, QString path)
{
    Place place;
    place.framed = path.endsWith(QLatin1String(" framed"));
    path.remove(QLatin1String(" framed"));
    const QString window_name = path.section(QLatin1Char('/'), 0, 0);
    const QString control_name = path.section(QLatin1Char('/'), 1).section(QLatin1Char('#'), 0, 0);
    if (window_name == QLatin1String("nexpo"))
        place.window = &windows.wall.window;
    else if (window_name == QLatin1String("cahier"))
        place.window = &windows.secondary.cahier;
    else if (window_name == QLatin1String("lentille_form"))
        place.window = &windows.secondary.loupe;
    else
        place.window = &windows.secondary.aide;
    if (auto *main = qobject_cast<Tnexpo *>(place.window)) {
        place.control = control_of(*main, control_name);
        place.picture = picture_of(*main, control_name);
    } else
        place.control = place.window->findChild<QWidget *>(control_name);
    if (path.contains(QLatin1Char('#')))
        place.part = path.section(QLatin1Char('#'), 1).toInt();
    return place;
}

} // namespace

Q_DECLARE_METATYPE(Tab)

class tst_keyboard_focus : public QObject
{
    Q_OBJECT

private slots:
    void keys_change_tabs_from_anywhere_data();
    void keys_change_tabs_from_anywhere();
    void f10_opens_the_menu_bar_data();
    void f10_opens_the_menu_bar();
    void commands_of_the_menu_bar_from_the_keyboard_data();
    void commands_of_the_menu_bar_from_the_keyboard();
    void focus_mark_stands_out_data();
    void focus_mark_stands_out();
    void mark_follows_the_control();
    void mark_goes_with_a_removed_picture();
};

void tst_keyboard_focus::keys_change_tabs_from_anywhere_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<Tab>("reached");

    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrl_shift = Qt::ControlModifier | Qt::ShiftModifier;
    const auto row = [&](const char *place, bool selected, const char *keys, int key,
                         Qt::KeyboardModifiers modifiers, Tab reached) {
        QTest::addRow("%s, %s%s", place, keys, selected ? ", a picture selected" : "")
            << place << selected << key << modifiers << reached;
    };
    // A picture reached by Tab is selected: "Détails" shows it.
    row("jvimage0", false, "Ctrl+Tab", Qt::Key_Tab, ctrl, Details);
    row("jvimage0", false, "Ctrl+PgDn", Qt::Key_PageDown, ctrl, Details);
    row("jvimage0", false, "Ctrl+Shift+Tab", Qt::Key_Backtab, ctrl_shift, APropos);
    row("jvimage0", false, "Ctrl+PgUp", Qt::Key_PageUp, ctrl, APropos);
    // With nothing selected, "Détails" sends back to the wall: the keys go past it.
    row("ProButton1", false, "Ctrl+Tab", Qt::Key_Tab, ctrl, Parametrer);
    row("ProButton1", false, "Ctrl+PgDn", Qt::Key_PageDown, ctrl, Parametrer);
    row("CheckBox1", true, "Ctrl+Tab", Qt::Key_Tab, ctrl, Details);
    row("ProPanel7", true, "Ctrl+PgUp", Qt::Key_PageUp, ctrl, APropos);
    row("Edit1", true, "Ctrl+Shift+Tab", Qt::Key_Backtab, ctrl_shift, APropos);
    row("Jvdetails", true, "Ctrl+Tab", Qt::Key_Tab, ctrl, Parametrer);
    row("Jvdetails", true, "Ctrl+Shift+Tab", Qt::Key_Tab, ctrl_shift, Affichage);
    row("ProButton11", true, "Ctrl+PgDn", Qt::Key_PageDown, ctrl, Parametrer);
    row("SpinEdit1", true, "Ctrl+PgUp", Qt::Key_PageUp, ctrl, Details);
    row("SpinEdit1", false, "Ctrl+PgUp", Qt::Key_PageUp, ctrl, Affichage);
    row("titre", false, "Ctrl+Tab", Qt::Key_Tab, ctrl, Calibrage);
    row("tab bar", false, "Ctrl+PgDn", Qt::Key_PageDown, ctrl, Parametrer);
    row("tab bar", true, "Ctrl+PgDn", Qt::Key_PageDown, ctrl, Details);
    row("JvShape1", false, "Ctrl+Tab", Qt::Key_Tab, ctrl, APropos);
    row("ProPanel1", false, "Ctrl+Shift+Tab", Qt::Key_Backtab, ctrl_shift, Parametrer);
    row("Edit5", false, "Ctrl+PgDn", Qt::Key_PageDown, ctrl, APropos);
    row("ComboBox1", false, "Ctrl+PgUp", Qt::Key_PageUp, ctrl, Parametrer);
    row("JvRichEdit1", false, "Ctrl+Tab", Qt::Key_Tab, ctrl, Affichage);
    row("JvRichEdit1", false, "Ctrl+PgUp", Qt::Key_PageUp, ctrl, Calibrage);
}

// The focus goes on into the new tab, or stays on the tabs' bar.
void tst_keyboard_focus::keys_change_tabs_from_anywhere()
{
    QFETCH(QString, place);
    QFETCH(bool, selected);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(Tab, reached);
    Wall wall(selected);
    Tnexpo &window = wall.window;
    window.Exporterunmur1Click();
    QWidget *control = control_of(window, place);
    QVERIFY(control);
    if (place == QLatin1String("tab bar"))
        window.PageControl1->setCurrentIndex(Affichage);
    focus_on(window, place);
    QVERIFY(control->isVisible());

    QTest::keyClick(control, Qt::Key(key), modifiers);
    QCOMPARE(window.PageControl1->currentIndex(), int(reached));
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus && focus->isVisible());
    QVERIFY(window.PageControl1->currentWidget()->isAncestorOf(focus) ||
            focus == window.PageControl1->tabBar());
}

void tst_keyboard_focus::f10_opens_the_menu_bar_data()
{
    QTest::addColumn<QString>("place");
    for (const char *place : {"jvimage1", "ProButton9", "ProPanel7", "Edit1", "SpinEdit2", "JvShape1",
                              "ComboBox1", "JvRichEdit1", "tab bar"})
        QTest::newRow(place) << place;
}

// The first menu opens, and the arrows go on through the others.
void tst_keyboard_focus::f10_opens_the_menu_bar()
{
    QFETCH(QString, place);
    Wall wall(true);
    Tnexpo &window = wall.window;
    focus_on(window, place);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    QTRY_VERIFY(window.Chargerunmur1->isVisible());
    QCOMPARE(window.JvMainMenu1->activeAction(), window.Chargerunmur1->menuAction());
    // On its first command, which Entrée would give.
    QCOMPARE(window.Chargerunmur1->activeAction(), window.Chargerunmur2);
    QTest::keyClick(window.Chargerunmur1, Qt::Key_Right);
    QTRY_VERIFY(window.Edition1->isVisible());
    QTest::keyClick(window.Edition1, Qt::Key_Escape);
    QTRY_VERIFY(!window.Edition1->isVisible());
}

void tst_keyboard_focus::commands_of_the_menu_bar_from_the_keyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("help_given");
    QTest::addColumn<QString>("menu_open"); // after the key, empty for none
    QTest::newRow("Entrée") << int(Qt::Key_Return) << 1 << QString();
    QTest::newRow("Entrée of the keypad") << int(Qt::Key_Enter) << 1 << QString();
    QTest::newRow("space") << int(Qt::Key_Space) << 1 << QString();
    QTest::newRow("Échap") << int(Qt::Key_Escape) << 0 << QString();
    QTest::newRow("left") << int(Qt::Key_Left) << 0 << u"Projection"_qs;
    QTest::newRow("right") << int(Qt::Key_Right) << 0 << u"Fichiers"_qs;
}

// "Aide" is a command of the menu bar itself, not a menu: reached by the arrows from a menu, it
// takes the keys of a menu, and the control that had the focus gets none of them.
void tst_keyboard_focus::commands_of_the_menu_bar_from_the_keyboard()
{
    QFETCH(int, key);
    QFETCH(int, help_given);
    QFETCH(QString, menu_open);
    SecondaryWindows secondary;
    Wall wall(true);
    Tnexpo &window = wall.window;
    window.set_secondary_windows(&secondary.loupe, &secondary.aide, &secondary.cahier);
    focus_on(window, QStringLiteral("ProButton9"));
    QSignalSpy help(window.Aide1, &QAction::triggered);
    QSignalSpy button(window.ProButton9, &QAbstractButton::clicked);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    QTRY_VERIFY(window.Chargerunmur1->isVisible());
    QTest::keyClick(window.Chargerunmur1, Qt::Key_Left);
    QTRY_COMPARE(window.JvMainMenu1->activeAction(), window.Aide1);
    QTRY_VERIFY(!QApplication::activePopupWidget());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(help.count(), help_given);
    QCOMPARE(secondary.aide.isVisible(), help_given == 1);
    QCOMPARE(button.count(), 0);
    if (menu_open.isEmpty()) {
        QCOMPARE(window.JvMainMenu1->activeAction(), nullptr);
    } else {
        QTRY_VERIFY(QApplication::activePopupWidget());
        QCOMPARE(window.JvMainMenu1->activeAction()->text(), menu_open);
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    }
}

void tst_keyboard_focus::focus_mark_stands_out_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QColor>("wall_colour");
    const QColor default_colour;
    const auto row = [](const char *kind, const char *place, const QColor &wall_colour = {}) {
        QTest::addRow("%s (%s)%s", kind, place,
                      wall_colour.isValid() ? qPrintable(" on " + wall_colour.name()) : "")
            << place << wall_colour;
    };
    row("wall picture", "nexpo/jvimage0");
    for (const QColor colour : {QColor(Qt::black), QColor(Qt::white), QColor(119, 119, 119), QColor(Qt::red),
                                QColor(0, 0, 128), QColor(Qt::yellow)})
        row("wall picture", "nexpo/jvimage0", colour);
    row("selected picture in its frame", "nexpo/jvimage1", QColor(30, 30, 30));
    row("selected picture in its frame", "nexpo/jvimage1", QColor(230, 230, 230));
    row("button on the wall's toolbar", "nexpo/ProButton1");
    row("check box on the wall's toolbar", "nexpo/CheckBox1");
    row("notice panel", "nexpo/ProPanel7");
    row("edit field on the export panel", "nexpo/Edit1");
    row("check box on the export panel", "nexpo/CheckBox2");
    row("button on the export panel", "nexpo/ProButton16");
    row("tabs", "nexpo/tab bar");
    row("full-size picture", "nexpo/Jvdetails");
    row("button on a tab", "nexpo/ProButton2");
    row("spin edit", "nexpo/SpinEdit1");
    row("edit field on a panel", "nexpo/titre");
    row("edit field on a calibration panel", "nexpo/Edit5");
    row("calibration panel", "nexpo/ProPanel1");
    row("calibration panel in its frame", "nexpo/ProPanel1 framed");
    row("ruler", "nexpo/JvShape1");
    row("screen list", "nexpo/ComboBox1");
    row("button on a calibration panel", "nexpo/ProButton4");
    row("text box", "nexpo/JvRichEdit1");
    row("note", "cahier/RichEdit1");
    row("notebook key", "cahier/StaticText1#10");
    row("editing bar zone", "cahier/Panel2#1");
    row("radio button", "cahier/RadioButton2");
    row("notebook button", "cahier/ProButton2");
    row("tool button", "lentille_form/ToolButton1");
    row("slider", "lentille_form/ZoomLevel");
    row("button over the text", "aide/ProButton1");
    row("text box filling its window", "aide/JvRichEdit1");
}

void tst_keyboard_focus::focus_mark_stands_out()
{
    QFETCH(QString, place);
    QFETCH(QColor, wall_colour);
    Windows windows;
    if (wall_colour.isValid())
        windows.wall.window.ProPanel4->set_color(ColorValue::fromQColor(wall_colour));
    const Place at = place_of(windows, place);
    QVERIFY(at.control);
    activate(at.window);
    if (auto *main = qobject_cast<Tnexpo *>(at.window); main && at.picture)
        focus_on(*main, at.picture);
    else if (main)
        focus_on(*main, at.control);
    else {
        at.control->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), at.control);
    }
    if (at.framed) {
        QTest::keyClick(at.control, Qt::Key_Space);
        QCOMPARE(windows.wall.window.cyResizer1->control(), at.control);
    }
    QRect area(at.control->mapTo(at.window, QPoint(0, 0)), at.control->size());
    if (at.picture)
        area = area_of(windows.wall.window, at.picture);
    if (at.part >= 0) {
        auto *parts = static_cast<MouseControl *>(at.control);
        parts->set_current_part(at.part);
        area = parts->part_area(at.part).translated(area.topLeft());
    }
    const QImage focused = at.window->grab().toImage();
    at.control->clearFocus();
    QTRY_VERIFY(QApplication::focusWidget() != at.control);
    const QImage unfocused = at.window->grab().toImage();

    for (const Side &side : measured_mark(focused, unfocused, area)) {
        // On the control's edge, just outside it or within its own border.
        QVERIFY2(side.start >= -searched_out && side.start <= searched_out,
                 qPrintable(QStringLiteral("%1 side: no mark").arg(side.name)));
        QVERIFY2(side.thickness >= focus_mark_width,
                 qPrintable(QStringLiteral("%1 side: %2 pixels").arg(side.name).arg(side.thickness)));
        QVERIFY2(side.contrast >= 3,
                 qPrintable(QStringLiteral("%1 side: contrast %2").arg(side.name).arg(side.contrast)));
    }
}

// The mark goes with the picture that the arrows move, and takes the colour that stands out from
// the wall's new colour.
void tst_keyboard_focus::mark_follows_the_control()
{
    Wall wall;
    Tnexpo &window = wall.window;
    PictureItem *picture = wall.picture(0);
    focus_on(window, picture);
    QTest::keyClick(window.vue_mur, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(window.vue_mur, Qt::Key_Down);
    window.ProPanel4->set_color(ColorValue::fromRgb(20, 20, 60));
    const QRect area = area_of(window, picture);
    const QImage focused = window.grab().toImage();
    window.vue_mur->clearFocus();
    QTRY_VERIFY(!window.vue_mur->focused_picture());
    const QImage unfocused = window.grab().toImage();
    for (const Side &side : measured_mark(focused, unfocused, area)) {
        QVERIFY2(side.start == -focus_mark_width, side.name);
        QVERIFY2(side.thickness >= focus_mark_width, side.name);
        QVERIFY2(side.contrast >= 3, side.name);
    }
    QCOMPARE(focused.pixelColor(area.topLeft() - QPoint(1, 1)), QColor(Qt::white));
}

// "Supprimer" from the keyboard: the picture that had the focus is gone, and so is its mark.
void tst_keyboard_focus::mark_goes_with_a_removed_picture()
{
    Wall wall;
    Tnexpo &window = wall.window;
    PictureItem *picture = wall.picture(0);
    focus_on(window, picture);
    const QRect around =
        area_of(window, picture)
            .adjusted(-focus_mark_width, -focus_mark_width, focus_mark_width, focus_mark_width);
    const QImage focused = window.grab().toImage();
    QVERIFY(focused.pixelColor(around.topLeft()) != window.ProPanel4->palette().color(QPalette::Window));
    window.ProButton5->click();
    QTRY_VERIFY(!wall.picture(0));
    const QImage after = window.grab().toImage();
    QCOMPARE(after.pixelColor(around.topLeft()), window.ProPanel4->palette().color(QPalette::Window));
    QCOMPARE(after.pixelColor(around.bottomRight()), window.ProPanel4->palette().color(QPalette::Window));
}

int main(int argc, char *argv[])
{
    NexpoApplication application(argc, argv);
    tst_keyboard_focus test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_keyboard_focus.moc"
