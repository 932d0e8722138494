#include "wall/wall_scene.h"

#include "toolkit/controls/focus.h"
#include "toolkit/controls/picture_item.h"
#include "toolkit/controls/resizer_item.h"
#include "wall/wall_state.h"

#include <QKeyEvent>

#include <algorithm>
#include <limits>

namespace {

// Under the frame, over every picture.
constexpr qreal over_pictures = std::numeric_limits<qreal>::max() / 2;

} // namespace

WallScene::WallScene(QObject *parent) : QGraphicsScene(parent), m_frame(new ResizerItem)
{
    // A click on the empty wall leaves the focus where it was.
    setStickyFocus(true);
    setBackgroundBrush(Qt::white);
    addItem(m_frame);
    connect(this, &QGraphicsScene::focusItemChanged, this,
            [this](QGraphicsItem *now, QGraphicsItem *, Qt::FocusReason reason) {
                auto *picture = qgraphicsitem_cast<PictureItem *>(now);
                if (picture && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
                    emit picture_reached_by_tab(picture);
            });
}

// The items go while the scene still knows its pictures, each telling it as it goes.
WallScene::~WallScene()
{
    clear();
}

QColor WallScene::wall_colour() const
{
    return backgroundBrush().color();
}

void WallScene::set_wall_colour(const QColor &colour)
{
    if (colour != wall_colour())
        setBackgroundBrush(colour);
}

// A picture's number is its name's, given before it is put on the wall; one put back by an undo
// takes its place among the others again.
void WallScene::add_picture(PictureItem *picture)
{
    m_top += 1;
    picture->setZValue(m_top);
    addItem(picture);
    const qint32 number = numero_image(picture->objectName());
    const auto place = std::upper_bound(
        m_pictures.begin(), m_pictures.end(), number,
        [](qint32 wanted, const PictureItem *other) { return wanted < numero_image(other->objectName()); });
    m_pictures.insert(place, picture);
    m_top_first_known = false;
    connect(picture, &QObject::destroyed, this, &WallScene::forget_picture);
    connect(picture, &QGraphicsObject::zChanged, this, [this] { m_top_first_known = false; });
    emit picture_added(picture);
}

const std::vector<PictureItem *> &WallScene::pictures_top_first() const
{
    if (!m_top_first_known) {
        m_top_first.assign(m_pictures.cbegin(), m_pictures.cend());
        // Each picture has a z value of its own (add_picture, put_under_the_others).
        std::sort(m_top_first.begin(), m_top_first.end(),
                  [](const PictureItem *a, const PictureItem *b) { return a->zValue() > b->zValue(); });
        m_top_first_known = true;
    }
    return m_top_first;
}

// Called once the picture is no more than a QObject: only its address is compared.
void WallScene::forget_picture(QObject *gone)
{
    m_pictures.removeIf([gone](PictureItem *picture) { return static_cast<QObject *>(picture) == gone; });
    m_top_first_known = false;
}

void WallScene::add_over_pictures(QGraphicsItem *item)
{
    item->setZValue(over_pictures);
    addItem(item);
}

void WallScene::put_under_the_others(PictureItem *picture)
{
    m_bottom -= 1;
    picture->setZValue(m_bottom);
    qreal below = m_bottom;
    for (PictureItem *other : std::as_const(m_pictures)) {
        if (other == picture)
            continue;
        if (other->zValue() <= below) {
            m_top += 1;
            other->setZValue(m_top);
        }
        below = other->zValue();
    }
}

// The keys of the picture that has the focus: Space and Enter select it, the arrows move or resize
// it through its frame while it is the selected one.
void WallScene::keyPressEvent(QKeyEvent *event)
{
    auto *picture = qgraphicsitem_cast<PictureItem *>(focusItem());
    if (picture && is_activation_key(*event)) {
        emit picture_activated(picture);
        event->accept();
        return;
    }
    if (picture && m_frame->control() == picture) {
        if (const std::optional<ResizerStep> keyed = key_step(event->key(), event->modifiers())) {
            m_frame->step(*keyed);
            event->accept();
            return;
        }
    }
    QGraphicsScene::keyPressEvent(event);
}
