#include "toolkit/formats/rtf/table_builder.h"

#include "toolkit/formats/rtf/content_bounds.h"
#include "toolkit/formats/rtf/header_tables.h"
#include "toolkit/formats/rtf/limits.h"

namespace rtf {

// Adding rows makes the table rebuild its whole grid, so rows are added in batches that double
// up to a bound, and the ones left unused are removed when the table ends.
std::optional<QTextTableCell> TableBuilder::open_cell()
{
    if (m_cell_open)
        return std::nullopt;
    m_bounds->take_cells(cells_for_next_cell(), m_level);
    if (m_row_ended) {
        m_bounds->take_height(height_of_next_row());
        ++m_row;
        m_row_ended = false;
        if (m_row >= m_table->rows())
            m_table->appendRows(std::min(m_table->rows(), max_row_batch));
    }
    if (m_column >= m_table->columns()) {
        if (m_table->columns() < max_table_columns)
            m_table->appendColumns(1);
        m_column = m_table->columns() - 1;
    }
    m_cell_open = true;
    return m_table->cellAt(m_row, m_column);
}

bool TableBuilder::next_cell_fits() const
{
    return m_bounds->cells_fit(cells_for_next_cell(), m_level) &&
           (!m_row_ended || height_of_next_row() <= m_bounds->height_left());
}

qreal TableBuilder::height_of_next_row() const
{
    const QTextTableFormat format = m_table->format();
    return frame_height(format, m_row + 2) - frame_height(format, m_row + 1);
}

// A new row takes a cell for each column; a new column, one for each row.
qint64 TableBuilder::cells_for_next_cell() const
{
    if (m_cell_open)
        return 0;
    const int rows = m_row + 1 + (m_row_ended ? 1 : 0);
    const bool new_column = m_column >= m_table->columns() && m_table->columns() < max_table_columns;
    return (m_row_ended ? m_table->columns() : 0) + (new_column ? rows : 0);
}

void TableBuilder::end_cell()
{
    m_cell_open = false;
    ++m_column;
}

bool TableBuilder::end_row(const RowDefinition &row, const ColorTable &colors)
{
    if (m_row_ended)
        return true;
    const bool formatted = m_formatted || format_table(row);
    const int missing_columns = int(row.cells.size()) - m_table->columns();
    const bool fits = missing_columns <= 0 || add_columns(missing_columns);
    if (fits) {
        apply_row_definition(row, colors);
    } else {
        RowDefinition within_columns = row;
        within_columns.cells.resize(m_table->columns());
        apply_row_definition(within_columns, colors);
    }
    m_row_ended = true;
    m_cell_open = false;
    m_column = 0;
    return formatted && fits;
}

void TableBuilder::finish()
{
    for (int column = 0; column < m_downward_merges.size(); ++column)
        merge_down(column);
    const int spare = m_table->rows() - m_row - 1;
    if (spare > 0)
        m_table->removeRows(m_row + 1, spare);
}

bool TableBuilder::add_columns(int count)
{
    if (!m_bounds->take_cells(qint64(count) * (m_row + 1), m_level))
        return false;
    m_table->appendColumns(count);
    return true;
}

// The first row gives the table its format: the rows so far take the height of its borders and
// padding again. When that does not fit, the table keeps the format it was made with.
bool TableBuilder::format_table(const RowDefinition &row)
{
    m_formatted = true;
    const QTextTableFormat made_with = m_table->format();
    const QTextTableFormat format = table_format(row, made_with);
    const qreal more = frame_height(format, m_row + 1) - frame_height(made_with, m_row + 1);
    if (more > 0 && !m_bounds->take_height(more))
        return false;
    m_table->setFormat(format);
    return true;
}

// The row with the most cells gives the table its column widths.
void TableBuilder::apply_row_definition(const RowDefinition &row, const ColorTable &colors)
{
    const int defined = int(row.cells.size());
    if (defined > m_width_cells) {
        set_column_widths(m_table, row);
        m_width_cells = defined;
    }
    for (int column = 0; column < defined; ++column) {
        const QColor background = colors.color(row.cells[column].background);
        if (!background.isValid())
            continue;
        QTextTableCell cell = m_table->cellAt(m_row, column);
        QTextCharFormat format = cell.format();
        format.setBackground(background);
        cell.setFormat(format);
    }
    merge_cells(row);
}

// \clmgf/\clmrg merge cells across the row. \clvmgf/\clvmrg merge a column's cells down; such a
// merge is made once its last row is known.
void TableBuilder::merge_cells(const RowDefinition &row)
{
    const int defined = int(row.cells.size());
    for (int first = 0; first < defined; ++first) {
        if (!row.cells[first].merges_right)
            continue;
        int span = 1;
        while (first + span < defined && row.cells[first + span].merged_left)
            ++span;
        merge(m_row, first, 1, span);
    }
    m_downward_merges.resize(std::max<qsizetype>(m_downward_merges.size(), defined));
    for (int column = 0; column < defined; ++column) {
        DownwardMerge &open = m_downward_merges[column];
        if (row.cells[column].merged_up && open.first >= 0) {
            open.last = m_row;
            continue;
        }
        merge_down(column);
        if (row.cells[column].merges_down)
            open = {m_row, m_row};
    }
}

void TableBuilder::merge_down(int column)
{
    DownwardMerge &open = m_downward_merges[column];
    if (open.first >= 0)
        merge(open.first, column, open.last - open.first + 1, 1);
    open = DownwardMerge();
}

// Each merge makes the table rebuild its whole grid; past the merge limit, cells stay apart.
void TableBuilder::merge(int first_row, int first_column, int rows, int columns)
{
    if (m_merges < max_table_merges && rows * columns > 1) {
        m_table->mergeCells(first_row, first_column, rows, columns);
        ++m_merges;
    }
}

} // namespace rtf
