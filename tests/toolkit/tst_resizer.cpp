// The resizing frame: its handle geometry as plain arithmetic, then the real
// widget dragged with the mouse around a real control.

#include "testutils.h"
#include "toolkit/controls/resizer.h"

#include <QSignalSpy>

// Rows of numbers go to the free functions handle_box, part_at, cursor_for and dragged_bounds with
// no widget involved. The other tests each build a fresh Scene, attach its frame to a control, and
// drive it by direct calls or through press, move_to and release. They then read back the geometry
// of control and frame, the number of bounds_changed signals, or the painted pixels. The test
// class holds no state of its own, but QTest remembers a held button, so a test that presses must
// also release.
Q_DECLARE_METATYPE(ResizerPart)
Q_DECLARE_METATYPE(Resizer::Border)

namespace {

// The parts that have a box. Body and None are left out because handle_box gives an empty
// rectangle for them, which has no corners to look at.
constexpr ResizerPart all_handles[] = {
    ResizerPart::TopLeft,     ResizerPart::Top,    ResizerPart::TopRight,   ResizerPart::Right,
    ResizerPart::BottomRight, ResizerPart::Bottom, ResizerPart::BottomLeft, ResizerPart::Left};

// Where the control of every Scene starts. The expected numbers in the tables below are worked out
// from this rectangle, so a change here means changing them too.
const QRect control_bounds(50, 40, 100, 80);
// The frame that belongs to control_bounds: two pixels more on each side, so 50 - 2 = 48, 40 - 2 =
// 38, 100 + 4 = 104 and 80 + 4 = 84.
const QRect frame_bounds(48, 38, 104, 84);

// The parent owns the new widget. A widget made under a parent that is already on screen stays
// hidden until show() is called on it.
QWidget *coloured_widget(QWidget *parent, const QColor &color)
{
    auto *widget = new QWidget(parent);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
    // Without this a plain child widget does not paint its palette's window colour, and the pixel
    // checks in look() would see the panel behind it.
    widget->setAutoFillBackground(true);
    return widget;
}

// A white panel holding a red control, the frame made before a sibling that
// covers the control, as a later picture or the toolbar would on the wall.
struct Scene
{
    // The children are plain pointers without a delete because the panel owns them and destroys
    // them with itself. A test may delete one earlier, since a destroyed child leaves its parent's
    // list.
    Scene()
    {
        panel.resize(400, 300);
        QPalette palette = panel.palette();
        palette.setColor(QPalette::Window, Qt::white);
        panel.setPalette(palette);
        panel.setAutoFillBackground(true);
        control = coloured_widget(&panel, Qt::red);
        control->setGeometry(control_bounds);
        frame = new Resizer(&panel);
        // Showing a parent also shows its children unless they were hidden explicitly. Hidden
        // here, the frame can only become visible later through attach().
        frame->hide();
        cover = new QWidget(&panel);
        // Leaves a strip of 20 pixels free at the control's left and top, so the control has both
        // covered and uncovered places. The cover is (70, 60), 80 x 60.
        cover->setGeometry(control_bounds.adjusted(20, 20, 0, 0));
        panel.show();
        // Mouse events and childAt() need a panel that is really on screen. QVERIFY would only
        // leave this constructor and let the test run on, while qFatal stops the program.
        if (!QTest::qWaitForWindowExposed(&panel))
            qFatal("the test panel is not shown");
    }

    QWidget panel;
    QWidget *control;
    Resizer *frame;
    QWidget *cover;
};

// Mouse positions are given in the panel's coordinates, which stay put while
// the frame moves under the cursor, and turned into the frame's own
// coordinates at the moment of each event, as the window system does.
QPoint on_frame(const Resizer &frame, const QPoint &panel_point)
{
    // The frame's position is read anew on every call. Panel point (99, 79) is (51, 41) on the
    // frame at (48, 38); after a body drag by (10, 6) the point (109, 85) is again (51, 41) on the
    // frame at (58, 44). QTest takes a null point to mean the widget's centre, so a result of (0,
    // 0) would not reach the frame's corner.
    return panel_point - frame.pos();
}

// Where to press to take hold of `part`, in the panel's coordinates.
QPoint grip(const Resizer &frame, ResizerPart part)
{
    // The body has no box of its own, so the centre of the whole frame stands for it. That works
    // while the frame is large enough for its middle to lie clear of the handles.
    if (part == ResizerPart::Body)
        return frame.geometry().center();
    // handle_box counts from the frame's corner, so the frame's position is added. For the
    // top-left part the box centre is (2, 2), which gives (50, 40) in the panel, the control's
    // first pixel.
    return frame.pos() + handle_box(frame.size(), part).center();
}

void press(Resizer &frame, const QPoint &panel_point, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mousePress(&frame, button, {}, on_frame(frame, panel_point));
}

// With a button held, QTest delivers the move to the frame with that button
// in the event's buttons, as a real drag does.
void move_to(Resizer &frame, const QPoint &panel_point)
{
    QTest::mouseMove(&frame, on_frame(frame, panel_point));
}

// The button must be the one given to press(). QTest keeps it as held until then, and later moves,
// even in the next test, would count as part of a drag.
void release(Resizer &frame, const QPoint &panel_point, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseRelease(&frame, button, {}, on_frame(frame, panel_point));
}

// The frame expected around any control, for steps where the control has left its starting place:
// (60, 46, 100, 80) gives (58, 44, 104, 84).
QRect around(const QRect &control)
{
    return control.adjusted(-2, -2, 2, 2);
}

// An exact comparison, alpha included, so a blended dark grey does not pass. The point has to lie
// inside the image.
bool is_black(const QImage &image, const QPoint &point)
{
    return image.pixel(point) == qRgb(0, 0, 0);
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot ending in _data is not
// a test: it runs before the slot of the same name and fills the table whose rows that slot is
// then called with, once for each row.
class tst_resizer : public QObject
{
    Q_OBJECT

private slots:
    void handle_boxes_data();
    void handle_boxes();
    void parts_under_the_mouse_data();
    void parts_under_the_mouse();
    void cursors_data();
    void cursors();
    void dragged_bounds_data();
    void dragged_bounds();

    void attach_surrounds_the_control_in_front();
    void attach_moves_into_the_control_s_parent();
    void attaching_the_same_control_again_changes_nothing();
    void detach_hides_and_forgets_the_control();
    void destroyed_control_detaches_the_frame();
    void cursor_follows_the_part_under_the_mouse_data();
    void cursor_follows_the_part_under_the_mouse();
    void body_drag_moves_with_any_button_data();
    void body_drag_moves_with_any_button();
    void handle_drag_resizes_at_every_step_data();
    void handle_drag_resizes_at_every_step();
    void drag_ends_when_the_release_went_elsewhere();
    void set_frame_size_outside_a_drag_refits_data();
    void set_frame_size_outside_a_drag_refits();
    void set_frame_size_during_a_drag_moves_the_control_data();
    void set_frame_size_during_a_drag_moves_the_control();
    void fit_to_control_follows_the_program();
    void snapping_handler_keeps_the_size_during_a_drag_data();
    void snapping_handler_keeps_the_size_during_a_drag();
    void look_data();
    void look();
};

void tst_resizer::handle_boxes_data()
{
    // Column names must equal the variable names in QFETCH, and each row must stream its cells in
    // column order with exactly the column's type.
    QTest::addColumn<QSize>("frame_size");
    QTest::addColumn<ResizerPart>("part");
    QTest::addColumn<QRect>("box");

    // A 100 x 80 control: the middles fall half a pixel before the true
    // middle of an even side.
    const QSize even(104, 84);
    QTest::newRow("even top-left") << even << ResizerPart::TopLeft << QRect(0, 0, 5, 5);
    // The middle is rounded down: (104 - 5) / 2 = 49. The far boxes start five pixels before the
    // end, at 104 - 5 = 99 and 84 - 5 = 79.
    QTest::newRow("even top") << even << ResizerPart::Top << QRect(49, 0, 5, 5);
    QTest::newRow("even top-right") << even << ResizerPart::TopRight << QRect(99, 0, 5, 5);
    QTest::newRow("even right") << even << ResizerPart::Right << QRect(99, 39, 5, 5);
    QTest::newRow("even bottom-right") << even << ResizerPart::BottomRight << QRect(99, 79, 5, 5);
    QTest::newRow("even bottom") << even << ResizerPart::Bottom << QRect(49, 79, 5, 5);
    QTest::newRow("even bottom-left") << even << ResizerPart::BottomLeft << QRect(0, 79, 5, 5);
    QTest::newRow("even left") << even << ResizerPart::Left << QRect(0, 39, 5, 5);
    // A 101 x 81 control has a middle pixel on each side.
    const QSize odd(105, 85);
    // Here the division leaves no rest: (105 - 5) / 2 = 50 and (85 - 5) / 2 = 40, so the same
    // number of pixels lies on both sides of the box.
    QTest::newRow("odd top") << odd << ResizerPart::Top << QRect(50, 0, 5, 5);
    QTest::newRow("odd right") << odd << ResizerPart::Right << QRect(100, 40, 5, 5);
    QTest::newRow("odd bottom-right") << odd << ResizerPart::BottomRight << QRect(100, 80, 5, 5);
    QTest::newRow("odd left") << odd << ResizerPart::Left << QRect(0, 40, 5, 5);
    QTest::newRow("body has no box") << even << ResizerPart::Body << QRect();
    QTest::newRow("outside has no box") << even << ResizerPart::None << QRect();
}

void tst_resizer::handle_boxes()
{
    QFETCH(QSize, frame_size);
    QFETCH(ResizerPart, part);
    QFETCH(QRect, box);
    QCOMPARE(handle_box(frame_size, part), box);
}

void tst_resizer::parts_under_the_mouse_data()
{
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<ResizerPart>("part");

    // On a 104 x 84 frame, the one of a 100 x 80 control.
    QTest::newRow("frame's corner") << QPoint(0, 0) << ResizerPart::TopLeft;
    // Two pixels of the box lie on the margin and three reach over the control. The handle wins
    // there over the control's body.
    QTest::newRow("top-left box over the control") << QPoint(4, 4) << ResizerPart::TopLeft;
    QTest::newRow("top box") << QPoint(51, 2) << ResizerPart::Top;
    // The top box covers columns 49 to 53 and rows 0 to 4. One column further, at 54, the row
    // below expects the body.
    QTest::newRow("top box's last pixel") << QPoint(53, 4) << ResizerPart::Top;
    QTest::newRow("top-right box") << QPoint(103, 0) << ResizerPart::TopRight;
    QTest::newRow("right box") << QPoint(101, 41) << ResizerPart::Right;
    QTest::newRow("bottom-right box") << QPoint(103, 83) << ResizerPart::BottomRight;
    QTest::newRow("bottom box") << QPoint(49, 79) << ResizerPart::Bottom;
    QTest::newRow("bottom-left box") << QPoint(0, 83) << ResizerPart::BottomLeft;
    QTest::newRow("left box") << QPoint(0, 39) << ResizerPart::Left;
    // The margin is part of the frame too: between the handles it takes hold of the body and does
    // not count as outside.
    QTest::newRow("margin between two boxes") << QPoint(5, 0) << ResizerPart::Body;
    QTest::newRow("just past the top box") << QPoint(54, 2) << ResizerPart::Body;
    QTest::newRow("just above the left box") << QPoint(2, 38) << ResizerPart::Body;
    QTest::newRow("middle of the control") << QPoint(52, 42) << ResizerPart::Body;
    QTest::newRow("left of the frame") << QPoint(-1, 0) << ResizerPart::None;
    // With 104 columns the last one is 103, so 104 is the first position outside. The same holds
    // for row 84 below.
    QTest::newRow("right of the frame") << QPoint(104, 40) << ResizerPart::None;
    QTest::newRow("below the frame") << QPoint(0, 84) << ResizerPart::None;
}

void tst_resizer::parts_under_the_mouse()
{
    QFETCH(QPoint, position);
    QFETCH(ResizerPart, part);
    QCOMPARE(part_at(QSize(104, 84), position), part);
}

void tst_resizer::cursors_data()
{
    QTest::addColumn<ResizerPart>("part");
    QTest::addColumn<Qt::CursorShape>("cursor");

    QTest::newRow("body") << ResizerPart::Body << Qt::PointingHandCursor;
    // Opposite corners are pulled along the same diagonal and share a cursor, as opposite sides
    // do.
    QTest::newRow("top-left") << ResizerPart::TopLeft << Qt::SizeFDiagCursor;
    QTest::newRow("bottom-right") << ResizerPart::BottomRight << Qt::SizeFDiagCursor;
    QTest::newRow("top-right") << ResizerPart::TopRight << Qt::SizeBDiagCursor;
    QTest::newRow("bottom-left") << ResizerPart::BottomLeft << Qt::SizeBDiagCursor;
    QTest::newRow("top") << ResizerPart::Top << Qt::SizeVerCursor;
    QTest::newRow("bottom") << ResizerPart::Bottom << Qt::SizeVerCursor;
    QTest::newRow("left") << ResizerPart::Left << Qt::SizeHorCursor;
    QTest::newRow("right") << ResizerPart::Right << Qt::SizeHorCursor;
    QTest::newRow("outside") << ResizerPart::None << Qt::ArrowCursor;
}

void tst_resizer::cursors()
{
    QFETCH(ResizerPart, part);
    QFETCH(Qt::CursorShape, cursor);
    QCOMPARE(cursor_for(part), cursor);
}

void tst_resizer::dragged_bounds_data()
{
    QTest::addColumn<ResizerPart>("part");
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<QRect>("bounds");

    // From the frame (48, 38) 104 x 84; edges a part does not hold stay.
    const QPoint delta(10, 6);
    QTest::newRow("body") << ResizerPart::Body << delta << QRect(58, 44, 104, 84);
    // A held left or top edge moves and the opposite edge stays, so position and size change
    // together: 48 + 10 = 58 and 104 - 10 = 94, 38 + 6 = 44 and 84 - 6 = 78.
    QTest::newRow("top-left") << ResizerPart::TopLeft << delta << QRect(58, 44, 94, 78);
    QTest::newRow("top") << ResizerPart::Top << delta << QRect(48, 44, 104, 78);
    QTest::newRow("top-right") << ResizerPart::TopRight << delta << QRect(48, 44, 114, 78);
    // Only the horizontal part of the travel counts for a side handle; the 6 pixels downwards are
    // dropped.
    QTest::newRow("right") << ResizerPart::Right << delta << QRect(48, 38, 114, 84);
    QTest::newRow("bottom-right") << ResizerPart::BottomRight << delta << QRect(48, 38, 114, 90);
    QTest::newRow("bottom") << ResizerPart::Bottom << delta << QRect(48, 38, 104, 90);
    QTest::newRow("bottom-left") << ResizerPart::BottomLeft << delta << QRect(58, 38, 94, 90);
    QTest::newRow("left") << ResizerPart::Left << delta << QRect(58, 38, 94, 84);
    // Moving the body has no limit at the parent's edges: 48 - 300 = -252 and 38 - 200 = -162 are
    // valid positions.
    QTest::newRow("body far away") << ResizerPart::Body << QPoint(-300, -200) << QRect(-252, -162, 104, 84);
    QTest::newRow("top-left growing") << ResizerPart::TopLeft << QPoint(-8, -5) << QRect(40, 33, 112, 89);
    // Past the opposite edge the control keeps one pixel: the frame is 5
    // wide or high and its held edge stops there.
    QTest::newRow("right past the left edge")
        << ResizerPart::Right << QPoint(-200, 0) << QRect(48, 38, 5, 84);
    // The boundary of the clamp: 104 - 99 = 5 is reached by plain subtraction, with the same
    // result as the row that goes far beyond it.
    QTest::newRow("right to exactly one pixel")
        << ResizerPart::Right << QPoint(-99, 0) << QRect(48, 38, 5, 84);
    // The right edge stays at its last column, 48 + 104 - 1 = 151, so a frame 5 wide starts at 151
    // - 4 = 147. For the top handle the last row is 121, which gives 117.
    QTest::newRow("left past the right edge") << ResizerPart::Left << QPoint(200, 0) << QRect(147, 38, 5, 84);
    QTest::newRow("top past the bottom edge") << ResizerPart::Top << QPoint(0, 500) << QRect(48, 117, 104, 5);
    QTest::newRow("bottom past the top edge")
        << ResizerPart::Bottom << QPoint(0, -84) << QRect(48, 38, 104, 5);
    QTest::newRow("top-left past both") << ResizerPart::TopLeft << QPoint(200, 200) << QRect(147, 117, 5, 5);
    QTest::newRow("bottom-left past both")
        << ResizerPart::BottomLeft << QPoint(200, -200) << QRect(147, 38, 5, 5);
}

void tst_resizer::dragged_bounds()
{
    QFETCH(ResizerPart, part);
    QFETCH(QPoint, delta);
    QFETCH(QRect, bounds);
    // The leading :: is needed because inside the class the plain name finds this test slot, which
    // hides the free function.
    QCOMPARE(::dragged_bounds(frame_bounds, part, delta), bounds);
}

void tst_resizer::attach_surrounds_the_control_in_front()
{
    Scene scene;
    QSignalSpy changes(scene.frame, &Resizer::bounds_changed);

    scene.frame->attach(scene.control);

    QCOMPARE(scene.frame->control(), scene.control);
    QVERIFY(scene.frame->isVisible());
    QCOMPARE(scene.frame->geometry(), frame_bounds);
    // In front of the sibling made after it, so it gets the mouse there.
    QCOMPARE(scene.panel.childAt(scene.cover->geometry().center()), scene.frame);
    // The control's first pixel is not under the cover. childAt() passes over widgets that are
    // transparent for the mouse, so the frame has to accept the mouse there as well.
    QCOMPARE(scene.panel.childAt(control_bounds.topLeft()), scene.frame);
    QCOMPARE(changes.count(), 1);
}

void tst_resizer::attach_moves_into_the_control_s_parent()
{
    Scene scene;
    QWidget *other_panel = coloured_widget(&scene.panel, Qt::blue);
    other_panel->setGeometry(200, 150, 150, 100);
    QWidget *other_control = coloured_widget(other_panel, Qt::green);
    other_control->setGeometry(10, 20, 30, 40);
    // The outer panel was shown before this one existed, so it needs its own show(). other_control
    // was already its child and appears with it.
    other_panel->show();
    scene.frame->attach(scene.control);

    scene.frame->attach(other_control);

    QCOMPARE(scene.frame->parentWidget(), other_panel);
    QCOMPARE(scene.frame->control(), other_control);
    // QWidget::setParent hides the widget it moves, so a frame that was visible before has to be
    // shown again after changing parents.
    QVERIFY(scene.frame->isVisible());
    // Counted in other_panel's coordinates: (10 - 2, 20 - 2) and 30 + 4 by 40 + 4. The panel's own
    // offset of (200, 150) must not enter.
    QCOMPARE(scene.frame->geometry(), QRect(8, 18, 34, 44));
}

void tst_resizer::attaching_the_same_control_again_changes_nothing()
{
    Scene scene;
    scene.frame->attach(scene.control);
    // The program moves the control without refitting: attaching it again
    // must not refit either.
    scene.control->move(80, 70);
    QSignalSpy changes(scene.frame, &Resizer::bounds_changed);

    scene.frame->attach(scene.control);

    // The control is at (80, 70) now, so a refit would have put the frame at (78, 68). It also
    // shows that the frame does not follow the control by itself.
    QCOMPARE(scene.frame->geometry(), frame_bounds);
    QCOMPARE(changes.count(), 0);
}

void tst_resizer::detach_hides_and_forgets_the_control()
{
    Scene scene;
    scene.frame->attach(scene.control);

    scene.frame->detach();

    QVERIFY(!scene.frame->isVisible());
    QCOMPARE(scene.frame->control(), nullptr);
    // Letting go of the control must not move or resize it.
    QCOMPARE(scene.control->geometry(), control_bounds);

    // Forgotten, the same control is a new attachment.
    QSignalSpy changes(scene.frame, &Resizer::bounds_changed);
    scene.frame->attach(scene.control);
    QVERIFY(scene.frame->isVisible());
    // Without the detach() this call would have found the same control still attached and sent no
    // signal.
    QCOMPARE(changes.count(), 1);
}

void tst_resizer::destroyed_control_detaches_the_frame()
{
    Scene scene;
    scene.frame->attach(scene.control);
    const QPoint start = grip(*scene.frame, ResizerPart::Body);
    press(*scene.frame, start);
    move_to(*scene.frame, start + QPoint(5, 5));
    QVERIFY(scene.frame->is_dragging());

    // The control goes while the button is down and the frame has already moved it, so both the
    // attachment and the running drag have to end. scene.control dangles from here on and must not
    // be used again.
    delete scene.control;

    QCOMPARE(scene.frame->control(), nullptr);
    QVERIFY(!scene.frame->isVisible());
    QVERIFY(!scene.frame->is_dragging());
    // Frees the button that QTest still holds as pressed. The frame receives this release with
    // neither a control nor a drag.
    release(*scene.frame, start + QPoint(5, 5));
}

void tst_resizer::cursor_follows_the_part_under_the_mouse_data()
{
    QTest::addColumn<ResizerPart>("part");

    // One part for each cursor shape that the frame can show: hand, both diagonals, vertical and
    // horizontal.
    QTest::newRow("body") << ResizerPart::Body;
    QTest::newRow("top-left") << ResizerPart::TopLeft;
    QTest::newRow("top-right") << ResizerPart::TopRight;
    QTest::newRow("bottom") << ResizerPart::Bottom;
    QTest::newRow("left") << ResizerPart::Left;
}

void tst_resizer::cursor_follows_the_part_under_the_mouse()
{
    QFETCH(ResizerPart, part);
    Scene scene;
    scene.frame->attach(scene.control);

    // No button held: the window system moves the cursor over the panel.
    move_to(*scene.frame, grip(*scene.frame, part));

    // The move may reach the frame only after events have been processed, so the comparison is
    // repeated until it holds or times out.
    QTRY_COMPARE(scene.frame->cursor().shape(), cursor_for(part));
}

void tst_resizer::body_drag_moves_with_any_button_data()
{
    QTest::addColumn<Qt::MouseButton>("button");

    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void tst_resizer::body_drag_moves_with_any_button()
{
    QFETCH(Qt::MouseButton, button);
    Scene scene;
    Resizer &frame = *scene.frame;
    frame.attach(scene.control);
    QSignalSpy changes(&frame, &Resizer::bounds_changed);
    // Worked out once, before the press. Both travels below are counted from this point.
    const QPoint start = grip(frame, ResizerPart::Body);

    press(frame, start, button);
    QVERIFY(frame.is_dragging());
    move_to(frame, start + QPoint(10, 6));
    QCOMPARE(scene.control->geometry(), QRect(60, 46, 100, 80));
    QCOMPARE(frame.geometry(), around(scene.control->geometry()));
    // The press alone sends no signal; each step that moves the control sends one.
    QCOMPARE(changes.count(), 1);
    // Travel is measured from the press, not from the previous step: 50 - 30 = 20 and 40 + 25 =
    // 65. Added to the first step, it would give (30, 71).
    move_to(frame, start + QPoint(-30, 25));
    QCOMPARE(scene.control->geometry(), QRect(20, 65, 100, 80));
    QCOMPARE(frame.geometry(), around(scene.control->geometry()));
    QCOMPARE(changes.count(), 2);
    release(frame, start + QPoint(-30, 25), button);

    QVERIFY(!frame.is_dragging());
    // No button is held now, so this move must neither take the control back to its start nor send
    // a signal.
    move_to(frame, start);
    QCOMPARE(scene.control->geometry(), QRect(20, 65, 100, 80));
    QCOMPARE(changes.count(), 2);
}

void tst_resizer::handle_drag_resizes_at_every_step_data()
{
    QTest::addColumn<ResizerPart>("part");
    QTest::addColumn<QPoint>("first_travel");
    QTest::addColumn<QRect>("first_control");
    QTest::addColumn<QPoint>("second_travel");
    QTest::addColumn<QRect>("second_control");

    // The control starts at (50, 40), 100 x 80; the second step goes back
    // past the start.
    const QPoint out(10, 6);
    const QPoint back(-20, -12);
    // Dragging out gives 50 + 10 = 60 and 100 - 10 = 90 across. Going back is again counted from
    // the start: 50 - 20 = 30 and 100 + 20 = 120.
    QTest::newRow("top-left") << ResizerPart::TopLeft << out << QRect(60, 46, 90, 74) << back
                              << QRect(30, 28, 120, 92);
    QTest::newRow("top") << ResizerPart::Top << out << QRect(50, 46, 100, 74) << back
                         << QRect(50, 28, 100, 92);
    QTest::newRow("top-right") << ResizerPart::TopRight << out << QRect(50, 46, 110, 74) << back
                               << QRect(50, 28, 80, 92);
    QTest::newRow("right") << ResizerPart::Right << out << QRect(50, 40, 110, 80) << back
                           << QRect(50, 40, 80, 80);
    QTest::newRow("bottom-right") << ResizerPart::BottomRight << out << QRect(50, 40, 110, 86) << back
                                  << QRect(50, 40, 80, 68);
    QTest::newRow("bottom") << ResizerPart::Bottom << out << QRect(50, 40, 100, 86) << back
                            << QRect(50, 40, 100, 68);
    QTest::newRow("bottom-left") << ResizerPart::BottomLeft << out << QRect(60, 40, 90, 86) << back
                                 << QRect(30, 40, 120, 68);
    QTest::newRow("left") << ResizerPart::Left << out << QRect(60, 40, 90, 80) << back
                          << QRect(30, 40, 120, 80);
    // Dragged far past the opposite edge, then brought back: the handle is
    // under the cursor again, the clamped steps left no offset.
    QTest::newRow("right past the left edge and back")
        << ResizerPart::Right << QPoint(-300, 0) << QRect(50, 40, 1, 80) << QPoint(-40, 0)
        << QRect(50, 40, 60, 80);
}

void tst_resizer::handle_drag_resizes_at_every_step()
{
    QFETCH(ResizerPart, part);
    QFETCH(QPoint, first_travel);
    QFETCH(QRect, first_control);
    QFETCH(QPoint, second_travel);
    QFETCH(QRect, second_control);
    Scene scene;
    Resizer &frame = *scene.frame;
    frame.attach(scene.control);
    QSignalSpy changes(&frame, &Resizer::bounds_changed);
    // grip() gives the handle's present place, which changes with every step of the drag, so the
    // point of the press has to be kept.
    const QPoint start = grip(frame, part);

    press(frame, start);
    move_to(frame, start + first_travel);
    QCOMPARE(scene.control->geometry(), first_control);
    // The frame must fit the control after each step and not only at the end, the clamped step to
    // a one pixel control included.
    QCOMPARE(frame.geometry(), around(first_control));
    QCOMPARE(changes.count(), 1);
    move_to(frame, start + second_travel);
    QCOMPARE(scene.control->geometry(), second_control);
    QCOMPARE(frame.geometry(), around(second_control));
    QCOMPARE(changes.count(), 2);
    release(frame, start + second_travel);
    QVERIFY(!frame.is_dragging());
}

void tst_resizer::drag_ends_when_the_release_went_elsewhere()
{
    Scene scene;
    Resizer &frame = *scene.frame;
    frame.attach(scene.control);
    const QPoint start = grip(frame, ResizerPart::Body);
    press(frame, start);
    move_to(frame, start + QPoint(10, 6));

    // A message box took the release; the next move comes with no button.
    const QPoint later = on_frame(frame, start + QPoint(40, 30));
    // Built by hand because QTest still counts the left button as held and would put it in the
    // event. sendEvent delivers it before returning, so the checks can follow at once.
    QMouseEvent move(QEvent::MouseMove, later, frame.mapToGlobal(later), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&frame, &move);

    QVERIFY(!frame.is_dragging());
    // The move without a button ends the drag and is not applied itself: the control keeps the
    // place of the first step and does not go on to (90, 70).
    QCOMPARE(scene.control->geometry(), QRect(60, 46, 100, 80));
    // The frame's drag is over, but QTest still has the button down and would carry it into the
    // next test.
    release(frame, start + QPoint(40, 30));
}

void tst_resizer::set_frame_size_outside_a_drag_refits_data()
{
    QTest::addColumn<bool>("sets_width");

    QTest::newRow("width") << true;
    QTest::newRow("height") << false;
}

void tst_resizer::set_frame_size_outside_a_drag_refits()
{
    QFETCH(bool, sets_width);
    Scene scene;
    scene.frame->attach(scene.control);
    QSignalSpy changes(scene.frame, &Resizer::bounds_changed);

    if (sets_width)
        scene.frame->set_frame_width(300);
    else
        scene.frame->set_frame_height(300);

    // Outside a drag the control decides: the requested 300 pixels are given up and the frame goes
    // back to 104 x 84 around it. The one signal is still sent.
    QCOMPARE(scene.control->geometry(), control_bounds);
    QCOMPARE(scene.frame->geometry(), frame_bounds);
    QCOMPARE(changes.count(), 1);
}

void tst_resizer::set_frame_size_during_a_drag_moves_the_control_data()
{
    QTest::addColumn<bool>("sets_width");
    QTest::addColumn<QRect>("control");

    // The first step moved the control to (60, 46); the frame is then set
    // 200 pixels wide or high.
    QTest::newRow("width") << true << QRect(60, 46, 196, 80);
    QTest::newRow("height") << false << QRect(60, 46, 100, 196);
}

void tst_resizer::set_frame_size_during_a_drag_moves_the_control()
{
    QFETCH(bool, sets_width);
    QFETCH(QRect, control);
    Scene scene;
    Resizer &frame = *scene.frame;
    frame.attach(scene.control);
    bool done = false;
    // The size is set from inside the signal of a drag step, as a program correcting the frame
    // would do it.
    connect(&frame, &Resizer::bounds_changed, &frame, [&] {
        if (!frame.is_dragging() || done)
            return;
        // Set before the call below, because the setter sends bounds_changed again and the handler
        // would otherwise call itself without end.
        done = true;
        if (sets_width)
            frame.set_frame_width(200);
        else
            frame.set_frame_height(200);
    });
    QSignalSpy changes(&frame, &Resizer::bounds_changed);
    const QPoint start = grip(frame, ResizerPart::Body);

    press(frame, start);
    move_to(frame, start + QPoint(10, 6));

    QCOMPARE(scene.control->geometry(), control);
    QCOMPARE(frame.geometry(), around(control));
    // One signal comes from the drag step and one from the setter called inside its handler.
    QCOMPARE(changes.count(), 2);
    release(frame, start + QPoint(10, 6));
}

void tst_resizer::fit_to_control_follows_the_program()
{
    Scene scene;
    scene.frame->attach(scene.control);
    QSignalSpy changes(scene.frame, &Resizer::bounds_changed);

    scene.control->setGeometry(70, 60, 120, 90);
    // The call is needed because a control moved by the program does not take the frame along. It
    // sends the same signal as a drag step does.
    scene.frame->fit_to_control();

    QCOMPARE(scene.frame->geometry(), QRect(68, 58, 124, 94));
    QCOMPARE(changes.count(), 1);
}

void tst_resizer::snapping_handler_keeps_the_size_during_a_drag_data()
{
    QTest::addColumn<ResizerPart>("part");
    QTest::addColumn<QPoint>("first_travel");
    QTest::addColumn<QRect>("first_control");
    QTest::addColumn<QPoint>("second_travel");
    QTest::addColumn<QRect>("second_control");

    // As the wall's lock does: the control's size snaps back to 100 x 80 at
    // every step. Handles on the right or the bottom then change nothing;
    // a left or top handle takes the control's edge along.
    const QPoint out(10, 6);
    QTest::newRow("right") << ResizerPart::Right << out << control_bounds << QPoint(25, 15) << control_bounds;
    QTest::newRow("bottom-right") << ResizerPart::BottomRight << out << control_bounds << QPoint(-25, -15)
                                  << control_bounds;
    QTest::newRow("bottom") << ResizerPart::Bottom << out << control_bounds << QPoint(25, 15)
                            << control_bounds;
    // The drag makes the control (60, 40), 90 x 80. resize() keeps the corner and restores the
    // width, so the control has moved by 10. The second step counts from the press: 50 - 15 = 35,
    // not 60 - 15 = 45.
    QTest::newRow("left") << ResizerPart::Left << out << QRect(60, 40, 100, 80) << QPoint(-15, 9)
                          << QRect(35, 40, 100, 80);
    QTest::newRow("top") << ResizerPart::Top << out << QRect(50, 46, 100, 80) << QPoint(25, -12)
                         << QRect(50, 28, 100, 80);
    QTest::newRow("top-left") << ResizerPart::TopLeft << out << QRect(60, 46, 100, 80) << QPoint(-15, -12)
                              << QRect(35, 28, 100, 80);
    QTest::newRow("body") << ResizerPart::Body << out << QRect(60, 46, 100, 80) << QPoint(25, 15)
                          << QRect(75, 55, 100, 80);
}

void tst_resizer::snapping_handler_keeps_the_size_during_a_drag()
{
    QFETCH(ResizerPart, part);
    QFETCH(QPoint, first_travel);
    QFETCH(QRect, first_control);
    QFETCH(QPoint, second_travel);
    QFETCH(QRect, second_control);
    Scene scene;
    Resizer &frame = *scene.frame;
    frame.attach(scene.control);
    bool snapping = false;
    // fit_to_control() sends bounds_changed too, so the flag stops the handler from entering
    // itself again.
    connect(&frame, &Resizer::bounds_changed, &frame, [&] {
        if (snapping)
            return;
        snapping = true;
        scene.control->resize(control_bounds.size());
        // Must follow the resize, since it reads the control's size. Without it, pulling the right
        // handle by 10 would leave a frame 114 wide around a control 100 wide.
        frame.fit_to_control();
        snapping = false;
    });
    const QPoint start = grip(frame, part);

    press(frame, start);
    move_to(frame, start + first_travel);
    QCOMPARE(scene.control->geometry(), first_control);
    QCOMPARE(frame.geometry(), around(first_control));
    // The handler changed the frame's size behind the running drag. This step shows that the drag
    // still counts from the press and gathers no error from the snapping.
    move_to(frame, start + second_travel);
    QCOMPARE(scene.control->geometry(), second_control);
    QCOMPARE(frame.geometry(), around(second_control));
    release(frame, start + second_travel);
    QVERIFY(!frame.is_dragging());
}

void tst_resizer::look_data()
{
    QTest::addColumn<Resizer::Border>("border");

    QTest::newRow("solid") << Resizer::Border::Solid;
    QTest::newRow("dash-dot-dot") << Resizer::Border::DashDotDot;
}

void tst_resizer::look()
{
    QFETCH(Resizer::Border, border);
    Scene scene;
    // Leaves only the panel, the control and the frame in the picture.
    scene.cover->hide();
    scene.frame->set_border(border);
    scene.frame->attach(scene.control);

    // What the user sees there: the panel with the control and the frame.
    const QImage shown = scene.panel.grab(scene.frame->geometry()).toImage();

    // The fixed pixel positions below hold only at one image pixel for each widget pixel. On a
    // scaled display the grabbed image would be larger and the test stops here.
    QCOMPARE(shown.size(), frame_bounds.size());
    for (ResizerPart handle : all_handles) {
        const QRect box = handle_box(shown.size(), handle);
        // QRect's corners are the last pixels inside it, so the top-left box is checked at columns
        // 0 and 4 and rows 0 and 4.
        for (const QPoint &corner : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()})
            QVERIFY2(is_black(shown, corner),
                     qPrintable(QStringLiteral("(%1, %2)").arg(corner.x()).arg(corner.y())));
    }
    // The control shows through the frame, the panel through its margin.
    QCOMPARE(shown.pixel(30, 20), qRgb(255, 0, 0));
    // Column 2 carries the line and column 3 is already plain control, so the line is one pixel
    // wide. Row 20 lies clear of the left box, which starts at row 39.
    QCOMPARE(shown.pixel(3, 20), qRgb(255, 0, 0));
    // Column 20 lies between the top-left and the top boxes, so both margin rows must show the
    // white panel there.
    QCOMPARE(shown.pixel(20, 0), qRgb(255, 255, 255));
    QCOMPARE(shown.pixel(20, 1), qRgb(255, 255, 255));
    QCOMPARE(shown.pixel(1, 20), qRgb(255, 255, 255));

    // The line lies on the control's outermost pixels, the top row between
    // the top-left and the top boxes and the right column between the
    // top-right and the right boxes.
    int black = 0;
    int red = 0;
    // A true comparison adds 1. A pixel of any other colour enters neither sum and shows up as a
    // shortfall in the total.
    const auto count = [&](const QPoint &point) {
        const QRgb pixel = shown.pixel(point);
        black += pixel == qRgb(0, 0, 0);
        red += pixel == qRgb(255, 0, 0);
    };
    // Columns 5 to 48 are the 44 pixels between the boxes, and row 2 is the control's first row
    // below the margin.
    for (int x = 5; x < 49; ++x)
        count({x, 2});
    // Column 101 is the control's last, 2 + 100 - 1. Rows 5 to 38 are the 34 pixels between the
    // two boxes.
    for (int y = 5; y < 39; ++y)
        count({101, y});
    const int line_length = 44 + 34;
    // Every pixel must be pure black or pure red, which rules out a smoothed line with mixed
    // colours at its edges or gaps.
    QCOMPARE(black + red, line_length);
    if (border == Resizer::Border::Solid) {
        QCOMPARE(black, line_length);
    } else {
        // Dashes need both colours, but where each dash falls is left open, as that depends on how
        // the style is painted.
        QVERIFY2(black > 0 && red > 0, qPrintable(QStringLiteral("%1 black, %2 red").arg(black).arg(red)));
    }
}

// Creates the QApplication that widgets need and runs the slots. The .moc file has to be included
// after the class because it defines the meta-object code for it.
QTEST_MAIN(tst_resizer)
#include "tst_resizer.moc"
