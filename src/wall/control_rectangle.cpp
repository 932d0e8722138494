#include "wall/control_rectangle.h"

#include "toolkit/centimetres.h"
#include "toolkit/ui_style.h"
#include "wall/control_rectangle_size.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <optional>

namespace {

const int smallest_text = 8;

QColor standing_out_from(const QColor &wall)
{
    return qGray(wall.rgb()) >= 128 ? Qt::black : Qt::white;
}

// What is written inside: the size, and for a rectangle that is no square which side is which.
QString written_size(const QSizeF &centimetres)
{
    QString text = centimetres_text(centimetres);
    if (centimetres.width() != centimetres.height())
        text += QStringLiteral("\nhauteur × largeur");
    return text;
}

// The largest face, up to a sixth of the rectangle's height, in which the text fits inside
// the outline with a margin; none when even a small one does not.
std::optional<QFont> fitting_font(const QSize &inside, const QString &text)
{
    for (int pixels = std::min(64, inside.height() / 6); pixels >= smallest_text; --pixels) {
        const QFont font = ui_font(pixels);
        const QSize needed = QFontMetrics(font).size(0, text);
        if (needed.width() <= inside.width() && needed.height() <= inside.height())
            return font;
    }
    return std::nullopt;
}

} // namespace

ControlRectangle::ControlRectangle(QWidget *wall) : QWidget(wall)
{
    setObjectName(QStringLiteral("RectangleControle"));
    setToolTip(QStringLiteral("Cliquer sur le rectangle pour le faire disparaître"));
    setCursor(Qt::PointingHandCursor);
    wall->installEventFilter(this);
}

void ControlRectangle::set_size(const QSizeF &centimetres, quint16 pixels_metre)
{
    m_centimetres = centimetres;
    resize(pixels_rectangle(pixels_metre, centimetres));
    setAccessibleName(QStringLiteral("Rectangle de contrôle de %1").arg(centimetres_text(centimetres)));
    // Chosen once for the size: the wall repaints the rectangle whenever a picture moves under it.
    m_text = written_size(centimetres);
    m_font = fitting_font(inside().size(), m_text);
    centre_on_wall();
    update();
}

QRect ControlRectangle::inside() const
{
    return rect().adjusted(2 * line_width, 2 * line_width, -2 * line_width, -2 * line_width);
}

void ControlRectangle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor ink = standing_out_from(palette().color(QPalette::Window));
    const QRect outline = rect();
    for (int i = 0; i < line_width; ++i) {
        const QRect ring = outline.adjusted(i, i, -i, -i);
        if (ring.isEmpty())
            break;
        painter.setPen(ink);
        painter.drawRect(ring.adjusted(0, 0, -1, -1));
    }
    if (m_font) {
        painter.setFont(*m_font);
        painter.drawText(inside(), Qt::AlignCenter, m_text);
    }
}

void ControlRectangle::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit dismissed();
}

bool ControlRectangle::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        centre_on_wall();
    return QWidget::eventFilter(watched, event);
}

// A rectangle larger than the wall reaches past it on both sides alike.
void ControlRectangle::centre_on_wall()
{
    const QSize wall = parentWidget()->size();
    move((wall.width() - width()) / 2, (wall.height() - height()) / 2);
}
