#include "toolkit/picture_control.h"

#include "toolkit/errors.h"
#include "toolkit/jpeg.h"
#include "toolkit/off_thread.h"
#include "toolkit/shown_picture.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

static_assert(max_shown_side == QWIDGETSIZE_MAX - 2 * 2,
              "a picture on the wall fits a widget, with its frame");

namespace {

// How long a stretched picture waits after its last resize before it is
// decoded again at its new size.
constexpr int sharpen_delay_ms = 250;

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
    // A stretched picture covers its whole control: what lies under it need
    // not be drawn there. An empty control stays see-through.
    setAttribute(Qt::WA_OpaquePaintEvent, m_mode == Mode::Stretch && !m_image.isNull());
    if (m_mode == Mode::AutoSize && !m_image.isNull())
        resize(m_image.size());
    update();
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
            return decode_for_display(path, wanted);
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
    if (sharper.isNull() || m_redecode_for != size())
        return;
    m_image = std::move(sharper);
    m_made_for = m_redecode_for;
    update();
}

void PictureControl::paintEvent(QPaintEvent *event)
{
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
