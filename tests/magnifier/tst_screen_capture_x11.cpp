// The zoom control on the real screen of an X server: a window with a known
// pattern under the cursor, magnified, pixel for pixel; and a copy that
// reaches past the display's edge.

#include "magnifier/kiv_jv_zoom.h"
#include "testutils.h"
#include "toolkit/platform/screen.h"
#include "x11_test.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QSignalSpy>

namespace {

// A colour for every pixel of a 256 × 256 window, no two neighbours alike.
QImage pattern()
{
    QImage image(256, 256, QImage::Format_RGB32);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x)
            image.setPixel(x, y, qRgb(x, y, (x * 7 + y * 13) & 0xFF));
    }
    return image;
}

// A bare window at a fixed place on the screen, showing `picture`.
class PictureWindow : public QWidget
{
public:
    PictureWindow(const QImage &picture, QPoint place)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint), m_picture(picture)
    {
        setGeometry(QRect(place, picture.size()));
        setAttribute(Qt::WA_OpaquePaintEvent);
        show();
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).drawImage(0, 0, m_picture); }

private:
    QImage m_picture;
};

// The same window, and its drawing on the screen.
void wait_until_on_screen(PictureWindow &window, const QImage &picture)
{
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(current_screen().copy(window.geometry()).convertToFormat(QImage::Format_RGB32), picture);
}

} // namespace

class tst_screen_capture_x11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pattern_under_the_cursor_is_magnified();
    void copy_past_the_display_edge_is_black();
};

void tst_screen_capture_x11::initTestCase()
{
    NEXPO_SKIP_WITHOUT_X_SERVER();
}

void tst_screen_capture_x11::pattern_under_the_cursor_is_magnified()
{
    const QImage picture = pattern();
    PictureWindow window(picture, QPoint(500, 300));
    wait_until_on_screen(window, picture);

    // Far from the pattern, so that the copy does not hold the control itself.
    QWidget holder(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    holder.setGeometry(1400, 700, 200, 160);
    auto *zoom = new TKivJvZoom(&holder);
    zoom->SetDelay(0);
    zoom->SetZoomLevel(50);
    zoom->resize(200, 160);
    holder.show();
    QVERIFY(QTest::qWaitForWindowExposed(&holder));

    QCursor::setPos(620, 410);
    QTRY_COMPARE(current_screen().cursor_position(), QPoint(620, 410));
    QSignalSpy drawn(zoom, &TKivJvZoom::OnContentsChanged);
    zoom->TimerTick();
    QCOMPARE(drawn.size(), 1);

    // 100 × 80 screen pixels around the cursor, from (570, 370), each shown
    // as two by two.
    const QImage shown = zoom->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QImage expected(200, 160, QImage::Format_RGB32);
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 200; ++x)
            expected.setPixel(x, y, picture.pixel(570 - 500 + x / 2, 370 - 300 + y / 2));
    }
    QCOMPARE(shown, expected);
}

void tst_screen_capture_x11::copy_past_the_display_edge_is_black()
{
    const QSize display = current_screen().primary_size();
    QImage white(40, 40, QImage::Format_RGB32);
    white.fill(Qt::white);
    PictureWindow window(white, QPoint(display.width() - 40, 0));
    wait_until_on_screen(window, white);

    const QImage copy = current_screen().copy(QRect(display.width() - 20, 10, 50, 20));
    QCOMPARE(copy.size(), QSize(50, 20));
    QImage expected(50, 20, QImage::Format_RGB32);
    expected.fill(Qt::black);
    QPainter(&expected).fillRect(0, 0, 20, 20, Qt::white);
    QCOMPARE(copy.convertToFormat(QImage::Format_RGB32), expected);
}

NEXPO_X11_TEST_MAIN(tst_screen_capture_x11)

#include "tst_screen_capture_x11.moc"
