// The picture control in its three modes, drawn for real.

#include "testutils.h"
#include "toolkit/errors.h"
#include "toolkit/picture_control.h"

#include <QPainter>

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

bool close_to(QRgb actual, QColor expected)
{
    return qAbs(qRed(actual) - expected.red()) < 40 && qAbs(qGreen(actual) - expected.green()) < 40 &&
           qAbs(qBlue(actual) - expected.blue()) < 40;
}

} // namespace

class tst_picture_control : public QObject
{
    Q_OBJECT

private slots:
    void stretched_picture_fills_the_control();
    void enlarged_picture_is_decoded_again();
    void own_size_from_the_top_left_corner();
    void auto_size_takes_the_picture_size();
    void unreadable_file_leaves_it_empty();
};

void tst_picture_control::stretched_picture_fills_the_control()
{
    Sandbox sandbox;
    PictureControl control(PictureControl::Mode::Stretch);
    control.resize(60, 40);
    control.load_file(quarters_picture(sandbox));
    // Decoded for the size it shows, not at full size.
    QVERIFY(control.image().width() >= 60 && control.image().height() >= 40);
    QVERIFY(control.image().width() < 400);

    const QImage shown = control.grab().toImage();
    QCOMPARE(shown.size(), QSize(60, 40));
    QVERIFY(close_to(shown.pixel(5, 5), Qt::red));
    QVERIFY(close_to(shown.pixel(54, 5), Qt::green));
    QVERIFY(close_to(shown.pixel(5, 34), Qt::blue));
    QVERIFY(close_to(shown.pixel(54, 34), Qt::yellow));
}

void tst_picture_control::enlarged_picture_is_decoded_again()
{
    Sandbox sandbox;
    PictureControl control(PictureControl::Mode::Stretch);
    control.resize(60, 40);
    control.show();
    control.load_file(quarters_picture(sandbox));
    const QSize small = control.image().size();
    QVERIFY(small.width() < 300);

    control.resize(300, 220);
    QTRY_VERIFY(control.image().width() >= 300 && control.image().height() >= 220);
    QVERIFY(control.image().width() <= 400);

    // Past the whole picture, the whole picture is what it shows.
    control.resize(800, 600);
    QTRY_COMPARE(control.image().size(), QSize(400, 300));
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

QTEST_MAIN(tst_picture_control)
#include "tst_picture_control.moc"
