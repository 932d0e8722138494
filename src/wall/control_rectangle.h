#pragma once

#include <QFont>
#include <QSizeF>
#include <QWidget>

#include <optional>

// The calibration check over the wall: a rectangle of a size in centimetres at the wall's
// pixels per metre, its outline in black or white, whichever stands out from the wall, its
// size written inside. Its outer edges are the size; it stays centred on the wall as the wall
// changes size, and lets the pictures under it show. A click on it asks for it to go.
class ControlRectangle : public QWidget
{
    Q_OBJECT

public:
    explicit ControlRectangle(QWidget *wall);

    void set_size(const QSizeF &centimetres, quint16 pixels_metre);
    QSizeF centimetres() const { return m_centimetres; }

    // Two pixels wide, inside the rectangle's pixels.
    static constexpr int line_width = 2;

signals:
    void dismissed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void centre_on_wall();
    // Where the size is written, within the outline and a margin.
    QRect inside() const;

    QSizeF m_centimetres;
    QString m_text;
    std::optional<QFont> m_font;
};
