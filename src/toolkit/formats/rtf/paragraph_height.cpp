/*
 * Estimates how tall a paragraph can get and how much of its start fits a given height. One pass
 * over the runs sums up widths, breaks, pictures and the largest font size; height_of turns these
 * into lines and pixels, and characters_within searches for the longest start whose height fits.
 * The line width comes from narrowest_line, and having none selects the estimate of one line per
 * character.
 */
#include "toolkit/formats/rtf/paragraph_height.h"

#include "toolkit/formats/rtf/limits.h"
#include "toolkit/formats/rtf/rtf_reader.h"

#include <QTextImageFormat>

#include <algorithm>
#include <cmath>

namespace rtf {

namespace {

// A 12 point font has an em of 12 * 96 / 72 = 16 pixels.
constexpr qreal pixels_per_point = 96.0 / 72.0;
constexpr qreal line_height_per_em = 1.5;
constexpr qreal largest_letters_a_line = 4;

qreal em_of(const QTextCharFormat &format)
{
    return format.fontPointSize() * pixels_per_point;
}

// What the start of a paragraph holds.
struct Extent
{
    qreal largest_em = 0;
    qreal advance = 0; // the width of its characters on one line
    qsizetype text_characters = 0;
    qsizetype line_breaks = 0;
    qreal pictures = 0; // their heights, one above the other
};

// A tab may take the rest of a line: it counts as a whole line wide.
Extent extent_of(const Paragraph &paragraph, qsizetype characters, qreal tab_width)
{
    // The size of the paragraph's mark counts from the start, so that an empty paragraph still has
    // a line's height.
    Extent extent{em_of(paragraph.mark_format)};
    qsizetype left = characters;
    for (const Run &run : paragraph.runs) {
        if (left == 0)
            break;
        if (run.format.isImageFormat()) {
            const QTextImageFormat picture = run.format.toImageFormat();
            extent.advance += picture.width();
            extent.pictures += picture.height();
            --left;
            continue;
        }
        const QStringView text = QStringView(run.text).first(std::min(left, run.text.size()));
        left -= text.size();
        const qsizetype tabs = text.count(u'\t');
        const qsizetype line_breaks = text.count(QChar(QChar::LineSeparator));
        const qreal em = em_of(run.format);
        extent.largest_em = std::max(extent.largest_em, em);
        // With an em of 16 and a tab width of 400, three letters and a tab advance 3 * 16 + 400 =
        // 448 pixels.
        extent.advance += qreal(text.size() - tabs - line_breaks) * em + qreal(tabs) * tab_width;
        extent.text_characters += text.size();
        extent.line_breaks += line_breaks;
    }
    return extent;
}

qreal line_height(const QTextBlockFormat &format, qreal em)
{
    const qreal single = line_height_per_em * em;
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        // The height is a percentage here, negative when the line spacing it was computed from is.
        return single * std::abs(format.lineHeight()) / 100;
    case QTextBlockFormat::MinimumHeight:
        return std::max(single, format.lineHeight());
    case QTextBlockFormat::FixedHeight:
        return format.lineHeight();
    default:
        return single;
    }
}

bool holds_largest_letters(std::optional<qreal> line, qreal largest_em)
{
    return line && *line >= largest_letters_a_line * largest_em;
}

} // namespace

std::optional<qreal> narrowest_line(int level, const QTextBlockFormat &format)
{
    if (level > 0)
        return std::nullopt;
    // Negative margins and indents count as 0: a hanging indent does not make the line wider.
    return narrowest_rtf_text_width - std::max(0.0, format.leftMargin()) -
           std::max(0.0, format.rightMargin()) - std::max(0.0, format.textIndent());
}

bool letters_fit(const Paragraph &paragraph, std::optional<qreal> line)
{
    qreal largest_em = em_of(paragraph.mark_format);
    for (const Run &run : paragraph.runs) {
        if (!run.format.isImageFormat())
            largest_em = std::max(largest_em, em_of(run.format));
    }
    return holds_largest_letters(line, largest_em);
}

qreal height_of(const Paragraph &paragraph, std::optional<qreal> line, qsizetype characters)
{
    const Extent extent = extent_of(paragraph, characters, line.value_or(0));
    // Lines at least half full explain the factor 2: an advance of 1000 on a line of 400 gives
    // floor(2000 / 400) + 1 = 6 lines, plus one for each line break. In the other case, 10
    // characters of which 2 are line breaks give 8 + 2 = 10 lines, and an empty paragraph gives 1.
    const qreal lines =
        holds_largest_letters(line, extent.largest_em)
            ? std::floor(2 * extent.advance / *line) + qreal(extent.line_breaks) + 1
            : qreal(std::max<qsizetype>(1, extent.text_characters - extent.line_breaks) + extent.line_breaks);
    return paragraph.format.topMargin() + paragraph.format.bottomMargin() +
           lines * line_height(paragraph.format, extent.largest_em) + extent.pictures;
}

qsizetype characters_within(const Paragraph &paragraph, std::optional<qreal> line, qreal height)
{
    qsizetype fits = 0;
    // One past the last count, so that the search keeps its invariant: `fits` characters fit,
    // `too_many` do not.
    qsizetype too_many = characters_of(paragraph.runs) + 1;
    if (height_of(paragraph, line, too_many - 1) <= height)
        return too_many - 1;
    if (height_of(paragraph, line, 0) > height)
        return -1;
    // The height only grows with the characters.
    while (too_many - fits > 1) {
        // The conditional picks which bound to move. `middle` lies strictly between the two, so
        // the range shrinks at each step.
        const qsizetype middle = fits + (too_many - fits) / 2;
        (height_of(paragraph, line, middle) <= height ? fits : too_many) = middle;
    }
    return fits;
}

void keep_characters(QList<Run> &runs, qsizetype characters)
{
    qsizetype left = characters;
    qsizetype kept_runs = 0;
    for (Run &run : runs) {
        if (left == 0)
            break;
        ++kept_runs;
        if (run.format.isImageFormat()) {
            --left;
            continue;
        }
        if (run.text.size() > left) {
            // Cutting after a high surrogate would leave half a character, so that half goes too
            // and one unit less is kept.
            const bool halves_apart = run.text[left - 1].isHighSurrogate();
            run.text.truncate(halves_apart ? left - 1 : left);
            break;
        }
        left -= run.text.size();
    }
    // Drops the runs after the cut; with 0 characters, none is left.
    runs.resize(kept_runs);
}

qreal default_line_height()
{
    // 24 half-points are 12 points or 16 pixels, which makes a line of 24 pixels.
    return line_height_per_em * default_half_points / 2 * pixels_per_point;
}

} // namespace rtf
