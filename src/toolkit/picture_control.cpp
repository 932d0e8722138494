#include "toolkit/picture_control.h"

#include "toolkit/errors.h"
#include "toolkit/jpeg.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace {

// How long a stretched picture waits after its last enlargement before it is
// decoded again at its new size.
constexpr int sharpen_delay_ms = 250;

} // namespace

PictureControl::PictureControl(Mode mode, QWidget *parent) : QWidget(parent), m_mode(mode)
{
    m_sharpen.setSingleShot(true);
    m_sharpen.setInterval(sharpen_delay_ms);
    connect(&m_sharpen, &QTimer::timeout, this, &PictureControl::sharpen);
}

void PictureControl::set_image(QImage image)
{
    m_image = std::move(image);
    m_stretched = QPixmap();
    // A stretched picture covers its whole control: what lies under it need
    // not be drawn there. An empty control stays see-through.
    setAttribute(Qt::WA_OpaquePaintEvent, m_mode == Mode::Stretch && !m_image.isNull());
    if (m_mode == Mode::AutoSize && !m_image.isNull())
        resize(m_image.size());
    update();
}

void PictureControl::clear()
{
    set_image(QImage());
}

void PictureControl::load_file(const QString &path)
{
    clear();
    m_path.clear();
    if (m_mode == Mode::Stretch && !size().isEmpty()) {
        set_image(decode_jpeg_at_least(path, size()));
        m_path = path;
        m_whole_picture = false;
    } else {
        set_image(decode_jpeg(path));
    }
}

void PictureControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool larger_than_decoded = width() > m_image.width() || height() > m_image.height();
    if (!m_path.isEmpty() && !m_whole_picture && !m_image.isNull() && larger_than_decoded)
        m_sharpen.start();
}

void PictureControl::sharpen()
{
    try {
        QImage sharper = decode_jpeg_at_least(m_path, size());
        // Nothing larger to be had: the picture is decoded whole.
        m_whole_picture = sharper.size() == m_image.size();
        if (!m_whole_picture)
            set_image(std::move(sharper));
    } catch (const AppError &) {
        // The file went away since it was shown: the picture keeps what it has.
        m_whole_picture = true;
    }
}

void PictureControl::paintEvent(QPaintEvent *event)
{
    if (m_image.isNull())
        return;
    QPainter painter(this);
    if (m_mode == Mode::Stretch) {
        if (m_stretched.size() != size())
            m_stretched =
                QPixmap::fromImage(m_image.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        painter.drawPixmap(0, 0, m_stretched);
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
