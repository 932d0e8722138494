// The settings file applied to the main window: any bytes as videoproj.ini, read when the window
// first shows and written when it closes. The window opens where some screen shows it, and what
// it writes gives the same window again.

#include "app/nexpo_window.h"
#include "fuzz_support.h"
#include "toolkit/dialogs/dialogs.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>

namespace {

bool on_some_screen(const QWidget &window)
{
    for (const QScreen *screen : QGuiApplication::screens()) {
        if (screen->geometry().intersects(window.frameGeometry()))
            return true;
    }
    return false;
}

// The main window made, shown with the settings at `path`, then closed, which writes them.
QRect shown_and_closed(const QString &path)
{
    Tnexpo window(path);
    window.show();
    FUZZ_CHECK(on_some_screen(window));
    const QRect placement = window.normalGeometry();
    window.close();
    return placement;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Error boxes are recorded, not shown.
    ScriptedDialogs dialogs;
    const QString path = write_scratch_file(QStringLiteral("videoproj.ini"), input_bytes(data, size));
    const QRect first = shown_and_closed(path);
    if (dialogs.messages.isEmpty())
        FUZZ_CHECK(shown_and_closed(path) == first);
    return 0;
}
