/*
 * Places finished paragraphs into a document through one cursor, opening and closing nested tables
 * as the level changes. A paragraph first moves the cursor to its level, is then cut to the height
 * left in the shared bounds, gets breaks in its long words, and is inserted last. The stack of
 * tables mirrors the nesting around the cursor, and m_block_available tells whether the cursor's
 * block can be filled as it is or needs a new one after it.
 */
#include "toolkit/formats/rtf/document_builder.h"

#include "toolkit/formats/rtf/content_bounds.h"
#include "toolkit/formats/rtf/header_tables.h"
#include "toolkit/formats/rtf/limits.h"
#include "toolkit/formats/rtf/long_words.h"
#include "toolkit/formats/rtf/paragraph_height.h"

#include <QTextDocument>

#include <utility>

namespace rtf {

bool DocumentBuilder::end_paragraph(int level, const RowDefinition &row, Paragraph paragraph)
{
    if (!move_to_level(level, row))
        return false;
    const std::optional<qreal> line = narrowest_line(level, paragraph.format);
    const qsizetype characters = characters_of(paragraph.runs);
    // -1 means that not even the empty paragraph fits; by then, move_to_level may already have
    // opened its cell.
    const qsizetype kept = characters_within(paragraph, line, m_bounds->height_left());
    if (kept < 0)
        return false;
    keep_characters(paragraph.runs, kept);
    // Measured before break_long_words, whose zero-width spaces would count as characters a full
    // em wide.
    m_bounds->take_height(height_of(paragraph, line, kept));
    if (!m_block_available)
        m_cursor.insertBlock();
    break_long_words(paragraph.runs, letters_fit(paragraph, line) ? 1 : characters_between_breaks);
    for (const Run &run : std::as_const(paragraph.runs))
        insert_run(run);
    m_cursor.setBlockFormat(paragraph.format);
    m_cursor.setBlockCharFormat(paragraph.mark_format);
    m_block_available = false;
    return kept == characters;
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
    // `level` counts from 1 and needs an open table, such as the one end_paragraph has just
    // filled: level 2 is m_tables[1].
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
    // A jump from level 0 to level 2 opens two tables, both formatted from the same row.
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
    const QTextTableFormat format = table_format(row, QTextTableFormat());
    // The outer cell is opened first, since that moves the cursor to where insertTable puts the
    // nested table.
    if ((!m_tables.empty() && !open_cell(m_tables.back())) || !m_bounds->take_cells(1, level) ||
        !m_bounds->take_height(frame_height(format, 1)))
        return false;
    m_tables.emplace_back(m_cursor.insertTable(1, 1, format), level, *m_bounds);
    m_block_available = true;
    return true;
}

void DocumentBuilder::leave_table()
{
    m_tables.back().finish();
    // The position after the table is read before pop_back destroys the builder that gives it.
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
        // Equal positions mean an empty cell, whose one block takes the next paragraph without
        // insertBlock.
        m_block_available = cell->firstPosition() == cell->lastPosition();
    }
    return true;
}

} // namespace rtf
