#pragma once

#include <QLine>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>

// The arithmetic of the zoom control's capture, in whole pixels: which
// rectangle of the screen is copied for a cursor position, and where the
// cross stands over the stretched copy. Integer division truncates toward
// zero, as C++'s does.

struct ZoomFrame
{
    // On the screen, in the primary display's coordinates: 2·hw × 2·hh
    // pixels centred on the cursor, or held against the display's edges.
    QRect source;
    // How far the cross stands from the middle of the control, in control
    // pixels; not zero only when the source is held against an edge.
    QPoint cross_offset;
};

// The frame for the cursor at `cursor` over a control of `control` pixels
// on a primary display of `display` pixels, the captured rectangle being
// `zoom_level` percent of the control's size.
ZoomFrame zoom_frame(QPoint cursor, QSize control, QSize display, int zoom_level);

// The two bars of the cross of nominal length `size`: vertical first, then
// horizontal, each from its start point to its end point.
std::array<QLine, 2> crosshair_lines(QSize control, QPoint cross_offset, int size);

// The pixels a one-pixel pen paints along a horizontal or vertical line:
// every pixel from its start up to, but not including, its end point.
QRect line_pixels(const QLine &line);
