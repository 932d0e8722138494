// The JPEG encoder over libjpeg: baseline colour files at the quality asked, pictures given
// row by row, and libjpeg's refusals raised as errors instead of ending the program.

#include "jpeg_markers.h"
#include "testutils.h"
#include "toolkit/pictures/jpeg.h"
#include "toolkit/pictures/jpeg_encoder.h"

namespace {

// Left half red, right half blue, below row 32 white: whole 16-pixel blocks of each, which
// chroma subsampling keeps apart.
void halves(int width, int y, uchar *row)
{
    for (int x = 0; x < width; ++x, row += 3) {
        const bool white = y >= 32;
        row[0] = white || x < width / 2 ? 255 : 0;
        row[1] = white ? 255 : 0;
        row[2] = white || x >= width / 2 ? 255 : 0;
    }
}

} // namespace

class tst_jpeg_encoder : public QObject
{
    Q_OBJECT

private slots:
    void quality_scales_the_tables_data();
    void quality_scales_the_tables();
    void decodes_to_what_was_given();
    void refusals_data();
    void refusals();
};

void tst_jpeg_encoder::quality_scales_the_tables_data()
{
    QTest::addColumn<int>("quality");
    QTest::addColumn<int>("luminance_dc");
    // libjpeg's luminance table starts at 16, its chrominance table at 17; quality q scales
    // them by 200 - 2q percent above 50 and by 5000 / q below.
    QTest::addColumn<int>("chrominance_dc");
    QTest::newRow("90") << 90 << 3 << 3;
    QTest::newRow("50") << 50 << 16 << 17;
    QTest::newRow("10") << 10 << 80 << 85;
    // 800 and 850 would be 16-bit values, which baseline JPEG does not allow.
    QTest::newRow("1: held to baseline") << 1 << 255 << 255;
}

void tst_jpeg_encoder::quality_scales_the_tables()
{
    QFETCH(int, quality);
    QFETCH(int, luminance_dc);
    QFETCH(int, chrominance_dc);
    const QByteArray jpeg = encode_jpeg(QSize(16, 8), quality, [](int y, uchar *row) { halves(16, y, row); });
    const JpegMarkers markers = read_jpeg_markers(jpeg);
    QCOMPARE(markers.frame_marker, 0xC0);
    QCOMPARE(markers.precision, 8);
    QCOMPARE(markers.components, 3);
    QCOMPARE(markers.table_precisions, QList<int>({0, 0}));
    QCOMPARE(markers.first_quantizers, QList<int>({luminance_dc, chrominance_dc}));
}

void tst_jpeg_encoder::decodes_to_what_was_given()
{
    Sandbox sandbox;
    constexpr int width = 64, height = 48;
    QList<int> asked;
    const QString path = sandbox.write(QStringLiteral("halves.jpg"),
                                       encode_jpeg(QSize(width, height), 95, [&](int y, uchar *row) {
                                           asked << y;
                                           halves(width, y, row);
                                       }));
    QList<int> in_order;
    for (int y = 0; y < height; ++y)
        in_order << y;
    QCOMPARE(asked, in_order);

    const QImage decoded = decode_jpeg(path);
    QCOMPARE(decoded.size(), QSize(width, height));
    const auto near = [](QRgb actual, QRgb wanted) {
        return qAbs(qRed(actual) - qRed(wanted)) < 16 && qAbs(qGreen(actual) - qGreen(wanted)) < 16 &&
               qAbs(qBlue(actual) - qBlue(wanted)) < 16;
    };
    QVERIFY(near(decoded.pixel(4, 4), qRgb(255, 0, 0)));
    QVERIFY(near(decoded.pixel(width - 5, 4), qRgb(0, 0, 255)));
    QVERIFY(near(decoded.pixel(width / 4, 40), qRgb(255, 255, 255)));
}

void tst_jpeg_encoder::refusals_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("no pixel") << QSize(0, 10);
    QTest::newRow("wider than JPEG allows") << QSize(70000, 1);
}

void tst_jpeg_encoder::refusals()
{
    QFETCH(QSize, size);
    QCOMPARE(raised_message(
                 [&] { encode_jpeg(size, 90, [&](int y, uchar *row) { halves(size.width(), y, row); }); }),
             QStringLiteral("L'image de %1 × %2 pixels ne peut pas être codée en JPEG.")
                 .arg(size.width())
                 .arg(size.height()));
}

QTEST_GUILESS_MAIN(tst_jpeg_encoder)
#include "tst_jpeg_encoder.moc"
