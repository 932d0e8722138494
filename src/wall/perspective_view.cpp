#include "wall/perspective_view.h"

#include "toolkit/controls/picture_item.h"
#include "wall/wall_scene.h"

#include <QGraphicsScene>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// The picture that `painter` draws into when the blend may write its pixels itself: the window's
// backing store, opaque, 32 bits a pixel, at whole pixels from the viewport, held by no one else;
// its pixel for the viewport's (0, 0) is `offset`. None otherwise (a grab into a pixmap, a screen
// of several device pixels a pixel): the blend then goes through a picture of the view's own.
QImage *backing_picture(QPainter &painter, QPoint &offset)
{
    QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || !engine->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image)
        return nullptr;
    auto *picture = static_cast<QImage *>(engine->paintDevice());
    const QTransform placed = painter.deviceTransform();
    const bool opaque_32 =
        picture->format() == QImage::Format_RGB32 || picture->format() == QImage::Format_ARGB32_Premultiplied;
    if (!opaque_32 || !picture->isDetached() || placed.type() > QTransform::TxTranslate ||
        placed.dx() != std::round(placed.dx()) || placed.dy() != std::round(placed.dy()))
        return nullptr;
    offset = QPoint(int(placed.dx()), int(placed.dy()));
    return picture;
}

} // namespace

PerspectiveWallView::PerspectiveWallView(WallScene *scene, QWidget *parent) : WallView(scene, parent) {}

void PerspectiveWallView::set_correction(const QTransform &correction)
{
    if (correction == transform())
        return;
    setTransform(correction);
    viewport()->update();
}

// Made again for a new correction or a new size only: some 30 ms for a screen of 1920 × 1080.
void PerspectiveWallView::prepare()
{
    const QTransform shown = viewportTransform();
    if (shown.type() != QTransform::TxProject) {
        m_dessin.oublie();
        m_prepared_size = QSize();
        return;
    }
    if (shown == m_prepared_for && viewport()->size() == m_prepared_size)
        return;
    m_prepared_for = shown;
    m_prepared_size = viewport()->size();
    m_dessin.prepare(shown, m_prepared_size);
}

void PerspectiveWallView::paintEvent(QPaintEvent *event)
{
    prepare();
    if (!m_dessin.pret()) {
        // Through a projective transform, Qt draws the wall's colour on what it maps back to the
        // wall only: the wall's colour first, so that no part of the screen keeps what it showed.
        if (viewportTransform().type() == QTransform::TxProject) {
            QPainter wall(viewport());
            for (const QRect &zone : event->region())
                wall.fillRect(zone, wall_scene()->wall_colour());
        }
        WallView::paintEvent(event);
        return;
    }
    QPainter screen(viewport());
    QPoint offset;
    QImage *backing = backing_picture(screen, offset);
    if (!backing && m_own_picture.size() != viewport()->size())
        m_own_picture = QImage(viewport()->size(), QImage::Format_RGB32);
    for (const QRect &zone : event->region()) {
        draw_zone(zone, backing ? *backing : m_own_picture, offset);
        // The next zone's part of the wall may overlap this one's.
        m_dessin.attend();
        if (!backing)
            screen.drawImage(zone.topLeft(), m_own_picture, zone);
    }
    draw_over(screen);
}

// The wall's picture is drawn in bands from the top down, a band left alone once drawn; each strip
// of the zone is blended by the helpers as soon as the part of the wall it comes from is drawn,
// while the next bands are, so that the two works take no longer than the longer of them.
void PerspectiveWallView::draw_zone(const QRect &zone, QImage &target, const QPoint &offset)
{
    constexpr int strip_rows = 64;
    constexpr int band_rows = 128;
    struct Strip
    {
        QRect zone;
        int last_wall_row;
    };
    QList<Strip> strips;
    for (int top = zone.top(); top <= zone.bottom(); top += strip_rows) {
        const QRect strip(zone.left(), top, zone.width(), std::min(strip_rows, zone.bottom() - top + 1));
        strips.append({strip, m_dessin.mur_pour(strip).bottom()});
    }
    std::sort(strips.begin(), strips.end(),
              [](const Strip &a, const Strip &b) { return a.last_wall_row < b.last_wall_row; });
    const QRect needed = m_dessin.mur_pour(zone);
    // The pictures that opaque ones above hide wherever the zone shows them are left out, as the
    // views without a correction leave them.
    const QList<PictureItem *> covered = cover_the_hidden(needed, needed.adjusted(-1, -1, 1, 1));
    qsizetype next = 0;
    for (int top = needed.top(); top <= needed.bottom(); top += band_rows) {
        const QRect band(needed.left(), top, needed.width(), std::min(band_rows, needed.bottom() - top + 1));
        {
            QPainter flat(&m_dessin.mur());
            flat.translate(-m_dessin.origine());
            flat.setClipRect(band);
            scene()->render(&flat, band, band, Qt::IgnoreAspectRatio);
            draw_focus_mark_on_wall(flat);
        }
        for (; next < strips.size() && strips[next].last_wall_row <= band.bottom(); ++next)
            m_dessin.commence(strips[next].zone, target, offset);
    }
    for (; next < strips.size(); ++next)
        m_dessin.commence(strips[next].zone, target, offset);
    for (PictureItem *picture : covered)
        picture->set_covered(false);
}

// What the table and its pictures hold is given back while the view is not shown.
void PerspectiveWallView::hideEvent(QHideEvent *event)
{
    WallView::hideEvent(event);
    m_dessin.oublie();
    m_own_picture = QImage();
    m_prepared_size = QSize();
}
