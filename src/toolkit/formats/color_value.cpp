#include "toolkit/formats/color_value.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

struct PaletteEntry
{
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The Qt role that plays the part of each entry of the Windows system colour table. Qt's own
// Windows theme fills its palette the other way round (Button and Window from the button face,
// Base from the window colour, Text from the window text), so both sides show the same colour.
std::optional<PaletteEntry> palette_entry(int system_index)
{
    constexpr auto active = QPalette::Active;
    constexpr auto inactive = QPalette::Inactive;
    switch (system_index) {
    case 0: // scroll bar
        return PaletteEntry{active, QPalette::Midlight};
    case 1: // desktop
        return PaletteEntry{active, QPalette::Dark};
    case 2:  // active caption
    case 13: // highlight
    case 27: // gradient of the active caption
    case 29: // menu highlight
        return PaletteEntry{active, QPalette::Highlight};
    case 3:  // inactive caption
    case 28: // gradient of the inactive caption
        return PaletteEntry{inactive, QPalette::Highlight};
    case 4:  // menu
    case 30: // menu bar
        return PaletteEntry{active, QPalette::Window};
    case 5: // window
        return PaletteEntry{active, QPalette::Base};
    case 6:  // window frame
    case 21: // 3D dark shadow
        return PaletteEntry{active, QPalette::Shadow};
    case 7: // menu text
        return PaletteEntry{active, QPalette::WindowText};
    case 8: // window text
        return PaletteEntry{active, QPalette::Text};
    case 9:  // caption text
    case 14: // highlighted text
        return PaletteEntry{active, QPalette::HighlightedText};
    case 10: // active border
    case 11: // inactive border
    case 15: // button face
        return PaletteEntry{active, QPalette::Button};
    case 12: // application workspace
        return PaletteEntry{active, QPalette::Mid};
    case 16: // button shadow
        return PaletteEntry{active, QPalette::Dark};
    case 17: // grey text
        return PaletteEntry{QPalette::Disabled, QPalette::Text};
    case 18: // button text
        return PaletteEntry{active, QPalette::ButtonText};
    case 19: // inactive caption text
        return PaletteEntry{inactive, QPalette::HighlightedText};
    case 20: // button highlight
        return PaletteEntry{active, QPalette::Light};
    case 22: // 3D light
        return PaletteEntry{active, QPalette::Midlight};
    case 23: // tooltip text
        return PaletteEntry{active, QPalette::ToolTipText};
    case 24: // tooltip background
        return PaletteEntry{active, QPalette::ToolTipBase};
    case 26: // hot-tracked item
        return PaletteEntry{active, QPalette::Link};
    default:
        return std::nullopt;
    }
}

} // namespace

ColorValue ColorValue::fromQColor(const QColor &color)
{
    return fromRgb(color.red(), color.green(), color.blue());
}

QColor ColorValue::toQColor(const QPalette &palette) const
{
    if (!isSystemColor())
        return QColor(m_value & 0xFF, (m_value >> 8) & 0xFF, (m_value >> 16) & 0xFF);
    const std::optional<PaletteEntry> entry = palette_entry(systemIndex());
    if (!entry)
        return QColor(Qt::black);
    return palette.color(entry->group, entry->role);
}

namespace {

// The light a colour gives off, from 0 for black to 1 for white, its sRGB channels taken back to
// linear light and weighed as the eye sees them.
double relative_luminance(const QColor &colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

} // namespace

double contrast_ratio(const QColor &a, const QColor &b)
{
    const double first = relative_luminance(a), second = relative_luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

QColor ink_for(const QColor &background)
{
    const QColor black(Qt::black), white(Qt::white);
    return contrast_ratio(background, black) >= contrast_ratio(background, white) ? black : white;
}
