#include "toolkit/controls/picture_control.h"

#include "toolkit/pictures/jpeg.h"
#include "toolkit/pictures/shown_picture.h"
#include "toolkit/platform/off_thread.h"

#include <QPaintEvent>
#include <QPainter>

PictureControl::PictureControl(Mode mode, QWidget *parent) : QWidget(parent), m_mode(mode) {}

void PictureControl::set_image(QImage image)
{
    require_window_thread(this, "PictureControl::set_image");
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
        show_pixels(decode_for_display(path, size()));
    else
        set_image(decode_jpeg(path));
}

void PictureControl::show_pixels(QImage image)
{
    m_image = std::move(image);
    // A stretched picture covers its whole control: what lies under it need not be drawn there.
    setAttribute(Qt::WA_OpaquePaintEvent, m_mode == Mode::Stretch && !m_image.isNull());
    if (m_mode == Mode::AutoSize && !m_image.isNull())
        resize(m_image.size());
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
