#pragma once

#include <QFont>
#include <QGraphicsObject>
#include <QSizeF>

#include <optional>

// The calibration check over the wall: a rectangle of a size in centimetres at the wall's
// pixels per metre, its outline in black or white, whichever stands out from the wall, its
// size written inside on a plate of the other colour, so that it reads over any picture. Its
// outer edges are the size; it stands centred on the projector's picture, at one place of the
// wall in every view, over the pictures (WallScene::add_over_pictures), and lets the pictures
// under it show. A click on it asks for it to go.
class ControlRectangle : public QGraphicsObject
{
    Q_OBJECT

public:
    enum
    {
        Type = UserType + 3
    };

    ControlRectangle();

    int type() const override { return Type; }

    // `projector`: the size in pixels of the projector's picture, from the wall's corner.
    void set_size(const QSizeF &centimetres, quint16 pixels_metre, const QSize &projector);
    QSizeF centimetres() const { return m_centimetres; }
    QSize projector() const { return m_projector; }
    // Its place and size on the wall.
    QRect bounds() const { return QRect(pos().toPoint(), m_size); }
    // What a screen reader calls it: "Rectangle de contrôle de 40 × 60 cm".
    QString accessible_name() const;

    // Where the size is written, on its plate, from the rectangle's corner; empty when the
    // rectangle is too small for it.
    QRect text_plate() const { return m_plate; }

    // Two pixels wide, inside the rectangle's pixels.
    static constexpr int line_width = 2;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    void dismissed();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    // Where the size may be written, within the outline and a margin.
    QRect inside() const;

    QSize m_size;
    QSizeF m_centimetres;
    QSize m_projector;
    QString m_text;
    std::optional<QFont> m_font;
    QRect m_plate;
};
