/*
 * Draws a brush-filled rectangle with a black outline and reports clicks and width changes by
 * signal. One table ties each brush style to its text name and Qt pattern, and serves the lookups
 * in both directions and the painting. Width changes from set_width and from resize events meet in
 * tell_width, which compares them with the last width told, so one change is announced once.
 */
#include "toolkit/shape.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>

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

// The enum value is the row number, so the rows of style_table must stand in the order of
// BrushStyle and start at its zero value.
const StyleEntry &style_entry(BrushStyle style)
{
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
        // Case is ignored, so "BSCLEAR" finds bsClear; an unknown name ends in nullopt rather than
        // a default style.
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.style;
    }
    return std::nullopt;
}

Qt::BrushStyle qt_brush_style(BrushStyle style)
{
    return style_entry(style).qt_style;
}

Shape::Shape(QWidget *parent) : QWidget(parent) {}

void Shape::set_brush(const ShapeBrush &brush)
{
    m_brush = brush;
    update();
}

void Shape::set_width(int width)
{
    // The width before the resize is recorded first; otherwise the first resize event would take
    // the new width as its starting point and nothing would be announced.
    if (!m_told_width)
        m_told_width = this->width();
    resize(width, height());
    // A hidden widget gets its resize event only when shown, so the change is told here. When the
    // event has already run inside resize(), the widths match and this call does nothing.
    tell_width();
}

void Shape::tell_width()
{
    if (width() == m_told_width)
        return;
    // Stored before the signal goes out, so a slot that resizes the shape again is compared with
    // the width just told.
    m_told_width = width();
    emit width_changed(width());
}

void Shape::resizeEvent(QResizeEvent *)
{
    // The first size a shape receives is a starting point, not a change: it is recorded and no
    // signal follows.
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
    // The outline extends one pixel past the rectangle's right and bottom, so a 200 by 10 shape
    // draws a 199 by 9 rectangle to keep it visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void Shape::mousePressEvent(QMouseEvent *event)
{
    m_pressed_left = event->button() == Qt::LeftButton;
}

void Shape::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that was pressed even when the pointer has left it, hence
    // the test of the position: dragging off the shape cancels the click.
    const bool click =
        m_pressed_left && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed_left = false;
    if (click)
        emit clicked();
}
