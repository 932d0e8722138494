#include "toolkit/controls/picture_control.h"

#include "toolkit/formats/color_value.h"
#include "toolkit/pictures/jpeg.h"
#include "toolkit/pictures/shown_cache.h"
#include "toolkit/pictures/shown_picture.h"
#include "toolkit/platform/errors.h"
#include "toolkit/platform/off_thread.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTextOption>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

static_assert(max_shown_side == QWIDGETSIZE_MAX - 2 * 2,
              "a picture on the wall fits a widget, with its frame");

namespace {

// How long a stretched picture waits after its last resize before it is
// decoded again at its new size.
constexpr int sharpen_delay_ms = 250;

// The width of the line of an empty control's frame, and the room between it
// and the caption.
constexpr int empty_frame_line = 3;
constexpr int empty_frame_padding = 2;

// The caption grows with the frame, so that it reads from as far as the
// frame can be seen, from the control's own font up to twice and a half its
// height.
QFont caption_font(QFont font, const QSize &frame)
{
    const int smallest = font.pixelSize() > 0 ? font.pixelSize() : 11;
    font.setPixelSize(
        std::clamp(std::min(frame.width() / 14, frame.height() / 8), smallest, smallest * 5 / 2));
    return font;
}

} // namespace

PictureControl::PictureControl(Mode mode, QWidget *parent) : QWidget(parent), m_mode(mode)
{
    m_sharpen.setSingleShot(true);
    m_sharpen.setInterval(sharpen_delay_ms);
    connect(&m_sharpen, &QTimer::timeout, this, &PictureControl::sharpen);
    connect(&m_redecode, &QFutureWatcher<QImage>::finished, this, &PictureControl::take_sharper);
}

void PictureControl::set_image(QImage image)
{
    require_window_thread(this, "PictureControl::set_image");
    m_path.clear();
    if (m_mode == Mode::Stretch && !image.isNull())
        image = reduce_for_display(image, size());
    show_pixels(std::move(image));
}

void PictureControl::clear()
{
    require_window_thread(this, "PictureControl::clear");
    set_image(QImage());
}

void PictureControl::load_file(const QString &path)
{
    require_window_thread(this, "PictureControl::load_file");
    clear();
    if (m_mode == Mode::Stretch)
        set_decoded_file(path, decode_for_display(path, size()));
    else
        set_image(decode_jpeg(path));
}

void PictureControl::set_decoded_file(const QString &path, QImage shown)
{
    require_window_thread(this, "PictureControl::set_decoded_file");
    m_path = path;
    show_pixels(std::move(shown));
}

void PictureControl::show_pixels(QImage image)
{
    m_sharpen.stop();
    m_redecode.cancel();
    m_image = std::move(image);
    m_made_for = size();
    mark_opacity();
    if (m_mode == Mode::AutoSize && !m_image.isNull())
        resize(m_image.size());
    update();
}

void PictureControl::set_empty_caption(const QString &caption)
{
    m_empty_caption = caption;
    mark_opacity();
    update();
}

// A stretched picture covers its whole control, and so does an empty frame:
// what lies under it need not be drawn there. Any other empty control stays
// see-through.
void PictureControl::mark_opacity()
{
    setAttribute(Qt::WA_OpaquePaintEvent,
                 (m_mode == Mode::Stretch && !m_image.isNull()) || shows_empty_frame());
}

void PictureControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_path.isEmpty() && !m_image.isNull() && !size().isEmpty() && size() != m_made_for)
        m_sharpen.start();
}

void PictureControl::sharpen()
{
    const QString path = m_path;
    const QSize wanted = size();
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

void PictureControl::take_sharper()
{
    if (m_redecode.isCanceled())
        return;
    QImage sharper = m_redecode.result();
    // Resized again meanwhile: the next decode, for the newer size, is on its way.
    if (m_redecode_for != size())
        return;
    // A null picture: the file went away, and the picture keeps what it has.
    if (!sharper.isNull()) {
        m_image = std::move(sharper);
        m_made_for = m_redecode_for;
        update();
    }
    emit decoded_again();
}

void PictureControl::paintEvent(QPaintEvent *event)
{
    if (shows_empty_frame()) {
        QPainter painter(this);
        paint_empty_frame(painter);
        return;
    }
    if (m_image.isNull())
        return;
    QPainter painter(this);
    if (m_mode == Mode::Stretch && m_image.size() != size()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect(), m_image);
        return;
    }
    // Only the exposed part is drawn: a full-resolution picture is far larger
    // than what the screen shows of it.
    const QRect exposed = event->rect() & m_image.rect();
    painter.drawImage(exposed.topLeft(), m_image, exposed);
}

// The frame covers what lies under the control, pictures below it included,
// with the colour its parent shows, so that the caption keeps its contrast.
void PictureControl::paint_empty_frame(QPainter &painter)
{
    const QColor background = palette().color(QPalette::Window);
    const QColor ink = ink_for(background);
    painter.fillRect(rect(), background);
    const qreal half_line = empty_frame_line / 2.0;
    painter.setPen(QPen(ink, empty_frame_line, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(half_line, half_line, -half_line, -half_line));

    constexpr int inset = empty_frame_line + empty_frame_padding;
    const QRect inside = rect().adjusted(inset, inset, -inset, -inset);
    if (inside.isEmpty())
        return;
    QTextOption centred(Qt::AlignCenter);
    centred.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    painter.setClipRect(inside);
    painter.setPen(ink);
    painter.setFont(caption_font(font(), size()));
    painter.drawText(QRectF(inside), m_empty_caption, centred);
}

void PictureControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void PictureControl::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    emit mouse_left();
}
