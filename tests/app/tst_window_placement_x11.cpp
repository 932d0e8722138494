// The main window's placement under a real window manager, which frames its windows as offscreen
// windows are not: a first run opens it at its design placement on a screen that holds it, and a
// window closed normal, maximized, or maximized by the user comes back in that state run after
// run, its frame where it was.

#include "app/nexpo_window.h"
#include "testutils.h"
#include "toolkit/dialogs/dialogs.h"
#include "toolkit/formats/profile_file.h"
#include "toolkit/platform/ui_style.h"
#include "x11_test.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <functional>
#include <memory>

namespace {

QString saved_value(const QString &path, const QString &key)
{
    return ProfileFile(path).value(QStringLiteral("Tnexpo"), key, QStringLiteral("<absente>"));
}

// The outer rectangle of a NormPos value, "left,top,right,bottom".
QRect outer_of(const QString &normal)
{
    const QStringList sides = normal.split(',');
    const int left = sides[0].toInt();
    const int top = sides[1].toInt();
    return QRect(left, top, sides[2].toInt() - left, sides[3].toInt() - top);
}

} // namespace

class tst_window_placement_x11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void placement_kept_run_after_run_data();
    void placement_kept_run_after_run();

private:
    // One run of the main window on the settings file `path`, up to its close; the user may
    // maximize it meanwhile. Opened in the normal state, its frame is at `normal`'s corner and its
    // client area is `normal` less the frame the program assumes.
    void run(const QString &path, bool maximized_by_the_user, Qt::WindowStates opened_state,
             const QRect &normal);

    QProcess m_window_manager;
};

// The X server of make test has no window manager of its own: openbox is started on it, unless
// another one already manages the screen, and the test skips when none frames the windows.
void tst_window_placement_x11::initTestCase()
{
    NEXPO_SKIP_WITHOUT_X_SERVER();
    m_window_manager.setStandardOutputFile(QProcess::nullDevice());
    m_window_manager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_window_manager.waitForStarted())
        NEXPO_SKIP_X11_TEST("needs a window manager that frames the windows: openbox");

    // A window mapped while the window manager starts may stay unexposed or without a frame: each
    // try maps a new one. On a new system its first start takes a few seconds.
    QElapsedTimer waited;
    waited.start();
    bool framed = false;
    while (!framed && waited.elapsed() < 30000) {
        QWidget probe;
        probe.setGeometry(100, 100, 200, 100);
        probe.show();
        framed = QTest::qWaitForWindowExposed(&probe, 2000) &&
                 QTest::qWaitFor([&probe] { return probe.frameGeometry() != probe.geometry(); }, 500);
    }
    QVERIFY2(framed, qPrintable(QStringLiteral("openbox frames no window; it said: ") +
                                QString::fromLocal8Bit(m_window_manager.readAllStandardError())));
}

void tst_window_placement_x11::cleanupTestCase()
{
    if (m_window_manager.state() != QProcess::NotRunning) {
        m_window_manager.terminate();
        m_window_manager.waitForFinished();
    }
}

void tst_window_placement_x11::run(const QString &path, bool maximized_by_the_user,
                                   Qt::WindowStates opened_state, const QRect &normal)
{
    ScriptedDialogs dialogs;
    auto window = std::make_unique<Tnexpo>(path);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_COMPARE(window->windowState(), opened_state);
    QTRY_VERIFY(window->frameGeometry() != window->geometry());
    if (opened_state == Qt::WindowNoState) {
        QTRY_COMPARE(window->frameGeometry().topLeft(), normal.topLeft());
        QCOMPARE(window->size(), client_size_for_outer(normal.size()));
    }
    if (maximized_by_the_user) {
        window->setWindowState(Qt::WindowMaximized);
        QTRY_VERIFY(window->width() > client_size_for_outer(normal.size()).width());
    }
    window->close();
    window.reset();
    QCOMPARE(dialogs.message_texts(), QStringList());
}

void tst_window_placement_x11::placement_kept_run_after_run_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("maximized_by_the_user");
    QTest::addColumn<Qt::WindowStates>("opened_state");
    QTest::addColumn<QString>("show_cmd");
    QTest::addColumn<QString>("normal");
    const QString stored = QStringLiteral("NormPos=100,50,700,450");
    const Qt::WindowStates normal_state;
    const Qt::WindowStates maximized(Qt::WindowMaximized);
    QTest::newRow("closed normal") << QStringList{"ShowCmd=1", stored} << false << normal_state << "1"
                                   << "100,50,700,450";
    QTest::newRow("closed maximized") << QStringList{"ShowCmd=3", stored} << false << maximized << "3"
                                      << "100,50,700,450";
    QTest::newRow("maximized by the user, then opened maximized")
        << QStringList{"ShowCmd=1", stored} << true << normal_state << "3"
        << "100,50,700,450";
    // No settings file: the window opens at its design placement, which this 1920 × 1080 screen
    // holds whole.
    QTest::newRow("first run") << QStringList() << false << normal_state << "1"
                               << "535,176,1495,940";
    // Nothing is taken from the file: the window opens as it is made, maximized.
    QTest::newRow("layout version below 0")
        << QStringList{"FormVersion=-1", "ShowCmd=1", stored} << false << maximized << "3"
        << "535,176,1495,940";
}

// The first run opens the window as the file says, the user does what the row says, and the
// next runs leave it as it was closed; restored to the normal state, its frame comes back where
// the file had it.
void tst_window_placement_x11::placement_kept_run_after_run()
{
    QFETCH(QStringList, keys);
    QFETCH(bool, maximized_by_the_user);
    QFETCH(Qt::WindowStates, opened_state);
    QFETCH(QString, show_cmd);
    QFETCH(QString, normal);
    if (keys.isEmpty())
        QVERIFY2(QGuiApplication::primaryScreen()->availableGeometry().contains(outer_of(normal)),
                 "the screen holds the design placement, as a 1920 × 1080 screen does");
    Sandbox sandbox;
    const QString path =
        keys.isEmpty() ? sandbox.path(QStringLiteral("videoproj.ini"))
                       : sandbox.write(QStringLiteral("videoproj.ini"), crlf(QStringList("[Tnexpo]") + keys));
    run(path, maximized_by_the_user, opened_state, outer_of(normal));
    for (int next_run = 0; next_run < 3 && !QTest::currentTestFailed(); ++next_run) {
        QCOMPARE(saved_value(path, "ShowCmd"), show_cmd);
        QCOMPARE(saved_value(path, "NormPos"), normal);
        run(path, false, show_cmd == "3" ? Qt::WindowMaximized : Qt::WindowNoState, outer_of(normal));
    }
    QCOMPARE(saved_value(path, "NormPos"), normal);

    if (show_cmd != "3")
        return;
    ScriptedDialogs dialogs;
    Tnexpo window(path);
    window.show();
    QTRY_COMPARE(window.windowState(), Qt::WindowMaximized);
    window.setWindowState(Qt::WindowNoState);
    QTRY_COMPARE(window.frameGeometry().topLeft(), outer_of(normal).topLeft());
}

NEXPO_X11_TEST_MAIN(tst_window_placement_x11)
#include "tst_window_placement_x11.moc"
