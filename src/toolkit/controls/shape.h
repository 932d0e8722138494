#pragma once

#include "toolkit/formats/color_value.h"

#include <QWidget>
#include <optional>

// The fill styles of a shape, under the names the settings file stores them by.
enum class BrushStyle
{
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};

// "bsSolid", "bsClear", ...
QString brush_style_name(BrushStyle style);
// The style of that name whatever its letter case; none for any other text.
std::optional<BrushStyle> brush_style_from_name(const QString &name);
// Hatches are drawn in the brush colour and let the background show between their lines.
Qt::BrushStyle qt_brush_style(BrushStyle style);

struct ShapeBrush
{
    ColorValue color;
    BrushStyle style;

    friend bool operator==(const ShapeBrush &a, const ShapeBrush &b)
    {
        return a.color == b.color && a.style == b.style;
    }
};

// A rectangle filled with its brush and outlined with a 1-pixel black pen: the ruler of the
// calibration, whose width in pixels is the program's pixels per metre.
//
// `width_changed` tells every change of its width, and only those: a resize that keeps the width
// says nothing, nor does the first showing at the size it was made with. As Qt holds back the
// resize events of a hidden widget, a width set while the ruler is out of sight (its tab is not
// the current one) goes through `set_width`, which tells it at once. The width it has when it is
// first shown, or when `set_width` is first called, is the width it was made with.
//
// It is worked from the keyboard as a value: the arrow keys make it one pixel wider (Right, Up)
// or narrower (Left, Down), ten with Shift or Page Up and Page Down; Space clicks it.
class Shape : public QWidget
{
    Q_OBJECT

public:
    explicit Shape(QWidget *parent = nullptr);

    ShapeBrush brush() const { return m_brush; }
    void set_brush(const ShapeBrush &brush);

    void set_width(int width);

    // The widths the keyboard and a screen reader give it: the pixels per metre it stands for are
    // kept in 16 bits.
    static constexpr int minimum_width = 1;
    static constexpr int maximum_width = 65535;
    // Makes it `pixels` wider (narrower when negative), held within those widths.
    void step_width(int pixels);

    // True when something is connected to `clicked`.
    bool reacts_to_clicks() const;
    // What a left click does, for the keyboard and screen readers.
    void click();

signals:
    void width_changed(int width);
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void tell_width();

    ShapeBrush m_brush{ColorValue::fromRgb(255, 0, 0), BrushStyle::bsSolid};
    std::optional<int> m_told_width;
    bool m_pressed_left = false;
};
