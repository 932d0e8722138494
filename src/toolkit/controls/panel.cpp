/*
 * Draws a filled, bevelled rectangle and turns mouse and key input into signals and moves. Qt
 * paints the fill from the palette's Window role, which apply_color sets; paintEvent adds only the
 * border and bevels. A press records the button and the drag's origin, moves are computed from
 * that origin, and the release decides on the click and ends the drag.
 */
#include "toolkit/controls/panel.h"

#include "toolkit/controls/focus.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

Panel::Panel(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    apply_color();
}

void Panel::set_color(ColorValue color)
{
    m_color = color;
    apply_color();
}

void Panel::set_bevels(Bevel inner, Bevel outer, int width)
{
    m_inner = inner;
    m_outer = outer;
    m_bevel_width = width;
    update();
}

void Panel::set_border_color(const QColor &color)
{
    m_border_color = color;
    update();
}

void Panel::apply_color()
{
    QPalette colors = palette();
    // Resolved against the application's palette: the panel's own Window role holds the colour set
    // before.
    colors.setColor(QPalette::Window, m_color.toQColor(QGuiApplication::palette()));
    setPalette(colors);
    emit color_changed();
}

void Panel::changeEvent(QEvent *event)
{
    // A fixed colour resolves to the same value under any scheme.
    if (event->type() == QEvent::ApplicationPaletteChange && m_color.isSystemColor())
        apply_color();
    QWidget::changeEvent(event);
}

void draw_bevel(QPainter &painter, QRect &rect, Panel::Bevel bevel, int width, const QPalette &colours)
{
    if (bevel == Panel::Bevel::None)
        return;
    const QColor light = colours.color(QPalette::Light);
    const QColor shadow = colours.color(QPalette::Dark);
    const QColor top_left = bevel == Panel::Bevel::Raised ? light : shadow;
    const QColor bottom_right = bevel == Panel::Bevel::Raised ? shadow : light;
    // Each pass draws a one-pixel ring and shrinks rect by it: 10 by 10 with width 2 leaves 6 by
    // 6. It stops early when a side is down to one pixel.
    for (int i = 0; i < width && rect.width() > 1 && rect.height() > 1; ++i) {
        painter.setPen(top_left);
        painter.drawLine(rect.topLeft(), rect.topRight());
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
        // Drawn second, so this colour takes the two corners shared with the other lines.
        painter.setPen(bottom_right);
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        painter.drawLine(rect.topRight(), rect.bottomRight());
        rect.adjust(1, 1, -1, -1);
    }
}

void Panel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRect rect = this->rect();
    if (m_border_color.isValid()) {
        painter.setPen(m_border_color);
        // A one-pixel outline covers one pixel more than the size given, so 100 by 50 is passed as
        // 99 by 49.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        rect.adjust(1, 1, -1, -1);
    }
    // Outer first: it shrinks rect, so the inner bevel lands inside it.
    draw_bevel(painter, rect, m_outer, m_bevel_width, palette());
    draw_bevel(painter, rect, m_inner, m_bevel_width, palette());
}

bool Panel::reacts_to_clicks() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&Panel::clicked));
}

void Panel::click()
{
    emit clicked();
}

void Panel::keyPressEvent(QKeyEvent *event)
{
    if (is_activation_key(*event) && reacts_to_clicks())
        click();
    else
        QWidget::keyPressEvent(event);
}

void Panel::mousePressEvent(QMouseEvent *event)
{
    m_pressed_left = event->button() == Qt::LeftButton;
    // Without a parent no drag starts, which lets mouseMoveEvent use parentWidget() unchecked.
    if (m_draggable && parentWidget()) {
        m_dragging = true;
        m_drag_start_position = pos();
        m_drag_start_cursor = mapToParent(event->position().toPoint());
    }
    emit pressed(event->button(), event->position().toPoint());
}

void Panel::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    // The cursor is held within the parent, as the window system holds it
    // while a child window is moved.
    const QRect area = parentWidget()->rect();
    const QPoint cursor = mapToParent(event->position().toPoint());
    // Only the cursor is held, so the panel itself may reach past the parent's edge.
    const QPoint held(std::clamp(cursor.x(), area.left(), area.right()),
                      std::clamp(cursor.y(), area.top(), area.bottom()));
    // From the origin, not the last move: panel at x 50, cursor from 60 to 100, gives 90.
    move(m_drag_start_position + held - m_drag_start_cursor);
}

void Panel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click =
        m_pressed_left && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed_left = false;
    // The buttons still down exclude the one released, so a drag goes on until the last is up.
    if (event->buttons() == Qt::NoButton)
        m_dragging = false;
    if (click)
        emit clicked();
}
