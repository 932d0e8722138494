#include "wall/control_rectangle.h"

#include "toolkit/formats/centimetres.h"
#include "toolkit/platform/ui_style.h"
#include "wall/control_rectangle_size.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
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

// Round the text on its plate, so that no letter touches the plate's edge.
int plate_margin(const QFont &font)
{
    return std::max(2, QFontMetrics(font).height() / 6);
}

// The plate's size for `text` in `font`.
QSize plate_size(const QFont &font, const QString &text)
{
    const int margin = plate_margin(font);
    return QFontMetrics(font).size(0, text) + QSize(2 * margin, 2 * margin);
}

// The largest face, up to a sixth of the rectangle's height, in which the text on its plate
// fits inside the outline with a margin; none when even a small one does not.
std::optional<QFont> fitting_font(const QSize &inside, const QString &text)
{
    for (int pixels = std::min(64, inside.height() / 6); pixels >= smallest_text; --pixels) {
        const QFont font = ui_font(pixels);
        const QSize needed = plate_size(font, text);
        if (needed.width() <= inside.width() && needed.height() <= inside.height())
            return font;
    }
    return std::nullopt;
}

} // namespace

ControlRectangle::ControlRectangle()
{
    setObjectName(QStringLiteral("RectangleControle"));
    setToolTip(QStringLiteral("Cliquer sur le rectangle pour le faire disparaître"));
    setCursor(Qt::PointingHandCursor);
    setAcceptedMouseButtons(Qt::LeftButton);
}

void ControlRectangle::set_size(const QSizeF &centimetres, quint16 pixels_metre, const QSize &projector)
{
    m_centimetres = centimetres;
    m_projector = projector;
    const QRect place = place_rectangle(pixels_metre, centimetres, projector);
    prepareGeometryChange();
    m_size = place.size();
    setPos(place.topLeft());
    // Chosen once for the size: the wall repaints the rectangle whenever a picture moves under it.
    m_text = written_size(centimetres);
    m_font = fitting_font(inside().size(), m_text);
    m_plate = QRect();
    if (m_font) {
        m_plate.setSize(plate_size(*m_font, m_text));
        m_plate.moveCenter(inside().center());
    }
    update();
}

QString ControlRectangle::accessible_name() const
{
    return QStringLiteral("Rectangle de contrôle de %1").arg(centimetres_text(m_centimetres));
}

QRect ControlRectangle::inside() const
{
    return QRect(QPoint(0, 0), m_size)
        .adjusted(2 * line_width, 2 * line_width, -2 * line_width, -2 * line_width);
}

QRectF ControlRectangle::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_size);
}

void ControlRectangle::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    const QColor ink = standing_out_from(scene() ? scene()->backgroundBrush().color() : QColor(Qt::white));
    const QRect outline(QPoint(0, 0), m_size);
    painter->setBrush(Qt::NoBrush);
    for (int i = 0; i < line_width; ++i) {
        const QRect ring = outline.adjusted(i, i, -i, -i);
        if (ring.isEmpty())
            break;
        painter->setPen(ink);
        painter->drawRect(ring.adjusted(0, 0, -1, -1));
    }
    if (m_font) {
        // Opaque: black on white or white on black whatever the picture under it.
        painter->fillRect(m_plate, ink == Qt::black ? Qt::white : Qt::black);
        painter->setPen(ink);
        painter->setFont(*m_font);
        painter->drawText(m_plate, Qt::AlignCenter, m_text);
    }
    painter->restore();
}

void ControlRectangle::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Taken, so that the release comes here.
    event->accept();
}

void ControlRectangle::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && boundingRect().contains(event->pos()))
        emit dismissed();
}
