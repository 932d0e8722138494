// The conversions of numbers and colours that the files' readers share: any bytes as a text in
// Windows-1252, read by the leading, strict, whole and decimal readings, turned into sizes on
// the wall, and as a stored colour value.

#include "toolkit/formats/conversions.h"
#include "artwork/description.h"
#include "fuzz_support.h"
#include "toolkit/controls/shape.h"
#include "toolkit/formats/color_value.h"
#include "toolkit/formats/text_list.h"
#include "toolkit/platform/errors.h"
#include "wall/wall_state.h"

#include <QGuiApplication>
#include <QPalette>
#include <QtEndian>

#include <limits>

namespace {

std::optional<qint32> strict_or_none(const QString &text)
{
    try {
        return str_to_int(text);
    } catch (const AppError &) {
        return std::nullopt;
    }
}

// The leading reading against Qt's own reading of the same characters.
void check_leading_integer(const QString &text)
{
    const LeadingInteger number = read_leading_integer(text);
    qsizetype start = 0;
    while (start < text.size() && text[start] == u' ')
        ++start;
    FUZZ_CHECK(number.end >= start && number.end <= text.size());
    FUZZ_CHECK(number.end == text.size() || text[number.end] < u'0' || text[number.end] > u'9');
    const QString scanned = text.mid(start, number.end - start);
    if (!number.has_digits) {
        FUZZ_CHECK(number.value == 0 && !number.overflow);
        return;
    }
    bool fits_64_bits = false;
    const qlonglong wide = scanned.toLongLong(&fits_64_bits);
    if (!fits_64_bits) {
        FUZZ_CHECK(number.overflow);
        return;
    }
    const bool fits =
        wide >= std::numeric_limits<qint32>::min() && wide <= std::numeric_limits<qint32>::max();
    FUZZ_CHECK(number.overflow == !fits);
    FUZZ_CHECK(number.value == qint32(std::clamp<qlonglong>(wide, std::numeric_limits<qint32>::min(),
                                                            std::numeric_limits<qint32>::max())));

    const std::optional<qint32> strict = strict_or_none(text);
    FUZZ_CHECK(strict.has_value() == (fits && number.end == text.size()));
    if (strict)
        FUZZ_CHECK(*strict == number.value);
}

// The two real-size rules give the same pixels for whole centimetres.
void check_sizes(const QString &text, quint16 pixels_metre)
{
    const long double decimal = lecture_decimale(text);
    const qint32 whole = lecture_entiere(text);
    if (const std::optional<qint32> strict = strict_or_none(text)) {
        FUZZ_CHECK(decimal == *strict && whole == *strict);
        FUZZ_CHECK(pixels_reels(pixels_metre, decimal) == pixels_reels_entiers(pixels_metre, whole));
    } else {
        pixels_reels(pixels_metre, decimal);
        pixels_reels_entiers(pixels_metre, whole);
    }
}

// An RGB value comes back from its colour, a system colour always gives one.
void check_color(qint32 value)
{
    const ColorValue color(value);
    const QColor shown = color.toQColor(QGuiApplication::palette());
    FUZZ_CHECK(shown.isValid());
    if (!color.isSystemColor())
        FUZZ_CHECK(ColorValue::fromQColor(shown) == ColorValue(value & 0xFFFFFF));
}

void check_brush_style(const QString &name)
{
    if (const std::optional<BrushStyle> style = brush_style_from_name(name))
        FUZZ_CHECK(brush_style_name(*style).compare(name, Qt::CaseInsensitive) == 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 4)
        return 0;
    // The first four bytes are a colour value and a ruler width; the rest is the text.
    const qint32 value = qFromLittleEndian<qint32>(data);
    const QString text = decode_windows1252(input_bytes(data + 4, size - 4));
    check_color(value);
    check_leading_integer(text);
    check_sizes(text, quint16(value));
    check_brush_style(text);
    decalage_centre(value, lecture_entiere(text));
    try {
        numero_image(QStringLiteral("jvimage") + text);
    } catch (const AppError &) {
    }
    return 0;
}
