#pragma once

#include "toolkit/controls/resizer.h"

#include <QGraphicsObject>
#include <QPointer>

class PictureItem;

// The resizing frame of resizer.h on a scene, laid around one picture item 2 pixels outside it,
// with its eight handle boxes: pressing any mouse button inside it away from the handles and
// dragging moves the picture, pressing on a handle and dragging resizes it from that corner or
// edge, the picture following at every step. It stands over every picture of the scene (its z),
// so that it takes the mouse over the picture it holds, and is transparent but for its line and
// boxes. Through a view that scales the wall (an overview), the line and the boxes keep their size
// on the screen, while the drags still move and resize the picture by the wall's pixels.
class ResizerItem : public QGraphicsObject
{
    Q_OBJECT

public:
    enum
    {
        Type = UserType + 2
    };

    static constexpr int margin = resizer_margin;

    ResizerItem();

    int type() const override { return Type; }

    PictureItem *control() const { return m_control; }
    // Shows the frame around `control`; attaching the picture already attached changes nothing, a
    // null one detaches the frame.
    void attach(PictureItem *control);
    // Hides the frame.
    void detach();

    bool is_dragging() const { return m_drag.is_dragging(); }
    // Its place and size in the scene.
    QRect bounds() const { return QRect(pos().toPoint(), m_size); }
    // For when the program has changed the picture's bounds.
    void fit_to_control();
    // One step of a drag of `part` by `delta`, as the keyboard makes it; nothing without a picture.
    void step(const ResizerStep &step);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    // After every change of the frame's position or size, by the user or by the program; during a
    // drag, after the picture has followed.
    void bounds_changed();
    // A picture attached or let go, which a screen reader shows as selected or not.
    void selection_changed(PictureItem *picture);
    // A change the user makes through the frame begins, and has ended: a drag of the mouse from
    // the press that starts it to its end (the button released, or the frame let go), or one step
    // of the keyboard. The frame's bounds_changed is told between, as often as it changes.
    void user_change_started();
    void user_change_ended();

protected:
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    static bool keeps_its_size_through(const QTransform &shown_by);
    // The part under the cursor at `scene_position`, in the viewport of a view or in none, as that
    // view shows the frame.
    ResizerPart part_under(const QWidget *viewport, const QPointF &scene_position) const;
    void set_bounds(const QRect &bounds);
    void end_drag();
    void move_frame(const QRect &bounds);
    void control_follows_frame();
    QPoint cursor_of(const QGraphicsSceneMouseEvent *event) const;

    QSize m_size;
    QPointer<PictureItem> m_control;
    QMetaObject::Connection m_control_destroyed;
    ResizerDrag m_drag;
};
