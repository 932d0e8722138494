#include "toolkit/formats/rtf/document_builder.h"

#include "toolkit/formats/rtf/content_bounds.h"
#include "toolkit/formats/rtf/header_tables.h"
#include "toolkit/formats/rtf/long_words.h"

#include <QTextDocument>

#include <utility>

namespace rtf {

bool DocumentBuilder::end_paragraph(int level, const RowDefinition &row, Paragraph paragraph)
{
    if (!move_to_level(level, row))
        return false;
    if (!m_block_available)
        m_cursor.insertBlock();
    break_long_words(paragraph.runs);
    for (const Run &run : std::as_const(paragraph.runs))
        insert_run(run);
    m_cursor.setBlockFormat(paragraph.format);
    m_cursor.setBlockCharFormat(paragraph.mark_format);
    m_block_available = false;
    return true;
}

qsizetype characters_of(const QList<Run> &runs)
{
    qsizetype characters = 0;
    for (const Run &run : runs)
        characters += run.format.isImageFormat() ? 1 : run.text.size();
    return characters;
}

void DocumentBuilder::end_cell(int level)
{
    m_tables[size_t(level - 1)].end_cell();
}

bool DocumentBuilder::end_row(int level, const RowDefinition &row, const ColorTable &colors)
{
    if (int(m_tables.size()) < level)
        return true;
    while (int(m_tables.size()) > level)
        leave_table();
    return m_tables.back().end_row(row, colors);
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

bool DocumentBuilder::move_to_level(int level, const RowDefinition &row)
{
    while (int(m_tables.size()) > level)
        leave_table();
    while (int(m_tables.size()) < level) {
        if (!enter_table(row))
            return false;
    }
    return level == 0 || open_cell(m_tables.back());
}

// A nested table goes into the current cell of the table around it.
bool DocumentBuilder::enter_table(const RowDefinition &row)
{
    const int level = int(m_tables.size()) + 1;
    if ((!m_tables.empty() && !open_cell(m_tables.back())) || !m_bounds->take_cells(1, level))
        return false;
    m_tables.emplace_back(m_cursor.insertTable(1, 1, table_format(row, QTextTableFormat())), level,
                          *m_bounds);
    m_block_available = true;
    return true;
}

void DocumentBuilder::leave_table()
{
    m_tables.back().finish();
    m_cursor.setPosition(m_tables.back().table()->lastPosition() + 1);
    m_tables.pop_back();
    m_block_available = true;
}

bool DocumentBuilder::open_cell(TableBuilder &table)
{
    if (!table.next_cell_fits())
        return false;
    if (const std::optional<QTextTableCell> cell = table.open_cell()) {
        m_cursor = cell->lastCursorPosition();
        m_block_available = cell->firstPosition() == cell->lastPosition();
    }
    return true;
}

} // namespace rtf
