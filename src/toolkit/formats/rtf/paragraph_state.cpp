/*
 * Records paragraph words in a ParagraphState and turns that state into a table level and a block
 * format. Lengths are kept in twips and become pixels only in block_format, which also works out
 * the line spacing and the tab stops from several fields together. Order matters for some words: a
 * tab type holds for the next \tx, and \pard resets everything set before it. The tab interval
 * passed to block_format must be positive, as default_tab_of makes it for a parameter given.
 */
#include "toolkit/formats/rtf/paragraph_state.h"

#include "toolkit/formats/rtf/limits.h"
#include "toolkit/formats/rtf/words.h"

namespace rtf {

namespace {

QTextBlockFormat::LineHeightTypes line_height_type(const ParagraphState &paragraph)
{
    // A spacing of 0 means single lines, whatever the multiple flag says.
    if (paragraph.line_spacing == 0)
        return QTextBlockFormat::SingleHeight;
    if (paragraph.line_spacing_multiple)
        return QTextBlockFormat::ProportionalHeight;
    return paragraph.line_spacing > 0 ? QTextBlockFormat::MinimumHeight : QTextBlockFormat::FixedHeight;
}

// \slN with \slmult1 is N/240 lines; otherwise N twips, at least (N > 0) or exactly (N < 0).
void apply_line_spacing(const ParagraphState &paragraph, QTextBlockFormat &format)
{
    const auto type = line_height_type(paragraph);
    if (type == QTextBlockFormat::SingleHeight)
        return;
    // 360 as a multiple gives 150 percent; -240 without it gives exactly 16 pixels.
    const qreal height = type == QTextBlockFormat::ProportionalHeight
                             ? paragraph.line_spacing * 100.0 / 240.0
                             : pixels_of_twips(std::abs(paragraph.line_spacing));
    format.setLineHeight(height, type);
}

// RTF measures tab stops from the left edge of the text, the layout from where the first line
// starts. A hanging indent with no stop of its own before the left indent tabs to that indent,
// which is how list labels line up with their text. Past the last of these stops come the
// document's default stops, so that a label wider than its hanging indent takes its text to the
// next default stop, as word processors do, instead of to Qt's own stops.
QList<QTextOption::Tab> tab_positions(const ParagraphState &paragraph, int default_tab)
{
    // With a left indent of 720 and a first line indent of -360, the line starts at 360, and a
    // stop at 1080 lands at (1080 - 360) / 15 = 48 pixels.
    const int line_start = paragraph.left_indent + paragraph.first_line_indent;
    QList<QTextOption::Tab> tabs;
    const auto add = [&](int position, QTextOption::TabType type) {
        const QChar delimiter = type == QTextOption::DelimiterTab ? QChar(u'.') : QChar();
        tabs.append(QTextOption::Tab(pixels_of_twips(position - line_start), type, delimiter));
    };
    int last_stop = line_start;
    bool stop_within_hanging_indent = false;
    for (const TabStop &stop : paragraph.tab_stops) {
        // A stop at or before the start of the line would get a position of 0 or less.
        if (stop.position <= line_start)
            continue;
        stop_within_hanging_indent |= stop.position <= paragraph.left_indent;
        add(stop.position, stop.type);
        last_stop = std::max(last_stop, stop.position);
    }
    // With the indents 720 and -360, this adds a stop 360 twips into the line, at 24 pixels.
    if (paragraph.first_line_indent < 0 && !stop_within_hanging_indent) {
        add(paragraph.left_indent, QTextOption::LeftTab);
        last_stop = std::max(last_stop, paragraph.left_indent);
    }
    // The next multiple of the interval strictly past the last stop: with 720, a last stop of 1000
    // or of 720 gives 1440. A negative last stop counts as 0, and the interval is a divisor, so it
    // must not be 0.
    const int first_default = (std::max(last_stop, 0) / default_tab + 1) * default_tab;
    // Two limits end the loop: the widest page, and a count that keeps a tiny interval from adding
    // thousands of stops.
    for (int stop = first_default, count = 0; stop <= max_twips && count < max_tab_stops;
         stop += default_tab, ++count)
        add(stop, QTextOption::LeftTab);
    // Stops come in the file's order, and the one for the hanging indent is added after them even
    // when it lies before them.
    std::sort(tabs.begin(), tabs.end(),
              [](const QTextOption::Tab &a, const QTextOption::Tab &b) { return a.position < b.position; });
    return tabs;
}

} // namespace

bool apply_paragraph_word(ParagraphState &p, std::string_view name, const Token &word)
{
    using P = ParagraphState;
    static const WordMap<Qt::Alignment> alignments = {{"ql", Qt::AlignLeft},
                                                      {"qc", Qt::AlignHCenter},
                                                      {"qr", Qt::AlignRight},
                                                      {"qj", Qt::AlignJustify},
                                                      {"qd", Qt::AlignJustify}};
    static const WordMap<int P::*> lengths = {{"li", &P::left_indent},       {"ri", &P::right_indent},
                                              {"fi", &P::first_line_indent}, {"sb", &P::space_before},
                                              {"sa", &P::space_after},       {"sl", &P::line_spacing}};
    static const WordMap<QTextOption::TabType> tab_types = {{"tqr", QTextOption::RightTab},
                                                            {"tqc", QTextOption::CenterTab},
                                                            {"tqdec", QTextOption::DelimiterTab}};

    if (const auto alignment = find_in(alignments, name)) {
        p.alignment = *alignment;
    } else if (const auto length = find_in(lengths, name)) {
        // `length` leads to a member pointer: the inner star fetches it, the outer one applies it
        // to `p`.
        p.**length = twips_of(word);
    } else if (const auto tab_type = find_in(tab_types, name)) {
        p.next_tab_type = *tab_type;
    } else if (name == "tx") {
        // Stops past the limit are dropped, but the tab type is still used up, so that it does not
        // pass to a later stop.
        if (p.tab_stops.size() < max_tab_stops)
            p.tab_stops.append({twips_of(word), p.next_tab_type});
        p.next_tab_type = QTextOption::LeftTab;
    } else if (name == "pard") {
        // This takes the paragraph out of its table too, until \intbl or \itap puts it back.
        p = ParagraphState();
    } else if (name == "slmult") {
        p.line_spacing_multiple = word.has_parameter && word.parameter == 1;
    } else if (name == "intbl") {
        p.in_table = true;
    } else if (name == "itap") {
        // \itap0 leaves the table, while \intbl sets only the flag and keeps the nesting as it
        // was.
        p.nesting = word.parameter;
        p.in_table = word.parameter > 0;
    } else {
        return false;
    }
    return true;
}

int table_level(const ParagraphState &paragraph)
{
    // In a table, a nesting of 0 counts as level 1 and one of 12 as level 8; outside, the nesting
    // is ignored.
    return paragraph.in_table ? std::clamp(paragraph.nesting, 1, max_table_nesting) : 0;
}

int default_tab_of(const Token &word)
{
    // Zero and negative intervals take the default, since tab_positions divides by the result.
    return word.parameter > 0 ? std::min(word.parameter, max_twips) : default_tab_twips;
}

QTextBlockFormat block_format(const ParagraphState &paragraph, int default_tab)
{
    QTextBlockFormat format;
    format.setAlignment(paragraph.alignment);
    format.setLeftMargin(pixels_of_twips(paragraph.left_indent));
    format.setRightMargin(pixels_of_twips(paragraph.right_indent));
    format.setTextIndent(pixels_of_twips(paragraph.first_line_indent));
    // Negative spacing counts as none, whereas the indents above keep their sign.
    format.setTopMargin(pixels_of_twips(std::max(0, paragraph.space_before)));
    format.setBottomMargin(pixels_of_twips(std::max(0, paragraph.space_after)));
    apply_line_spacing(paragraph, format);
    const QList<QTextOption::Tab> tabs = tab_positions(paragraph, default_tab);
    if (!tabs.isEmpty())
        format.setTabPositions(tabs);
    return format;
}

} // namespace rtf
