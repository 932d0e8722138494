#pragma once

#include <QColor>
#include <QPalette>

// A colour as the program keeps and stores it: a signed 32-bit value. A value of 0 or more is an
// RGB colour, 0x00BBGGRR (pure red is 255, white 16777215). A negative value, 0xFF000000 plus an
// index of the Windows system colour table, names a colour of the desktop's scheme (button face
// is -16777201); it is resolved only when it is shown, so it follows the scheme in use.
class ColorValue
{
public:
    static const ColorValue ButtonFace;
    static const ColorValue Window;
    static const ColorValue WindowText;

    constexpr ColorValue() = default;
    constexpr explicit ColorValue(qint32 value) : m_value(value) {}

    static constexpr ColorValue fromRgb(int red, int green, int blue)
    {
        return ColorValue((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
    }
    static constexpr ColorValue fromSystemIndex(int index)
    {
        return ColorValue(qint32(SystemFlag | quint32(index & 0xFF)));
    }
    // The alpha channel is dropped.
    static ColorValue fromQColor(const QColor &color);

    constexpr qint32 value() const { return m_value; }
    constexpr bool isSystemColor() const { return m_value < 0; }
    constexpr int systemIndex() const { return m_value & 0xFF; }

    // A system colour is taken from `palette`; an index the system table does not define gives
    // black.
    QColor toQColor(const QPalette &palette) const;

    friend constexpr bool operator==(ColorValue a, ColorValue b) { return a.m_value == b.m_value; }
    friend constexpr bool operator!=(ColorValue a, ColorValue b) { return a.m_value != b.m_value; }

private:
    static constexpr quint32 SystemFlag = 0xFF000000u;

    qint32 m_value = 0;
};

inline constexpr ColorValue ColorValue::ButtonFace = ColorValue::fromSystemIndex(15);
inline constexpr ColorValue ColorValue::Window = ColorValue::fromSystemIndex(5);
inline constexpr ColorValue ColorValue::WindowText = ColorValue::fromSystemIndex(8);

// The contrast of two colours as the Web's accessibility guidelines measure it, from their
// relative luminance: 1 for a colour on itself, 21 for black on white.
double contrast_ratio(const QColor &a, const QColor &b);

// Black or white, whichever stands out more from `background`: on any colour one of them has a
// contrast of at least 4.5:1.
QColor ink_for(const QColor &background);
