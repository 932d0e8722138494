/*
 * Works out, on plain rectangles, which display holds a point and where a window must go to stay
 * within reach. bring_onto_screens looks first for the area with a usable piece of the title bar,
 * then for the one with the largest part of the window; both searches go through largest_share,
 * and moved_inside does the placing. The results depend on the arguments alone.
 */
#include "toolkit/platform/screen_set.h"

#include <algorithm>

int primary_screen(const QList<ConnectedScreen> &screens)
{
    const auto primary = std::find_if(screens.begin(), screens.end(),
                                      [](const ConnectedScreen &screen) { return screen.primary; });
    if (primary != screens.end())
        return int(primary - screens.begin());
    return screens.isEmpty() ? -1 : 0;
}

int screen_at(const QList<ConnectedScreen> &screens, const QPoint &point)
{
    const auto holding =
        std::find_if(screens.begin(), screens.end(),
                     [&point](const ConnectedScreen &screen) { return screen.geometry.contains(point); });
    return holding != screens.end() ? int(holding - screens.begin()) : primary_screen(screens);
}

namespace {

const int grip_width = 40;

qint64 surface(const QRect &rect)
{
    // One side is widened first, so that the product is made in 64 bits.
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

bool can_take_hold(const QRect &piece, const QRect &title_bar)
{
    // Doubling the piece avoids a rounded half: a bar 25 pixels high needs 13 of them, where 25 /
    // 2 would let 12 pass.
    return !piece.isEmpty() && piece.width() >= std::min(grip_width, title_bar.width()) &&
           2 * piece.height() >= title_bar.height();
}

// The area whose part of `rect` is largest, among those `counts` accepts; -1 when none.
template <class Counts> int largest_share(const QList<QRect> &areas, const QRect &rect, Counts counts)
{
    int best = -1;
    qint64 best_surface = 0;
    for (int i = 0; i < areas.size(); ++i) {
        const QRect piece = rect & areas[i];
        // The comparison is strict, so the earlier area wins a tie and an empty piece is never
        // chosen.
        if (counts(piece) && surface(piece) > best_surface) {
            best = i;
            best_surface = surface(piece);
        }
    }
    return best;
}

} // namespace

QRect moved_inside(const QRect &outer, const QRect &area)
{
    const QSize size = outer.size().boundedTo(area.size());
    // The size is bounded first, which keeps the upper limit from falling below the lower one, as
    // std::clamp requires. In an area from 0 and 1920 wide, a window 800 wide at 1500 moves to
    // 1120.
    const int left = std::clamp(outer.left(), area.left(), area.left() + area.width() - size.width());
    const int top = std::clamp(outer.top(), area.top(), area.top() + area.height() - size.height());
    return QRect(QPoint(left, top), size);
}

namespace {

QRect title_bar_of(const QRect &outer, int title_height)
{
    return QRect(outer.topLeft(), QSize(outer.width(), std::min(title_height, outer.height())));
}

// The area where the title bar has most of a piece to take hold of; -1 when none.
int area_holding_title(const QRect &outer, const QList<QRect> &areas, int title_height)
{
    const QRect title_bar = title_bar_of(outer, title_height);
    return largest_share(areas, title_bar,
                         [&title_bar](const QRect &piece) { return can_take_hold(piece, title_bar); });
}

} // namespace

bool title_bar_reachable(const QRect &outer, const QList<QRect> &areas, int title_height)
{
    return area_holding_title(outer, areas, title_height) >= 0;
}

QRect bring_onto_screens(const QRect &outer, const QList<QRect> &areas, int title_height)
{
    if (areas.isEmpty())
        return outer;
    const int holding_title = area_holding_title(outer, areas, title_height);
    if (holding_title >= 0) {
        const QRect &area = areas[holding_title];
        const bool fits = outer.width() <= area.width() && outer.height() <= area.height();
        return fits ? outer : moved_inside(outer, area);
    }
    const int holding_most = largest_share(areas, outer, [](const QRect &) { return true; });
    return moved_inside(outer, areas[std::max(holding_most, 0)]);
}
