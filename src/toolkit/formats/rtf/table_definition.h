#pragma once

// The definition of a table row: \trowd starts it, the properties of a cell come before the
// \cellx that gives its right edge.

#include "toolkit/formats/rtf/tokenizer.h"

#include <QList>
#include <QTextTableFormat>

#include <string_view>

class QTextTable;

namespace rtf {

struct CellDefinition
{
    int right_edge = 0; // twips
    int background = -1;
    bool merges_right = false; // \clmgf: first of cells merged across
    bool merged_left = false;  // \clmrg
    bool merges_down = false;  // \clvmgf: first of cells merged downwards
    bool merged_up = false;    // \clvmrg
};

struct RowDefinition
{
    QList<CellDefinition> cells;
    CellDefinition next_cell; // properties given so far for the next \cellx
    int left = 0;
    int padding = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool borders = false;
    bool border_side_pending = false; // after \clbrdrX, until the border's style is known
};

// False when the word is not a row word.
bool apply_row_word(RowDefinition &row, std::string_view name, const Token &word);

// The word after \clbrdrX gives the border's style; any style but "none" draws the table's grid.
void note_cell_border_style(RowDefinition &row, std::string_view word);

// `format` with the alignment, margin, padding and borders of `row`.
QTextTableFormat table_format(const RowDefinition &row, QTextTableFormat format);

// The height that a table of `rows` rows in `format` adds to the text of its cells, at the most:
// its borders, the padding above and below the cells of each row, and the empty line of a cell
// without text, for a row whose cells have less.
qreal frame_height(const QTextTableFormat &format, int rows);

// Column widths come from the cells' right edges, each measured from the previous one; a column
// that no cell of the row defines takes the room left. The table has a width for each of its
// columns, always.
void set_column_widths(QTextTable *table, const RowDefinition &row);

} // namespace rtf
