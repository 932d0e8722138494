// The platform chosen for a Wayland session, where only XWayland lets the
// magnifier copy the screen.

#include "toolkit/platform/screen.h"

#include <QTest>

namespace {

// Stands for a variable that is absent. An empty value could not, since qgetenv() gives an empty
// array both for an absent variable and for an empty one, and the "empty choice" row needs the two
// kept apart.
const QByteArray unset = "-";
// cleanup() pairs these names with m_saved by index, so both must keep the same order and length.
const QByteArray variables[] = {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"};

void put(const char *name, const QByteArray &value)
{
    if (value == unset)
        qunsetenv(name);
    else
        qputenv(name, value);
}

QByteArray read(const char *name)
{
    return qEnvironmentVariableIsSet(name) ? qgetenv(name) : unset;
}

} // namespace

class tst_screen : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void x11_preferred_in_wayland_sessions_data();
    void x11_preferred_in_wayland_sessions();

private:
    QList<QByteArray> m_saved;
};

void tst_screen::init()
{
    // The same object serves every row. Without this the second row would bring the list to six
    // values, and cleanup() would index past the three names.
    m_saved.clear();
    for (const QByteArray &name : variables)
        m_saved << read(name);
}

void tst_screen::cleanup()
{
    for (int i = 0; i < m_saved.size(); ++i)
        put(variables[i], m_saved[i]);
}

void tst_screen::x11_preferred_in_wayland_sessions_data()
{
    QTest::addColumn<QByteArray>("chosen");
    QTest::addColumn<QByteArray>("wayland_display");
    QTest::addColumn<QByteArray>("session_type");
    QTest::addColumn<QByteArray>("platform");
    QTest::newRow("Wayland display") << unset << QByteArray("wayland-0") << unset << QByteArray("xcb");
    QTest::newRow("Wayland session") << unset << unset << QByteArray("wayland") << QByteArray("xcb");
    QTest::newRow("X11 session") << unset << unset << QByteArray("x11") << unset;
    QTest::newRow("no session told") << unset << unset << unset << unset;
    QTest::newRow("user's choice") << QByteArray("wayland") << QByteArray("wayland-0")
                                   << QByteArray("wayland") << QByteArray("wayland");
    // A variable set to nothing counts as no choice: the Wayland display still leads to xcb.
    QTest::newRow("empty choice") << QByteArray("") << QByteArray("wayland-0") << unset << QByteArray("xcb");
}

void tst_screen::x11_preferred_in_wayland_sessions()
{
    QFETCH(QByteArray, chosen);
    QFETCH(QByteArray, wayland_display);
    QFETCH(QByteArray, session_type);
    QFETCH(QByteArray, platform);
    // All three are put, the absent ones removed, so that the session the test runs in has no say.
    put("QT_QPA_PLATFORM", chosen);
    put("WAYLAND_DISPLAY", wayland_display);
    put("XDG_SESSION_TYPE", session_type);

    prefer_x11_for_screen_capture();
    QCOMPARE(read("QT_QPA_PLATFORM"), platform);
}

// No application object is made, so the platform named in the variable is never loaded.
QTEST_APPLESS_MAIN(tst_screen)
#include "tst_screen.moc"
