#include "toolkit/formats/rtf/document_builder.h"

#include "toolkit/formats/rtf/header_tables.h"

#include <QTextDocument>

#include <utility>

namespace rtf {

void DocumentBuilder::end_paragraph(int level, const RowDefinition &row, const Paragraph &paragraph)
{
    move_to_level(level, row);
    if (!m_block_available)
        m_cursor.insertBlock();
    for (const Run &run : paragraph.runs)
        insert_run(run);
    m_cursor.setBlockFormat(paragraph.format);
    m_cursor.setBlockCharFormat(paragraph.mark_format);
    m_block_available = false;
}

void DocumentBuilder::end_cell(int level)
{
    m_tables[size_t(level - 1)].end_cell();
}

void DocumentBuilder::end_row(int level, const RowDefinition &row, const ColorTable &colors)
{
    if (int(m_tables.size()) < level)
        return;
    while (int(m_tables.size()) > level)
        leave_table();
    m_tables.back().end_row(row, colors);
}

void DocumentBuilder::finish()
{
    for (TableBuilder &table : m_tables)
        table.finish();
}

void DocumentBuilder::insert_run(const Run &run)
{
    if (run.format.isImageFormat())
        m_cursor.insertImage(run.format.toImageFormat());
    else
        m_cursor.insertText(run.text, run.format);
}

void DocumentBuilder::move_to_level(int level, const RowDefinition &row)
{
    while (int(m_tables.size()) > level)
        leave_table();
    while (int(m_tables.size()) < level)
        enter_table(row);
    if (level > 0)
        open_cell(m_tables.back());
}

// A nested table goes into the current cell of the table around it.
void DocumentBuilder::enter_table(const RowDefinition &row)
{
    if (!m_tables.empty())
        open_cell(m_tables.back());
    m_tables.emplace_back(m_cursor.insertTable(1, 1, table_format(row, QTextTableFormat())));
    m_block_available = true;
}

void DocumentBuilder::leave_table()
{
    m_tables.back().finish();
    m_cursor.setPosition(m_tables.back().table()->lastPosition() + 1);
    m_tables.pop_back();
    m_block_available = true;
}

void DocumentBuilder::open_cell(TableBuilder &table)
{
    if (const std::optional<QTextTableCell> cell = table.open_cell()) {
        m_cursor = cell->lastCursorPosition();
        m_block_available = cell->firstPosition() == cell->lastPosition();
    }
}

} // namespace rtf
