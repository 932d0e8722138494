#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>

// What the program reads of the screen: the cursor, the primary display's
// size and copies of what the screen shows. Coordinates are the primary
// display's: its top-left pixel is (0, 0), whatever the other displays.
class Screen
{
public:
    virtual ~Screen() = default;

    virtual QPoint cursor_position() const = 0;
    virtual QSize primary_size() const = 0;
    // What the screen shows in `source`, every window included, at the
    // rectangle's size; what lies beyond the displays is black. An empty
    // rectangle gives a null image.
    virtual QImage copy(const QRect &source) const = 0;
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

// A Wayland session lets no program copy the screen; its X server for older
// programs (XWayland) does. Chooses that X server unless the user chose a
// platform: to be called before the application object is made.
void prefer_x11_for_screen_capture();
