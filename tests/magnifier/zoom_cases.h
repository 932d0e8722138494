#pragma once

// The captures worked out by hand for a 1024 × 768 display, shared by the
// arithmetic's test and the control's.

#include <QPoint>
#include <QRect>
#include <QSize>

struct ZoomCase
{
    const char *name;
    QSize control;
    int zoom_level;
    QPoint cursor;
    QRect source;
    QPoint cross_offset;
    // Where the bars of the cross meet, in control pixels.
    QPoint cross_centre;
};

const ZoomCase zoom_cases[] = {
    {"centre", {400, 300}, 50, {500, 400}, QRect(400, 325, 200, 150), {0, 0}, {200, 150}},
    {"left edge", {400, 300}, 50, {10, 400}, QRect(0, 325, 200, 150), {-182, 0}, {18, 150}},
    {"right edge", {400, 300}, 50, {1000, 400}, QRect(824, 325, 200, 150), {154, 0}, {354, 150}},
    {"bottom-right corner", {400, 300}, 50, {1023, 767}, QRect(824, 618, 200, 150), {200, 150}, {400, 300}},
    // -6100 / 30 and -4600 / 30 truncated toward zero.
    {"30 at the origin", {400, 300}, 30, {0, 0}, QRect(0, 0, 120, 90), {-203, -153}, {-3, -3}},
    // Halved before it is scaled: 150 × 200 / 100, not 301 × 200 / 200.
    {"301 x 201 at 200", {301, 201}, 200, {512, 384}, QRect(212, 184, 600, 400), {0, 0}, {150, 100}},
};
