#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// One display connected to the computer, as the window system describes it.
struct ConnectedScreen
{
    // The system's name for it, that of its output ("HDMI-1", "eDP-1").
    QString name;
    // Its place on the desktop, in the coordinates windows are placed in.
    QRect geometry;
    // The part of it that panels and task bars leave to windows.
    QRect available;
    // Its resolution in device pixels, whatever the desktop's scaling.
    QSize pixels;
    bool primary = false;

    friend bool operator==(const ConnectedScreen &a, const ConnectedScreen &b)
    {
        return a.name == b.name && a.geometry == b.geometry && a.available == b.available &&
               a.pixels == b.pixels && a.primary == b.primary;
    }
};

// The primary screen's index: the one marked primary, else the first; -1 when there is none.
int primary_screen(const QList<ConnectedScreen> &screens);

// The index of the screen whose place holds `point`, else the primary one.
int screen_at(const QList<ConnectedScreen> &screens, const QPoint &point);

// `outer` moved inside `area` as little as it takes, and shrunk to the area only where it is
// larger: a window that lies wholly on the area stays as it is.
QRect moved_inside(const QRect &outer, const QRect &area);

// Where a window placed at `outer` (its frame, title bar included, whose top `title_height`
// pixels are the title bar) can be seen and moved on screens whose areas for windows are
// `areas`, the primary one first. A window whose title bar has a piece to take hold of on one
// area (40 pixels wide or the whole bar, and half its height) stays as it is, unless it is
// larger than that area: it is then shrunk to it and moved inside it. A window whose title
// bar is on no area is moved inside the area that holds most of it, else the first, and
// shrunk to it when larger. Without areas, `outer` stays as it is.
QRect bring_onto_screens(const QRect &outer, const QList<QRect> &areas, int title_height);

// The title bar of a window at `outer` has a piece to take hold of on one of `areas`, as above.
bool title_bar_reachable(const QRect &outer, const QList<QRect> &areas, int title_height);
