#pragma once

// What the document has taken so far of the bounds on its content. Text is taken as far as it
// fits, a piece, a cell or a height whole or not at all; once something did not fit, the reader
// leaves the rest of the file out.

#include "toolkit/formats/rtf/limits.h"

#include <QtGlobal>

namespace rtf {

class ContentBounds
{
public:
    // How many of `count` more characters fit.
    qsizetype take_characters(qsizetype count);
    // Paragraphs, runs, pictures, tabs, line breaks.
    bool take_pieces(int count);
    // A paragraph of `characters` with `tabs` that has tab stops of its own.
    bool take_tab_stops(int tabs, qsizetype characters);
    // `cells` more cells of a table nested in `level` - 1 others.
    bool cells_fit(qint64 cells, int level) const;
    bool take_cells(qint64 cells, int level);
    // Pixels of the document's height, as paragraph_height.h tells it.
    qreal height_left() const { return max_document_height - m_height; }
    bool take_height(qreal pixels);

private:
    qsizetype m_characters = 0;
    int m_pieces = 0;
    qint64 m_cells = 0;
    qint64 m_tab_measures = 0;
    qreal m_height = 0;
};

} // namespace rtf
