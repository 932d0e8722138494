// The capture's arithmetic: the source rectangle, the cross's offsets at the
// display's edges and the pixels its bars cover.

#include "magnifier/zoom_geometry.h"
#include "zoom_cases.h"

#include <QTest>

// Feeds hand-worked cases to the arithmetic as plain values, with no window or screen. Each shared
// case goes first through zoom_frame, and the cross offset that comes back is passed on to
// crosshair_lines, so the second step is checked on the result of the first. The pixel rule for
// lines and the zoom level of zero have cases of their own.
class tst_zoom_geometry : public QObject
{
    Q_OBJECT

private slots:
    void frame_data();
    void frame();
    void zoom_level_zero_captures_nothing();
    void line_pixels_leave_out_the_end_point_data();
    void line_pixels_leave_out_the_end_point();
};

void tst_zoom_geometry::frame_data()
{
    QTest::addColumn<QSize>("control");
    QTest::addColumn<int>("zoom_level");
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QRect>("source");
    QTest::addColumn<QPoint>("cross_offset");
    QTest::addColumn<QPoint>("cross_centre");
    for (const ZoomCase &c : zoom_cases)
        QTest::newRow(c.name) << c.control << c.zoom_level << c.cursor << c.source << c.cross_offset
                              << c.cross_centre;
}

void tst_zoom_geometry::frame()
{
    QFETCH(QSize, control);
    QFETCH(int, zoom_level);
    QFETCH(QPoint, cursor);
    QFETCH(QRect, source);
    QFETCH(QPoint, cross_offset);
    QFETCH(QPoint, cross_centre);

    const ZoomFrame frame = zoom_frame(cursor, control, QSize(1024, 768), zoom_level);
    QCOMPARE(frame.source, source);
    QCOMPARE(frame.cross_offset, cross_offset);

    // The bars meet at the middle of the control moved by the offset: for "left edge", 200 - 182 =
    // 18 across and 150 down. A size of 20 reaches 10 to each side.
    const auto [vertical, horizontal] = crosshair_lines(control, frame.cross_offset, 20);
    const QPoint c = cross_centre;
    QCOMPARE(vertical, QLine(c.x(), c.y() - 10, c.x(), c.y() + 10));
    QCOMPARE(horizontal, QLine(c.x() - 10, c.y(), c.x() + 10, c.y()));
}

// Left of the primary display the offset would be divided by the zoom level.
void tst_zoom_geometry::zoom_level_zero_captures_nothing()
{
    const ZoomFrame frame = zoom_frame(QPoint(-5, -8), QSize(400, 300), QSize(1024, 768), 0);
    QVERIFY(frame.source.isEmpty());
    QCOMPARE(frame.cross_offset, QPoint(0, 0));
}

void tst_zoom_geometry::line_pixels_leave_out_the_end_point_data()
{
    QTest::addColumn<QLine>("line");
    QTest::addColumn<QRect>("pixels");
    QTest::newRow("down") << QLine(200, 140, 200, 160) << QRect(200, 140, 1, 20);
    QTest::newRow("right") << QLine(190, 150, 210, 150) << QRect(190, 150, 20, 1);
    // Drawn backwards, the end point is the smallest coordinate: from 10 to 7 the pixels are 10, 9
    // and 8, so the rectangle starts at 8.
    QTest::newRow("up") << QLine(5, 10, 5, 7) << QRect(5, 8, 1, 3);
    QTest::newRow("left") << QLine(10, 3, 7, 3) << QRect(8, 3, 3, 1);
    QTest::newRow("one step") << QLine(4, 4, 4, 5) << QRect(4, 4, 1, 1);
    // Start and end coincide and the end is left out, so no pixel remains.
    QTest::newRow("no length") << QLine(4, 4, 4, 4) << QRect();
}

void tst_zoom_geometry::line_pixels_leave_out_the_end_point()
{
    QFETCH(QLine, line);
    QFETCH(QRect, pixels);
    QCOMPARE(line_pixels(line), pixels);
}

QTEST_APPLESS_MAIN(tst_zoom_geometry)
#include "tst_zoom_geometry.moc"
