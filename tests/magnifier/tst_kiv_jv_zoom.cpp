// The screen zoom control on a fake screen: what it copies and draws for a
// cursor position, when it draws nothing, what it shows when switched off,
// and when its timer ticks.

#include "fake_screen.h"
#include "magnifier/kiv_jv_zoom.h"
#include "testutils.h"
#include "zoom_cases.h"

#include <QSignalSpy>
#include <QTimer>

#include <set>

namespace {

// Green for the background and red for the cross: screen_pixel sets blue to at least 0x40, and
// both of these have blue 0, so no copied pixel can be mistaken for either.
const QColor background(Qt::green);
const QColor cross(Qt::red);

// The control on a green window, shown, its timer stopped so that the test
// gives the ticks.
class Stage
{
public:
    // The tests declare their FakeScreen before the Stage, so that it stands in for the real
    // screen before the control exists and until after it is gone. The window is larger than any
    // size the tests of this class ask for by number, which leaves room to grow the control later.
    explicit Stage(QSize size = QSize(400, 300))
    {
        QPalette colours = m_window.palette();
        colours.setColor(QPalette::Window, background);
        m_window.setPalette(colours);
        m_window.resize(1100, 800);
        zoom = new TKivJvZoom(&m_window);
        // A delay of 0 stops the timer. It is set before the window is shown and events run, so
        // that no tick of the timer slips in between the test's own.
        zoom->SetDelay(0);
        zoom->resize(size);
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }

    // The fixed format matters where whole images are compared, as QImage's equality takes the
    // format into account; images built by hand for a comparison must be Format_RGB32 too.
    QImage shown() const { return zoom->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    // The window is the control's parent and deletes it; this pointer only borrows it.
    TKivJvZoom *zoom;

private:
    QWidget m_window;
};

// The control after one capture at `cursor`.
void capture_at(FakeScreen &screen, TKivJvZoom *zoom, QPoint cursor)
{
    // The cursor given must differ from the one the control last saw, or the tick copies nothing.
    screen.cursor = cursor;
    zoom->TimerTick();
    // Forget what showing the control and this tick recorded, so that a test can compare the whole
    // list of copies with its own steps alone.
    screen.copies.clear();
    screen.cursor_queries = 0;
}

bool all_of_colour(const QImage &image, const QRect &area, const QColor &colour)
{
    // QRect's bottom() and right() are the last row and column inside it, hence the inclusive
    // bounds. An empty area passes.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixelColor(x, y) != colour)
                return false;
        }
    }
    return true;
}

using Pixels = std::set<std::pair<int, int>>;

Pixels pixels_of_colour(const QImage &image, const QColor &colour)
{
    Pixels found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == colour)
                found.insert({x, y});
        }
    }
    return found;
}

// A cross of size 20 meeting at `centre`, as far as it lies on the control.
Pixels cross_pixels(QPoint centre, QSize control)
{
    // With d from -10 to 9 each arm has 20 pixels and stops short of +10, the end point left out.
    // The arms share the centre, which the set holds once: a whole cross has 39 pixels, one
    // centred on the control's corner (0, 0) only 19.
    Pixels expected;
    const QRect client(QPoint(), control);
    for (int d = -10; d < 10; ++d) {
        for (const QPoint &p : {centre + QPoint(0, d), centre + QPoint(d, 0)}) {
            if (client.contains(p))
                expected.insert({p.x(), p.y()});
        }
    }
    return expected;
}

} // namespace

// Each test builds its own screen and control, so none depends on what another left behind. A slot
// ending in _data gives the rows for the test of the same name, which runs once per row.
class tst_kiv_jv_zoom : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void capture_data();
    void capture();
    void capture_on_the_cursors_display_data();
    void capture_on_the_cursors_display();
    void resting_cursor_draws_nothing();
    void size_change_captures_at_once();
    void switching_off_keeps_the_image_data();
    void switching_off_keeps_the_image();
    void dropping_the_cache_while_off_shows_the_background();
    void switching_on_waits_for_the_cursor();
    void timer_data();
    void timer();
    void ticks_capture_while_active();
};

void tst_kiv_jv_zoom::defaults()
{
    FakeScreen screen;
    TKivJvZoom zoom;
    QCOMPARE(zoom.size(), QSize(100, 100));
    QVERIFY(zoom.Active());
    QCOMPARE(zoom.ZoomLevel(), 100);
    QCOMPARE(zoom.Delay(), 100u);
    QVERIFY(!zoom.Crosshair());
    QCOMPARE(zoom.CrosshairColor(), QColor(Qt::black));
    QCOMPARE(zoom.CrosshairSize(), 20);
    QVERIFY(zoom.CacheOnDeactivate());
    // The timer is not exposed by the control, but is found as its child object.
    const auto *timer = zoom.findChild<QTimer *>();
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 100);
}

void tst_kiv_jv_zoom::capture_data()
{
    QTest::addColumn<QSize>("control");
    QTest::addColumn<int>("zoom_level");
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QRect>("source");
    QTest::addColumn<QPoint>("cross_centre");
    // Each case carries the expected source rectangle and cross centre, so the test does not
    // repeat the control's arithmetic.
    for (const ZoomCase &c : zoom_cases)
        QTest::newRow(c.name) << c.control << c.zoom_level << c.cursor << c.source << c.cross_centre;
}

// The source rectangle copied, stretched over the control without smoothing,
// and the cross drawn over it without its end points.
void tst_kiv_jv_zoom::capture()
{
    QFETCH(QSize, control);
    QFETCH(int, zoom_level);
    QFETCH(QPoint, cursor);
    QFETCH(QRect, source);
    QFETCH(QPoint, cross_centre);
    FakeScreen screen;
    Stage stage(control);
    stage.zoom->SetZoomLevel(zoom_level);
    stage.zoom->SetCrosshair(true);
    stage.zoom->SetCrosshairColor(cross);
    // A first capture one pixel away makes the tick under test see a cursor that moved, whatever
    // position the row gives.
    capture_at(screen, stage.zoom, cursor + QPoint(1, 1));
    QSignalSpy drawn(stage.zoom, &TKivJvZoom::OnContentsChanged);

    screen.cursor = cursor;
    stage.zoom->TimerTick();
    QCOMPARE(screen.copies, QList<QRect>{source});
    QCOMPARE(drawn.size(), 1);

    const QImage image = stage.shown();
    QCOMPARE(image.size(), control);
    const Pixels crossed = pixels_of_colour(image, cross);
    // Comparing the sets both ways finds missing cross pixels as well as stray red ones.
    QCOMPARE(crossed, cross_pixels(cross_centre, control));
    // Enlarging repeats whole pixels: at two-fold each screen pixel covers
    // two by two of the control's.
    const bool two_fold = source.size() * 2 == control;
    // Every pixel off the cross must come from inside the source rectangle. Background showing
    // through, or a colour blended with the cross or the background, would generally fail here.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (crossed.count({x, y}))
                continue;
            const QRgb pixel = image.pixel(x, y);
            QVERIFY2(is_screen_pixel(pixel) && source.contains(screen_point(pixel)),
                     qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
            // For example, the control's pixels (6, 4) and (7, 5) both show the source's pixel (3,
            // 2).
            if (two_fold)
                QCOMPARE(screen_point(pixel), source.topLeft() + QPoint(x / 2, y / 2));
        }
    }
    // At any zoom the first pixel shows the source's first, unless the cross covers it.
    if (!crossed.count({0, 0}))
        QCOMPARE(screen_point(image.pixel(0, 0)), source.topLeft());
}

void tst_kiv_jv_zoom::capture_on_the_cursors_display_data()
{
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QRect>("source");
    // At zoom level 50 the 400 x 300 control copies 200 x 150 pixels around the cursor. Centred on
    // x = 1020 they would span 920 to 1119; the primary display ends at 1023, so the left edge
    // moves back to 1024 - 200 = 824.
    QTest::newRow("primary, by the projector") << QPoint(1020, 400) << QRect(824, 325, 200, 150);
    // Centred, the copy would start at 930, on the primary display; it is pushed right to the
    // projector's edge at 1024.
    QTest::newRow("projector, by the primary") << QPoint(1030, 400) << QRect(1024, 325, 200, 150);
    // Held on both axes: 2304 - 200 = 2104 and 800 - 150 = 650.
    QTest::newRow("projector, bottom-right corner") << QPoint(2303, 799) << QRect(2104, 650, 200, 150);
    // The projector is 32 pixels taller than the primary display. The top is held at 800 - 150 =
    // 650; the primary's height would have given 768 - 150 = 618.
    QTest::newRow("projector, below the primary's bottom") << QPoint(1500, 790) << QRect(1400, 650, 200, 150);
}

// With a projector at the right of the primary display, the copy is held within the display
// the cursor is on, not across both.
void tst_kiv_jv_zoom::capture_on_the_cursors_display()
{
    QFETCH(QPoint, cursor);
    QFETCH(QRect, source);
    FakeScreen screen;
    screen.others = {{QStringLiteral("HDMI-1"), QRect(1024, 0, 1280, 800), QRect(1024, 0, 1280, 800),
                      QSize(1280, 800), false}};
    Stage stage;
    stage.zoom->SetZoomLevel(50);
    capture_at(screen, stage.zoom, cursor + QPoint(1, 1));
    screen.cursor = cursor;
    stage.zoom->TimerTick();
    // Only the rectangle is checked, as screen_pixel cannot tell coordinates apart from x = 1024
    // on.
    QCOMPARE(screen.copies, QList<QRect>{source});
}

// The cursor query is all a tick costs while the cursor rests, and new
// settings wait for it to move.
void tst_kiv_jv_zoom::resting_cursor_draws_nothing()
{
    FakeScreen screen;
    Stage stage;
    stage.zoom->SetZoomLevel(50);
    stage.zoom->SetCrosshair(true);
    stage.zoom->SetCrosshairColor(cross);
    capture_at(screen, stage.zoom, QPoint(500, 400));
    const QImage before = stage.shown();
    QSignalSpy drawn(stage.zoom, &TKivJvZoom::OnContentsChanged);

    stage.zoom->SetZoomLevel(30);
    stage.zoom->SetCrosshair(false);
    stage.zoom->TimerTick();
    QCOMPARE(screen.cursor_queries, 1);
    QVERIFY(screen.copies.isEmpty());
    QCOMPARE(drawn.size(), 0);
    // The cross is still in the picture although it has been switched off.
    QCOMPARE(stage.shown(), before);

    // A move of one pixel is enough for both settings to take effect: 30 % of 400 x 300 is 120 x
    // 90, so the copy starts at (501 - 60, 400 - 45) = (441, 355).
    screen.cursor = QPoint(501, 400);
    stage.zoom->TimerTick();
    QCOMPARE(screen.copies, QList<QRect>{QRect(441, 355, 120, 90)});
    QCOMPARE(drawn.size(), 1);
    QVERIFY(pixels_of_colour(stage.shown(), cross).empty());
}

void tst_kiv_jv_zoom::size_change_captures_at_once()
{
    FakeScreen screen;
    Stage stage;
    stage.zoom->SetZoomLevel(50);
    capture_at(screen, stage.zoom, QPoint(500, 400));
    QSignalSpy drawn(stage.zoom, &TKivJvZoom::OnContentsChanged);

    // No tick is given and the cursor rests, so the copy can only come from the resize: half of
    // 200 x 100 is 100 x 50, around (500, 400).
    stage.zoom->resize(200, 100);
    QCOMPARE(screen.copies, QList<QRect>{QRect(450, 375, 100, 50)});
    QCOMPARE(drawn.size(), 1);
    const QImage image = stage.shown();
    QCOMPARE(image.size(), QSize(200, 100));
    // The last pixel shows the source's last: 450 + 99 = 549 and 375 + 49 = 424.
    QCOMPARE(screen_point(image.pixel(199, 99)), QPoint(549, 424));
}

void tst_kiv_jv_zoom::switching_off_keeps_the_image_data()
{
    QTest::addColumn<bool>("cache");
    QTest::newRow("kept") << true;
    QTest::newRow("not kept") << false;
}

// Kept, the image stays and a larger control shows it unscaled at its
// top-left corner; otherwise the background colour shows.
void tst_kiv_jv_zoom::switching_off_keeps_the_image()
{
    QFETCH(bool, cache);
    FakeScreen screen;
    Stage stage;
    stage.zoom->SetCacheOnDeactivate(cache);
    stage.zoom->SetZoomLevel(50);
    capture_at(screen, stage.zoom, QPoint(500, 400));
    const QImage live = stage.shown();

    stage.zoom->SetActive(false);
    // The plain image is built only for the row without a cache; the lambda is called on the spot.
    QCOMPARE(
        stage.shown(), cache ? live : [] {
            QImage plain(400, 300, QImage::Format_RGB32);
            plain.fill(background);
            return plain;
        }());

    // Both a moved cursor and a new size would make an active control copy the screen; switched
    // off, it must do so for neither.
    screen.cursor = QPoint(700, 100);
    stage.zoom->resize(500, 350);
    QVERIFY(screen.copies.isEmpty());
    const QImage grown = stage.shown();
    QCOMPARE(grown.size(), QSize(500, 350));
    if (cache)
        QCOMPARE(grown.copy(0, 0, 400, 300), live);
    else
        QVERIFY(all_of_colour(grown, QRect(0, 0, 400, 300), background));
    // The strips that the growth added, 100 pixels at the right and 50 at the bottom, are
    // background in both rows.
    QVERIFY(all_of_colour(grown, QRect(400, 0, 100, 350), background));
    QVERIFY(all_of_colour(grown, QRect(0, 300, 500, 50), background));
}

// And no new cache is made by setting it again while off.
void tst_kiv_jv_zoom::dropping_the_cache_while_off_shows_the_background()
{
    FakeScreen screen;
    Stage stage;
    capture_at(screen, stage.zoom, QPoint(500, 400));
    stage.zoom->SetActive(false);

    stage.zoom->SetCacheOnDeactivate(false);
    QVERIFY(all_of_colour(stage.shown(), QRect(0, 0, 400, 300), background));
    stage.zoom->SetCacheOnDeactivate(true);
    // A resize captures at once while the control is active, so this also shows that the setter
    // did not bring capturing back.
    stage.zoom->resize(300, 200);
    QVERIFY(all_of_colour(stage.shown(), QRect(0, 0, 300, 200), background));
}

void tst_kiv_jv_zoom::switching_on_waits_for_the_cursor()
{
    FakeScreen screen;
    Stage stage;
    capture_at(screen, stage.zoom, QPoint(500, 400));
    stage.zoom->SetActive(false);
    const QImage kept = stage.shown();

    // The position last captured outlives the time switched off, so a tick at the same place
    // copies nothing and the kept image stays.
    stage.zoom->SetActive(true);
    stage.zoom->TimerTick();
    QVERIFY(screen.copies.isEmpty());
    QCOMPARE(stage.shown(), kept);

    screen.cursor = QPoint(300, 300);
    stage.zoom->TimerTick();
    // At the default zoom level of 100 the copy is as large as the control: (300 - 200, 300 - 150)
    // is its corner.
    QCOMPARE(screen.copies, QList<QRect>{QRect(100, 150, 400, 300)});
}

// Steps: "on" and "off" switch the control, "delay N" sets Delay, "loading"
// and "loaded" bracket the holder's stored settings.
void tst_kiv_jv_zoom::timer_data()
{
    // The timer ticks when the control is on and Delay is not 0, and its interval follows Delay
    // even while stopped. Between "loading" and "loaded" a switch is only remembered: "off" leaves
    // the timer ticking until "loaded" applies it.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("ticking");
    QTest::addColumn<int>("interval");
    QTest::newRow("created") << QStringList() << true << 100;
    QTest::newRow("switched off") << QStringList{"off"} << false << 100;
    QTest::newRow("off and on") << QStringList{"off", "on"} << true << 100;
    QTest::newRow("delay 0 while on") << QStringList{"delay 0"} << false << 0;
    QTest::newRow("delay back") << QStringList{"delay 0", "delay 40"} << true << 40;
    QTest::newRow("delay while off") << QStringList{"off", "delay 40"} << false << 40;
    QTest::newRow("on after delay 0") << QStringList{"off", "delay 0", "on"} << false << 0;
    QTest::newRow("off while loading") << QStringList{"loading", "off"} << true << 100;
    QTest::newRow("loaded off") << QStringList{"loading", "off", "loaded"} << false << 100;
    QTest::newRow("loaded on") << QStringList{"off", "loading", "on"} << false << 100;
    QTest::newRow("loaded after on") << QStringList{"off", "loading", "on", "loaded"} << true << 100;
    QTest::newRow("the window's start")
        << QStringList{"loading", "off", "delay 0", "loaded", "delay 100", "on"} << true << 100;
}

void tst_kiv_jv_zoom::timer()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, ticking);
    QFETCH(int, interval);
    FakeScreen screen;
    // A bare control instead of a Stage, whose delay of 0 would spoil the starting state of the
    // rows.
    TKivJvZoom zoom;
    for (const QString &step : steps) {
        if (step == "on" || step == "off")
            zoom.SetActive(step == "on");
        else if (step.startsWith("delay "))
            zoom.SetDelay(step.mid(6).toUInt());
        else if (step == "loading")
            zoom.BeginLoading();
        else if (step == "loaded")
            zoom.Loaded();
        else
            QFAIL(qPrintable(step));
    }
    const auto *timer = zoom.findChild<QTimer *>();
    QCOMPARE(timer->isActive(), ticking);
    QCOMPARE(timer->interval(), interval);
}

void tst_kiv_jv_zoom::ticks_capture_while_active()
{
    FakeScreen screen;
    Stage stage;
    // This starts the timer that Stage stopped.
    stage.zoom->SetDelay(10);
    QSignalSpy drawn(stage.zoom, &TKivJvZoom::OnContentsChanged);
    // The cursor moves before wait() runs the event loop, so the first tick already finds it at
    // its new place.
    screen.cursor = QPoint(600, 500);
    QVERIFY(drawn.wait());
    // Only the last copy counts, since showing the control may have recorded others before it.
    QCOMPARE(screen.copies.last(), QRect(400, 350, 400, 300));
}

QTEST_MAIN(tst_kiv_jv_zoom)
#include "tst_kiv_jv_zoom.moc"
