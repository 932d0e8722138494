#pragma once

#include "toolkit/platform/screen_set.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;

// What the program reads of the screens: the cursor, the connected displays
// and copies of what they show. The cursor and the copies are in the primary
// display's coordinates: its top-left pixel is (0, 0), whatever the other
// displays; the displays' own places are the desktop's, where windows go.
class Screen
{
public:
    virtual ~Screen() = default;

    virtual QPoint cursor_position() const = 0;
    // Every connected display; one of them is the primary one.
    virtual QList<ConnectedScreen> screens() const = 0;
    // What the screen shows in `source`, every window included, at the
    // rectangle's size; what lies beyond the display that holds the
    // rectangle's centre is black. An empty rectangle gives a null image.
    virtual QImage copy(const QRect &source) const = 0;

    QSize primary_size() const;
    // The display that holds `point`, else the primary one, both in the
    // primary display's coordinates.
    QRect display_at(const QPoint &point) const;
};

// The screen the program reads: the real one, unless a test has put its own
// in its place.
Screen &current_screen();

// Puts `screen` in the real one's place for as long as this object lives.
class ScreenOverride
{
public:
    explicit ScreenOverride(Screen &screen);
    ~ScreenOverride();
    ScreenOverride(const ScreenOverride &) = delete;
    ScreenOverride &operator=(const ScreenOverride &) = delete;

private:
    Screen *m_previous;
};

// Tells when displays are connected or disconnected, when another one becomes
// the primary one, or when one changes its place or resolution. A test whose
// screen changes its displays raises `screens_changed` itself.
class ScreenEvents : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void screens_changed();
};

// Made with the application object, which must exist.
ScreenEvents &screen_events();

// The window system's own screen for `screen`, to put a window on it; none for
// a display that a test made up.
QScreen *qt_screen(const ConnectedScreen &screen);

// A Wayland session lets no program copy the screen; its X server for older
// programs (XWayland) does. Chooses that X server unless the user chose a
// platform: to be called before the application object is made.
void prefer_x11_for_screen_capture();
