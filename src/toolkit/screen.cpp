/*
 * Reads the cursor, the primary display's size and pixel copies through Qt, shifting between
 * desktop coordinates and ones that start at the primary display's corner. Callers go through one
 * access function, which returns a replacement while an override object lives and the Qt reader
 * otherwise. The replacement pointer is a plain global without a lock. The platform choice works
 * through the environment, which Qt reads while the application object is being built.
 */
#include "toolkit/screen.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QScreen>

namespace {

class QtScreen : public Screen
{
public:
    QPoint cursor_position() const override { return QCursor::pos() - origin(); }

    QSize primary_size() const override { return primary()->geometry().size(); }

    QImage copy(const QRect &source) const override
    {
        if (source.isEmpty())
            return {};
        // Only the part on the displays is asked for: beyond them the window
        // system leaves whatever the new picture's memory held.
        const QRect wanted = source.translated(origin());
        // With the desktop starting at x = 0 and the primary display there too, a source at x =
        // -10, 100 wide, keeps only its 90 right-hand columns here.
        const QRect shown = wanted & primary()->virtualGeometry();
        QImage grabbed;
        if (!shown.isEmpty())
            grabbed = primary()->grabWindow(0, shown.x(), shown.y(), shown.width(), shown.height()).toImage();
        // A capture whose pixel count differs from the request, as under a scaling factor, also
        // goes through the painter below, so the result has the size of `source`.
        if (shown == wanted && grabbed.size() == source.size())
            return grabbed;
        QImage image(source.size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        // The offset is where the visible part starts inside the request: in the example above 0 -
        // (-10) = 10, which leaves ten black columns on the left.
        QPainter(&image).drawImage(shown.topLeft() - wanted.topLeft(), grabbed);
        return image;
    }

private:
    static QScreen *primary() { return QGuiApplication::primaryScreen(); }
    // The primary display's top-left corner on the whole desktop.
    static QPoint origin() { return primary()->geometry().topLeft(); }
};

Screen *installed = nullptr;

} // namespace

Screen &current_screen()
{
    static QtScreen real;
    return installed ? *installed : real;
}

ScreenOverride::ScreenOverride(Screen &screen) : m_previous(installed)
{
    // Only the address is kept, so `screen` must outlive this object. Overrides may nest, but must
    // end in reverse order for each to restore the right predecessor.
    installed = &screen;
}

ScreenOverride::~ScreenOverride()
{
    installed = m_previous;
}

void prefer_x11_for_screen_capture()
{
    // A variable that is set but empty counts as no choice.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland")
        qputenv("QT_QPA_PLATFORM", "xcb");
}
