#include "wall/covered_pictures.h"

#include <algorithm>

namespace {

// The part shown is cut into cells about the size of a picture there, each holding the opaque
// parts laid so far that reach it: a part that covers another holds that one's top-left corner,
// so the cell of that corner is the only one to look in. At most this many cells across.
constexpr int most_cells_across = 32;

class Cells
{
public:
    Cells(const QRectF &shown, const QSizeF &cell)
        : m_shown(shown), m_columns(count(shown.width(), cell.width())),
          m_rows(count(shown.height(), cell.height())), m_width(shown.width() / m_columns),
          m_height(shown.height() / m_rows), m_first(m_columns * m_rows, -1)
    {}

    bool covers(const QRectF &part) const
    {
        for (int at = m_first[index(column(part.left()), row(part.top()))]; at >= 0; at = m_laid[at].next)
            if (m_parts[m_laid[at].part].contains(part))
                return true;
        return false;
    }

    void lay(const QRectF &part)
    {
        const int laid = int(m_parts.size());
        m_parts.push_back(part);
        for (int y = row(part.top()); y <= row(part.bottom()); ++y)
            for (int x = column(part.left()); x <= column(part.right()); ++x) {
                int &first = m_first[index(x, y)];
                m_laid.push_back({laid, first});
                first = int(m_laid.size()) - 1;
            }
    }

private:
    struct Laid
    {
        int part;
        int next; // in the same cell, -1 past the last
    };

    static int count(qreal length, qreal cell)
    {
        return std::clamp(int(length / std::max(cell, qreal(1))), 1, most_cells_across);
    }
    int column(qreal x) const { return std::clamp(int((x - m_shown.left()) / m_width), 0, m_columns - 1); }
    int row(qreal y) const { return std::clamp(int((y - m_shown.top()) / m_height), 0, m_rows - 1); }
    int index(int x, int y) const { return y * m_columns + x; }

    QRectF m_shown;
    int m_columns;
    int m_rows;
    qreal m_width;
    qreal m_height;
    std::vector<int> m_first;
    std::vector<QRectF> m_parts;
    std::vector<Laid> m_laid;
};

} // namespace

std::vector<bool> covered_pictures(const std::vector<ShownPicture> &top_first, const QRectF &shown)
{
    std::vector<bool> covered(top_first.size(), true);
    if (shown.isEmpty() || top_first.empty())
        return covered;
    std::vector<QRectF> parts;
    parts.reserve(top_first.size());
    QSizeF all;
    for (const ShownPicture &picture : top_first) {
        parts.push_back(picture.bounds & shown);
        all += parts.back().size();
    }
    // Cells the size of a picture on the average.
    Cells cells(shown, all / qreal(top_first.size()));
    for (size_t i = 0; i < top_first.size(); ++i) {
        const QRectF &part = parts[i];
        if (part.isEmpty())
            continue;
        covered[i] = cells.covers(part);
        // One that is covered adds nothing to what covers the others.
        if (!covered[i] && top_first[i].opaque)
            cells.lay(part);
    }
    return covered;
}
