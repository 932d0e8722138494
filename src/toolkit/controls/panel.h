#pragma once

#include "toolkit/formats/color_value.h"

#include <QWidget>

// A panel with the platform's bevels and an optional single-line border,
// filled with its colour. It raises `pressed` on any mouse button down on a
// free part of it (not on a child) and `clicked` on a left click; a panel
// whose clicks do something, when it has the focus, is clicked by Space and
// Enter as well.
class Panel : public QWidget
{
    Q_OBJECT

public:
    enum class Bevel
    {
        None,
        Raised,
        Lowered
    };

    explicit Panel(QWidget *parent = nullptr);

    ColorValue color() const { return m_color; }
    // A system colour follows the desktop's scheme.
    void set_color(ColorValue color);

    void set_bevels(Bevel inner, Bevel outer, int width = 1);
    // An invalid colour draws no border.
    void set_border_color(const QColor &color);

    // A draggable panel follows the mouse within its parent, as a window
    // follows its title bar, while any button pressed on a free part of it
    // is held.
    void set_draggable(bool draggable) { m_draggable = draggable; }

    // True when something is connected to `clicked`.
    bool reacts_to_clicks() const;
    // What a left click does, for the keyboard and screen readers.
    void click();

signals:
    void pressed(Qt::MouseButton button, const QPoint &position);
    void clicked();
    // Its colour set, or the desktop's scheme changed under a system colour.
    void color_changed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void apply_color();

    ColorValue m_color = ColorValue::ButtonFace;
    Bevel m_inner = Bevel::None;
    Bevel m_outer = Bevel::Raised;
    int m_bevel_width = 1;
    QColor m_border_color;
    bool m_pressed_left = false;
    bool m_draggable = false;
    bool m_dragging = false;
    QPoint m_drag_start_position;
    QPoint m_drag_start_cursor; // in the parent's coordinates
};

// A bevel `width` pixels wide along the inside of `rect`, in the light and dark colours of
// `colours`; `rect` comes out as what lies inside it.
void draw_bevel(QPainter &painter, QRect &rect, Panel::Bevel bevel, int width, const QPalette &colours);
