#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <optional>

class QPainter;

// The resizing frame: a transparent frame laid around one control (a sibling
// widget, or an item of a scene: resizer_item.h), with eight handle boxes, that
// the user drags to move the control or to resize it from a corner or an edge.

// Where the mouse is on the frame.
enum class ResizerPart
{
    None,
    Body,
    TopLeft,
    Top,
    TopRight,
    Right,
    BottomRight,
    Bottom,
    BottomLeft,
    Left
};

constexpr int resizer_handle_size = 5;
constexpr int resizer_pen_width = 1;
// Half a handle box plus the border line: the boxes, centred on the control's
// corners and edge middles, then lie wholly inside the frame.
constexpr int resizer_margin = resizer_handle_size / 2 + resizer_pen_width - 1;

// The geometry below works in the frame's own coordinates: the frame is
// QRect(QPoint(0, 0), frame_size).

// The box of a handle; an empty rectangle for None and Body.
QRect handle_box(const QSize &frame_size, ResizerPart part);

// The handles win over the body where they overlap it; None outside the frame.
ResizerPart part_at(const QSize &frame_size, const QPoint &position);

Qt::CursorShape cursor_for(ResizerPart part);

// The frame's bounds, in its parent's coordinates, after the mouse pressed on
// `part` has travelled by `delta` from where it was pressed. The edges that
// the part does not hold stay where they are; the control inside never gets
// smaller than one pixel.
QRect dragged_bounds(const QRect &start_bounds, ResizerPart part, const QPoint &delta);

// The frame around a control's bounds, and the control's bounds within a frame's.
QRect frame_around(const QRect &control);
QRect control_within(const QRect &frame);

// The frame's look: its line on the control's outermost pixels, and the eight boxes.
void paint_resizer(QPainter &painter, const QSize &frame_size, Qt::PenStyle border);

// A drag of the frame by the mouse. Every step starts again from the bounds at
// the press, with the whole travel of the cursor since then, not from the
// frame's present bounds: a handler that reshapes the control and refits the
// frame during the drag (the wall's lock) then causes no drift, and a handle
// that hit the minimum size stays under the cursor when the cursor comes back.
class ResizerDrag
{
public:
    bool is_dragging() const { return m_part != ResizerPart::None; }
    // `cursor` and `bounds` in the frame's parent's coordinates.
    void start(ResizerPart part, Qt::MouseButton button, const QRect &bounds, const QPoint &cursor);
    void end();
    // The release of the dragging button may have gone elsewhere, to a message
    // box shown by a bounds_changed handler for instance: the drag ends once the
    // buttons held no longer include it. True while it goes on.
    bool goes_on(Qt::MouseButtons held);
    bool ends_with(Qt::MouseButton released) const { return is_dragging() && released == m_button; }
    QRect bounds_at(const QPoint &cursor) const;

private:
    ResizerPart m_part = ResizerPart::None;
    Qt::MouseButton m_button = Qt::NoButton;
    QRect m_start_bounds;
    QPoint m_start_cursor;
};

// A step of the frame made from the keyboard: as if `part` were dragged by `delta`.
struct ResizerStep
{
    ResizerPart part;
    QPoint delta;

    friend bool operator==(const ResizerStep &a, const ResizerStep &b)
    {
        return a.part == b.part && a.delta == b.delta;
    }
};

// The arrow keys move the frame by one pixel, ten with Shift; with Ctrl they move its bottom
// right corner, so that Right and Down make it larger, Left and Up smaller. None for any other key.
std::optional<ResizerStep> key_step(int key, Qt::KeyboardModifiers modifiers);

// While the attached control has the keyboard focus, the arrow keys that it leaves to its parent
// move or resize the frame (see key_step), as a drag does.
class Resizer : public QWidget
{
    Q_OBJECT

public:
    enum class Border
    {
        Solid,
        DashDotDot
    };

    explicit Resizer(QWidget *parent = nullptr);

    static constexpr int margin = resizer_margin;

    void set_border(Border border);

    QWidget *control() const { return m_control; }
    // The frame moves into the control's parent, in front of its siblings,
    // around the control. The control must have a parent widget; a null
    // control detaches the frame.
    void attach(QWidget *control);
    void detach();

    bool is_dragging() const { return m_drag.is_dragging(); }

    // During a drag the control follows the new size; otherwise the control
    // keeps its size and the frame is fitted around it again.
    void set_frame_width(int width);
    void set_frame_height(int height);
    // For when the program has changed the control's bounds.
    void fit_to_control();

    // One step of a drag of `part` by `delta`, as the keyboard makes it; nothing without a control.
    void step(const ResizerStep &step);

signals:
    // After every change of the frame's position or size, by the user or by
    // the program; during a drag, after the control has followed.
    void bounds_changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void set_frame_size(const QSize &size);
    void control_follows_frame();
    void move_frame(const QRect &bounds);
    void tell_bounds_changed();
    void tell_selection_changed(QWidget *control);

    Border m_border = Border::Solid;
    QPointer<QWidget> m_control;
    QMetaObject::Connection m_control_destroyed;
    ResizerDrag m_drag;
};
