/*
 * Keeps a running count against each limit on a document's content; a request that is refused
 * leaves its count as it was.
 */
#include "toolkit/formats/rtf/content_bounds.h"

#include <algorithm>

namespace rtf {

qsizetype ContentBounds::take_characters(qsizetype count)
{
    const qsizetype taken = std::min(count, max_characters - m_characters);
    m_characters += taken;
    return taken;
}

bool ContentBounds::take_pieces(int count)
{
    // Compared with what is left, because adding first could overflow an int.
    if (count > max_pieces - m_pieces)
        return false;
    m_pieces += count;
    return true;
}

bool ContentBounds::take_tab_stops(int tabs, qsizetype characters)
{
    // Widened before multiplying, so that the product is computed in 64 bits.
    const qint64 measures = qint64(tabs) * characters;
    if (measures > max_tab_measures - m_tab_measures)
        return false;
    m_tab_measures += measures;
    return true;
}

// A cell is laid out twice for each table around it.
static qint64 layouts_of(qint64 cells, int level)
{
    // Level 1 is the outermost table: 5 cells count as 5 there and as 20 at level 3. A level below
    // 1 would make the shift undefined.
    return cells << (level - 1);
}

bool ContentBounds::cells_fit(qint64 cells, int level) const
{
    return m_cells + layouts_of(cells, level) <= max_table_cells;
}

bool ContentBounds::take_cells(qint64 cells, int level)
{
    if (!cells_fit(cells, level))
        return false;
    m_cells += layouts_of(cells, level);
    return true;
}

bool ContentBounds::take_height(qreal pixels)
{
    if (pixels > height_left())
        return false;
    m_height += pixels;
    return true;
}

} // namespace rtf
