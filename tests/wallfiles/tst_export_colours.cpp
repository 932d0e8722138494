// The picture export writes what the wall shows: a picture with an ICC profile is exported in
// sRGB, as the wall shows it, in a baseline JPEG that carries no profile.

#include "icc_profiles.h"
#include "jpeg_markers.h"
#include "testutils.h"
#include "toolkit/dialogs/dialogs.h"
#include "toolkit/pictures/jpeg.h"
#include "wallfiles/redimensionne_jpeg.h"

#include <QApplication>

class TestExportColours : public QObject
{
    Q_OBJECT

private slots:
    void exported_in_srgb_without_a_profile_data();
    void exported_in_srgb_without_a_profile();
};

void TestExportColours::exported_in_srgb_without_a_profile_data()
{
    QTest::addColumn<int>("percentage");
    QTest::newRow("half") << 50;
    QTest::newRow("as it is") << 100;
}

void TestExportColours::exported_in_srgb_without_a_profile()
{
    QFETCH(int, percentage);
    Sandbox sandbox;
    ScriptedDialogs dialogs;
    const QByteArray adobe_rgb =
        icc::with_profile(icc::coded_quadrants(icc::stored_colours, 64), icc::adobe_rgb());
    const QString source = sandbox.write(QStringLiteral("oeuvre.jpg"), adobe_rgb);
    const QString destination = sandbox.path(QStringLiteral("sortie.jpg"));

    redimensionne_jpeg(source, destination, percentage, 90);

    QVERIFY(dialogs.messages.isEmpty());
    const QByteArray written = sandbox.read(QStringLiteral("sortie.jpg"));
    QVERIFY(!written.contains("ICC_PROFILE"));
    QCOMPARE(read_jpeg_markers(written).frame_marker, 0xC0);
    const QImage exported = decode_jpeg(destination);
    QCOMPARE(exported.width(), 64 * percentage / 100);
    // Quality 90 moves a flat colour by a few levels; the colours as stored are 8 to 60 levels
    // away from these.
    const QPoint corners[] = {{0, 0},
                              {exported.width() - 1, 0},
                              {0, exported.height() - 1},
                              {exported.width() - 1, exported.height() - 1}};
    for (int i = 0; i < 4; ++i) {
        const QRgb got = exported.pixel(corners[i]), wanted = icc::adobe_rgb_in_srgb[i];
        QVERIFY2(qAbs(qRed(got) - qRed(wanted)) <= 4 && qAbs(qGreen(got) - qGreen(wanted)) <= 4 &&
                     qAbs(qBlue(got) - qBlue(wanted)) <= 4,
                 qPrintable(QStringLiteral("corner %1: (%2, %3, %4) instead of (%5, %6, %7)")
                                .arg(i)
                                .arg(qRed(got))
                                .arg(qGreen(got))
                                .arg(qBlue(got))
                                .arg(qRed(wanted))
                                .arg(qGreen(wanted))
                                .arg(qBlue(wanted))));
    }
}

QTEST_MAIN(TestExportColours)
#include "tst_export_colours.moc"
