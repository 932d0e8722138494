/*
 * Reads whole numbers from text in one pass that never fails but reports what it found; the strict
 * reading turns that report into a value or an error.
 */
#include "toolkit/formats/conversions.h"

#include "toolkit/platform/system_messages.h"

#include <algorithm>
#include <limits>

LeadingInteger read_leading_integer(QStringView text)
{
    LeadingInteger result;
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    // One past the largest magnitude, so that the smallest negative number still fits.
    constexpr qint64 magnitude_limit = qint64(std::numeric_limits<qint32>::max()) + 1;
    qint64 magnitude = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        result.has_digits = true;
        // Past the limit, digits are still skipped so that the end is right, but no longer added,
        // which keeps the 64-bit value from overflowing. "2147483648" overflows, while
        // "-2147483648" fits.
        if (magnitude <= magnitude_limit)
            magnitude = magnitude * 10 + (text[i].unicode() - u'0');
    }
    result.end = i;

    constexpr qint64 smallest = std::numeric_limits<qint32>::min();
    constexpr qint64 largest = std::numeric_limits<qint32>::max();
    const qint64 value = negative ? -magnitude : magnitude;
    result.overflow = value < smallest || value > largest;
    result.value = qint32(std::clamp(value, smallest, largest));
    return result;
}

qint32 str_to_int(const QString &text)
{
    const LeadingInteger number = read_leading_integer(text);
    // An end short of the text's size means something follows the digits: "12 " is refused for its
    // trailing space.
    if (!number.has_digits || number.overflow || number.end != text.size())
        throw convert_error(text);
    return number.value;
}
