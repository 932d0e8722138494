/*
 * Reads the desktop through Qt and gives the cursor and the copies from the primary display's
 * corner. Callers reach it through current_screen(), which returns the installed override or else
 * one static QtScreen; the methods Screen itself defines rest on screens(), so they work with
 * either. A ScreenEvents object made at first use turns Qt's several display signals into one.
 */
#include "toolkit/platform/screen.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>

namespace {

ConnectedScreen described(const QScreen *screen)
{
    // Qt gives the geometry in scaled units, so the ratio brings it back to device pixels: 1280 x
    // 720 at 1.5 gives 1920 x 1080.
    return {screen->name(), screen->geometry(), screen->availableGeometry(),
            (QSizeF(screen->geometry().size()) * screen->devicePixelRatio()).toSize(),
            screen == QGuiApplication::primaryScreen()};
}

class QtScreen : public Screen
{
public:
    QPoint cursor_position() const override { return QCursor::pos() - origin(); }

    QList<ConnectedScreen> screens() const override
    {
        QList<ConnectedScreen> connected;
        for (const QScreen *screen : QGuiApplication::screens())
            connected << described(screen);
        return connected;
    }

    QImage copy(const QRect &source) const override
    {
        if (source.isEmpty())
            return {};
        // Only the part on the display is asked for: beyond it the window
        // system leaves whatever the new picture's memory held. Each display
        // counts its pixels from its own corner.
        const QRect wanted = source.translated(origin());
        // A rectangle across two displays is copied from one alone, and a centre that falls in a
        // gap between displays takes the primary one.
        QScreen *screen = QGuiApplication::screenAt(wanted.center());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        const QRect shown = wanted & screen->geometry();
        QImage grabbed;
        if (!shown.isEmpty()) {
            const QPoint corner = shown.topLeft() - screen->geometry().topLeft();
            grabbed = screen->grabWindow(0, corner.x(), corner.y(), shown.width(), shown.height()).toImage();
        }
        // On a scaled display the grab can hold more pixels than were asked for, so its size is
        // checked as well as its place.
        if (shown == wanted && grabbed.size() == source.size())
            return grabbed;
        QImage image(source.size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        // The grab goes where it lay in the request: a source that starts 10 pixels left of the
        // display is drawn at x = 10, after 10 black columns.
        QPainter(&image).drawImage(shown.topLeft() - wanted.topLeft(), grabbed);
        return image;
    }

private:
    // The primary display's top-left corner on the whole desktop.
    static QPoint origin() { return QGuiApplication::primaryScreen()->geometry().topLeft(); }
};

Screen *installed = nullptr;

// A display's own changes count only once it is connected.
void follow(ScreenEvents *events, QScreen *screen)
{
    QObject::connect(screen, &QScreen::geometryChanged, events, &ScreenEvents::screens_changed);
    QObject::connect(screen, &QScreen::availableGeometryChanged, events, &ScreenEvents::screens_changed);
}

} // namespace

QSize Screen::primary_size() const
{
    const QList<ConnectedScreen> connected = screens();
    const int primary = primary_screen(connected);
    return primary < 0 ? QSize() : connected[primary].geometry.size();
}

QRect Screen::display_at(const QPoint &point) const
{
    const QList<ConnectedScreen> connected = screens();
    const int primary = primary_screen(connected);
    if (primary < 0)
        return {};
    // With the primary display at (1920, 0), the point (-100, 50) is looked up at (1820, 50), and
    // a display at the desktop's (0, 0) comes back at (-1920, 0).
    const QPoint origin = connected[primary].geometry.topLeft();
    return connected[screen_at(connected, point + origin)].geometry.translated(-origin);
}

Screen &current_screen()
{
    static QtScreen real;
    return installed ? *installed : real;
}

// Overrides may nest, each one keeping the screen it replaced, so they must end in the reverse
// order of their making. Only a pointer is kept: `screen` must outlive this object.
ScreenOverride::ScreenOverride(Screen &screen) : m_previous(installed)
{
    installed = &screen;
}

ScreenOverride::~ScreenOverride()
{
    installed = m_previous;
}

ScreenEvents &screen_events()
{
    // The application deletes its child, which clears this pointer; an application made later then
    // gets a new object with its own connections.
    static QPointer<ScreenEvents> events;
    if (!events) {
        auto *application = qGuiApp;
        events = new ScreenEvents(application);
        for (QScreen *screen : QGuiApplication::screens())
            follow(events, screen);
        QObject::connect(application, &QGuiApplication::screenAdded, events, [](QScreen *screen) {
            follow(events, screen);
            emit events->screens_changed();
        });
        QObject::connect(application, &QGuiApplication::screenRemoved, events,
                         &ScreenEvents::screens_changed);
        QObject::connect(application, &QGuiApplication::primaryScreenChanged, events,
                         &ScreenEvents::screens_changed);
    }
    return *events;
}

QScreen *qt_screen(const ConnectedScreen &screen)
{
    // Every field must match, so a description taken before the display changed place or
    // resolution finds nothing.
    for (QScreen *candidate : QGuiApplication::screens())
        if (described(candidate) == screen)
            return candidate;
    return nullptr;
}

void prefer_x11_for_screen_capture()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland")
        qputenv("QT_QPA_PLATFORM", "xcb");
}
