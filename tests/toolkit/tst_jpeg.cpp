#include "icc_profiles.h"
#include "jpeg_markers.h"
#include "testutils.h"
#include "toolkit/pictures/jpeg.h"
#include "toolkit/pictures/jpeg_encoder.h"
#include "toolkit/pictures/shown_picture.h"
#include "toolkit/platform/errors.h"
#include "toolkit/platform/system_messages.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dlfcn.h>
#include <jpeglib.h>
#include <optional>
#include <thread>
#include <vector>

// The fixtures in tests/data/jpeg hold four flat quadrants, so that every
// corner of a decoded picture tells where that part of the file went:
//   quadrants.jpg               400 x 300: red, green / blue, white
//   quadrants_progressive.jpg   32 x 16, the same colours, progressive, 4:4:4
//   quadrants_multiscan.jpg     the same, baseline with a scan per component
//                               (cjpeg -sample 1x1 -scans, one "N: 0 63 0 0;" a component)
//   grayscale.jpg               32 x 16: black, white / dark grey, light grey
//   cmyk_adobe.jpg              32 x 16 inks: cyan, magenta / yellow, half black,
//                               stored inverted, with Adobe's marker
//   cmyk.jpg                    cmyk_adobe.jpg without its Adobe marker, as a
//                               tool that strips metadata leaves it
//   ycck_adobe.jpg              the same inverted inks in YCCK, with Adobe's marker
// Orientations, cut files, headers of other sizes and embedded colour profiles
// are made from them here. The files of a fuzzer that took gigabytes of memory
// or seconds are kept as it found them: progressive_17000x17000_min.jpg,
// fuzzer_found_progressive_3104x60166.jpg, fuzzer_found_baseline_4128x58881_slow.jpg.

// The test program's own jpeg_start_decompress takes the place of libjpeg's for the code linked
// into it. Armed with a flag, it raises it as the next decode starts, as "Annuler" does while a
// decode runs, then hands on to libjpeg's.
static std::atomic<std::atomic<bool> *> raised_as_a_decode_starts{nullptr};

extern "C" boolean jpeg_start_decompress(j_decompress_ptr info)
{
    if (std::atomic<bool> *flag = raised_as_a_decode_starts.exchange(nullptr))
        *flag = true;
    using Start = boolean (*)(j_decompress_ptr);
    static const auto libjpeg_start = reinterpret_cast<Start>(::dlsym(RTLD_NEXT, "jpeg_start_decompress"));
    return libjpeg_start(info);
}

namespace {

// An unknown name ends the test program, so a misspelt colour in a data row cannot pass as some
// default.
QRgb named_colour(const QString &name)
{
    static const QHash<QString, QRgb> colours = {
        {"red", qRgb(255, 0, 0)},        {"green", qRgb(0, 255, 0)},
        {"blue", qRgb(0, 0, 255)},       {"white", qRgb(255, 255, 255)},
        {"black", qRgb(0, 0, 0)},        {"grey", qRgb(128, 128, 128)},
        {"dark grey", qRgb(64, 64, 64)}, {"light grey", qRgb(192, 192, 192)},
        {"cyan", qRgb(0, 255, 255)},     {"magenta", qRgb(255, 0, 255)},
        {"yellow", qRgb(255, 255, 0)},
    };
    const auto found = colours.find(name);
    if (found == colours.end())
        qFatal("no colour named %s", qPrintable(name));
    return *found;
}

// The corners (top left, top right, bottom left, bottom right) whose colour is
// more than `tolerance` levels away from the one expected, or an empty text.
QString corner_mismatches(const QImage &image, const QList<QRgb> &expected, int tolerance)
{
    // The order here is the one in which callers list their colours, and `expected` must hold four
    // of them.
    const QPoint corners[] = {
        {0, 0}, {image.width() - 1, 0}, {0, image.height() - 1}, {image.width() - 1, image.height() - 1}};
    // Mismatches are gathered for all four corners before returning, so one failure shows how the
    // whole picture was turned or coloured.
    QString mismatches;
    for (int i = 0; i < 4; ++i) {
        const QRgb actual = image.pixel(corners[i]);
        const QRgb wanted = expected[i];
        // Each channel is judged alone and the bound is included: with a tolerance of 8 and 255
        // wanted, 247 passes and 246 does not.
        if (qAbs(qRed(actual) - qRed(wanted)) > tolerance ||
            qAbs(qGreen(actual) - qGreen(wanted)) > tolerance ||
            qAbs(qBlue(actual) - qBlue(wanted)) > tolerance)
            mismatches += QStringLiteral("corner %1: (%2, %3, %4) instead of (%5, %6, %7); ")
                              .arg(i)
                              .arg(qRed(actual))
                              .arg(qGreen(actual))
                              .arg(qBlue(actual))
                              .arg(qRed(wanted))
                              .arg(qGreen(wanted))
                              .arg(qBlue(wanted));
    }
    return mismatches;
}

// The same for colours named; JPEG moves a flat colour by a few levels only.
QString corner_mismatches(const QImage &image, const QStringList &expected)
{
    QList<QRgb> colours;
    for (const QString &name : expected)
        colours << named_colour(name);
    return corner_mismatches(image, colours, 8);
}

QByteArray quadrants()
{
    return read_bytes(fixture("jpeg/quadrants.jpg"));
}

// 1600 x 1200 pixels of gradients through every level of the three channels, at quality 90:
// large enough for the decoder to convert its colours on helper threads.
QByteArray coded_gradients()
{
    // The encoder asks for one row at a time, three bytes a pixel in the order red, green, blue.
    return encode_jpeg(QSize(1600, 1200), 90, [](int y, uchar *row) {
        for (int x = 0; x < 1600; ++x, row += 3) {
            // The casts wrap at 256, so x = 300 gives 44. The third channel moves one level in
            // four pixels and reaches 699, so it too passes through all 256 levels.
            row[0] = uchar(x);
            row[1] = uchar(y);
            row[2] = uchar((x + y) / 4);
        }
    });
}

// How many bytes this process has read from files and pipes so far.
qint64 bytes_read()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = io.readLine(); !line.isEmpty(); line = io.readLine()) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

// The picture decoded at full size and at half its size.
QList<QImage> full_and_half(const QString &path)
{
    // jpeg_size() gives the size of the upright picture, so the half asked for is already in the
    // turned sense.
    const QSize full = jpeg_size(path);
    return {decode_jpeg(path), decode_jpeg_at_least(path, full / 2)};
}

// Patches made with this and little_endian32() fit blocks written in the default "II" order.
QByteArray little_endian16(quint16 value)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray little_endian32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// The form in which the messages under test name a file.
QString shown(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// Which part a child run of this program plays (see run_test_again).
const char child_part[] = "NEXPO_TEST_JPEG_CHILD";

// The quadrants turned a quarter by their Exif block, in Adobe RGB by their profile: what a
// decode makes of them shows whether it read both.
QByteArray turned_adobe_quadrants()
{
    return with_app1(icc::with_profile(icc::coded_quadrants(icc::stored_colours), icc::adobe_rgb()),
                     orientation_block(6));
}

// `jpeg` written at `path` with `count` blocks of 64 KB after its own APP1 and APP2 blocks, as
// a program that writes its metadata over and over might leave it: XMP, a second Exif block
// that says the picture stands upside down, FlashPix data, in turn. Their bytes, past the
// names of the blocks, are zeros that take no room on the disk.
QString write_with_many_blocks(const QString &path, const QByteArray &jpeg, int count)
{
    qsizetype own_blocks_end = 2; // after the start marker
    while (jpeg.size() > own_blocks_end + 4 && uchar(jpeg[own_blocks_end]) == 0xFF &&
           (uchar(jpeg[own_blocks_end + 1]) == 0xE1 || uchar(jpeg[own_blocks_end + 1]) == 0xE2))
        own_blocks_end += 2 + (uchar(jpeg[own_blocks_end + 2]) << 8 | uchar(jpeg[own_blocks_end + 3]));
    const QByteArray full_length("\xFF\xFF", 2);
    const QByteArray starts[] = {QByteArray("\xFF\xE1", 2) + full_length + "http://ns.adobe.com/xap/1.0/" +
                                     '\0',
                                 QByteArray("\xFF\xE1", 2) + full_length + orientation_block(3),
                                 QByteArray("\xFF\xE2", 2) + full_length + "FPXR" + '\0'};
    constexpr qint64 block_bytes = 2 + 0xFFFF;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg.left(own_blocks_end)) != own_blocks_end)
        qFatal("cannot write %s", qPrintable(path));
    for (int n = 0; n < count; ++n) {
        const QByteArray &start = starts[n % 3];
        if (!file.seek(own_blocks_end + n * block_bytes) || file.write(start) != start.size())
            qFatal("cannot write %s", qPrintable(path));
    }
    const QByteArray rest = jpeg.mid(own_blocks_end);
    if (!file.seek(own_blocks_end + count * block_bytes) || file.write(rest) != rest.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// 2,000 blocks: 131 MB of them.
constexpr int many_blocks = 2000;

} // namespace

class TestJpeg : public QObject
{
    Q_OBJECT

private slots:
    void size_and_pixels_follow_orientation_data();
    void size_and_pixels_follow_orientation();
    void broken_exif_is_ignored_data();
    void broken_exif_is_ignored();
    void colour_spaces_come_out_as_rgb_data();
    void colour_spaces_come_out_as_rgb();
    void embedded_profiles_give_srgb_data();
    void embedded_profiles_give_srgb();
    void every_pixel_of_a_large_picture_is_converted_data();
    void every_pixel_of_a_large_picture_is_converted();
    void decodes_on_several_threads_at_once();
    void unusable_profiles_leave_the_pixels_data();
    void unusable_profiles_leave_the_pixels();
    void a_profile_announcing_huge_tables_takes_little_memory();
    void smallest_scale_that_covers_the_wanted_size_data();
    void smallest_scale_that_covers_the_wanted_size();
    void damaged_data_keeps_what_is_there_data();
    void damaged_data_keeps_what_is_there();
    void damage_is_told_on_the_picture_data();
    void damage_is_told_on_the_picture();
    void unreadable_pictures_are_refused_data();
    void unreadable_pictures_are_refused();
    void unopenable_files_give_the_system_message_data();
    void unopenable_files_give_the_system_message();
    void size_at_the_pixel_limit_is_accepted();
    void decodes_over_the_memory_budget_are_refused_data();
    void decodes_over_the_memory_budget_are_refused();
    void the_header_is_read_before_the_body_data();
    void the_header_is_read_before_the_body();
    void a_decode_waits_for_room_in_the_budget();
    void a_decode_given_up_stops_data();
    void a_decode_given_up_stops();
    void a_decode_given_up_stops_in_its_header();
    void blocks_before_the_picture_are_not_kept_data();
    void blocks_before_the_picture_are_not_kept();
    void blocks_before_the_picture_leave_its_orientation_and_profile();
};

void TestJpeg::size_and_pixels_follow_orientation_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QSize>("full_size");
    QTest::addColumn<QSize>("eighth_size");
    QTest::addColumn<QStringList>("corners");

    // Where each stored quadrant stands once the picture is upright.
    const struct
    {
        int orientation;
        // Listed as top left, top right, bottom left, bottom right. Orientation 6 needs a quarter
        // turn clockwise: the stored bottom left, blue, comes to the top left and the stored top
        // left, red, to the top right, giving blue, red, white, green.
        const char *corners;
    } turns[] = {
        {1, "red,green,blue,white"}, {2, "green,red,white,blue"}, {3, "white,blue,green,red"},
        {4, "blue,white,red,green"}, {5, "red,blue,green,white"}, {6, "blue,red,white,green"},
        {7, "white,green,blue,red"}, {8, "green,white,red,blue"},
    };
    for (const bool big_endian : {false, true}) {
        for (const auto &turn : turns) {
            // Orientations 5 to 8 exchange width and height. At 1/8 the stored 400 x 300 gives 50
            // x 37.5, rounded up to 50 x 38, and 38 x 50 once turned.
            const bool swapped = turn.orientation >= 5;
            QTest::addRow("%s %d", big_endian ? "MM" : "II", turn.orientation)
                << with_app1(quadrants(), orientation_block(quint16(turn.orientation), big_endian))
                << (swapped ? QSize(300, 400) : QSize(400, 300)) << (swapped ? QSize(38, 50) : QSize(50, 38))
                << QString(turn.corners).split(',');
        }
    }
    QTest::newRow("no Exif block") << quadrants() << QSize(400, 300) << QSize(50, 38)
                                   << QStringList{"red", "green", "blue", "white"};
    // XMP travels in an APP1 block too, so the marker alone does not tell which block is Exif. The
    // XMP one is added last and so stands first.
    const QByteArray xmp = QByteArrayLiteral("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>");
    QTest::newRow("Exif after an XMP block")
        << with_app1(with_app1(quadrants(), orientation_block(6)), xmp) << QSize(300, 400) << QSize(38, 50)
        << QStringList{"blue", "red", "white", "green"};
    // The orientation is the third entry here, at byte 34 of the TIFF data, so it is found only by
    // stepping over the two text entries.
    QTest::newRow("orientation after other tags")
        << with_app1(quadrants(),
                     exif_block({{0x010F, 2, 4, 0}, {0x0110, 2, 4, 0}, {orientation_tag, short_type, 1, 8}}))
        << QSize(300, 400) << QSize(38, 50) << QStringList{"green", "white", "red", "blue"};
}

void TestJpeg::size_and_pixels_follow_orientation()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(QSize, full_size);
    QFETCH(QSize, eighth_size);
    QFETCH(QStringList, corners);
    Sandbox sandbox;
    const QString path = sandbox.write("picture.jpg", jpeg);

    // The size read from the header must already be the upright one, in agreement with both
    // decodes below.
    QCOMPARE(jpeg_size(path), full_size);

    const QImage full = decode_jpeg(path);
    QCOMPARE(full.size(), full_size);
    QCOMPARE(full.format(), QImage::Format_RGB888);
    const QString full_mismatches = corner_mismatches(full, corners);
    QVERIFY2(full_mismatches.isEmpty(), qPrintable(full_mismatches));

    // Asking for one pixel gives the smallest scale, 1/8, where turning and rounding must still
    // agree.
    const QImage eighth = decode_jpeg_at_least(path, QSize(1, 1));
    QCOMPARE(eighth.size(), eighth_size);
    QCOMPARE(eighth.format(), QImage::Format_RGB888);
    const QString eighth_mismatches = corner_mismatches(eighth, corners);
    QVERIFY2(eighth_mismatches.isEmpty(), qPrintable(eighth_mismatches));
}

void TestJpeg::broken_exif_is_ignored_data()
{
    // Each block says "orientation 6" but for one fault; read past the fault,
    // it would turn the picture.
    QTest::addColumn<QByteArray>("exif");
    // The patches below use the payload positions listed above exif_block(): 6 byte order, 8 the
    // number 42, 10 the directory's offset, 18 type, 20 count and 24 value.
    const QByteArray turned = orientation_block(6);
    QTest::newRow("unknown byte order") << patched(turned, 6, "XI");
    QTest::newRow("not TIFF") << patched(turned, 8, little_endian16(43));
    QTest::newRow("IFD0 past the end") << patched(turned, 10, little_endian32(1000));
    // In 32-bit arithmetic 0xFFFFFFFE + 2 is 0, so a bounds check that adds before comparing would
    // accept this offset.
    QTest::newRow("IFD0 offset wrapping round") << patched(turned, 10, little_endian32(0xFFFFFFFE));
    // Bytes 16 to 23 remain, so the tag, type and count are whole and just the value is gone.
    QTest::newRow("entry cut before its value") << turned.left(24);
    // The byte order and the number 42 are there, but the offset of the directory is not.
    QTest::newRow("TIFF header cut") << turned.left(10);
    QTest::newRow("Exif header alone") << turned.left(6);
    // Orientations run from 1 to 8; this row and the next sit just outside that range.
    QTest::newRow("orientation 0") << patched(turned, 24, little_endian16(0));
    QTest::newRow("orientation 9") << patched(turned, 24, little_endian16(9));
    // Type 4 is TIFF's 32-bit integer. The low bytes would still read as 6, so the type itself has
    // to be checked.
    QTest::newRow("orientation stored as a LONG") << patched(turned, 18, little_endian16(4));
    QTest::newRow("two orientation values") << patched(turned, 20, little_endian32(2));
    // Two entries announced, the second (the orientation) beyond the block.
    const QByteArray other_first = exif_block({{0x0110, 2, 4, 0}, {orientation_tag, short_type, 1, 6}});
    // The block of two entries is 44 bytes long and 28 remain: the first entry ends exactly there,
    // while the count still says two.
    QTest::newRow("entries running past the end") << other_first.left(other_first.size() - 16);
}

void TestJpeg::broken_exif_is_ignored()
{
    QFETCH(QByteArray, exif);
    Sandbox sandbox;
    const QString path = sandbox.write("picture.jpg", with_app1(quadrants(), exif));

    // The picture must come out as stored, just as if there were no Exif block, and without an
    // error.
    QCOMPARE(jpeg_size(path), QSize(400, 300));
    const QImage image = decode_jpeg(path);
    const QString mismatches = corner_mismatches(image, {"red", "green", "blue", "white"});
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches));
}

void TestJpeg::colour_spaces_come_out_as_rgb_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("corners");
    QTest::newRow("progressive") << "quadrants_progressive.jpg"
                                 << QStringList{"red", "green", "blue", "white"};
    QTest::newRow("a scan per component")
        << "quadrants_multiscan.jpg" << QStringList{"red", "green", "blue", "white"};
    // One channel in the file, yet the decode is expected as three-channel RGB like the others.
    QTest::newRow("grayscale") << "grayscale.jpg" << QStringList{"black", "white", "dark grey", "light grey"};
    // Read inverted, as with the marker.
    QTest::newRow("CMYK without Adobe's marker")
        << "cmyk.jpg" << QStringList{"cyan", "magenta", "yellow", "grey"};
    // The half black corner comes out as mid grey, 128. Inks read the wrong way round would turn
    // cyan into red.
    QTest::newRow("Adobe inverted CMYK")
        << "cmyk_adobe.jpg" << QStringList{"cyan", "magenta", "yellow", "grey"};
    QTest::newRow("Adobe YCCK") << "ycck_adobe.jpg" << QStringList{"cyan", "magenta", "yellow", "grey"};
}

void TestJpeg::colour_spaces_come_out_as_rgb()
{
    QFETCH(QString, file);
    QFETCH(QStringList, corners);
    const QString path = fixture("jpeg/" + file);

    const QImage full = decode_jpeg(path);
    QCOMPARE(full.size(), QSize(32, 16));
    QCOMPARE(full.format(), QImage::Format_RGB888);
    const QString full_mismatches = corner_mismatches(full, corners);
    QVERIFY2(full_mismatches.isEmpty(), qPrintable(full_mismatches));

    // Exactly half of 32 x 16, so the reduced decode goes through the same colour conversions as
    // the full one.
    const QImage half = decode_jpeg_at_least(path, QSize(16, 8));
    QCOMPARE(half.size(), QSize(16, 8));
    QCOMPARE(half.format(), QImage::Format_RGB888);
    const QString half_mismatches = corner_mismatches(half, corners);
    QVERIFY2(half_mismatches.isEmpty(), qPrintable(half_mismatches));
}

void TestJpeg::embedded_profiles_give_srgb_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QList<QRgb>>("corners");
    const QByteArray picture = icc::coded_quadrants(icc::stored_colours);
    const QByteArray cmyk = read_bytes(fixture("jpeg/cmyk_adobe.jpg"));
    const QByteArray cmyk_without_marker = read_bytes(fixture("jpeg/cmyk.jpg"));
    // The corners of each file as ImageMagick shows them in sRGB, as for adobe_rgb_in_srgb.
    const QList<QRgb> &adobe = icc::adobe_rgb_in_srgb;
    const QList<QRgb> press = {qRgb(17, 158, 224), qRgb(221, 7, 132), qRgb(255, 235, 0), qRgb(141, 140, 139)};
    QTest::newRow("Adobe RGB") << icc::with_profile(picture, icc::adobe_rgb()) << adobe;
    QTest::newRow("Display P3") << icc::with_profile(picture, icc::display_p3())
                                << QList<QRgb>{qRgb(163, 51, 32), qRgb(0, 152, 71), qRgb(28, 70, 165),
                                               qRgb(225, 199, 108)};
    // The profile is cut into blocks of 100 bytes stored out of order; it has to be put together
    // by the blocks' numbers, not by their place in the file.
    QTest::newRow("Adobe RGB in 6 blocks, the last one first")
        << icc::with_profile(picture, icc::adobe_rgb(), 100, true) << adobe;
    // Orientation 6 again, on the corner list: upright, the corners are the stored bottom left
    // (2), top left (0), bottom right (3) and top right (1).
    QTest::newRow("Adobe RGB turned a quarter")
        << with_app1(icc::with_profile(picture, icc::adobe_rgb()), orientation_block(6))
        << QList<QRgb>{adobe[2], adobe[0], adobe[3], adobe[1]};
    QTest::newRow("CMYK for a press") << icc::with_profile(cmyk, icc::press_cmyk()) << press;
    // The same colours are expected with and without the marker, so the inks must be read inverted
    // in both cases before the profile is applied.
    QTest::newRow("CMYK for a press, without Adobe's marker")
        << icc::with_profile(cmyk_without_marker, icc::press_cmyk()) << press;
    // Stored 64 is 0.251 of full light, which sRGB writes as 1.055 x 0.251^(1/2.4) - 0.055 =
    // 0.538, or 137. In the same way 192 becomes 225, and black and white stay.
    QTest::newRow("grey stored as linear light")
        << icc::with_profile(read_bytes(fixture("jpeg/grayscale.jpg")), icc::linear_grey())
        << QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255), qRgb(137, 137, 137), qRgb(225, 225, 225)};
}

void TestJpeg::embedded_profiles_give_srgb()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(QList<QRgb>, corners);
    Sandbox sandbox;
    const QString path = sandbox.write("picture.jpg", jpeg);

    for (const QImage &decoded : full_and_half(path)) {
        // Tighter than the 8 levels used for named colours, which could hide a small error of the
        // conversion.
        const QString mismatches = corner_mismatches(decoded, corners, 2);
        QVERIFY2(
            mismatches.isEmpty(),
            qPrintable(QStringLiteral("%1 x %2: ").arg(decoded.width()).arg(decoded.height()) + mismatches));
    }
}

void TestJpeg::every_pixel_of_a_large_picture_is_converted_data()
{
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<int>("orientation");
    QTest::newRow("Adobe RGB") << icc::adobe_rgb() << 1;
    // Turning moves the pixels as well as converting them, so a band written to the wrong place
    // would show.
    QTest::newRow("Adobe RGB turned a quarter") << icc::adobe_rgb() << 6;
    QTest::newRow("Display P3 mirrored") << icc::display_p3() << 2;
    QTest::newRow("a curve past full light") << icc::overexposing_rgb() << 1;
}

// Each pixel is what LittleCMS makes of the pixel decoded without the profile, wherever its
// band was converted.
void TestJpeg::every_pixel_of_a_large_picture_is_converted()
{
    QFETCH(QByteArray, profile);
    QFETCH(int, orientation);
    Sandbox sandbox;
    // Both files hold the same coded picture and orientation and differ by the profile alone, so
    // any difference between the decodes comes from the colour conversion.
    const QByteArray bare = with_app1(coded_gradients(), orientation_block(quint16(orientation)));
    QImage expected = decode_jpeg(sandbox.write("bare.jpg", bare));
    const QImage decoded = decode_jpeg(sandbox.write("managed.jpg", icc::with_profile(bare, profile)));

    const icc::Profile from(cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size())));
    const icc::Profile srgb(cmsCreate_sRGBProfile());
    cmsHTRANSFORM transform =
        cmsCreateTransform(from.get(), TYPE_RGB_8, srgb.get(), TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    // Done row by row and in place: QImage may pad its rows, so the picture cannot be passed as
    // one run. The length is counted in pixels, not bytes.
    for (int y = 0; y < expected.height(); ++y)
        cmsDoTransform(transform, expected.scanLine(y), expected.scanLine(y),
                       cmsUInt32Number(expected.width()));
    cmsDeleteTransform(transform);

    QCOMPARE(decoded.size(), expected.size());
    for (int y = 0; y < decoded.height(); ++y) {
        const uchar *got = decoded.constScanLine(y), *wanted = expected.constScanLine(y);
        // Runs over channel bytes, three a pixel, which is why the message divides by 3 to name
        // the column.
        for (int x = 0; x < decoded.width() * 3; ++x) {
            // A difference of one level is let through; two or more fail.
            if (qAbs(got[x] - wanted[x]) > 1)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2): %3 instead of %4")
                                     .arg(x / 3)
                                     .arg(y)
                                     .arg(got[x])
                                     .arg(wanted[x])));
        }
    }
}

// Decodes share nothing: pictures of every kind of profile decoded on four threads at once
// come out as decoded one after the other.
void TestJpeg::decodes_on_several_threads_at_once()
{
    Sandbox sandbox;
    const QStringList paths = {
        sandbox.write("adobe.jpg", icc::with_profile(coded_gradients(), icc::adobe_rgb())),
        sandbox.write("p3.jpg", with_app1(icc::with_profile(coded_gradients(), icc::display_p3()),
                                          orientation_block(6))),
        sandbox.write("press.jpg",
                      icc::with_profile(read_bytes(fixture("jpeg/cmyk_adobe.jpg")), icc::press_cmyk())),
        sandbox.write("grey.jpg",
                      icc::with_profile(read_bytes(fixture("jpeg/grayscale.jpg")), icc::linear_grey())),
    };
    // The results to compare with are made first, on this thread alone, before any other thread
    // starts.
    QList<QList<QImage>> one_after_the_other;
    for (const QString &path : paths)
        one_after_the_other << full_and_half(path);

    // Given its full length before the threads start. Each thread then assigns its own element and
    // the list is not resized, so no lock is needed.
    QList<QList<QImage>> at_once(paths.size());
    std::vector<std::thread> threads;
    // The index is captured by value; by reference, a thread could read it after the loop had
    // moved on.
    for (qsizetype i = 0; i < paths.size(); ++i)
        threads.emplace_back([&, i] {
            // The pictures differ much in size, so repeating the decodes gives the small ones more
            // chance to overlap the large ones.
            for (int round = 0; round < 3; ++round)
                at_once[i] = full_and_half(paths[i]);
        });
    // All threads must have ended before the results are read below.
    for (std::thread &thread : threads)
        thread.join();

    // Images are compared exactly, with no tolerance: the same bytes must give the same pixels
    // whatever runs beside them.
    for (qsizetype i = 0; i < paths.size(); ++i)
        QVERIFY2(at_once[i] == one_after_the_other[i], qPrintable(paths[i]));
}

void TestJpeg::unusable_profiles_leave_the_pixels_data()
{
    QTest::addColumn<QByteArray>("without");
    QTest::addColumn<QByteArray>("with");
    const QByteArray picture = icc::coded_quadrants(icc::stored_colours);
    const QByteArray grey = read_bytes(fixture("jpeg/grayscale.jpg"));
    const QByteArray cmyk = read_bytes(fixture("jpeg/cmyk_adobe.jpg"));
    const QByteArray adobe = icc::adobe_rgb();
    // This profile is valid, but it describes the colours the decode already gives, so there is
    // nothing to convert.
    QTest::newRow("sRGB") << picture << icc::with_profile(picture, icc::srgb());
    QTest::newRow("not a profile") << picture << icc::with_profile(picture, QByteArray(600, 'x'));
    QTest::newRow("a profile cut short")
        << picture << icc::with_profile(picture, adobe.left(adobe.size() / 2));
    // Three blocks of 200 bytes: the second, from byte 220 on, is left out.
    const QByteArray in_three = icc::with_profile(picture, adobe, 200);
    // The first profile block starts at byte 2, behind the start marker, so searching from 3
    // passes over it and finds the second at 2 + 2 + 2 + 14 + 200 = 220.
    const qsizetype second = in_three.indexOf("\xFF\xE2", 3);
    // What is dropped is one whole block: 2 bytes of marker, 2 of length, 14 of ICC heading (a
    // 12-byte name, the block's number and the count) and 200 of profile. The other blocks still
    // announce three.
    QTest::newRow("a block missing") << picture
                                     << in_three.left(second) + in_three.mid(second + 2 + 2 + 14 + 200);
    // A sound profile for the wrong kind of pixels: its channels must match those of the file
    // before it can be used. The next two rows do the same for grey and CMYK.
    QTest::newRow("a CMYK profile on RGB pixels") << picture << icc::with_profile(picture, icc::press_cmyk());
    QTest::newRow("an RGB profile on grey pixels") << grey << icc::with_profile(grey, adobe);
    QTest::newRow("an RGB profile on CMYK inks") << cmyk << icc::with_profile(cmyk, adobe);
    QTest::newRow("a table of half a gigabyte announced, not there")
        << picture << icc::with_profile(picture, icc::oversized_table());
}

// A profile that LittleCMS refuses, or that says the pixels are sRGB, leaves them as they are
// without it, and the picture shows.
void TestJpeg::unusable_profiles_leave_the_pixels()
{
    QFETCH(QByteArray, without);
    QFETCH(QByteArray, with);
    Sandbox sandbox;
    const QList<QImage> as_they_are = full_and_half(sandbox.write("without.jpg", without));
    const QList<QImage> decoded = full_and_half(sandbox.write("with.jpg", with));

    // Exact equality at full and at half size: an unusable profile must not shift the colours even
    // by one level.
    QCOMPARE(decoded[0], as_they_are[0]);
    QCOMPARE(decoded[1], as_they_are[1]);
}

// LittleCMS would allocate, and fill, what the profile announces before finding it missing.
void TestJpeg::a_profile_announcing_huge_tables_takes_little_memory()
{
    Sandbox sandbox;
    const QByteArray picture = icc::coded_quadrants(icc::stored_colours);
    // Built and written before the peak is reset, so the memory this takes is not charged to the
    // decode.
    const QString path = sandbox.write("picture.jpg", icc::with_profile(picture, icc::oversized_table()));
    QFile clear_refs(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 starts the peak of resident memory again from what is in use now.
    if (!clear_refs.open(QIODevice::WriteOnly) || clear_refs.write("5") != 1)
        QSKIP("the kernel does not let the memory peak start again");
    // QFile holds the written byte in its buffer until it is flushed, so the file has to be closed
    // before the measurement starts.
    clear_refs.close();
    // Resident memory now, against which the later peak is set. Both figures are in kilobytes.
    const qint64 before = status_kilobytes("VmRSS");

    decode_jpeg(path);

    // 64 * 1024 kB is 64 MB, far above what the small picture needs and far below the half
    // gigabyte that the profile announces.
    QVERIFY2(status_kilobytes("VmHWM") - before < 64 * 1024,
             qPrintable(QStringLiteral("%1 kB more at the peak").arg(status_kilobytes("VmHWM") - before)));
}

void TestJpeg::smallest_scale_that_covers_the_wanted_size_data()
{
    // quadrants.jpg is 400 x 300; libjpeg gives N/8 of it, rounded up.
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QSize>("decoded");
    // 300 / 8 = 37.5 is rounded up to 38, which covers the 37 asked for; the next row asks for 38
    // itself.
    QTest::newRow("1/8, height rounded up") << 1 << QSize(50, 37) << QSize(50, 38);
    QTest::newRow("1/8 exactly") << 1 << QSize(50, 38) << QSize(50, 38);
    // 51 is one more than the 50 columns of 1/8, so the next step is taken: 400 x 2/8 = 100 and
    // 300 x 2/8 = 75. The row after it does the same with the height.
    QTest::newRow("one column more: 2/8") << 1 << QSize(51, 38) << QSize(100, 75);
    QTest::newRow("one row more: 2/8") << 1 << QSize(50, 39) << QSize(100, 75);
    // 2/8 is 100 wide and 101 are wanted, so 3/8 is taken: 150 x 112.5, rounded up to 150 x 113.
    QTest::newRow("3/8") << 1 << QSize(101, 75) << QSize(150, 113);
    QTest::newRow("7/8") << 1 << QSize(350, 263) << QSize(350, 263);
    // The width alone decides: 7/8 gives 350 columns, one too few, although a height of 1 would be
    // covered at any scale.
    QTest::newRow("just over 7/8: full size") << 1 << QSize(351, 1) << QSize(400, 300);
    // A decode does not enlarge: beyond the picture's own size, that size is what comes back.
    QTest::newRow("larger than the picture: full size") << 1 << QSize(800, 600) << QSize(400, 300);
    QTest::newRow("empty: 1/8") << 1 << QSize(0, 0) << QSize(50, 38);
    QTest::newRow("turned, 1/8") << 6 << QSize(38, 50) << QSize(38, 50);
    // The wanted size is compared with the upright picture, 300 x 400. At 1/8 that is 38 x 50, too
    // narrow for 50 columns, so 2/8 gives 75 x 100.
    QTest::newRow("turned, asked lying: 2/8") << 6 << QSize(50, 38) << QSize(75, 100);
}

void TestJpeg::smallest_scale_that_covers_the_wanted_size()
{
    QFETCH(int, orientation);
    QFETCH(QSize, wanted);
    QFETCH(QSize, decoded);
    Sandbox sandbox;
    const QString path =
        sandbox.write("picture.jpg", with_app1(quadrants(), orientation_block(quint16(orientation))));

    QCOMPARE(decode_jpeg_at_least(path, wanted).size(), decoded);
}

void TestJpeg::damaged_data_keeps_what_is_there_data()
{
    // Both lose the second half of quadrants.jpg's blocks, which libjpeg
    // fills with grey; its header ends at byte 609 of 6703.
    QTest::addColumn<QByteArray>("jpeg");
    const QByteArray whole = quadrants();
    // The cut falls at byte 3351, well past the header, so the tables are whole and part of the
    // coded picture is there.
    QTest::newRow("file cut in half") << whole.left(whole.size() / 2);
    // 6703 * 6 / 10 puts the two bytes at 4021, inside the coded data. FF D3 is a restart marker.
    QTest::newRow("stray marker in the scan") << patched(whole, whole.size() * 6 / 10, "\xFF\xD3");
}

void TestJpeg::damaged_data_keeps_what_is_there()
{
    QFETCH(QByteArray, jpeg);
    Sandbox sandbox;
    const QString path = sandbox.write("picture.jpg", jpeg);
    // The top half is intact; blue and white, in the lost lower half, are expected as grey.
    const QStringList corners{"red", "green", "grey", "grey"};

    // No error is raised for damage inside the picture data, and the size stays the one in the
    // header.
    const QImage full = decode_jpeg(path);
    QCOMPARE(full.size(), QSize(400, 300));
    const QString full_mismatches = corner_mismatches(full, corners);
    QVERIFY2(full_mismatches.isEmpty(), qPrintable(full_mismatches));

    const QImage eighth = decode_jpeg_at_least(path, QSize(50, 38));
    QCOMPARE(eighth.size(), QSize(50, 38));
    const QString eighth_mismatches = corner_mismatches(eighth, corners);
    QVERIFY2(eighth_mismatches.isEmpty(), qPrintable(eighth_mismatches));
}

void TestJpeg::damage_is_told_on_the_picture_data()
{
    // %1 is the file's full native path.
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QString>("damage");
    const QByteArray whole = quadrants();
    const QString cut = QStringLiteral(
        "Le fichier \"%1\" est coupé avant sa fin : ce qui manque de l'image est montré en gris.");
    const QString corrupt =
        QStringLiteral("Le fichier \"%1\" est endommagé : des données de l'image sont "
                       "corrompues, elle peut être montrée en partie grise ou brouillée.");
    QTest::newRow("whole") << whole << QString();
    // The pixels are all there, but the file is cut: its end marker is missing.
    QTest::newRow("end marker missing") << whole.left(whole.size() - 2) << cut;
    // libjpeg warns of a JFIF version it does not know, and reads the picture whole.
    QTest::newRow("unknown JFIF version") << patched(whole, 11, "\x02") << QString();
    QTest::newRow("cut in half") << whole.left(whole.size() / 2) << cut;
    QTest::newRow("cut inside the scan's first blocks") << whole.left(700) << cut;
    QTest::newRow("stray marker in the scan") << patched(whole, whole.size() * 6 / 10, "\xFF\xD3") << corrupt;
    QTest::newRow("corrupt entropy data")
        << patched(whole, whole.size() * 6 / 10, QByteArray(64, '\x55')) << corrupt;
}

// Every decode of a damaged file says so, whatever its scale, and so does the picture reduced
// for the wall.
void TestJpeg::damage_is_told_on_the_picture()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(QString, damage);
    Sandbox sandbox;
    const QString path = sandbox.write("picture.jpg", jpeg);
    if (!damage.isEmpty())
        damage = damage.arg(QDir::toNativeSeparators(path));

    QCOMPARE(jpeg_damage(decode_jpeg(path)), damage);
    QCOMPARE(jpeg_damage(decode_jpeg_at_least(path, QSize(50, 38))), damage);
    QCOMPARE(jpeg_damage(decode_for_display(path, QSize(37, 29))), damage);
    QCOMPARE(jpeg_damage(decode_for_display(path, QSize(100, 75))), damage);
}

void TestJpeg::unreadable_pictures_are_refused_data()
{
    // %1 is the file's full native path.
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("message");
    const QString unreadable = QStringLiteral("Le fichier \"%1\" n'est pas une image JPEG lisible.");
    QTest::newRow("text") << QByteArray("Ceci n'est pas une image.\n") << unreadable;
    QTest::newRow("empty") << QByteArray() << unreadable;
    QTest::newRow("start marker alone") << QByteArrayLiteral("\xFF\xD8") << unreadable;
    // The header runs to byte 609, so at 200 bytes the decoder lacks what it needs even to start,
    // unlike the files cut later in the data, which still show.
    QTest::newRow("cut inside the header") << quadrants().left(200) << unreadable;
    QTest::newRow("no width") << with_frame_size(quadrants(), 0, 300) << unreadable;
    QTest::newRow("30000 x 30000")
        << with_frame_size(quadrants(), 30000, 30000)
        << QStringLiteral("L'image \"%1\" est trop grande pour être affichée (30000 × 30000 pixels).");
    // 20000 x 10001 is 200,020,000 pixels. size_at_the_pixel_limit_is_accepted() takes 20000 x
    // 10000, so the two together hold the limit between 200,000,000 and one row more.
    QTest::newRow("one row over the limit")
        << with_frame_size(quadrants(), 20000, 10001)
        << QStringLiteral("L'image \"%1\" est trop grande pour être affichée (20000 × 10001 pixels).");
    // The number of pixels is the same when turned, but the message must give the upright size,
    // width and height exchanged.
    QTest::newRow("over the limit, turned")
        << with_app1(with_frame_size(quadrants(), 20000, 10001), orientation_block(6))
        << QStringLiteral("L'image \"%1\" est trop grande pour être affichée (10001 × 20000 pixels).");
    // 301 and 789 bytes that held the program for seconds and gigabytes.
    QTest::newRow("fuzzer's progressive 17000 x 17000")
        << read_bytes(fixture("jpeg/progressive_17000x17000_min.jpg"))
        << QStringLiteral("L'image \"%1\" est trop grande pour être affichée (17000 × 17000 pixels).");
    QTest::newRow("fuzzer's baseline 4128 x 58881")
        << read_bytes(fixture("jpeg/fuzzer_found_baseline_4128x58881_slow.jpg"))
        << QStringLiteral("L'image \"%1\" est trop grande pour être affichée (4128 × 58881 pixels).");
}

void TestJpeg::unreadable_pictures_are_refused()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, message);
    Sandbox sandbox;
    const QString path = sandbox.write("picture.jpg", contents);
    const QString expected = message.arg(shown(path));

    // All three entry points must refuse with the same words. jpeg_size() is among them, so the
    // refusal has to come from the header, before any pixels are decoded.
    QCOMPARE(raised_message([&] { jpeg_size(path); }), expected);
    QCOMPARE(raised_message([&] { decode_jpeg(path); }), expected);
    // A small wanted size does not help: the limit applies to the picture's own dimensions, not to
    // those of the reduced decode.
    QCOMPARE(raised_message([&] { decode_jpeg_at_least(path, QSize(10, 10)); }), expected);
}

void TestJpeg::unopenable_files_give_the_system_message_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("reason");
    // The rows give the system's error codes, and the expected text is made from them by
    // file_open_error(), so the wording is not repeated here.
    QTest::newRow("missing") << "absent.jpg" << ENOENT;
    QTest::newRow("folder") << "folder.jpg" << EISDIR;
}

void TestJpeg::unopenable_files_give_the_system_message()
{
    QFETCH(QString, name);
    QFETCH(int, reason);
    Sandbox sandbox;
    // Made for both rows, though just one of them names it. Its name ends in .jpg, so the
    // extension cannot be what gives it away.
    QVERIFY(QDir(sandbox.path()).mkdir("folder.jpg"));
    const QString path = sandbox.path(name);
    const QString expected = file_open_error(path, reason).message();

    QCOMPARE(raised_message([&] { jpeg_size(path); }), expected);
    QCOMPARE(raised_message([&] { decode_jpeg(path); }), expected);
    QCOMPARE(raised_message([&] { decode_jpeg_at_least(path, QSize(10, 10)); }), expected);
}

void TestJpeg::size_at_the_pixel_limit_is_accepted()
{
    Sandbox sandbox;
    // Only the header announces this size; the coded data are still those of a 400 x 300 picture,
    // so the test asks for the size and does not decode.
    const QString path = sandbox.write("picture.jpg", with_frame_size(quadrants(), 20000, 10000));

    QCOMPARE(jpeg_size(path), QSize(20000, 10000));
}

void TestJpeg::decodes_over_the_memory_budget_are_refused_data()
{
    // Each within the pixel limit, each needing more than the budget even at 1/8: libjpeg keeps
    // the coefficients of the whole picture, 128 bytes a block, for a progressive file or one
    // in several scans.
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<QSize>("size");
    QTest::newRow("fuzzer's progressive 3104 x 60166: 1.12 GB")
        << read_bytes(fixture("jpeg/fuzzer_found_progressive_3104x60166.jpg")) << QSize(3104, 60166);
    // 13400 / 8 = 1675 blocks each way, and 1675 x 1675 blocks x 3 components x 128 bytes =
    // 1,077,360,000 bytes. The 179,560,000 pixels are within the pixel limit, so it is the memory
    // that must cause the refusal.
    QTest::newRow("progressive 4:4:4, 13400 x 13400: 1.08 GB")
        << with_frame_size(read_bytes(fixture("jpeg/quadrants_progressive.jpg")), 13400, 13400)
        << QSize(13400, 13400);
    // Baseline, yet as costly as the progressive file: with a component in each scan, no pixel is
    // complete until the last scan. A check for progressive files alone would miss it.
    QTest::newRow("baseline in a scan per component, 13400 x 13400: 1.08 GB")
        << with_frame_size(read_bytes(fixture("jpeg/quadrants_multiscan.jpg")), 13400, 13400)
        << QSize(13400, 13400);
}

void TestJpeg::decodes_over_the_memory_budget_are_refused()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(QSize, size);
    Sandbox sandbox;
    const QString path = sandbox.write("picture.jpg", jpeg);
    // The wording is the one used for pictures over the pixel limit, so the message does not tell
    // which of the two limits was met.
    const QString expected =
        QStringLiteral("L'image \"%1\" est trop grande pour être affichée (%2 × %3 pixels).")
            .arg(shown(path))
            .arg(size.width())
            .arg(size.height());

    // The header alone is no decode.
    QCOMPARE(jpeg_size(path), size);
    QCOMPARE(raised_message([&] { decode_jpeg(path); }), expected);
    // Even the smallest scale is refused, because the coefficients are held for the full picture
    // whatever size is asked for.
    QCOMPARE(raised_message([&] { decode_jpeg_at_least(path, QSize(1, 1)); }), expected);
}

void TestJpeg::the_header_is_read_before_the_body_data()
{
    // Each file is made 256 MiB long with zeros, which take no room on the disk.
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QString>("message");
    QTest::newRow("zeros") << QByteArray()
                           << QStringLiteral("Le fichier \"%1\" n'est pas une image JPEG lisible.");
    QTest::newRow("a header too large for the budget")
        << with_frame_size(read_bytes(fixture("jpeg/quadrants_progressive.jpg")), 13400, 13400)
        << QStringLiteral("L'image \"%1\" est trop grande pour être affichée (13400 × 13400 pixels).");
    QTest::newRow("a picture, then zeros") << quadrants() << QString();
}

// A file is read as far as libjpeg needs: its header before anything else, and of its body no
// more than the picture takes, a megabyte at a time. A large file that is no picture is known
// from its first bytes, on every thread that tries it.
void TestJpeg::the_header_is_read_before_the_body()
{
    QFETCH(QByteArray, start);
    QFETCH(QString, message);
    Sandbox sandbox;
    const QString path = sandbox.write("picture.jpg", start);
    QVERIFY(QFile::resize(path, qint64(256) << 20));
    const QString expected =
        message.isEmpty() ? QStringLiteral("(nothing raised)") : message.arg(shown(path));

    for (const std::function<void()> &reading :
         std::initializer_list<std::function<void()>>{[&] { decode_jpeg(path); },
                                                      [&] {
                                                          decode_jpeg_at_least(path, QSize(10, 10));
                                                      }}) {
        const qint64 before = bytes_read();
        QCOMPARE(raised_message(reading), expected);
        const qint64 read = bytes_read() - before;
        QVERIFY2(read < qint64(2) << 20, qPrintable(QStringLiteral("%1 bytes read").arg(read)));
    }
}

// A decode that needs more than the decodes running leave of the budget waits for them.
void TestJpeg::a_decode_waits_for_room_in_the_budget()
{
    const QString path = fixture("jpeg/quadrants.jpg");
    std::optional<DecodeBudget::Reservation> held = decode_budget().reserve(decode_budget().capacity());
    QVERIFY(held);
    std::atomic<bool> decoded{false};
    QImage picture;
    std::thread decoding([&] {
        picture = decode_jpeg(path);
        decoded = true;
    });
    QTRY_COMPARE(decode_budget().requests_waiting(), 1);
    QVERIFY(!decoded);

    held.reset();
    decoding.join();
    QCOMPARE(picture.size(), QSize(400, 300));
    QCOMPARE(decode_budget().decodes_running(), 0);
}

void TestJpeg::a_decode_given_up_stops_data()
{
    QTest::addColumn<QByteArray>("jpeg");
    QTest::addColumn<bool>("budget_taken");
    const QByteArray progressive =
        with_frame_size(read_bytes(fixture("jpeg/quadrants_progressive.jpg")), 3000, 3000);
    QTest::newRow("waiting for memory") << quadrants() << true;
    QTest::newRow("as libjpeg gives out its rows") << quadrants() << false;
    QTest::newRow("as libjpeg reads the scans of a progressive file") << progressive << false;
}

// Once its caller gives it up, a decode stops where it is, waiting for the budget or inside
// libjpeg, and gives back what it held.
void TestJpeg::a_decode_given_up_stops()
{
    QFETCH(QByteArray, jpeg);
    QFETCH(bool, budget_taken);
    Sandbox sandbox;
    const QString path = sandbox.write("picture.jpg", jpeg);
    std::atomic<bool> given_up{false};
    std::optional<DecodeBudget::Reservation> held;
    if (budget_taken)
        held = decode_budget().reserve(decode_budget().capacity());
    else
        raised_as_a_decode_starts = &given_up;
    QString message;
    std::thread decoding([&] {
        message = raised_message([&] { JpegDecoder(path, &given_up).decode_at_least(QSize(1000, 1000)); });
    });
    if (budget_taken) {
        QTRY_COMPARE(decode_budget().requests_waiting(), 1);
        given_up = true;
    }
    decoding.join();
    held.reset();

    QCOMPARE(message, QStringLiteral("La lecture de l'image \"%1\" a été arrêtée.").arg(shown(path)));
    QCOMPARE(decode_budget().decodes_running(), 0);
    QCOMPARE(decode_budget().requests_waiting(), 0);
}

// "Annuler" stops a decode while it reads the header too, which a file of many blocks makes long:
// the next read of the file stops it.
void TestJpeg::a_decode_given_up_stops_in_its_header()
{
    Sandbox sandbox;
    const QString path = write_with_many_blocks(sandbox.path(QStringLiteral("blocs.jpg")),
                                                turned_adobe_quadrants(), many_blocks);
    const std::atomic<bool> given_up{true};
    const qint64 before = bytes_read();

    QCOMPARE(raised_message([&] { JpegDecoder decoder(path, &given_up); }),
             QStringLiteral("La lecture de l'image \"%1\" a été arrêtée.").arg(shown(path)));
    const qint64 read = bytes_read() - before;
    QVERIFY2(read < qint64(2) << 20, qPrintable(QStringLiteral("%1 bytes read").arg(read)));
}

void TestJpeg::blocks_before_the_picture_are_not_kept_data()
{
    QTest::addColumn<QString>("reading");
    QTest::newRow("its size") << "size";
    QTest::newRow("a decode at 1/8") << "decode";
}

// The blocks that the decoder does not use are skipped as the header is read, kept nowhere: the
// header of 131 MB of them takes a few megabytes. The reading runs in a child, whose peak of
// resident memory is its own.
void TestJpeg::blocks_before_the_picture_are_not_kept()
{
    QFETCH(QString, reading);
    if (qEnvironmentVariable(child_part) == reading) {
        Sandbox sandbox;
        const QString path = write_with_many_blocks(sandbox.path(QStringLiteral("blocs.jpg")),
                                                    turned_adobe_quadrants(), many_blocks);
        const qint64 before = status_kilobytes("VmRSS");
        if (reading == QLatin1String("size"))
            QCOMPARE(jpeg_size(path), QSize(32, 32));
        else
            QCOMPARE(decode_jpeg_at_least(path, QSize(4, 4)).size(), QSize(4, 4));
        std::printf("resident before: %lld kB\npeak: %lld kB\n", before, status_kilobytes("VmHWM"));
        std::fflush(stdout);
        return;
    }
    const ChildRun child = run_test_again(child_part, reading,
                                          QStringLiteral("blocks_before_the_picture_are_not_kept:%1")
                                              .arg(QString::fromUtf8(QTest::currentDataTag())));
    QVERIFY2(child.ended && child.exit_status == QProcess::NormalExit && child.exit_code == 0,
             child.output.constData());
    const qint64 before = printed(child.output, "resident before: ");
    const qint64 peak = printed(child.output, "peak: ");
    QVERIFY2(before > 0 && peak > 0, child.output.constData());
    QVERIFY2(peak - before < 16 * 1024,
             qPrintable(QStringLiteral("%1 kB more at the peak").arg(peak - before)));
}

// Skipped, the blocks leave what the decoder reads of the others: the first Exif block's
// orientation (a later one says another) and the profile.
void TestJpeg::blocks_before_the_picture_leave_its_orientation_and_profile()
{
    Sandbox sandbox;
    const QByteArray jpeg = turned_adobe_quadrants();
    const QString without = sandbox.write(QStringLiteral("seule.jpg"), jpeg);
    const QString with = write_with_many_blocks(sandbox.path(QStringLiteral("blocs.jpg")), jpeg, 30);

    const QList<QImage> decoded = full_and_half(with);
    QCOMPARE(decoded, full_and_half(without));
    // Turned a quarter to the right: the stored bottom left quadrant is at the top left.
    QCOMPARE(corner_mismatches(decoded[0],
                               {icc::adobe_rgb_in_srgb[2], icc::adobe_rgb_in_srgb[0],
                                icc::adobe_rgb_in_srgb[3], icc::adobe_rgb_in_srgb[1]},
                               2),
             QString());
}

QTEST_GUILESS_MAIN(TestJpeg)
#include "tst_jpeg.moc"
