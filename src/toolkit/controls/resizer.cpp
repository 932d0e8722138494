#include "toolkit/controls/resizer.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// Corners first: on a frame too small to keep its boxes apart, pressing
// where they overlap still resizes both ways.
constexpr ResizerPart handles[] = {ResizerPart::TopLeft,    ResizerPart::TopRight, ResizerPart::BottomRight,
                                   ResizerPart::BottomLeft, ResizerPart::Top,      ResizerPart::Right,
                                   ResizerPart::Bottom,     ResizerPart::Left};

// A frame around a control of one pixel.
constexpr int minimum_frame_length = 1 + 2 * resizer_margin;

// Where a handle box starts along one side of the frame, `length` pixels
// long: centred on the control's first pixel, its middle or its last pixel.
struct BoxStarts
{
    int first;
    int middle;
    int last;
};

BoxStarts box_starts(int length)
{
    const int first = resizer_margin - resizer_handle_size / 2;
    const int last = length - 1 - resizer_margin - resizer_handle_size / 2;
    return {first, (first + last) / 2, last};
}

bool holds_left(ResizerPart part)
{
    return part == ResizerPart::TopLeft || part == ResizerPart::Left || part == ResizerPart::BottomLeft;
}

bool holds_right(ResizerPart part)
{
    return part == ResizerPart::TopRight || part == ResizerPart::Right || part == ResizerPart::BottomRight;
}

bool holds_top(ResizerPart part)
{
    return part == ResizerPart::TopLeft || part == ResizerPart::Top || part == ResizerPart::TopRight;
}

bool holds_bottom(ResizerPart part)
{
    return part == ResizerPart::BottomLeft || part == ResizerPart::Bottom || part == ResizerPart::BottomRight;
}

} // namespace

QRect frame_around(const QRect &control)
{
    return control.adjusted(-resizer_margin, -resizer_margin, resizer_margin, resizer_margin);
}

QRect control_within(const QRect &frame)
{
    return frame.adjusted(resizer_margin, resizer_margin, -resizer_margin, -resizer_margin);
}

void paint_resizer(QPainter &painter, const QSize &frame_size, Qt::PenStyle border)
{
    // The line lies on the control's outermost pixels; a 1-pixel pen strokes
    // one pixel beyond the rectangle's right and bottom, hence the -1.
    painter.setPen(QPen(Qt::black, resizer_pen_width, border));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(control_within(QRect(QPoint(0, 0), frame_size)).adjusted(0, 0, -1, -1));
    for (ResizerPart handle : handles)
        painter.fillRect(handle_box(frame_size, handle), Qt::black);
}

void ResizerDrag::start(ResizerPart part, Qt::MouseButton button, const QRect &bounds, const QPoint &cursor)
{
    m_part = part;
    m_button = button;
    m_start_bounds = bounds;
    m_start_cursor = cursor;
}

void ResizerDrag::end()
{
    m_part = ResizerPart::None;
    m_button = Qt::NoButton;
}

bool ResizerDrag::goes_on(Qt::MouseButtons held)
{
    if (is_dragging() && !held.testFlag(m_button))
        end();
    return is_dragging();
}

QRect ResizerDrag::bounds_at(const QPoint &cursor) const
{
    return dragged_bounds(m_start_bounds, m_part, cursor - m_start_cursor);
}

QRect handle_box(const QSize &frame_size, ResizerPart part)
{
    const BoxStarts x = box_starts(frame_size.width());
    const BoxStarts y = box_starts(frame_size.height());
    QPoint start;
    switch (part) {
    case ResizerPart::None:
    case ResizerPart::Body:
        return {};
    case ResizerPart::TopLeft:
        start = {x.first, y.first};
        break;
    case ResizerPart::Top:
        start = {x.middle, y.first};
        break;
    case ResizerPart::TopRight:
        start = {x.last, y.first};
        break;
    case ResizerPart::Right:
        start = {x.last, y.middle};
        break;
    case ResizerPart::BottomRight:
        start = {x.last, y.last};
        break;
    case ResizerPart::Bottom:
        start = {x.middle, y.last};
        break;
    case ResizerPart::BottomLeft:
        start = {x.first, y.last};
        break;
    case ResizerPart::Left:
        start = {x.first, y.middle};
        break;
    }
    return QRect(start, QSize(resizer_handle_size, resizer_handle_size));
}

ResizerPart part_at(const QSize &frame_size, const QPoint &position)
{
    if (!QRect(QPoint(0, 0), frame_size).contains(position))
        return ResizerPart::None;
    for (ResizerPart handle : handles)
        if (handle_box(frame_size, handle).contains(position))
            return handle;
    return ResizerPart::Body;
}

Qt::CursorShape cursor_for(ResizerPart part)
{
    switch (part) {
    case ResizerPart::None:
        return Qt::ArrowCursor;
    case ResizerPart::Body:
        return Qt::PointingHandCursor;
    case ResizerPart::TopLeft:
    case ResizerPart::BottomRight:
        return Qt::SizeFDiagCursor;
    case ResizerPart::TopRight:
    case ResizerPart::BottomLeft:
        return Qt::SizeBDiagCursor;
    case ResizerPart::Top:
    case ResizerPart::Bottom:
        return Qt::SizeVerCursor;
    case ResizerPart::Left:
    case ResizerPart::Right:
        return Qt::SizeHorCursor;
    }
    return Qt::ArrowCursor;
}

QRect dragged_bounds(const QRect &start_bounds, ResizerPart part, const QPoint &delta)
{
    if (part == ResizerPart::Body)
        return start_bounds.translated(delta);
    QRect bounds = start_bounds;
    if (holds_left(part))
        bounds.setLeft(
            std::min(start_bounds.left() + delta.x(), start_bounds.right() + 1 - minimum_frame_length));
    if (holds_right(part))
        bounds.setRight(
            std::max(start_bounds.right() + delta.x(), start_bounds.left() - 1 + minimum_frame_length));
    if (holds_top(part))
        bounds.setTop(
            std::min(start_bounds.top() + delta.y(), start_bounds.bottom() + 1 - minimum_frame_length));
    if (holds_bottom(part))
        bounds.setBottom(
            std::max(start_bounds.bottom() + delta.y(), start_bounds.top() - 1 + minimum_frame_length));
    return bounds;
}

std::optional<ResizerStep> key_step(int key, Qt::KeyboardModifiers modifiers)
{
    const int unit = modifiers.testFlag(Qt::ShiftModifier) ? 10 : 1;
    QPoint delta;
    switch (key) {
    case Qt::Key_Left:
        delta = {-unit, 0};
        break;
    case Qt::Key_Right:
        delta = {unit, 0};
        break;
    case Qt::Key_Up:
        delta = {0, -unit};
        break;
    case Qt::Key_Down:
        delta = {0, unit};
        break;
    default:
        return std::nullopt;
    }
    const ResizerPart part =
        modifiers.testFlag(Qt::ControlModifier) ? ResizerPart::BottomRight : ResizerPart::Body;
    return ResizerStep{part, delta};
}

Resizer::Resizer(QWidget *parent) : QWidget(parent)
{
    // The cursor changes over the handles before any button is pressed.
    setMouseTracking(true);
}

void Resizer::set_border(Border border)
{
    m_border = border;
    update();
}

void Resizer::attach(QWidget *control)
{
    if (control == m_control)
        return;
    detach();
    if (!control)
        return;
    m_control = control;
    m_control_destroyed = connect(control, &QObject::destroyed, this, &Resizer::detach);
    // The keys the control leaves reach its parent, where the frame hears them.
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    setParent(control->parentWidget());
    parentWidget()->installEventFilter(this);
    show();
    raise();
    tell_selection_changed(control);
    fit_to_control();
}

void Resizer::detach()
{
    m_drag.end();
    disconnect(m_control_destroyed);
    QWidget *was_attached = m_control;
    m_control = nullptr;
    hide();
    if (was_attached)
        tell_selection_changed(was_attached);
}

// A screen reader shows the attached control as selected: it hears when that changes.
void Resizer::tell_selection_changed(QWidget *control)
{
    QAccessible::State changed;
    changed.selected = true;
    QAccessibleStateChangeEvent event(control, changed);
    QAccessible::updateAccessibility(&event);
}

void Resizer::set_frame_width(int width)
{
    set_frame_size(QSize(width, height()));
}

void Resizer::set_frame_height(int height)
{
    set_frame_size(QSize(width(), height));
}

void Resizer::set_frame_size(const QSize &size)
{
    if (!is_dragging()) {
        // Outside a drag the control keeps its size; without a control there
        // is nothing to fit the frame to and it stays as it is.
        fit_to_control();
        return;
    }
    resize(size.expandedTo(QSize(minimum_frame_length, minimum_frame_length)));
    control_follows_frame();
    tell_bounds_changed();
}

void Resizer::fit_to_control()
{
    if (!m_control)
        return;
    setGeometry(frame_around(m_control->geometry()));
    tell_bounds_changed();
}

void Resizer::step(const ResizerStep &step)
{
    if (m_control)
        move_frame(dragged_bounds(geometry(), step.part, step.delta));
}

// A step of a drag, by the mouse or the keyboard: the control follows, then the change is told.
void Resizer::move_frame(const QRect &bounds)
{
    if (bounds == geometry())
        return;
    setGeometry(bounds);
    control_follows_frame();
    tell_bounds_changed();
}

void Resizer::tell_bounds_changed()
{
    // A screen reader tells the selected control's place from the frame's description.
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
    emit bounds_changed();
}

bool Resizer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::KeyPress && m_control &&
        QApplication::focusWidget() == m_control) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (const std::optional<ResizerStep> keyed = key_step(key->key(), key->modifiers())) {
            step(*keyed);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Resizer::control_follows_frame()
{
    if (m_control)
        m_control->setGeometry(control_within(geometry()));
}

void Resizer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint_resizer(painter, size(), m_border == Border::Solid ? Qt::SolidLine : Qt::DashDotDotLine);
}

void Resizer::mousePressEvent(QMouseEvent *event)
{
    // A second button pressed during a drag leaves the drag as it is.
    if (is_dragging())
        return;
    const QPoint position = event->position().toPoint();
    const ResizerPart part = part_at(size(), position);
    if (part == ResizerPart::None)
        return;
    // The press lands on the frame, over the control: the control takes the focus a click would
    // give it, so that the arrow keys go on from where the mouse left off.
    if (m_control && (m_control->focusPolicy() & Qt::ClickFocus))
        m_control->setFocus(Qt::MouseFocusReason);
    m_drag.start(part, event->button(), geometry(), mapToParent(position));
}

void Resizer::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint position = event->position().toPoint();
    if (!m_drag.goes_on(event->buttons())) {
        setCursor(cursor_for(part_at(size(), position)));
        return;
    }
    move_frame(m_drag.bounds_at(mapToParent(position)));
}

void Resizer::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_drag.ends_with(event->button()))
        return;
    m_drag.end();
    setCursor(cursor_for(part_at(size(), event->position().toPoint())));
}
