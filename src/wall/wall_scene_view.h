#pragma once

#include <QGraphicsView>
#include <QPointer>
#include <functional>

class PictureItem;
class WallScene;

// A view of the wall's scene: the tab's, the projector's. The view's transform is how it shows the
// wall: a point p of the wall is at transform().map(p) in the view's viewport. None (the default)
// shows the wall at 1:1, its (0, 0) at the view's top-left corner, one wall pixel a screen pixel;
// setTransform() scales it or draws it through a projective transform, and the clicks and drags
// come back through its inverse, so that the wall's coordinates stay its pixels whatever the view
// shows. The view never scrolls: Qt's own mapping (mapFromScene, mapToScene) follows a new
// transform from the next event the view handles, shown_at and visible_wall at once.
//
// The keyboard works the wall through it: Tab and Shift+Tab go from picture to picture in the
// order they were made, and on out of the view past the last one; the keys reach the picture that
// has the focus. The view draws the focus mark (toolkit/controls/focus.h) around that picture, in
// the view's own pixels, over the wall's colour.
class WallView : public QGraphicsView
{
    Q_OBJECT

public:
    WallView(WallScene *scene, QWidget *parent);

    WallScene *wall_scene() const;
    // The picture that has the keyboard focus in this view, or none.
    PictureItem *focused_picture() const;
    // The part of the wall the view shows, in the wall's pixels.
    QRect visible_wall() const;
    // Where the view shows `wall_area`, in its viewport.
    QRect shown_at(const QRectF &wall_area) const;
    // The tab's view draws the raised edge of the wall panel it fills, under the pictures.
    void set_raised_edge(bool raised);
    // The overview: `area`, a part of the wall, shown whole at the scale that fits it in the view
    // (wall/overview.h), whatever size the view takes, its outline drawn round it over the
    // pictures; an empty area ends it, the wall shown at 1:1 again.
    void set_overview(const QRect &area);
    // The part of the wall the overview shows; empty while the view shows the wall at 1:1.
    QRect overview() const { return m_overview; }
    // What this view alone draws over the wall, in its viewport's pixels: a wall point p is at
    // transform().map(p) there. The caller asks the viewport to repaint when it changes.
    void set_drawn_over(std::function<void(QPainter &)> draw);
    // The focus mark shows only once a key (Tab, Shift+Tab) has brought the focus to a picture in
    // this view, and no click since: the projector's view, which the audience sees, shows no mark
    // for a focus that only came with the window.
    void set_mark_after_keys_only(bool after_keys);

protected:
    void drawBackground(QPainter *painter, const QRectF &exposed) override;
    void drawForeground(QPainter *painter, const QRectF &exposed) override;
    // Through a projective transform, the focus mark is drawn on the wall, as the pictures are, so
    // that it follows the picture's edges as the transform shows them; `wall` paints in the wall's
    // pixels.
    bool marks_on_the_wall() const;
    void draw_focus_mark_on_wall(QPainter &wall) const;
    // What the view draws over the wall in its viewport's pixels (the overview's outline, the
    // focus mark unless it is drawn on the wall, what set_drawn_over gave).
    void draw_over(QPainter &viewport) const;
    // The pictures that the part of the wall `shown` shows under one opaque picture above them,
    // of those that come within `met`: marked covered for the paint, which uncovers them after.
    QList<PictureItem *> cover_the_hidden(const QRectF &shown, const QRectF &met) const;
    void hideEvent(QHideEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void keep_the_wall_in_place();
    void follow_the_focus();
    void place_the_focus_mark();
    QRect focus_mark() const;
    QRect focus_mark_on_wall() const;
    void draw_overview_outline(QPainter &painter) const;
    void keys_moved_the_focus(bool moved);

    bool m_raised_edge = false;
    QRect m_overview;
    std::function<void(QPainter &)> m_drawn_over;
    // The picture whose mark the view draws, and where it drew it last, in the viewport.
    QPointer<PictureItem> m_marked;
    QMetaObject::Connection m_marked_moves;
    QRect m_mark;
    bool m_mark_after_keys_only = false;
    bool m_keys_moved_focus = false;
};
