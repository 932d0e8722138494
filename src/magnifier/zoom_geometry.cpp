#include "magnifier/zoom_geometry.h"

#include <algorithm>

namespace {

struct AxisFrame
{
    int centre;
    int cross_offset;
};

// One axis of the frame. At either edge the cross goes one source pixel
// further out than the cursor's own distance from the held centre.
AxisFrame clamp_axis(int position, int half, int display, int zoom_level)
{
    // A zoom level of 0 would divide by zero; it captures nothing anyway.
    if (zoom_level == 0)
        return {position, 0};
    if (position < half)
        return {half, (position - half - 1) * 100 / zoom_level};
    if (display < position + half)
        return {display - half, (half - (display - position) + 1) * 100 / zoom_level};
    return {position, 0};
}

// Halved first, then scaled: a width of 301 at 200 % gives 300, not 301.
int half_extent(int control_extent, int zoom_level)
{
    return control_extent / 2 * zoom_level / 100;
}

} // namespace

ZoomFrame zoom_frame(QPoint cursor, QSize control, QSize display, int zoom_level)
{
    const int hw = half_extent(control.width(), zoom_level);
    const int hh = half_extent(control.height(), zoom_level);
    const AxisFrame x = clamp_axis(cursor.x(), hw, display.width(), zoom_level);
    const AxisFrame y = clamp_axis(cursor.y(), hh, display.height(), zoom_level);
    return {QRect(x.centre - hw, y.centre - hh, 2 * hw, 2 * hh), QPoint(x.cross_offset, y.cross_offset)};
}

std::array<QLine, 2> crosshair_lines(QSize control, QPoint cross_offset, int size)
{
    const int cx = control.width() / 2 + cross_offset.x();
    const int cy = control.height() / 2 + cross_offset.y();
    const int s = size / 2;
    return {QLine(cx, cy - s, cx, cy + s), QLine(cx - s, cy, cx + s, cy)};
}

QRect line_pixels(const QLine &line)
{
    const auto sign = [](int delta) {
        return delta > 0 ? 1 : delta < 0 ? -1 : 0;
    };
    const QPoint step(sign(line.dx()), sign(line.dy()));
    if (step.isNull())
        return {};
    // The end point is left out: the last pixel painted is one step short of it.
    const QPoint first = line.p1(), last = line.p2() - step;
    return QRect(QPoint(std::min(first.x(), last.x()), std::min(first.y(), last.y())),
                 QPoint(std::max(first.x(), last.x()), std::max(first.y(), last.y())));
}
