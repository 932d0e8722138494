#pragma once

// A table being filled, cell after cell. Rows and columns grow as cells come, so rows of
// different widths share one grid, the shorter ones padded with empty cells; past the column
// limit, text goes into the last cell. Each cell the grid grows by, and the height of each row's
// frame, is taken from the content bounds: a cell that does not fit is refused, and the table
// stays as it was.

#include "toolkit/formats/rtf/table_definition.h"

#include <QList>
#include <QTextTable>

#include <optional>

namespace rtf {

class ColorTable;
class ContentBounds;

class TableBuilder
{
public:
    // `table` is nested in `level` - 1 others; its first cell is taken already.
    TableBuilder(QTextTable *table, int level, ContentBounds &bounds)
        : m_table(table), m_level(level), m_bounds(&bounds)
    {}

    QTextTable *table() const { return m_table; }

    // The cell that text goes into now, when it is another one than the text before went into.
    std::optional<QTextTableCell> open_cell();
    // False when the cell that text would go into now does not fit.
    bool next_cell_fits() const;
    void end_cell();
    // The row definition in force at \row shapes the row: Word repeats it just before \row.
    // False when the columns it adds do not fit: the row then keeps the table's columns; or when
    // the height of the format it gives the table does not.
    bool end_row(const RowDefinition &row, const ColorTable &colors);
    // Merges still open are made and the rows added ahead removed.
    void finish();

private:
    // Cells of a column merged from row `first` down to row `last`; -1 when none is open.
    struct DownwardMerge
    {
        int first = -1;
        int last = -1;
    };

    // The cells the grid grows by when text goes on in the cell after the current one.
    qint64 cells_for_next_cell() const;
    qreal height_of_next_row() const;
    bool format_table(const RowDefinition &row);
    bool add_columns(int count);
    void apply_row_definition(const RowDefinition &row, const ColorTable &colors);
    void merge_cells(const RowDefinition &row);
    void merge_down(int column);
    void merge(int first_row, int first_column, int rows, int columns);

    QTextTable *m_table;
    int m_level;
    ContentBounds *m_bounds;
    int m_row = 0;
    int m_column = 0;
    bool m_cell_open = true;
    bool m_row_ended = false;
    bool m_formatted = false;
    int m_width_cells = 0;                  // cell count of the row definition that gave the column widths
    QList<DownwardMerge> m_downward_merges; // for each column
    int m_merges = 0;
};

} // namespace rtf
