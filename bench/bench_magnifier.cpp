// Times the magnifier's capture on an X server: one capture and paint of a 400 x 347 zoom area
// at ZoomLevel 50 with the cursor moving, against a plain QScreen::grabWindow of the same
// rectangle of the screen that the capture copies (200 x 172 pixels); then the share of one
// processor that the capture takes at its 10 captures a second.
//
// Fairness: a capture is timed from the tick to the end of the control's repaint, the cursor
// query, the copy of the source rectangle, its stretch, the cross and the flush to the X server
// included; only the cursor's move before it is left out. The grab is the same X request for the
// same pixels, turned into a picture as the capture's copy is: what the capture costs beyond it
// is its stretch, its cross and its paint. The benchmark counts what it times: the copies the
// control asks of the screen and their pixels (through a screen that counts them in front of the
// real one), and the paints the control receives; a run that did not copy once and paint once is
// reported. The two take turns, so that a busy machine slows both alike; the first of each is
// left out (the X server's shared memory, the code loaded).
//
// The benchmark runs itself again under xvfb-run, on an X server of its own with a 1920 x 1080
// screen: it moves the cursor, which no one else must do meanwhile.

#include "bench_support.h"
#include "magnifier/kiv_jv_zoom.h"
#include "toolkit/platform/screen.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <vector>

namespace {

constexpr int runs = 201;
constexpr QSize zoom_area(400, 347);
constexpr int cpu_seconds = 5;

// A walk over the screen that never stands still.
QPoint cursor_at(int step, QSize display)
{
    return QPoint(50 + step * 37 % (display.width() - 100), 50 + step * 23 % (display.height() - 100));
}

double process_cpu_seconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The real screen, with the copies asked of it counted.
class CountingScreen : public Screen
{
public:
    explicit CountingScreen(Screen &real) : m_real(real) {}

    QPoint cursor_position() const override { return m_real.cursor_position(); }
    QList<ConnectedScreen> screens() const override { return m_real.screens(); }
    QImage copy(const QRect &source) const override
    {
        ++copies;
        pixels += qint64(source.width()) * source.height();
        last = source;
        return m_real.copy(source);
    }

    mutable int copies = 0;
    mutable qint64 pixels = 0;
    mutable QRect last;

private:
    Screen &m_real;
};

// Counts the paints a widget receives.
class PaintCount : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Tells the run under xvfb-run that it is the one.
const char *const in_xvfb = "NEXPO_BENCH_IN_XVFB";

int run_under_xvfb(const char *self)
{
    const QString xvfb_run = QStandardPaths::findExecutable("xvfb-run");
    if (xvfb_run.isEmpty()) {
        std::fprintf(stderr, "an X server is needed: apt-get install xvfb xauth\n");
        return 1;
    }
    qputenv(in_xvfb, "1");
    return QProcess::execute(xvfb_run, {"-a", "-s", "-screen 0 1920x1080x24", QString::fromLocal8Bit(self)});
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty(in_xvfb))
        return run_under_xvfb(argv[0]);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    QScreen *screen = QGuiApplication::primaryScreen();
    const QSize display = current_screen().primary_size();

    CountingScreen counting(current_screen());
    const ScreenOverride counted(counting);
    QWidget window(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    window.setGeometry(QRect(QPoint(display.width() - zoom_area.width(), 0), zoom_area));
    auto *zoom = new TKivJvZoom(&window);
    zoom->SetDelay(0);
    zoom->SetZoomLevel(50);
    zoom->SetCrosshair(true);
    zoom->resize(zoom_area);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        qFatal("the zoom area's window is not shown");
    int captures = 0;
    QObject::connect(zoom, &TKivJvZoom::OnContentsChanged, [&captures] { ++captures; });
    PaintCount painted;
    zoom->installEventFilter(&painted);

    std::vector<double> capture_ms, grab_ms, resting_ms;
    int miscounted = 0, resting_copies = 0;
    qint64 copied_pixels = 0;
    for (int run = 0; run < runs; ++run) {
        QCursor::setPos(cursor_at(run, display));
        const int copies = counting.copies, paints = painted.paints;
        const qint64 pixels = counting.pixels;
        const double capture = elapsed_ms([zoom] { zoom->TimerTick(); });
        if (counting.copies != copies + 1 || painted.paints != paints + 1)
            ++miscounted;
        copied_pixels = counting.pixels - pixels;
        const int copies_before_rest = counting.copies;
        const double resting = elapsed_ms([zoom] { zoom->TimerTick(); });
        resting_copies += counting.copies - copies_before_rest;
        const QRect source = counting.last;
        const double grab = elapsed_ms([screen, source] {
            screen->grabWindow(0, source.x(), source.y(), source.width(), source.height()).toImage();
        });
        if (run == 0)
            continue;
        capture_ms.push_back(capture);
        resting_ms.push_back(resting);
        grab_ms.push_back(grab);
    }
    if (captures != runs || miscounted > 0)
        std::printf("warning: %d of %d ticks captured; %d did not copy once and paint once\n", captures, runs,
                    miscounted);

    const double capture = quantile(capture_ms, 0.5), grab = quantile(grab_ms, 0.5);
    std::printf("%d x %d display; zoom area %d x %d at ZoomLevel 50, copying %d x %d (%lld pixels a capture, "
                "counted); medians of %d runs\n",
                display.width(), display.height(), zoom_area.width(), zoom_area.height(),
                counting.last.width(), counting.last.height(), static_cast<long long>(copied_pixels),
                runs - 1);
    std::printf("capture and paint        %7.3f ms   (95th percentile %.3f ms)\n", capture,
                quantile(capture_ms, 0.95));
    std::printf("grab of the same pixels  %7.3f ms\n", grab);
    std::printf("ratio %.3f: what the stretch, the cross and the paint add to the grab\n", capture / grab);
    std::printf("tick with the cursor at rest %.4f ms (copies in all %d ticks at rest: %d)\n",
                quantile(resting_ms, 0.5), runs, resting_copies);

    // At its own pace: the cursor moves after every capture, so that every
    // tick of the 100-millisecond timer captures.
    captures = 0;
    int step = runs;
    QObject::connect(zoom, &TKivJvZoom::OnContentsChanged,
                     [&step, display] { QCursor::setPos(cursor_at(step++, display)); });
    QCursor::setPos(cursor_at(step++, display));
    zoom->SetDelay(100);
    QElapsedTimer wall_clock;
    const double cpu_before = process_cpu_seconds();
    wall_clock.start();
    QTimer::singleShot(cpu_seconds * 1000, Qt::PreciseTimer, &application, &QCoreApplication::quit);
    QApplication::exec();
    const double wall_seconds = wall_clock.nsecsElapsed() / 1e9;
    const double cpu = process_cpu_seconds() - cpu_before;
    std::printf("%d captures in %.1f s (%.1f a second): CPU %.1f %% of one processor\n", captures,
                wall_seconds, captures / wall_seconds, 100 * cpu / wall_seconds);
    return 0;
}
