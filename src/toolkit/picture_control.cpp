#include "toolkit/picture_control.h"

#include "toolkit/jpeg.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

PictureControl::PictureControl(Mode mode, QWidget *parent) : QWidget(parent), m_mode(mode) {}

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
    if (m_mode == Mode::Stretch && !size().isEmpty())
        set_image(decode_jpeg_at_least(path, size()));
    else
        set_image(decode_jpeg(path));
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
