#pragma once

#include <QFont>
#include <QSizeF>
#include <QWidget>

#include <optional>

// The calibration check over the wall: a rectangle of a size in centimetres at the wall's
// pixels per metre, its outline in black or white, whichever stands out from the wall, its
// size written inside on a plate of the other colour, so that it reads over any picture. Its
// outer edges are the size; it stands centred on the projector's picture, at the same place of
// the wall on the tab and in full screen, and lets the pictures under it show. A click on it
// asks for it to go.
class ControlRectangle : public QWidget
{
    Q_OBJECT

public:
    explicit ControlRectangle(QWidget *wall);

    // `projector`: the size in pixels of the projector's picture, from the wall's corner.
    void set_size(const QSizeF &centimetres, quint16 pixels_metre, const QSize &projector);
    QSizeF centimetres() const { return m_centimetres; }
    QSize projector() const { return m_projector; }

    // Where the size is written, on its plate; empty when the rectangle is too small for it.
    QRect text_plate() const { return m_plate; }

    // Two pixels wide, inside the rectangle's pixels.
    static constexpr int line_width = 2;

signals:
    void dismissed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Where the size may be written, within the outline and a margin.
    QRect inside() const;

    QSizeF m_centimetres;
    QSize m_projector;
    QString m_text;
    std::optional<QFont> m_font;
    QRect m_plate;
};
