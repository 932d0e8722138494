#include "toolkit/controls/resizer_item.h"

#include "toolkit/controls/picture_item.h"

#include <QCursor>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>

#include <limits>

ResizerItem::ResizerItem()
{
    // Over every picture: their z values count up from 0 as they are stacked.
    setZValue(std::numeric_limits<qreal>::max());
    // The cursor changes over the handles before any button is pressed.
    setAcceptHoverEvents(true);
    // A press on the frame gives the focus to the picture it holds, not to one that lies between.
    setFlag(ItemStopsClickFocusPropagation);
    hide();
}

void ResizerItem::attach(PictureItem *control)
{
    if (control == m_control)
        return;
    detach();
    if (!control)
        return;
    m_control = control;
    m_control_destroyed = connect(control, &QObject::destroyed, this, &ResizerItem::detach);
    show();
    emit selection_changed(control);
    fit_to_control();
}

void ResizerItem::detach()
{
    end_drag();
    disconnect(m_control_destroyed);
    PictureItem *was_attached = m_control;
    m_control = nullptr;
    hide();
    if (was_attached)
        emit selection_changed(was_attached);
}

void ResizerItem::fit_to_control()
{
    if (!m_control)
        return;
    set_bounds(frame_around(m_control->bounds()));
    emit bounds_changed();
}

void ResizerItem::step(const ResizerStep &step)
{
    if (!m_control)
        return;
    emit user_change_started();
    move_frame(dragged_bounds(bounds(), step.part, step.delta));
    emit user_change_ended();
}

void ResizerItem::end_drag()
{
    if (!is_dragging())
        return;
    m_drag.end();
    emit user_change_ended();
}

void ResizerItem::set_bounds(const QRect &bounds)
{
    if (bounds.size() != m_size) {
        prepareGeometryChange();
        m_size = bounds.size();
    }
    setPos(bounds.topLeft());
}

// A step of a drag, by the mouse or the keyboard: the picture follows, then the change is told.
void ResizerItem::move_frame(const QRect &bounds)
{
    if (bounds == this->bounds())
        return;
    set_bounds(bounds);
    control_follows_frame();
    emit bounds_changed();
}

void ResizerItem::control_follows_frame()
{
    if (m_control)
        m_control->set_bounds(control_within(bounds()));
}

QRectF ResizerItem::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_size);
}

// Seen through a view that scales the wall, the line and the boxes keep their size on the screen,
// so that a handle stays as easy to take in an overview as at 1:1.
bool ResizerItem::keeps_its_size_through(const QTransform &shown_by)
{
    return shown_by.type() <= QTransform::TxScale;
}

void ResizerItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    const QTransform shown_by = painter->worldTransform();
    if (keeps_its_size_through(shown_by)) {
        const QRect shown = shown_by.mapRect(boundingRect()).toAlignedRect();
        painter->resetTransform();
        painter->translate(shown.topLeft());
        paint_resizer(*painter, shown.size(), Qt::SolidLine);
    } else {
        paint_resizer(*painter, m_size, Qt::SolidLine);
    }
    painter->restore();
}

ResizerPart ResizerItem::part_under(const QWidget *viewport, const QPointF &scene_position) const
{
    const auto *view = viewport ? qobject_cast<const QGraphicsView *>(viewport->parentWidget()) : nullptr;
    if (!view || !keeps_its_size_through(view->viewportTransform()))
        return part_at(m_size, mapFromScene(scene_position).toPoint());
    const QTransform shown_by = view->viewportTransform();
    const QRect shown = shown_by.mapRect(sceneBoundingRect()).toAlignedRect();
    return part_at(shown.size(), shown_by.map(scene_position).toPoint() - shown.topLeft());
}

// Where the mouse is, in the scene's pixels, the wall's whatever the view's scale.
QPoint ResizerItem::cursor_of(const QGraphicsSceneMouseEvent *event) const
{
    return event->scenePos().toPoint();
}

void ResizerItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    if (!is_dragging())
        setCursor(cursor_for(part_under(event->widget(), event->scenePos())));
}

void ResizerItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    event->accept();
    // A second button pressed during a drag leaves the drag as it is.
    if (is_dragging())
        return;
    const ResizerPart part = part_under(event->widget(), event->scenePos());
    if (part == ResizerPart::None) {
        event->ignore();
        return;
    }
    // The press lands on the frame, over the picture: the picture takes the focus a click would
    // give it, so that the arrow keys go on from where the mouse left off.
    if (m_control)
        m_control->setFocus(Qt::MouseFocusReason);
    m_drag.start(part, event->button(), bounds(), cursor_of(event));
    emit user_change_started();
}

void ResizerItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    const bool was_dragging = is_dragging();
    if (!m_drag.goes_on(event->buttons())) {
        if (was_dragging)
            emit user_change_ended();
        return;
    }
    move_frame(m_drag.bounds_at(cursor_of(event)));
}

void ResizerItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_drag.ends_with(event->button()))
        return;
    end_drag();
    setCursor(cursor_for(part_under(event->widget(), event->scenePos())));
}
