#include "testutils.h"
#include "toolkit/errors.h"
#include "toolkit/jpeg.h"
#include "toolkit/system_messages.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QtEndian>

#include <cerrno>

// The fixtures in tests/data/jpeg hold four flat quadrants, so that every
// corner of a decoded picture tells where that part of the file went:
//   quadrants.jpg               400 x 300: red, green / blue, white
//   quadrants_progressive.jpg   32 x 16, the same colours, progressive
//   grayscale.jpg               32 x 16: black, white / dark grey, light grey
//   cmyk.jpg                    32 x 16 inks: cyan, magenta / yellow, half black
//   cmyk_adobe.jpg              the same inks stored inverted, with Adobe's marker
//   ycck_adobe.jpg              the same inverted inks in YCCK, with Adobe's marker
// Orientations, cut files and headers of other sizes are made from them here.

namespace {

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
// not the one named, or an empty text. JPEG moves a flat colour by a few
// levels only.
QString corner_mismatches(const QImage &image, const QStringList &expected)
{
    const QPoint corners[] = {
        {0, 0}, {image.width() - 1, 0}, {0, image.height() - 1}, {image.width() - 1, image.height() - 1}};
    QString mismatches;
    for (int i = 0; i < 4; ++i) {
        const QRgb actual = image.pixel(corners[i]);
        const QRgb wanted = named_colour(expected[i]);
        if (qAbs(qRed(actual) - qRed(wanted)) > 8 || qAbs(qGreen(actual) - qGreen(wanted)) > 8 ||
            qAbs(qBlue(actual) - qBlue(wanted)) > 8)
            mismatches += QStringLiteral("corner %1: (%2, %3, %4) instead of %5; ")
                              .arg(i)
                              .arg(qRed(actual))
                              .arg(qGreen(actual))
                              .arg(qBlue(actual))
                              .arg(expected[i]);
    }
    return mismatches;
}

QByteArray quadrants()
{
    return read_bytes(fixture("jpeg/quadrants.jpg"));
}

struct IfdEntry
{
    quint16 tag;
    quint16 type;
    quint32 count;
    quint16 value;
};

constexpr quint16 orientation_tag = 0x0112;
constexpr quint16 short_type = 3;

// The payload of an APP1 Exif block: "Exif\0\0", a TIFF header, and IFD0 with
// the entries given. With one entry, the payload's bytes are: 6 byte order,
// 8 the number 42, 10 the offset of IFD0, 14 the number of entries, 16 the
// entry's tag, 18 its type, 20 its count, 24 its value, 28 the next IFD.
QByteArray exif_block(const QList<IfdEntry> &entries, bool big_endian = false)
{
    QByteArray tiff(8 + 2 + 12 * entries.size() + 4, '\0');
    uchar *bytes = reinterpret_cast<uchar *>(tiff.data());
    const auto put16 = [&](qsizetype at, quint16 value) {
        big_endian ? qToBigEndian(value, bytes + at) : qToLittleEndian(value, bytes + at);
    };
    const auto put32 = [&](qsizetype at, quint32 value) {
        big_endian ? qToBigEndian(value, bytes + at) : qToLittleEndian(value, bytes + at);
    };
    tiff[0] = tiff[1] = big_endian ? 'M' : 'I';
    put16(2, 42);
    put32(4, 8);
    put16(8, quint16(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const qsizetype entry = 10 + 12 * i;
        put16(entry, entries[i].tag);
        put16(entry + 2, entries[i].type);
        put32(entry + 4, entries[i].count);
        put16(entry + 8, entries[i].value);
    }
    return QByteArrayLiteral("Exif\0\0") + tiff;
}

QByteArray orientation_block(quint16 orientation, bool big_endian = false)
{
    return exif_block({{orientation_tag, short_type, 1, orientation}}, big_endian);
}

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

QByteArray patched(QByteArray bytes, qsizetype at, const QByteArray &replacement)
{
    return bytes.replace(at, replacement.size(), replacement);
}

// The JPEG with an APP1 block right after its start marker.
QByteArray with_app1(const QByteArray &jpeg, const QByteArray &payload)
{
    QByteArray marker("\xFF\xE1", 2);
    marker += char((payload.size() + 2) >> 8);
    marker += char((payload.size() + 2) & 0xFF);
    return jpeg.left(2) + marker + payload + jpeg.mid(2);
}

// The JPEG with other dimensions in its frame header. The fixtures' tables
// hold no 0xFF byte, so the first FF C0 is the frame marker.
QByteArray with_frame_size(const QByteArray &jpeg, quint16 width, quint16 height)
{
    const qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    Q_ASSERT(frame > 0);
    QByteArray size(4, '\0');
    qToBigEndian(height, size.data());
    qToBigEndian(width, size.data() + 2);
    return patched(jpeg, frame + 5, size);
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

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
    void smallest_scale_that_covers_the_wanted_size_data();
    void smallest_scale_that_covers_the_wanted_size();
    void damaged_data_keeps_what_is_there_data();
    void damaged_data_keeps_what_is_there();
    void unreadable_pictures_are_refused_data();
    void unreadable_pictures_are_refused();
    void unopenable_files_give_the_system_message_data();
    void unopenable_files_give_the_system_message();
    void size_at_the_pixel_limit_is_accepted();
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
        const char *corners;
    } turns[] = {
        {1, "red,green,blue,white"}, {2, "green,red,white,blue"}, {3, "white,blue,green,red"},
        {4, "blue,white,red,green"}, {5, "red,blue,green,white"}, {6, "blue,red,white,green"},
        {7, "white,green,blue,red"}, {8, "green,white,red,blue"},
    };
    for (const bool big_endian : {false, true}) {
        for (const auto &turn : turns) {
            const bool swapped = turn.orientation >= 5;
            QTest::addRow("%s %d", big_endian ? "MM" : "II", turn.orientation)
                << with_app1(quadrants(), orientation_block(quint16(turn.orientation), big_endian))
                << (swapped ? QSize(300, 400) : QSize(400, 300)) << (swapped ? QSize(38, 50) : QSize(50, 38))
                << QString(turn.corners).split(',');
        }
    }
    QTest::newRow("no Exif block") << quadrants() << QSize(400, 300) << QSize(50, 38)
                                   << QStringList{"red", "green", "blue", "white"};
    const QByteArray xmp = QByteArrayLiteral("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>");
    QTest::newRow("Exif after an XMP block")
        << with_app1(with_app1(quadrants(), orientation_block(6)), xmp) << QSize(300, 400) << QSize(38, 50)
        << QStringList{"blue", "red", "white", "green"};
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

    QCOMPARE(jpeg_size(path), full_size);

    const QImage full = decode_jpeg(path);
    QCOMPARE(full.size(), full_size);
    QCOMPARE(full.format(), QImage::Format_RGB888);
    const QString full_mismatches = corner_mismatches(full, corners);
    QVERIFY2(full_mismatches.isEmpty(), qPrintable(full_mismatches));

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
    const QByteArray turned = orientation_block(6);
    QTest::newRow("unknown byte order") << patched(turned, 6, "XI");
    QTest::newRow("not TIFF") << patched(turned, 8, little_endian16(43));
    QTest::newRow("IFD0 past the end") << patched(turned, 10, little_endian32(1000));
    QTest::newRow("IFD0 offset wrapping round") << patched(turned, 10, little_endian32(0xFFFFFFFE));
    QTest::newRow("entry cut before its value") << turned.left(24);
    QTest::newRow("TIFF header cut") << turned.left(10);
    QTest::newRow("Exif header alone") << turned.left(6);
    QTest::newRow("orientation 0") << patched(turned, 24, little_endian16(0));
    QTest::newRow("orientation 9") << patched(turned, 24, little_endian16(9));
    QTest::newRow("orientation stored as a LONG") << patched(turned, 18, little_endian16(4));
    QTest::newRow("two orientation values") << patched(turned, 20, little_endian32(2));
    // Two entries announced, the second (the orientation) beyond the block.
    const QByteArray other_first = exif_block({{0x0110, 2, 4, 0}, {orientation_tag, short_type, 1, 6}});
    QTest::newRow("entries running past the end") << other_first.left(other_first.size() - 16);
}

void TestJpeg::broken_exif_is_ignored()
{
    QFETCH(QByteArray, exif);
    Sandbox sandbox;
    const QString path = sandbox.write("picture.jpg", with_app1(quadrants(), exif));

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
    QTest::newRow("grayscale") << "grayscale.jpg" << QStringList{"black", "white", "dark grey", "light grey"};
    QTest::newRow("CMYK") << "cmyk.jpg" << QStringList{"cyan", "magenta", "yellow", "grey"};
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

    const QImage half = decode_jpeg_at_least(path, QSize(16, 8));
    QCOMPARE(half.size(), QSize(16, 8));
    QCOMPARE(half.format(), QImage::Format_RGB888);
    const QString half_mismatches = corner_mismatches(half, corners);
    QVERIFY2(half_mismatches.isEmpty(), qPrintable(half_mismatches));
}

void TestJpeg::smallest_scale_that_covers_the_wanted_size_data()
{
    // quadrants.jpg is 400 x 300; libjpeg gives N/8 of it, rounded up.
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("wanted");
    QTest::addColumn<QSize>("decoded");
    QTest::newRow("1/8, height rounded up") << 1 << QSize(50, 37) << QSize(50, 38);
    QTest::newRow("1/8 exactly") << 1 << QSize(50, 38) << QSize(50, 38);
    QTest::newRow("one column more: 2/8") << 1 << QSize(51, 38) << QSize(100, 75);
    QTest::newRow("one row more: 2/8") << 1 << QSize(50, 39) << QSize(100, 75);
    QTest::newRow("3/8") << 1 << QSize(101, 75) << QSize(150, 113);
    QTest::newRow("7/8") << 1 << QSize(350, 263) << QSize(350, 263);
    QTest::newRow("just over 7/8: full size") << 1 << QSize(351, 1) << QSize(400, 300);
    QTest::newRow("larger than the picture: full size") << 1 << QSize(800, 600) << QSize(400, 300);
    QTest::newRow("empty: 1/8") << 1 << QSize(0, 0) << QSize(50, 38);
    QTest::newRow("turned, 1/8") << 6 << QSize(38, 50) << QSize(38, 50);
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
    QTest::newRow("file cut in half") << whole.left(whole.size() / 2);
    QTest::newRow("stray marker in the scan") << patched(whole, whole.size() * 6 / 10, "\xFF\xD3");
}

void TestJpeg::damaged_data_keeps_what_is_there()
{
    QFETCH(QByteArray, jpeg);
    Sandbox sandbox;
    const QString path = sandbox.write("picture.jpg", jpeg);
    const QStringList corners{"red", "green", "grey", "grey"};

    const QImage full = decode_jpeg(path);
    QCOMPARE(full.size(), QSize(400, 300));
    const QString full_mismatches = corner_mismatches(full, corners);
    QVERIFY2(full_mismatches.isEmpty(), qPrintable(full_mismatches));

    const QImage eighth = decode_jpeg_at_least(path, QSize(50, 38));
    QCOMPARE(eighth.size(), QSize(50, 38));
    const QString eighth_mismatches = corner_mismatches(eighth, corners);
    QVERIFY2(eighth_mismatches.isEmpty(), qPrintable(eighth_mismatches));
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
    QTest::newRow("cut inside the header") << quadrants().left(200) << unreadable;
    QTest::newRow("no width") << with_frame_size(quadrants(), 0, 300) << unreadable;
    QTest::newRow("30000 x 30000")
        << with_frame_size(quadrants(), 30000, 30000)
        << QStringLiteral("L'image \"%1\" est trop grande pour être affichée (30000 × 30000 pixels).");
    QTest::newRow("one row over the limit")
        << with_frame_size(quadrants(), 20000, 15001)
        << QStringLiteral("L'image \"%1\" est trop grande pour être affichée (20000 × 15001 pixels).");
    QTest::newRow("over the limit, turned")
        << with_app1(with_frame_size(quadrants(), 20000, 15001), orientation_block(6))
        << QStringLiteral("L'image \"%1\" est trop grande pour être affichée (15001 × 20000 pixels).");
}

void TestJpeg::unreadable_pictures_are_refused()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, message);
    Sandbox sandbox;
    const QString path = sandbox.write("picture.jpg", contents);
    const QString expected = message.arg(shown(path));

    QCOMPARE(raised_message([&] { jpeg_size(path); }), expected);
    QCOMPARE(raised_message([&] { decode_jpeg(path); }), expected);
    QCOMPARE(raised_message([&] { decode_jpeg_at_least(path, QSize(10, 10)); }), expected);
}

void TestJpeg::unopenable_files_give_the_system_message_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("reason");
    QTest::newRow("missing") << "absent.jpg" << ENOENT;
    QTest::newRow("folder") << "folder.jpg" << EISDIR;
}

void TestJpeg::unopenable_files_give_the_system_message()
{
    QFETCH(QString, name);
    QFETCH(int, reason);
    Sandbox sandbox;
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
    const QString path = sandbox.write("picture.jpg", with_frame_size(quadrants(), 20000, 15000));

    QCOMPARE(jpeg_size(path), QSize(20000, 15000));
}

QTEST_GUILESS_MAIN(TestJpeg)
#include "tst_jpeg.moc"
