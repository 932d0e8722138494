/*
 * Draws a rectangle filled with a chosen brush, whose width the user changes from the keyboard and
 * which can be clicked with the mouse or an activation key. Keys go through step_width to
 * set_width, and every change of width ends in tell_width, which informs screen readers and emits
 * width_changed once for each new width. The brush styles' names and Qt equivalents come from one
 * table.
 */
#include "toolkit/controls/shape.h"

#include "toolkit/controls/focus.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

struct StyleEntry
{
    BrushStyle style;
    const char *name;
    Qt::BrushStyle qt_style;
};

// The system's forward diagonal runs down from left to right, its backward diagonal up, as
// Qt's do.
constexpr StyleEntry style_table[] = {
    {BrushStyle::bsSolid, "bsSolid", Qt::SolidPattern},
    {BrushStyle::bsClear, "bsClear", Qt::NoBrush},
    {BrushStyle::bsHorizontal, "bsHorizontal", Qt::HorPattern},
    {BrushStyle::bsVertical, "bsVertical", Qt::VerPattern},
    {BrushStyle::bsFDiagonal, "bsFDiagonal", Qt::FDiagPattern},
    {BrushStyle::bsBDiagonal, "bsBDiagonal", Qt::BDiagPattern},
    {BrushStyle::bsCross, "bsCross", Qt::CrossPattern},
    {BrushStyle::bsDiagCross, "bsDiagCross", Qt::DiagCrossPattern},
};

const StyleEntry &style_entry(BrushStyle style)
{
    // The enumerator's value is the index, so the table's rows must stay in the enum's order.
    return style_table[static_cast<int>(style)];
}

} // namespace

QString brush_style_name(BrushStyle style)
{
    return QLatin1String(style_entry(style).name);
}

std::optional<BrushStyle> brush_style_from_name(const QString &name)
{
    for (const StyleEntry &entry : style_table) {
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.style;
    }
    return std::nullopt;
}

Qt::BrushStyle qt_brush_style(BrushStyle style)
{
    return style_entry(style).qt_style;
}

Shape::Shape(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void Shape::set_brush(const ShapeBrush &brush)
{
    m_brush = brush;
    update();
}

void Shape::set_width(int width)
{
    // The old width must be noted before resizing: resizeEvent would otherwise take the new one as
    // its starting point and tell nothing.
    if (!m_told_width)
        m_told_width = this->width();
    resize(width, height());
    // A hidden widget gets its resize event only when shown, so the change is told here; if
    // resizeEvent has already told it, this does nothing.
    tell_width();
}

void Shape::tell_width()
{
    if (width() == m_told_width)
        return;
    // Recorded before the signal, so that a handler that sets the width again compares with the
    // new value.
    m_told_width = width();
    QAccessibleValueChangeEvent change(this, width());
    QAccessible::updateAccessibility(&change);
    emit width_changed(width());
}

void Shape::step_width(int pixels)
{
    // The sum is made in 64 bits, so that a large step is clamped instead of overflowing int.
    set_width(int(std::clamp(qint64(width()) + pixels, qint64(minimum_width), qint64(maximum_width))));
}

bool Shape::reacts_to_clicks() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&Shape::clicked));
}

void Shape::click()
{
    emit clicked();
}

namespace {

// How many pixels a key adds to the width; 0 for the keys that do not change it.
int width_step(const QKeyEvent &event)
{
    const int unit = event.modifiers().testFlag(Qt::ShiftModifier) ? 10 : 1;
    switch (event.key()) {
    case Qt::Key_Right:
    case Qt::Key_Up:
        return unit;
    case Qt::Key_Left:
    case Qt::Key_Down:
        return -unit;
    case Qt::Key_PageUp:
        return 10;
    case Qt::Key_PageDown:
        return -10;
    default:
        return 0;
    }
}

} // namespace

// With Ctrl held the arrows are left to the frame around the ruler, if any.
void Shape::keyPressEvent(QKeyEvent *event)
{
    const int step = event->modifiers().testFlag(Qt::ControlModifier) ? 0 : width_step(*event);
    if (step != 0)
        step_width(step);
    else if (is_activation_key(*event) && reacts_to_clicks())
        click();
    else
        QWidget::keyPressEvent(event);
}

void Shape::resizeEvent(QResizeEvent *)
{
    // The first size the widget receives is a starting point, not a change to tell.
    if (!m_told_width)
        m_told_width = width();
    tell_width();
}

void Shape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(
        QBrush(m_brush.color.toQColor(QGuiApplication::palette()), qt_brush_style(m_brush.style)));
    // The outline strokes one pixel past the rectangle's right and bottom: at width 100, a
    // rectangle of 99 covers columns 0 to 99.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void Shape::mousePressEvent(QMouseEvent *event)
{
    // Pressing another button while the left is held clears this, which cancels the click.
    m_pressed_left = event->button() == Qt::LeftButton;
}

void Shape::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click =
        m_pressed_left && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed_left = false;
    if (click)
        emit clicked();
}
