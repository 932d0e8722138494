#include "wall/wall_scene_view.h"

#include "toolkit/controls/focus.h"
#include "toolkit/controls/panel.h"
#include "toolkit/controls/picture_item.h"
#include "toolkit/controls/resizer_item.h"
#include "wall/covered_pictures.h"
#include "wall/overview.h"
#include "wall/wall_scene.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

WallView::WallView(WallScene *scene, QWidget *parent) : QGraphicsView(scene, parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTransformationAnchor(QGraphicsView::NoAnchor);
    setResizeAnchor(QGraphicsView::NoAnchor);
    // The pictures lie on whole pixels and are drawn without smoothing their edges; each keeps the
    // painter as it found it.
    setOptimizationFlags(QGraphicsView::DontAdjustForAntialiasing | QGraphicsView::DontSavePainterState);
    // The wall's colour covers what the view shows, and the view never scrolls: nothing is to be
    // filled before it paints.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Tab reaches the view, which hands the focus to its pictures; a click gives it the focus only
    // on a picture, as a click on the empty wall leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    set_draws_its_own_focus_mark(this);
    connect(scene, &QGraphicsScene::focusItemChanged, this, &WallView::follow_the_focus);
    keep_the_wall_in_place();
}

WallScene *WallView::wall_scene() const
{
    return static_cast<WallScene *>(scene());
}

PictureItem *WallView::focused_picture() const
{
    if (!hasFocus())
        return nullptr;
    return qgraphicsitem_cast<PictureItem *>(scene()->focusItem());
}

QRect WallView::visible_wall() const
{
    return transform().inverted().mapRect(QRectF(viewport()->rect())).toAlignedRect();
}

QRect WallView::shown_at(const QRectF &wall_area) const
{
    return transform().mapRect(wall_area).toAlignedRect();
}

void WallView::set_raised_edge(bool raised)
{
    m_raised_edge = raised;
    viewport()->update();
}

void WallView::set_overview(const QRect &area)
{
    m_overview = area;
    setTransform(overview_transform(area, viewport()->size()));
    // Qt's own mapping follows at once, for the next click as for the next paint.
    keep_the_wall_in_place();
    viewport()->update();
}

// The view maps the wall through its transform alone: the scroll bars, which the view never
// shows, stay where they add nothing, whatever the transform and the size.
void WallView::keep_the_wall_in_place()
{
    setSceneRect(QRectF(visible_wall()).adjusted(-1, -1, 1, 1));
    horizontalScrollBar()->setValue(0);
    verticalScrollBar()->setValue(0);
    place_the_focus_mark();
}

void WallView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    if (!m_overview.isEmpty())
        setTransform(overview_transform(m_overview, viewport()->size()));
    keep_the_wall_in_place();
}

// A transform set since the view last mapped the wall takes effect in Qt's own mapping before
// the next paint or mouse event.
bool WallView::viewportEvent(QEvent *event)
{
    if (viewportTransform() != transform())
        keep_the_wall_in_place();
    return QGraphicsView::viewportEvent(event);
}

// A picture that an opaque picture above covers wherever the paint shows it is not drawn: the
// pictures drawn are those that show.
void WallView::paintEvent(QPaintEvent *event)
{
    const QTransform to_wall = viewportTransform().inverted();
    const QRect exposed = event->region().boundingRect();
    // The view paints every item that comes within a pixel of the part exposed, as it does not
    // smooth their edges: those that lie beside it, with nothing to show, are covered too.
    const QList<PictureItem *> covered = cover_the_hidden(
        to_wall.mapRect(QRectF(exposed)), to_wall.mapRect(QRectF(exposed.adjusted(-1, -1, 1, 1))));
    QGraphicsView::paintEvent(event);
    for (PictureItem *picture : covered)
        picture->set_covered(false);
}

QList<PictureItem *> WallView::cover_the_hidden(const QRectF &shown, const QRectF &met) const
{
    std::vector<PictureItem *> pictures;
    std::vector<ShownPicture> top_first;
    const auto take = [&](PictureItem *picture) {
        // A picture is an item of its own on the wall, placed but never turned or scaled.
        const QRectF bounds(picture->bounds());
        if (!picture->isVisible() || !bounds.intersects(met))
            return;
        pictures.push_back(picture);
        top_first.push_back({bounds, picture->is_opaque() && picture->opacity() == 1});
    };
    // A paint of much of the view meets most of the wall: its pictures in their order cost less
    // than the index's search and sort; a small part (a drag's) meets few, which the index finds.
    const QRectF whole = visible_wall();
    if (met.width() * met.height() * 4 >= whole.width() * whole.height()) {
        for (PictureItem *picture : wall_scene()->pictures_top_first())
            take(picture);
    } else {
        for (QGraphicsItem *item : scene()->items(met, Qt::IntersectsItemBoundingRect, Qt::DescendingOrder))
            if (auto *picture = qgraphicsitem_cast<PictureItem *>(item))
                take(picture);
    }
    const std::vector<bool> covered = covered_pictures(top_first, shown);
    QList<PictureItem *> marked;
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (covered[i]) {
            pictures[i]->set_covered(true);
            marked << pictures[i];
        }
    }
    return marked;
}

void WallView::drawBackground(QPainter *painter, const QRectF &exposed)
{
    QGraphicsView::drawBackground(painter, exposed);
    if (!m_raised_edge)
        return;
    painter->save();
    painter->resetTransform();
    QRect edge = viewport()->rect();
    draw_bevel(*painter, edge, Panel::Bevel::Raised, 1, palette());
    painter->restore();
}

void WallView::set_drawn_over(std::function<void(QPainter &)> draw)
{
    m_drawn_over = std::move(draw);
    viewport()->update();
}

void WallView::set_mark_after_keys_only(bool after_keys)
{
    m_mark_after_keys_only = after_keys;
    place_the_focus_mark();
}

void WallView::keys_moved_the_focus(bool moved)
{
    m_keys_moved_focus = moved;
    place_the_focus_mark();
}

void WallView::drawForeground(QPainter *painter, const QRectF &)
{
    // The painter draws in the wall's pixels here.
    draw_focus_mark_on_wall(*painter);
    if ((m_mark.isEmpty() || marks_on_the_wall()) && m_overview.isEmpty() && !m_drawn_over)
        return;
    painter->save();
    painter->resetTransform();
    draw_over(*painter);
    painter->restore();
}

void WallView::draw_over(QPainter &viewport) const
{
    draw_overview_outline(viewport);
    if (!m_mark.isEmpty() && !marks_on_the_wall())
        draw_focus_mark(viewport, m_mark, wall_scene()->wall_colour());
    if (m_drawn_over)
        m_drawn_over(viewport);
}

bool WallView::marks_on_the_wall() const
{
    return transform().type() == QTransform::TxProject;
}

void WallView::draw_focus_mark_on_wall(QPainter &wall) const
{
    if (m_mark.isEmpty() || !marks_on_the_wall())
        return;
    draw_focus_mark(wall, focus_mark_on_wall(), wall_scene()->wall_colour());
}

// Round the area, just outside it: a black line outside a white one, which shows over any wall
// colour and any picture.
void WallView::draw_overview_outline(QPainter &painter) const
{
    if (m_overview.isEmpty())
        return;
    const QRect shown = shown_at(m_overview);
    for (const auto &[ring, colour] : {std::pair{1, QColor(Qt::white)}, std::pair{2, QColor(Qt::black)}}) {
        const QRect line = shown.adjusted(-ring, -ring, ring - 1, ring - 1);
        painter.setPen(QPen(colour, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(line);
    }
}

// The mark follows the picture with the focus as it moves and goes with it.
void WallView::follow_the_focus()
{
    PictureItem *focused = focused_picture();
    if (focused != m_marked) {
        disconnect(m_marked_moves);
        m_marked = focused;
        if (focused)
            m_marked_moves =
                connect(focused, &PictureItem::bounds_changed, this, &WallView::place_the_focus_mark);
    }
    place_the_focus_mark();
}

// In the view's pixels, where it repaints for the mark: drawn there, the mark keeps its width
// whatever the scale; drawn on the wall through a projective transform, what the transform shows
// of it, with the pixels the view blends round it.
QRect WallView::focus_mark() const
{
    if (!m_marked || !hasFocus() || m_marked->scene() != scene() ||
        (m_mark_after_keys_only && !m_keys_moved_focus))
        return {};
    if (marks_on_the_wall())
        return shown_at(focus_mark_on_wall()).adjusted(-2, -2, 2, 2);
    const QRect shown = shown_at(m_marked->bounds());
    return shown.adjusted(-focus_mark_width, -focus_mark_width, focus_mark_width, focus_mark_width);
}

QRect WallView::focus_mark_on_wall() const
{
    return m_marked->bounds().adjusted(-focus_mark_width, -focus_mark_width, focus_mark_width,
                                       focus_mark_width);
}

void WallView::place_the_focus_mark()
{
    const QRect mark = focus_mark();
    if (mark == m_mark)
        return;
    viewport()->update(m_mark);
    m_mark = mark;
    viewport()->update(m_mark);
}

void WallView::focusInEvent(QFocusEvent *event)
{
    if (!is_tab_focus(*event)) {
        QGraphicsView::focusInEvent(event);
        follow_the_focus();
        return;
    }
    // Tab brings the focus to the first picture, Shift+Tab to the last, whichever had it when the
    // view lost it; past an empty wall.
    QFocusEvent taken(event->type(), Qt::OtherFocusReason);
    QGraphicsView::focusInEvent(&taken);
    scene()->setFocusItem(nullptr, Qt::OtherFocusReason);
    const QList<PictureItem *> pictures = wall_scene()->pictures();
    if (pictures.isEmpty()) {
        focusNextPrevChild(event->reason() == Qt::TabFocusReason);
        return;
    }
    scene()->setFocusItem(event->reason() == Qt::TabFocusReason ? pictures.first() : pictures.last(),
                          event->reason());
    follow_the_focus();
    keys_moved_the_focus(true);
}

void WallView::focusOutEvent(QFocusEvent *event)
{
    QGraphicsView::focusOutEvent(event);
    follow_the_focus();
}

// Past the last picture the focus goes on to the next control; where the view is the only one of
// its window (the projector's), round to the first picture again.
bool WallView::focusNextPrevChild(bool next)
{
    PictureItem *focused = focused_picture();
    if (!focused)
        return QGraphicsView::focusNextPrevChild(next);
    const QList<PictureItem *> pictures = wall_scene()->pictures();
    qsizetype reached = pictures.indexOf(focused) + (next ? 1 : -1);
    if (reached < 0 || reached >= pictures.size()) {
        const bool went_on = QGraphicsView::focusNextPrevChild(next);
        if (QApplication::focusWidget() != this)
            return went_on;
        reached = next ? 0 : pictures.size() - 1;
    }
    scene()->setFocusItem(pictures[reached], next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    keys_moved_the_focus(true);
    return true;
}

// The keys go to the scene, and those it leaves on to the view's parents, as a control's do: the
// view itself never scrolls with them.
void WallView::keyPressEvent(QKeyEvent *event)
{
    QCoreApplication::sendEvent(scene(), event);
}

void WallView::keyReleaseEvent(QKeyEvent *event)
{
    QCoreApplication::sendEvent(scene(), event);
}

// A press on a picture or on its frame gives the view the focus, and the scene gives it on to
// that picture.
void WallView::mousePressEvent(QMouseEvent *event)
{
    keys_moved_the_focus(false);
    if (!hasFocus()) {
        for (QGraphicsItem *item : items(event->position().toPoint())) {
            if (item->isVisible() &&
                (item->type() == PictureItem::Type || item->type() == ResizerItem::Type)) {
                setFocus(Qt::MouseFocusReason);
                break;
            }
        }
    }
    QGraphicsView::mousePressEvent(event);
}

// Shown again, the view waits for a key again before it shows the mark.
void WallView::hideEvent(QHideEvent *event)
{
    QGraphicsView::hideEvent(event);
    keys_moved_the_focus(false);
}

// The wall does not scroll: the wheel goes on to the view's parents.
void WallView::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}
