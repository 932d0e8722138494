/*
 * Gathers the words of a table row into a RowDefinition and turns a finished one into Qt's table
 * format, column widths and a bound on height. Cell properties collect in `next_cell` until \cellx
 * files them in `cells`, and \trowd drops everything gathered so far. A border takes two words:
 * apply_row_word arms `border_side_pending` at \clbrdrX, and note_cell_border_style settles it
 * with the word that follows. Only set_column_widths changes a table; table_format and
 * frame_height just compute values.
 */
#include "toolkit/formats/rtf/table_definition.h"

#include "toolkit/formats/rtf/limits.h"
#include "toolkit/formats/rtf/paragraph_height.h"
#include "toolkit/formats/rtf/words.h"

#include <QTextTable>

#include <utility>

namespace rtf {

bool apply_row_word(RowDefinition &r, std::string_view name, const Token &word)
{
    using R = RowDefinition;
    using C = CellDefinition;
    static const WordMap<int R::*> lengths = {
        {"trleft", &R::left}, {"trgaph", &R::padding}, {"trpaddl", &R::padding}, {"clpadl", &R::padding}};
    static const WordMap<Qt::Alignment> alignments = {
        {"trql", Qt::AlignLeft}, {"trqc", Qt::AlignHCenter}, {"trqr", Qt::AlignRight}};
    static const WordMap<bool C::*> merges = {{"clmgf", &C::merges_right},
                                              {"clmrg", &C::merged_left},
                                              {"clvmgf", &C::merges_down},
                                              {"clvmrg", &C::merged_up}};

    if (const auto length = find_in(lengths, name)) {
        // One star takes the member pointer out of the lookup's result, the other applies it to
        // `r`.
        r.**length = twips_of(word);
    } else if (const auto alignment = find_in(alignments, name)) {
        r.alignment = *alignment;
    } else if (const auto merge = find_in(merges, name)) {
        r.next_cell.**merge = true;
    } else if (name == "clcbpat") {
        r.next_cell.background = word.parameter;
    } else if (name == "clbrdrt" || name == "clbrdrl" || name == "clbrdrb" || name == "clbrdrr") {
        r.border_side_pending = true;
    } else if (name == "cellx") {
        r.next_cell.right_edge = twips_of(word);
        // Past the column limit the cell is dropped, but `next_cell` is still reset, so its
        // properties do not leak into a later cell.
        if (r.cells.size() < max_table_columns)
            r.cells.append(r.next_cell);
        r.next_cell = CellDefinition();
    } else if (name == "trowd") {
        r = RowDefinition();
    } else {
        return false;
    }
    return true;
}

void note_cell_border_style(RowDefinition &row, std::string_view word)
{
    // The flag is cleared by whichever word comes first, so this must not be given the \clbrdrX
    // word itself after apply_row_word has armed the flag.
    if (!std::exchange(row.border_side_pending, false))
        return;
    const bool style =
        word.substr(0, 4) == "brdr" && word != "brdrnone" && word != "brdrnil" && word != "brdrtbl";
    // One drawn side is enough for the row, and a later "brdrnone" does not take it back.
    row.borders |= style;
}

QTextTableFormat table_format(const RowDefinition &row, QTextTableFormat format)
{
    format.setAlignment(row.alignment);
    format.setLeftMargin(std::max(0.0, pixels_of_twips(row.left)));
    format.setCellSpacing(0);
    format.setCellPadding(pixels_of_twips(std::max(0, row.padding)));
    format.setBorder(row.borders ? 1 : 0);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(Qt::black);
    // Collapsed borders make the layout look at the cells around each cell: only for borders drawn.
    format.setBorderCollapse(row.borders);
    return format;
}

qreal frame_height(const QTextTableFormat &format, int rows)
{
    // With a border of 1, a cell padding of 5 and no margins or table padding, 3 rows give 2 + 3 *
    // 12 plus three line heights. Growth is linear in `rows`, so the difference between two counts
    // is the height of the rows between them.
    const qreal table = format.topMargin() + format.bottomMargin() + 2 * (format.border() + format.padding());
    const qreal row = 2 * (format.cellPadding() + format.border()) + default_line_height();
    return table + rows * row;
}

void set_column_widths(QTextTable *table, const RowDefinition &row)
{
    QList<QTextLength> widths;
    int left_edge = row.left;
    for (const CellDefinition &cell : row.cells) {
        // From a left edge of 100, right edges 1500, 3000 and 2800 give 1400, 1500 and -200: the
        // last column gets a variable width, and the next is measured from 2800.
        const int width = cell.right_edge - left_edge;
        widths.append(width > 0 ? QTextLength(QTextLength::FixedLength, pixels_of_twips(width))
                                : QTextLength());
        left_edge = cell.right_edge;
    }
    // Qt adds a width for each column it adds, but reads and writes past the end of a list that
    // is shorter than the columns already there.
    widths.resize(std::max<qsizetype>(widths.size(), table->columns()));
    QTextTableFormat format = table->format();
    format.setColumnWidthConstraints(widths);
    table->setFormat(format);
}

} // namespace rtf
