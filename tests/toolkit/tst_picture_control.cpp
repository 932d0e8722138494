// The picture control in its three modes, drawn for real; the wall's picture item held at the
// size it shows, drawn as the whole scaled decode was, held at the size of its file and enlarged
// as it is drawn when shown larger, and decoded again when its size changes; and their setters
// refused to any thread but the window's.

#include "testutils.h"
#include "toolkit/controls/picture_control.h"
#include "toolkit/controls/picture_item.h"
#include "toolkit/pictures/jpeg.h"
#include "toolkit/pictures/shown_picture.h"
#include "toolkit/platform/errors.h"

#include <QGraphicsScene>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleOptionGraphicsItem>
#include <QThread>

#include <atomic>
#include <dlfcn.h>
#include <jpeglib.h>

// The test program's own jpeg_start_decompress takes the place of libjpeg's for the code linked
// into it: it counts the decodes, then hands on to libjpeg's.
static std::atomic<int> decodes_started{0};

extern "C" boolean jpeg_start_decompress(j_decompress_ptr info)
{
    ++decodes_started;
    using Start = boolean (*)(j_decompress_ptr);
    static const auto libjpeg_start = reinterpret_cast<Start>(::dlsym(RTLD_NEXT, "jpeg_start_decompress"));
    return libjpeg_start(info);
}

namespace {

// A 400 × 300 picture: red, green, blue and yellow quarters.
QString quarters_picture(const Sandbox &sandbox)
{
    QImage picture(400, 300, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(0, 0, 200, 150, Qt::red);
    painter.fillRect(200, 0, 200, 150, Qt::green);
    painter.fillRect(0, 150, 200, 150, Qt::blue);
    painter.fillRect(200, 150, 200, 150, Qt::yellow);
    painter.end();
    const QString path = sandbox.path(QStringLiteral("quarts.jpg"));
    if (!picture.save(path, "JPG", 95))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// A 1200 × 900 picture of fine stripes, rings and noise, whose every reduction shows whether
// the filter kept its detail.
QString detailed_picture(const Sandbox &sandbox)
{
    QImage picture(1200, 900, QImage::Format_RGB32);
    quint32 noise = 7;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int ring = ((x - 600) * (x - 600) + (y - 450) * (y - 450)) / 900 % 2;
            picture.setPixel(
                x, y, qRgb((x / 3 % 2) * 200 + int(noise >> 28), ring * 180 + y % 64, (x + y) / 5 % 256));
        }
    }
    const QString path = sandbox.path(QStringLiteral("detail.jpg"));
    if (!picture.save(path, "JPG", 92))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

bool close_to(QRgb actual, QColor expected)
{
    return qAbs(qRed(actual) - expected.red()) < 40 && qAbs(qGreen(actual) - expected.green()) < 40 &&
           qAbs(qBlue(actual) - expected.blue()) < 40;
}

// The picture as a stretched control drew it before it held its shown size: the whole decode
// at the DCT scale, scaled by the painter's smooth filter into a copy of the control's size.
QImage drawn_as_before(const QString &path, const QSize &size)
{
    const QPixmap stretched = QPixmap::fromImage(
        decode_jpeg_at_least(path, size).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    QImage drawn(size, QImage::Format_RGB32);
    QPainter painter(&drawn);
    painter.drawPixmap(0, 0, stretched);
    return drawn;
}

// What a stretched control of `size` shows of a picture held at `held`: reduced as it always was,
// then enlarged by the painter's smooth filter where the control is larger than the file.
QImage shown_at(const QString &path, const QSize &size, const QSize &held)
{
    QImage drawn(size, QImage::Format_RGB32);
    QPainter painter(&drawn);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(drawn.rect(), drawn_as_before(path, held));
    return drawn;
}

// The largest difference of one colour channel between two pictures of the same size.
int largest_difference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max(
                {largest, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

// What the item draws, on a picture of its own size.
QImage drawn(PictureItem &item)
{
    QImage drawn(item.bounds().size(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    QStyleOptionGraphicsItem option;
    item.paint(&painter, &option, nullptr);
    return drawn;
}

// An item of `size` showing the picture at `path`, as the wall places it.
void show_file(PictureItem &item, const QString &path, const QSize &size)
{
    item.set_bounds(QRect(QPoint(20, 10), size));
    item.set_decoded_file(path, decode_for_display(path, size));
}

const char from_another_thread[] = "NEXPO_TEST_FROM_ANOTHER_THREAD";

} // namespace

class tst_picture_control : public QObject
{
    Q_OBJECT

private slots:
    void stretched_picture_fills_the_control();
    void held_at_its_size_drawn_as_before_data();
    void held_at_its_size_drawn_as_before();
    void item_held_at_its_size_drawn_as_before_data();
    void item_held_at_its_size_drawn_as_before();
    void item_decoded_again_when_its_size_changes();
    void item_drawn_scaled_until_decoded_again();
    void item_decoded_again_only_for_other_pixels();
    void item_resized_before_its_pixels_came_data();
    void item_resized_before_its_pixels_came();
    void own_size_from_the_top_left_corner();
    void auto_size_takes_the_picture_size();
    void unreadable_file_leaves_it_empty();
    void empty_frame_follows_what_it_is_drawn_for_data();
    void empty_frame_follows_what_it_is_drawn_for();
    void setters_refuse_another_thread_data();
    void setters_refuse_another_thread();
};

void tst_picture_control::empty_frame_follows_what_it_is_drawn_for_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("caption") << "caption";
    QTest::newRow("size") << "size";
    QTest::newRow("wall colour") << "wall colour";
}

// The empty frame drawn once is drawn again as a frame never drawn would be, once its caption, its
// size or the wall's colour has changed; and at another place, as it was.
void tst_picture_control::empty_frame_follows_what_it_is_drawn_for()
{
    QFETCH(QString, change);
    QGraphicsScene wall;
    wall.setBackgroundBrush(QColor(40, 40, 90));
    auto *item = new PictureItem;
    wall.addItem(item);
    item->set_bounds(QRect(0, 0, 160, 90));
    item->set_empty_caption(QStringLiteral("portrait de famille.jpg"));
    const QImage first = drawn(*item);
    QCOMPARE(drawn(*item), first);

    if (change == QLatin1String("caption"))
        item->set_empty_caption(QStringLiteral("paysage.jpg"));
    else if (change == QLatin1String("size"))
        item->set_bounds(QRect(0, 0, 120, 200));
    else
        wall.setBackgroundBrush(QColor(250, 240, 200));
    auto *fresh = new PictureItem;
    wall.addItem(fresh);
    fresh->set_bounds(item->bounds());
    fresh->set_empty_caption(item->empty_caption());
    const QImage after = drawn(*item);
    QVERIFY(after != first);
    QCOMPARE(after, drawn(*fresh));

    QImage placed(after.size() + QSize(10, 6), QImage::Format_RGB32);
    placed.fill(Qt::white);
    {
        QPainter painter(&placed);
        painter.translate(7, 3);
        QStyleOptionGraphicsItem option;
        item->paint(&painter, &option, nullptr);
    }
    QCOMPARE(placed.copy(QRect(QPoint(7, 3), after.size())), after);
}

void tst_picture_control::stretched_picture_fills_the_control()
{
    Sandbox sandbox;
    PictureControl control(PictureControl::Mode::Stretch);
    control.resize(60, 40);
    control.load_file(quarters_picture(sandbox));
    // Held at the size it shows, in the format the screen draws as it is.
    QCOMPARE(control.image().size(), QSize(60, 40));
    QCOMPARE(control.image().format(), QImage::Format_RGB32);

    const QImage shown = control.grab().toImage();
    QCOMPARE(shown.size(), QSize(60, 40));
    QVERIFY(close_to(shown.pixel(5, 5), Qt::red));
    QVERIFY(close_to(shown.pixel(54, 5), Qt::green));
    QVERIFY(close_to(shown.pixel(5, 34), Qt::blue));
    QVERIFY(close_to(shown.pixel(54, 34), Qt::yellow));
}

void tst_picture_control::held_at_its_size_drawn_as_before_data()
{
    // detail.jpg is 1200 × 900.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("held");
    QTest::newRow("a wall's 1/8") << QSize(150, 112) << QSize(150, 112);
    QTest::newRow("between two scales, proportions changed") << QSize(317, 151) << QSize(317, 151);
    QTest::newRow("a scale exactly") << QSize(600, 450) << QSize(600, 450);
    QTest::newRow("the whole picture") << QSize(1200, 900) << QSize(1200, 900);
    QTest::newRow("past the whole picture") << QSize(1500, 1000) << QSize(1200, 900);
    QTest::newRow("wider, less high") << QSize(1500, 600) << QSize(1200, 600);
    QTest::newRow("six times the picture") << QSize(7200, 5400) << QSize(1200, 900);
    QTest::newRow("a few pixels") << QSize(7, 3) << QSize(7, 3);
}

// What a stretched control holds is what it shows, but never more than its file: a picture
// shown larger keeps the pixels of its file, and is enlarged as it is drawn.
void tst_picture_control::held_at_its_size_drawn_as_before()
{
    QFETCH(QSize, size);
    QFETCH(QSize, held);
    Sandbox sandbox;
    const QString path = detailed_picture(sandbox);
    PictureControl control(PictureControl::Mode::Stretch);
    control.resize(size);
    control.load_file(path);
    QCOMPARE(control.image().size(), held);
    const QImage drawn = control.grab().toImage();
    QCOMPARE(drawn.size(), size);
    QCOMPARE(largest_difference(drawn, shown_at(path, size, held)), 0);
}

void tst_picture_control::item_held_at_its_size_drawn_as_before_data()
{
    held_at_its_size_drawn_as_before_data();
}

// The wall's pictures hold what they show, as the stretched control does.
void tst_picture_control::item_held_at_its_size_drawn_as_before()
{
    QFETCH(QSize, size);
    QFETCH(QSize, held);
    Sandbox sandbox;
    const QString path = detailed_picture(sandbox);
    PictureItem item;
    show_file(item, path, size);
    QCOMPARE(item.image().size(), held);
    QCOMPARE(item.image().format(), QImage::Format_RGB32);
    QCOMPARE(largest_difference(drawn(item), shown_at(path, size, held)), 0);
}

void tst_picture_control::item_decoded_again_when_its_size_changes()
{
    Sandbox sandbox;
    const QString path = detailed_picture(sandbox);
    PictureItem item;
    show_file(item, path, QSize(60, 40));

    QSignalSpy decoded_again(&item, &PictureItem::decoded_again);
    for (const QSize size : {QSize(300, 220), QSize(90, 70), QSize(1600, 1000), QSize(700, 500)}) {
        item.set_bounds(QRect(item.bounds().topLeft(), size));
        QVERIFY(decoded_again.wait());
        const QSize held = size.boundedTo(QSize(1200, 900));
        QCOMPARE(item.image().size(), held);
        // As sharp as a decode made for that size.
        QCOMPARE(largest_difference(drawn(item), shown_at(path, size, held)), 0);
    }
}

void tst_picture_control::item_drawn_scaled_until_decoded_again()
{
    Sandbox sandbox;
    const QString path = quarters_picture(sandbox);
    PictureItem item;
    show_file(item, path, QSize(60, 40));
    item.set_bounds(QRect(item.bounds().topLeft(), QSize(200, 100)));
    // Before the resize rests, what it holds is drawn over its new size.
    QCOMPARE(item.image().size(), QSize(60, 40));
    QImage shown = drawn(item);
    QVERIFY(close_to(shown.pixel(10, 10), Qt::red));
    QVERIFY(close_to(shown.pixel(190, 90), Qt::yellow));

    // A file gone since it was shown: the picture keeps what it has.
    QVERIFY(QFile::remove(path));
    QSignalSpy decoded_again(&item, &PictureItem::decoded_again);
    item.set_bounds(QRect(item.bounds().topLeft(), QSize(220, 110)));
    QVERIFY(decoded_again.wait());
    QCOMPARE(item.image().size(), QSize(60, 40));
    shown = drawn(item);
    QVERIFY(close_to(shown.pixel(210, 100), Qt::yellow));
}

// A picture shown larger than its file holds all its file's pixels: resized larger still, it holds
// the same, and its file is not decoded again; resized smaller than its file one way, it is.
void tst_picture_control::item_decoded_again_only_for_other_pixels()
{
    Sandbox sandbox;
    const QString path = solid_jpeg(sandbox.path(QStringLiteral("petite.jpg")), QSize(120, 90), Qt::darkRed);
    PictureItem item;
    show_file(item, path, QSize(300, 200));
    QCOMPARE(item.image().size(), QSize(120, 90));
    QSignalSpy decoded_again(&item, &PictureItem::decoded_again);

    struct Resize
    {
        QSize size;
        QSize held;
        bool decoded;
    };
    for (const Resize &resize :
         {Resize{QSize(400, 300), QSize(120, 90), false}, Resize{QSize(640, 480), QSize(120, 90), false},
          Resize{QSize(500, 60), QSize(120, 60), true}, Resize{QSize(700, 60), QSize(120, 60), false},
          Resize{QSize(100, 75), QSize(100, 75), true}}) {
        const int decodes = decodes_started;
        item.set_bounds(QRect(item.bounds().topLeft(), resize.size));
        if (resize.decoded)
            QVERIFY(decoded_again.wait());
        else
            QVERIFY(!decoded_again.wait(4 * PictureItem::sharpen_delay_ms));
        QCOMPARE(decodes_started - decodes, resize.decoded ? 1 : 0);
        QCOMPARE(item.image().size(), resize.held);
        decoded_again.clear();
    }
}

void tst_picture_control::item_resized_before_its_pixels_came_data()
{
    // petite.jpg is 120 × 90.
    QTest::addColumn<QSize>("decoded_for");
    QTest::addColumn<QSize>("resized_to");
    QTest::addColumn<QSize>("held");
    QTest::addColumn<bool>("decoded");
    QTest::newRow("larger") << QSize(60, 40) << QSize(100, 75) << QSize(100, 75) << true;
    QTest::newRow("smaller") << QSize(100, 75) << QSize(60, 45) << QSize(60, 45) << true;
    QTest::newRow("larger, past its file at both sizes")
        << QSize(300, 200) << QSize(400, 300) << QSize(120, 90) << false;
    QTest::newRow("resized back to the size decoded for")
        << QSize(60, 40) << QSize(60, 40) << QSize(60, 40) << false;
}

// A wall picture resized while its pixels were decoded is decoded again at its new size once they
// come, when that size asks for other pixels: it does not stay blurred, or hold more than it
// shows.
void tst_picture_control::item_resized_before_its_pixels_came()
{
    QFETCH(QSize, decoded_for);
    QFETCH(QSize, resized_to);
    QFETCH(QSize, held);
    QFETCH(bool, decoded);
    Sandbox sandbox;
    const QString path = solid_jpeg(sandbox.path(QStringLiteral("petite.jpg")), QSize(120, 90), Qt::darkRed);
    PictureItem item;
    item.set_bounds(QRect(QPoint(20, 10), decoded_for));
    const QImage pixels = decode_for_display(path, decoded_for);
    item.set_bounds(QRect(QPoint(20, 10), QSize(90, 90)));
    item.set_bounds(QRect(QPoint(20, 10), resized_to));
    QSignalSpy decoded_again(&item, &PictureItem::decoded_again);
    const int decodes = decodes_started;

    item.set_decoded_file(path, pixels);
    if (decoded)
        QVERIFY(decoded_again.wait());
    else
        QVERIFY(!decoded_again.wait(4 * PictureItem::sharpen_delay_ms));
    QCOMPARE(decodes_started - decodes, decoded ? 1 : 0);
    QCOMPARE(item.image().size(), held);
    QCOMPARE(largest_difference(drawn(item), shown_at(path, resized_to, held)), 0);
}

void tst_picture_control::own_size_from_the_top_left_corner()
{
    Sandbox sandbox;
    PictureControl control(PictureControl::Mode::TopLeft);
    control.resize(250, 100);
    control.load_file(quarters_picture(sandbox));
    QCOMPARE(control.image().size(), QSize(400, 300));
    QCOMPARE(control.size(), QSize(250, 100));

    // Not stretched, not centred: what exceeds the control is cut off.
    const QImage shown = control.grab().toImage();
    QVERIFY(close_to(shown.pixel(190, 90), Qt::red));
    QVERIFY(close_to(shown.pixel(240, 90), Qt::green));
}

void tst_picture_control::auto_size_takes_the_picture_size()
{
    Sandbox sandbox;
    PictureControl control(PictureControl::Mode::AutoSize);
    control.resize(10, 10);
    control.load_file(quarters_picture(sandbox));
    QCOMPARE(control.size(), QSize(400, 300));
}

void tst_picture_control::unreadable_file_leaves_it_empty()
{
    Sandbox sandbox;
    PictureControl control(PictureControl::Mode::Stretch);
    control.resize(60, 40);
    control.load_file(quarters_picture(sandbox));
    QVERIFY_THROWS_EXCEPTION(AppError,
                             control.load_file(sandbox.write(QStringLiteral("faux.jpg"), "pas une image")));
    QVERIFY(control.is_empty());
}

void tst_picture_control::setters_refuse_another_thread_data()
{
    QTest::addColumn<QString>("setter");
    QTest::addColumn<QString>("refused");
    QTest::newRow("set_image") << "set_image"
                               << "PictureControl::set_image";
    QTest::newRow("load_file") << "load_file"
                               << "PictureControl::load_file";
    QTest::newRow("clear") << "clear"
                           << "PictureControl::clear";
    QTest::newRow("item's set_decoded_file") << "set_decoded_file"
                                             << "PictureItem::set_decoded_file";
    QTest::newRow("item's set_bounds") << "set_bounds"
                                       << "PictureItem::set_bounds";
}

// A setter called from a worker thread ends the program: the test runs itself again, as a child
// process that makes the call.
void tst_picture_control::setters_refuse_another_thread()
{
    QFETCH(QString, setter);
    QFETCH(QString, refused);
    if (qEnvironmentVariable(from_another_thread) == setter) {
        PictureControl control(PictureControl::Mode::Stretch);
        control.setObjectName(QStringLiteral("jvimage7"));
        control.resize(4, 4);
        PictureItem item;
        item.setObjectName(QStringLiteral("jvimage7"));
        QImage pixels(4, 4, QImage::Format_RGB32);
        pixels.fill(Qt::red);
        QThread *worker = QThread::create([&] {
            if (setter == "set_image")
                control.set_image(pixels);
            else if (setter == "set_decoded_file")
                item.set_decoded_file(QStringLiteral("a.jpg"), pixels);
            else if (setter == "set_bounds")
                item.set_bounds(QRect(1, 2, 3, 4));
            else if (setter == "load_file")
                control.load_file(QStringLiteral("absent.jpg"));
            else
                control.clear();
        });
        worker->start();
        worker->wait();
        delete worker;
        QFAIL("the call was let through");
    }
    const ChildRun child = run_test_again(
        from_another_thread, setter,
        QStringLiteral("setters_refuse_another_thread:%1").arg(QLatin1String(QTest::currentDataTag())),
        30000);
    QVERIFY(child.ended);
    QCOMPARE(child.exit_status, QProcess::CrashExit);
    QVERIFY2(child.output.contains(refused.toLatin1() + ": \"jvimage7\" touched outside the window's thread"),
             child.output.constData());
}

QTEST_MAIN(tst_picture_control)
#include "tst_picture_control.moc"
