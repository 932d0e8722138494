#include "toolkit/controls/picture_item.h"

#include "toolkit/formats/color_value.h"
#include "toolkit/pictures/shown_cache.h"
#include "toolkit/pictures/shown_picture.h"
#include "toolkit/platform/errors.h"
#include "toolkit/platform/off_thread.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QTextOption>
#include <QWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace {

// The width of the line of an empty item's frame, and the room between it and the caption.
constexpr int empty_frame_line = 3;
constexpr int empty_frame_padding = 2;

// The caption grows with the frame, so that it reads from as far as the frame can be seen, from
// the window's own font up to twice and a half its height.
QFont caption_font(QFont font, const QSize &frame)
{
    const int smallest = font.pixelSize() > 0 ? font.pixelSize() : 11;
    font.setPixelSize(
        std::clamp(std::min(frame.width() / 14, frame.height() / 8), smallest, smallest * 5 / 2));
    return font;
}

} // namespace

quint64 PictureItem::s_paints = 0;

PictureItem::PictureItem()
{
    // Only a left click selects; the mouse leaving it records the selected picture's place.
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    setFlag(ItemIsFocusable);
    m_sharpen.setSingleShot(true);
    m_sharpen.setInterval(sharpen_delay_ms);
    connect(&m_sharpen, &QTimer::timeout, this, &PictureItem::sharpen);
    connect(&m_redecode, &QFutureWatcher<QImage>::finished, this, &PictureItem::take_sharper);
}

void PictureItem::set_bounds(const QRect &bounds)
{
    require_window_thread(this, "PictureItem::set_bounds");
    if (bounds == this->bounds())
        return;
    if (bounds.size() != m_size) {
        prepareGeometryChange();
        m_size = bounds.size();
        sharpen_when_needed();
    }
    setPos(bounds.topLeft());
    emit bounds_changed();
}

void PictureItem::set_decoded_file(const QString &path, QImage shown)
{
    require_window_thread(this, "PictureItem::set_decoded_file");
    m_redecode.cancel();
    m_path = path;
    m_image = std::move(shown);
    m_file_size = shown_file_size(m_image);
    // Resized while its pixels were on their way, it holds those of its former size.
    sharpen_when_needed();
    update();
}

// Decoded again a moment from now only for other pixels: a picture larger than its file holds
// the same pixels at every larger size.
void PictureItem::sharpen_when_needed()
{
    if (!m_path.isEmpty() && !m_image.isNull() && !m_size.isEmpty() && held_for(m_size) != m_image.size())
        m_sharpen.start();
    else
        m_sharpen.stop();
}

// The pixels a decode for `shown` gives: those of its file, or fewer when `shown` is smaller. A
// picture that does not tell its file's size is taken to have as many as any size shows.
QSize PictureItem::held_for(const QSize &shown) const
{
    return m_file_size.isValid() ? held_size(m_file_size, shown) : shown;
}

void PictureItem::set_empty_caption(const QString &caption)
{
    m_empty_caption = caption;
    m_empty_frame = QImage();
    update();
}

void PictureItem::sharpen()
{
    const QString path = m_path;
    const QSize wanted = m_size;
    m_redecode_for = wanted;
    m_redecode.setFuture(QtConcurrent::run([path, wanted] {
        try {
            return cached_for_display(path, wanted);
        } catch (const AppError &) {
            // The file went away since it was shown: the picture keeps what it has.
            return QImage();
        }
    }));
}

void PictureItem::take_sharper()
{
    if (m_redecode.isCanceled())
        return;
    QImage sharper = m_redecode.result();
    // Resized again meanwhile: the next decode, for the newer size, is on its way.
    if (m_redecode_for != m_size)
        return;
    // A null picture: the file went away, and the picture keeps what it has.
    if (!sharper.isNull()) {
        m_image = std::move(sharper);
        m_file_size = shown_file_size(m_image);
        update();
    }
    emit decoded_again();
}

QRectF PictureItem::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_size);
}

bool PictureItem::is_opaque() const
{
    return shows_empty_frame() || (!m_image.isNull() && !m_image.hasAlphaChannel());
}

void PictureItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *widget)
{
    if (m_covered)
        return;
    ++s_paints;
    if (shows_empty_frame()) {
        const QFont font = widget ? widget->font() : QApplication::font();
        // At 1:1 on whole pixels, as the views without a scale draw it, the frame drawn before is
        // the same pixels.
        const QTransform placed = painter->transform();
        if (placed.type() <= QTransform::TxTranslate && placed.dx() == std::round(placed.dx()) &&
            placed.dy() == std::round(placed.dy()))
            painter->drawImage(QPointF(0, 0), empty_frame_drawn(font));
        else
            paint_empty_frame(*painter, font);
        return;
    }
    if (m_image.isNull())
        return;
    if (m_image.size() == m_size && painter->transform().type() <= QTransform::TxTranslate) {
        painter->drawImage(QPointF(0, 0), m_image);
        return;
    }
    // Enlarged, or seen through a view that scales the wall.
    const bool smooth = painter->testRenderHint(QPainter::SmoothPixmapTransform);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(boundingRect(), m_image);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

// The frame covers what lies under the item, pictures below it included, with the wall's
// colour, so that the caption keeps its contrast.
void PictureItem::paint_empty_frame(QPainter &painter, const QFont &font) const
{
    const QColor background = frame_background();
    const QColor ink = ink_for(background);
    const QRect area(QPoint(0, 0), m_size);
    painter.save();
    painter.fillRect(area, background);
    const qreal half_line = empty_frame_line / 2.0;
    painter.setPen(QPen(ink, empty_frame_line, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(area).adjusted(half_line, half_line, -half_line, -half_line));

    constexpr int inset = empty_frame_line + empty_frame_padding;
    const QRect inside = area.adjusted(inset, inset, -inset, -inset);
    if (!inside.isEmpty()) {
        QTextOption centred(Qt::AlignCenter);
        centred.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        painter.setClipRect(inside, Qt::IntersectClip);
        painter.setPen(ink);
        painter.setFont(caption_font(font, m_size));
        painter.drawText(QRectF(inside), m_empty_caption, centred);
    }
    painter.restore();
}

QColor PictureItem::frame_background() const
{
    return scene() ? scene()->backgroundBrush().color() : QColor(Qt::white);
}

const QImage &PictureItem::empty_frame_drawn(const QFont &font) const
{
    const QColor background = frame_background();
    if (m_empty_frame.size() != m_size || m_empty_frame_font != font ||
        m_empty_frame_background != background) {
        m_empty_frame = QImage(m_size, QImage::Format_RGB32);
        m_empty_frame_font = font;
        m_empty_frame_background = background;
        QPainter drawn(&m_empty_frame);
        paint_empty_frame(drawn, font);
    }
    return m_empty_frame;
}

void PictureItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Taken, so that the release comes here.
    event->accept();
}

void PictureItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && boundingRect().contains(event->pos()))
        emit clicked();
}

void PictureItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    QGraphicsObject::hoverLeaveEvent(event);
    emit mouse_left();
}
