// The wall, the ruler and the frames worked from the keyboard alone, and the order in which Tab
// goes through every window's controls.

#include "app/aide.h"
#include "magnifier/fake_screen.h"
#include "magnifier/lentille_form.h"
#include "notebook/cahier.h"
#include "secondary_windows.h"
#include "toolkit/controls/resizer.h"
#include "wall_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// The main window, active, with documented pictures of 60 × 80 pixels on its wall.
class Wall : public WallWindow
{
public:
    // Activation matters as much as the pictures: QApplication::focusWidget() is null while no
    // window of the program is active, and press() sends its keys there. Sizes double on the way
    // to the wall, 30 by 40 giving 60 by 80 pixels.
    explicit Wall(int pictures = 1)
    {
        // Pictures go on an empty wall in the order of their files, so m_paths[i] is the file of
        // picture i. line_of() relies on this.
        for (int i = 0; i < pictures; ++i) {
            const QString name = QStringLiteral("oeuvre%1.jpg").arg(i);
            m_paths << documented(name, 30, 40);
            add(m_paths.last());
        }
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // Tab from the last button of the toolbar.
    void tab_to_the_first_picture()
    {
        // The focus is put on the button directly, so the result does not depend on where it was
        // before. One Tab is enough only while nothing between the button and the pictures is a
        // tab stop; in the state set up for the "Affichage" row, Edit1 and others come in between.
        window.ProButton10->setFocus(Qt::TabFocusReason);
        press(Qt::Key_Tab);
    }

    // The key goes to whichever widget has the focus, not to a fixed one, so a test also notices
    // when the focus is not where it should be. Some widget must have the focus when this is
    // called.
    void press(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }

    // The line of picture n as the wall list should hold it for the picture's place now.
    QString line_of(int n) const
    {
        // Top comes before left, and the numbers are written without padding: a picture at left
        // 462 and top 334 gives "path;334;462". The size is not part of the line.
        return QStringLiteral("%1;%2;%3")
            .arg(m_paths[n])
            .arg(picture(n)->bounds().top())
            .arg(picture(n)->bounds().left());
    }

private:
    // Files by picture number. The numbers stay right because no test here removes a picture.
    QStringList m_paths;
};

// The tab stops of a window in the order Tab goes through them: the visible, enabled widgets of
// its focus chain that take the focus from Tab themselves, a view of the wall standing for its
// pictures in the order they were made.
QStringList tab_stops(QWidget *window)
{
    // The focus chain is a ring, so the walk ends when it comes back to the window, which is not
    // listed itself.
    QStringList names;
    for (QWidget *widget = window->nextInFocusChain(); widget != window;
         widget = widget->nextInFocusChain()) {
        // A widget with a focus proxy passes the focus on to another widget, so it is no stop of
        // its own. isVisibleTo() leaves out what is hidden inside the window, such as the controls
        // of the other tabs, whether or not the window itself is on screen.
        if (!(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy() || !widget->isVisibleTo(window) ||
            !widget->isEnabled())
            continue;
        names << tab_stop_names(widget);
    }
    return names;
}

// The controls and pictures that the Tab key reaches, pressed from the first tab stop until it
// comes back to it: the tab stops but the unchecked buttons of a radio group, which the arrows
// reach.
QStringList tab_presses(QWidget *window, const QStringList &stops)
{
    QStringList reached;
    // The first stop has to be a widget, since a picture's name would not be found among the
    // window's children.
    QWidget *first = window->findChild<QWidget *>(stops.first());
    first->setFocus(Qt::TabFocusReason);
    // The name is noted before each press, so the first stop is counted too. The size limit ends
    // the loop if a control keeps Tab: with 2 stops it gives up after 3 names, and the caller's
    // comparison fails instead of the test running forever.
    do {
        reached << focus_name();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    } while (QApplication::focusWidget() != first && reached.size() <= stops.size());
    return reached;
}

// Turns the full list of stops into what tab_presses() should return, so that one expected order
// serves both checks.
QStringList without_unchecked_radio_buttons(QWidget *window, const QStringList &names)
{
    QStringList kept;
    for (const QString &name : names) {
        // Null for everything that is not a radio button, pictures included, and those names are
        // kept as they are.
        const auto *radio = window->findChild<QRadioButton *>(name);
        if (!radio || radio->isChecked())
            kept << name;
    }
    return kept;
}

} // namespace

// Each test builds its own Wall, so no selection, lock or ruler width passes from one to the next.
// A slot ending in _data fills the table of the slot it is named after, which runs once for each
// row.
class tst_wall_keyboard : public QObject
{
    Q_OBJECT

private slots:
    void arrows_move_and_resize_the_selected_picture_data();
    void arrows_move_and_resize_the_selected_picture();
    void tab_selects_each_picture_in_turn();
    void space_selects_the_picture_with_the_focus();
    void a_click_gives_the_keys_to_the_picture();
    void keys_of_another_control_move_nothing();
    void ruler_follows_the_arrow_keys_data();
    void ruler_follows_the_arrow_keys();
    void ruler_stays_within_its_widths();
    void calibration_panel_moves_with_its_frame();
    void details_picture_moves_with_the_arrow_keys();
    void tab_goes_through_the_controls_in_screen_order_data();
    void tab_goes_through_the_controls_in_screen_order();
};

void tst_wall_keyboard::arrows_move_and_resize_the_selected_picture_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("locked");
    // Four differences held in a QRect, not a real rectangle. A width of -1 makes it invalid, but
    // width() still gives -1 back, which is all the test reads.
    QTest::addColumn<QRect>("change"); // left, top, width and height added

    // Values must have exactly the type of their column, hence this typed empty value and the
    // conversions around single modifiers and keys below. Two modifiers joined with | already have
    // the right type.
    const Qt::KeyboardModifiers none;
    QTest::newRow("Right") << int(Qt::Key_Right) << none << true << QRect(1, 0, 0, 0);
    QTest::newRow("Left") << int(Qt::Key_Left) << none << true << QRect(-1, 0, 0, 0);
    QTest::newRow("Down") << int(Qt::Key_Down) << none << true << QRect(0, 1, 0, 0);
    QTest::newRow("Up") << int(Qt::Key_Up) << none << true << QRect(0, -1, 0, 0);
    QTest::newRow("Shift+Right") << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::ShiftModifier) << true
                                 << QRect(10, 0, 0, 0);
    QTest::newRow("Shift+Up") << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::ShiftModifier) << true
                              << QRect(0, -10, 0, 0);
    QTest::newRow("Right without the lock") << int(Qt::Key_Right) << none << false << QRect(1, 0, 0, 0);
    // Ctrl turns the arrows from moving to resizing: Right and Down add, Left and Up take away,
    // and the top left corner stays. The lock is off in these rows because it would cancel the
    // change.
    QTest::newRow("Ctrl+Right") << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::ControlModifier) << false
                                << QRect(0, 0, 1, 0);
    QTest::newRow("Ctrl+Left") << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::ControlModifier) << false
                               << QRect(0, 0, -1, 0);
    QTest::newRow("Ctrl+Up") << int(Qt::Key_Up) << Qt::KeyboardModifiers(Qt::ControlModifier) << false
                             << QRect(0, 0, 0, -1);
    QTest::newRow("Ctrl+Shift+Down") << int(Qt::Key_Down) << (Qt::ControlModifier | Qt::ShiftModifier)
                                     << false << QRect(0, 0, 0, 10);
    // As a drag of a handle: the lock brings the size back at once.
    QTest::newRow("Ctrl+Right under the lock")
        << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::ControlModifier) << true << QRect(0, 0, 0, 0);
    QTest::newRow("Ctrl+Shift+Up under the lock")
        << int(Qt::Key_Up) << (Qt::ControlModifier | Qt::ShiftModifier) << true << QRect(0, 0, 0, 0);
}

void tst_wall_keyboard::arrows_move_and_resize_the_selected_picture()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, locked);
    QFETCH(QRect, change);
    Wall wall;
    // The lock is on in a new window, so a single click takes it off.
    if (!locked)
        QTest::mouseClick(wall.window.CheckBox1, Qt::LeftButton);
    wall.tab_to_the_first_picture();
    PictureItem *picture = wall.picture(0);
    QCOMPARE(wall.window.selected_picture(), picture);
    const QRect before = picture->bounds();

    wall.press(key, modifiers);
    // Built from the bounds read before the key: a picture of 60 by 80 becomes 60 by 90 with
    // Ctrl+Shift+Down. Under the lock the differences are all zero, so the old bounds are expected
    // again.
    const QRect expected(before.x() + change.x(), before.y() + change.y(), before.width() + change.width(),
                         before.height() + change.height());
    QCOMPARE(picture->bounds(), expected);
    // line_of() reads the picture's present place, so this only proves that the list agrees with
    // the picture; the comparison above proves that the place is right. After a resize the line
    // keeps its numbers, as the corner has not moved.
    QCOMPARE(wall.window.mur.liste_mur, QStringList{wall.line_of(0)});
    // The frame stands 2 pixels outside the picture on each side, 64 by 84 around 60 by 80.
    QCOMPARE(wall.window.cyResizer2->bounds(), expected.adjusted(-2, -2, 2, 2));
    // The focus must survive the change, or the next arrow would not reach the picture.
    QCOMPARE(wall.window.vue_mur->focused_picture(), picture);
}

void tst_wall_keyboard::tab_selects_each_picture_in_turn()
{
    Wall wall(3);
    wall.tab_to_the_first_picture();
    QCOMPARE(wall.window.selected_picture(), wall.picture(0));
    // This button acts on the selected picture and shows only with a selection, so selecting by
    // Tab has to bring it out as a click does.
    QVERIFY(wall.window.ProButton5->isVisible());
    wall.press(Qt::Key_Tab);
    QCOMPARE(wall.window.selected_picture(), wall.picture(1));
    wall.press(Qt::Key_Tab);
    QCOMPARE(wall.window.selected_picture(), wall.picture(2));
    // Qt delivers Shift+Tab as its own key, Backtab, with Shift still held.
    wall.press(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(wall.window.selected_picture(), wall.picture(1));
    QCOMPARE(wall.window.vue_mur->focused_picture(), wall.picture(1));
}

// ">>" leaves no picture selected; the focus stays on the last one.
void tst_wall_keyboard::space_selects_the_picture_with_the_focus()
{
    Wall wall(2);
    wall.tab_to_the_first_picture();
    QTest::mouseClick(wall.window.ProButton12, Qt::LeftButton);
    QVERIFY(!wall.window.selected_picture());
    const QPoint before = wall.picture(0)->bounds().topLeft();
    // The focus alone is not enough: arrows act on the selected picture, and there is none at this
    // point.
    wall.press(Qt::Key_Right);
    QCOMPARE(wall.picture(0)->bounds().topLeft(), before);

    wall.press(Qt::Key_Space);
    QCOMPARE(wall.window.selected_picture(), wall.picture(0));
    wall.press(Qt::Key_Right);
    // One pixel in all, so the press made without a selection was dropped, not kept for later.
    QCOMPARE(wall.picture(0)->bounds().topLeft(), before + QPoint(1, 0));
    QCOMPARE(wall.window.mur.liste_mur[0], wall.line_of(0));
    QCOMPARE(wall.window.cyResizer2->bounds(), wall.picture(0)->bounds().adjusted(-2, -2, 2, 2));
}

void tst_wall_keyboard::a_click_gives_the_keys_to_the_picture()
{
    Wall wall(2);
    // The second picture is used, so that keys going to the first one by default would make the
    // test fail. No Tab is pressed: selecting must give the focus too.
    wall.select(1);
    QCOMPARE(wall.window.vue_mur->focused_picture(), wall.picture(1));
    const QPoint before = wall.picture(1)->bounds().topLeft();
    wall.press(Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(wall.picture(1)->bounds().topLeft(), before + QPoint(0, 10));
    QCOMPARE(wall.window.mur.liste_mur[1], wall.line_of(1));
}

void tst_wall_keyboard::keys_of_another_control_move_nothing()
{
    Wall wall;
    wall.select(0);
    wall.window.Exporterunmur1->trigger();
    // Picture 0 was selected just above, but press() now sends the arrows to the text field. They
    // belong to the control with the focus, not to the selection.
    wall.window.Edit1->setFocus(Qt::TabFocusReason);
    const QRect before = wall.picture(0)->bounds();
    for (int key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right})
        wall.press(key);
    QCOMPARE(wall.picture(0)->bounds(), before);
}

void tst_wall_keyboard::ruler_follows_the_arrow_keys_data()
{
    QTest::addColumn<bool>("framed");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    // The width expected after one key, from a ruler that starts at 200. Right and Up lengthen it,
    // Left and Down shorten it, by 1, or by 10 with Shift or a page key.
    QTest::addColumn<int>("width");

    const Qt::KeyboardModifiers none;
    QTest::newRow("Right") << false << int(Qt::Key_Right) << none << 201;
    QTest::newRow("Up") << false << int(Qt::Key_Up) << none << 201;
    QTest::newRow("Left") << false << int(Qt::Key_Left) << none << 199;
    QTest::newRow("Down") << false << int(Qt::Key_Down) << none << 199;
    QTest::newRow("Shift+Right") << false << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::ShiftModifier)
                                 << 210;
    QTest::newRow("Page Down") << false << int(Qt::Key_PageDown) << none << 190;
    QTest::newRow("Right in its frame") << true << int(Qt::Key_Right) << none << 201;
    QTest::newRow("Shift+Left in its frame")
        << true << int(Qt::Key_Left) << Qt::KeyboardModifiers(Qt::ShiftModifier) << 190;
    // Ctrl+arrows are the frame's, as for the wall's pictures.
    QTest::newRow("Ctrl+Right in its frame")
        << true << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::ControlModifier) << 201;
    // Without a frame there is nothing for Ctrl+arrows to resize, so the ruler keeps its 200.
    QTest::newRow("Ctrl+Right without a frame")
        << false << int(Qt::Key_Right) << Qt::KeyboardModifiers(Qt::ControlModifier) << 200;
}

// As a drag of the calibration frame: "Largeur " and the pixels per metre follow the ruler.
void tst_wall_keyboard::ruler_follows_the_arrow_keys()
{
    QFETCH(bool, framed);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, width);
    Wall wall(0);
    Tnexpo &window = wall.window;
    // The ruler is on this tab, and a hidden widget cannot take the focus.
    window.PageControl1->setCurrentWidget(window.TabSheet2);
    if (framed)
        QTest::mouseClick(window.JvShape1, Qt::LeftButton);
    else
        window.JvShape1->setFocus(Qt::TabFocusReason);
    // Both ways in must leave the focus on the ruler itself, not on the frame around it, since
    // press() follows the focus.
    QCOMPARE(QApplication::focusWidget(), window.JvShape1);

    wall.press(key, modifiers);
    QCOMPARE(window.JvShape1->width(), width);
    // The width is held in three places, the ruler, the wall and the text of Edit2, and a key has
    // to change them together.
    QCOMPARE(window.mur.pixels_metre, quint16(width));
    QCOMPARE(window.Edit2->text(), QString::number(width));
    QCOMPARE(window.JvShape1->height(), 10);
    if (framed)
        QCOMPARE(window.cyResizer1->geometry(), window.JvShape1->geometry().adjusted(-2, -2, 2, 2));
    else
        QVERIFY(!window.cyResizer1->isVisible());
}

void tst_wall_keyboard::ruler_stays_within_its_widths()
{
    Wall wall(0);
    Tnexpo &window = wall.window;
    window.PageControl1->setCurrentWidget(window.TabSheet2);
    window.JvShape1->setFocus(Qt::TabFocusReason);
    // The width is set directly to come near the limit. Ten less than 3 would be -7, and the ruler
    // stops at 1.
    window.JvShape1->set_width(3);
    wall.press(Qt::Key_Left, Qt::ShiftModifier);
    QCOMPARE(window.mur.pixels_metre, quint16(1));
    // Ten more would be 65540, which a quint16 would wrap round to 4; the ruler stops at 65535,
    // the largest value that type holds.
    window.JvShape1->set_width(65530);
    wall.press(Qt::Key_PageUp);
    QCOMPARE(window.JvShape1->width(), 65535);
    QCOMPARE(window.mur.pixels_metre, quint16(65535));
}

void tst_wall_keyboard::calibration_panel_moves_with_its_frame()
{
    Wall wall(0);
    Tnexpo &window = wall.window;
    window.PageControl1->setCurrentWidget(window.TabSheet2);
    window.ProPanel1->setFocus(Qt::TabFocusReason);
    wall.press(Qt::Key_Space);
    // The ruler and this panel share one frame, so control() tells which of them it is on.
    QCOMPARE(window.cyResizer1->control(), window.ProPanel1);
    wall.press(Qt::Key_Right, Qt::ShiftModifier);
    wall.press(Qt::Key_Down);
    // The panel starts at (200, 8): Shift+Right adds 10 to the left and Down adds 1 to the top.
    // Here plain arrows move the control, whereas on the ruler they change its width.
    QCOMPARE(window.ProPanel1->pos(), QPoint(210, 9));
    QCOMPARE(window.cyResizer1->geometry(), window.ProPanel1->geometry().adjusted(-2, -2, 2, 2));
}

void tst_wall_keyboard::details_picture_moves_with_the_arrow_keys()
{
    Wall wall;
    wall.select(0);
    QTest::mouseClick(wall.window.ProButton7, Qt::LeftButton);
    PictureControl *details = wall.window.Jvdetails;
    // A click lands on its frame, which gives it the focus.
    QTest::mouseClick(wall.window.cyResizer3, Qt::LeftButton, {}, QPoint(40, 40));
    QCOMPARE(QApplication::focusWidget(), details);
    const QRect before = details->geometry();
    wall.press(Qt::Key_Left, Qt::ShiftModifier);
    wall.press(Qt::Key_Down, Qt::ControlModifier);
    // Ten pixels to the left from the first key, one more in height from the second. CheckBox1 has
    // not been clicked, so the lock that holds the wall's pictures does not hold this one.
    QCOMPARE(details->geometry(), QRect(before.x() - 10, before.y(), before.width(), before.height() + 1));
    QCOMPARE(wall.window.cyResizer3->geometry(), details->geometry().adjusted(-2, -2, 2, 2));
}

void tst_wall_keyboard::tab_goes_through_the_controls_in_screen_order_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QStringList>("order");

    // The name Qt itself gives to the tab bar inside a QTabWidget.
    const QString bar = QStringLiteral("qt_tabwidget_tabbar");
    QTest::newRow("Affichage") << "nexpo"
                               << "TabSheet1"
                               << QStringList{bar,          "ProButton1",  "ProButton5",  "ProButton7",
                                              "ProButton9", "ProButton12", "ProButton14", "ProButton13",
                                              "CheckBox1",  "ProButton18", "ProButton10", "Edit1",
                                              "CheckBox2",  "ProButton15", "ProButton16", "ProButton17",
                                              "ProPanel7",  "jvimage0",    "jvimage1"};
    QTest::newRow("Détails") << "nexpo"
                             << "TabSheet4" << QStringList{bar, "ProButton11", "Jvdetails"};
    // The date, although above the localisation, comes after it.
    QTest::newRow("Parametrer des images")
        << "nexpo"
        << "TabSheet3" << QStringList{bar,       "ProButton2", "SpinEdit1",    "SpinEdit2", "titre",
                                      "artiste", "technique",  "localisation", "date_",     "ProButton3"};
    QTest::newRow("Calibrage") << "nexpo"
                               << "TabSheet2"
                               << QStringList{bar,          "ProPanel2",  "Edit5",     "Edit6",
                                              "ProButton6", "ProPanel1",  "Edit2",     "ProPanel3",
                                              "ProButton4", "ProButton8", "ComboBox1", "JvShape1"};
    QTest::newRow("A propos de") << "nexpo"
                                 << "TabSheet5" << QStringList{bar, "JvRichEdit1"};
    // An empty tab name marks a window without tabs to choose from.
    QTest::newRow("Loupe") << "lentille_form"
                           << "" << QStringList{"ToolButton1", "ZoomLevel"};
    // Both radio buttons are listed, as both are in the focus chain; the unchecked one is taken
    // out only for the comparison with real Tab presses.
    QTest::newRow("cahier") << "cahier"
                            << "" << QStringList{"RichEdit1",  "StaticText1",  "Panel2",      "ProButton1",
                                                 "ProButton2", "RadioButton1", "RadioButton2"};
    QTest::newRow("aide") << "aide"
                          << "" << QStringList{"JvRichEdit1", "ProButton1"};
}

// Every control that takes the focus is reached, and in the order the eye reads the window: panel
// by panel, top to bottom, left to right.
void tst_wall_keyboard::tab_goes_through_the_controls_in_screen_order()
{
    QFETCH(QString, window);
    QFETCH(QString, tab);
    QFETCH(QStringList, order);
    // Declared before the windows, so it is destroyed after them.
    FakeScreen screen;
    Wall wall(2);
    // The selection brings out ProButton5, which the "Affichage" row expects and which is hidden
    // while no picture is selected.
    wall.select(0);
    QTest::mouseClick(wall.window.ProButton14, Qt::LeftButton);
    wall.window.Exporterunmur1->trigger();
    SecondaryWindows secondary;
    // The casts give the branches one common type, as the windows are of different classes. Any
    // name not tested for falls to the last one.
    QWidget *shown = window == QLatin1String("nexpo")           ? static_cast<QWidget *>(&wall.window)
                     : window == QLatin1String("lentille_form") ? static_cast<QWidget *>(&secondary.loupe)
                     : window == QLatin1String("cahier")        ? static_cast<QWidget *>(&secondary.cahier)
                                                                : static_cast<QWidget *>(&secondary.aide);
    // This comes before the stops are read, because tab_stops() leaves out the controls of tabs
    // that are not current.
    if (!tab.isEmpty())
        wall.window.PageControl1->setCurrentWidget(wall.window.findChild<QWidget *>(tab));
    shown->show();
    QCOMPARE(tab_stops(shown), order);
    // The Tab key itself goes there, and no control keeps it.
    shown->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(shown));
    // The comparison above only reads the focus chain. This one presses the key, and so also fails
    // if a control swallows Tab or sends the focus elsewhere.
    QCOMPARE(tab_presses(shown, order), without_unchecked_radio_buttons(shown, order));
}

// Supplies main() with an application object and runs the slots. The .moc file is included after
// it because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(tst_wall_keyboard)
#include "tst_wall_keyboard.moc"
