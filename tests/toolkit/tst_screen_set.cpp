// Where a window goes so that the whole of it lies on the part of a screen left to windows: the
// main window's design placement, 960 × 764 at (535, 176), on the screens users have.

#include "toolkit/platform/screen_set.h"

#include <QTest>

namespace {

const QRect design(535, 176, 960, 764);

} // namespace

class tst_screen_set : public QObject
{
    Q_OBJECT

private slots:
    void whole_window_on_the_area_data();
    void whole_window_on_the_area();
};

void tst_screen_set::whole_window_on_the_area_data()
{
    QTest::addColumn<QRect>("outer");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("placed");
    const auto row = [](const char *name, const QRect &outer, const QRect &area, const QRect &placed) {
        QTest::newRow(name) << outer << area << placed;
    };
    row("1920 × 1080: kept", design, QRect(0, 0, 1920, 1080), design);
    row("just fits: kept", design, QRect(535, 176, 960, 764), design);
    row("1600 × 900: moved up", design, QRect(0, 0, 1600, 900), QRect(535, 136, 960, 764));
    row("1366 × 768: moved up and left", design, QRect(0, 0, 1366, 768), QRect(406, 4, 960, 764));
    row("1366 × 768 under a top panel: shrunk to its height", design, QRect(0, 32, 1366, 736),
        QRect(406, 32, 960, 736));
    row("1024 × 768 above a task bar: shrunk to its height", design, QRect(0, 0, 1024, 740),
        QRect(64, 0, 960, 740));
    row("800 × 800: shrunk to its width", design, QRect(0, 0, 800, 800), QRect(0, 36, 800, 764));
    row("smaller on both sides: the area", design, QRect(0, 0, 640, 480), QRect(0, 0, 640, 480));
    row("left of and above the area: moved right and down", QRect(-100, -50, 600, 400),
        QRect(0, 30, 1024, 738), QRect(0, 30, 600, 400));
    row("on a screen at the right of another", design, QRect(1920, 0, 1280, 800), QRect(1920, 36, 960, 764));
}

// Moved as little as it takes, and shrunk only where it is larger than the area: the whole window
// ends up on the area, its title bar and its bottom edge within reach.
void tst_screen_set::whole_window_on_the_area()
{
    QFETCH(QRect, outer);
    QFETCH(QRect, area);
    QFETCH(QRect, placed);
    const QRect result = moved_inside(outer, area);
    QCOMPARE(result, placed);
    QVERIFY(area.contains(result));
}

QTEST_APPLESS_MAIN(tst_screen_set)
#include "tst_screen_set.moc"
