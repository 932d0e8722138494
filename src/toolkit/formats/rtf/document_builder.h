#pragma once

// Places the paragraphs read into the document: each where its properties put it when it ends,
// in the text or in a cell of a table, tables nested in the cells of others. A cell beyond the
// bounds on the document's content is refused, with the paragraph that would open it; of a
// paragraph beyond its height, the start that fits is kept.

#include "toolkit/formats/rtf/table_builder.h"

#include <QList>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>

#include <vector>

class QTextDocument;

namespace rtf {

class ColorTable;
class ContentBounds;

// A piece of a paragraph waiting for the paragraph's end, which decides where it goes.
struct Run
{
    QTextCharFormat format; // an image format for a picture
    QString text;
};

// A picture counts as one.
qsizetype characters_of(const QList<Run> &runs);

struct Paragraph
{
    QList<Run> runs;
    QTextBlockFormat format;
    QTextCharFormat mark_format; // the format of the paragraph's end
};

class DocumentBuilder
{
public:
    DocumentBuilder(QTextDocument *document, ContentBounds &bounds) : m_cursor(document), m_bounds(&bounds) {}

    // `level` is the table nesting of the paragraph, 0 outside tables; a table it opens takes
    // its format from `row`. False when the cell it would open does not fit, or the paragraph
    // is taller than the document has height left: then what fits of its start is placed.
    bool end_paragraph(int level, const RowDefinition &row, Paragraph paragraph);
    // The cell of the table at `level`, where the paragraph just ended went.
    void end_cell(int level);
    // Ends the row of the table at `level`, and the tables nested in it; nothing without such a
    // table. False when the columns the row adds do not fit.
    bool end_row(int level, const RowDefinition &row, const ColorTable &colors);
    void finish();

private:
    void insert_run(const Run &run);
    bool move_to_level(int level, const RowDefinition &row);
    bool enter_table(const RowDefinition &row);
    void leave_table();
    bool open_cell(TableBuilder &table);

    QTextCursor m_cursor;
    ContentBounds *m_bounds;
    bool m_block_available = true;      // the cursor's block has received no paragraph yet
    std::vector<TableBuilder> m_tables; // the tables open around the cursor, outermost first
};

} // namespace rtf
