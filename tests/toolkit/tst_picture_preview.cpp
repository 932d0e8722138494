// The picture dialog's preview: what it shows of a file (the JPEG reduced to its box, its size in
// pixels and the program's details, or why the file is refused), and the reading away from the
// dialog's thread, where only the file selected last is ever shown.

#include "testutils.h"
#include "toolkit/dialogs/picture_preview_pane.h"
#include "toolkit/pictures/picture_preview.h"
#include "toolkit/platform/system_messages.h"

#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>

#include <cerrno>

namespace {

QString jpeg(const Sandbox &sandbox, const QString &name, const QSize &pixels)
{
    return solid_jpeg(sandbox.path(name), pixels, Qt::darkBlue);
}

// The hostile progressive file of tests/data with its frame header claiming `size`.
QByteArray hostile_claiming(const QSize &size)
{
    QByteArray bytes = read_bytes(fixture(QStringLiteral("jpeg/progressive_17000x17000_min.jpg")));
    const qsizetype frame = bytes.indexOf("\xFF\xC2");
    if (frame < 0)
        qFatal("no progressive frame header in the hostile fixture");
    const auto put = [&bytes](qsizetype at, int value) {
        bytes[at] = char(value >> 8);
        bytes[at + 1] = char(value & 0xFF);
    };
    put(frame + 5, size.height());
    put(frame + 7, size.width());
    return bytes;
}

// Details that note every file they were asked about; asked on the reading thread.
class NotedDetails
{
public:
    PreviewDetails details()
    {
        return [this](const QString &path) {
            if (path == held)
                gate.acquire();
            QMutexLocker lock(&mutex);
            asked << QFileInfo(path).fileName();
            return QStringList{QStringLiteral("Détails de ") + QFileInfo(path).fileName()};
        };
    }

    QStringList asked_so_far()
    {
        QMutexLocker lock(&mutex);
        return asked;
    }

    // The file whose details wait for `gate`: a read that lasts as long as the test wants.
    QString held;
    QSemaphore gate;

private:
    QMutex mutex;
    QStringList asked;
};

} // namespace

class tst_picture_preview : public QObject
{
    Q_OBJECT

private slots:
    void reduced_to_the_box_data();
    void reduced_to_the_box();
    void refused_data();
    void refused();
    void reading_leaves_the_dialog_free_and_shows_the_last_file();
    void folder_or_nothing_empties_the_pane();
    void pane_closed_during_a_read();
};

void tst_picture_preview::reduced_to_the_box_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("smaller than the box: own size") << QSize(60, 40) << QSize(60, 40);
    QTest::newRow("the box's size") << QSize(240, 200) << QSize(240, 200);
    QTest::newRow("wider: reduced to the width") << QSize(2000, 1000) << QSize(240, 120);
    QTest::newRow("taller: reduced to the height") << QSize(500, 1600) << QSize(62, 200);
    QTest::newRow("a sliver keeps one row") << QSize(4000, 2) << QSize(240, 1);
}

void tst_picture_preview::reduced_to_the_box()
{
    QFETCH(QSize, pixels);
    QFETCH(QSize, shown);
    Sandbox sandbox;
    NotedDetails noted;
    const PicturePreview preview =
        preview_picture(jpeg(sandbox, QStringLiteral("vase.jpg"), pixels), QSize(240, 200), noted.details());

    QVERIFY(!preview.refused);
    QCOMPARE(preview.picture.size(), shown);
    const QColor middle = preview.picture.pixelColor(shown.width() / 2, shown.height() / 2);
    QVERIFY2(middle.blue() > 100 && middle.red() < 40, qPrintable(middle.name()));
    QCOMPARE(preview.lines,
             QStringList({QStringLiteral("Image de %1 × %2 pixels").arg(pixels.width()).arg(pixels.height()),
                          "Détails de vase.jpg"}));
}

void tst_picture_preview::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    const QString not_jpeg = QStringLiteral("Le fichier n'est pas une image JPEG lisible.");
    QTest::newRow("text") << QByteArray("pas une image") << not_jpeg;
    QTest::newRow("empty file") << QByteArray("") << not_jpeg;
    QTest::newRow("missing file") << QByteArray("missing")
                                  << QStringLiteral("Impossible d'ouvrir le fichier. ") +
                                         system_reason(ENOENT);
    QTest::newRow("hostile header, 30000 × 30000")
        << hostile_claiming(QSize(30000, 30000))
        << QStringLiteral("L'image est trop grande pour être affichée (30000 × 30000 pixels).");
    // Files of a few hundred bytes whose decode took gigabytes of memory or seconds.
    QTest::newRow("hostile progressive, 17000 × 17000")
        << read_bytes(fixture(QStringLiteral("jpeg/progressive_17000x17000_min.jpg")))
        << QStringLiteral("L'image est trop grande pour être affichée (17000 × 17000 pixels).");
    QTest::newRow("hostile progressive, 3104 × 60166")
        << read_bytes(fixture(QStringLiteral("jpeg/fuzzer_found_progressive_3104x60166.jpg")))
        << QStringLiteral("L'image est trop grande pour être affichée (3104 × 60166 pixels).");
    QTest::newRow("hostile baseline, 4128 × 58881")
        << read_bytes(fixture(QStringLiteral("jpeg/fuzzer_found_baseline_4128x58881_slow.jpg")))
        << QStringLiteral("L'image est trop grande pour être affichée (4128 × 58881 pixels).");
}

void tst_picture_preview::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    Sandbox sandbox;
    const QString path = bytes == "missing" ? sandbox.path(QStringLiteral("vase.jpg"))
                                            : sandbox.write(QStringLiteral("vase.jpg"), bytes);
    NotedDetails noted;
    const PicturePreview preview = preview_picture(path, QSize(240, 200), noted.details());

    QVERIFY(preview.refused);
    QVERIFY(preview.picture.isNull());
    // The reason without the file's path, which would not fit beside the list.
    QCOMPARE(preview.lines, QStringList({"Aperçu impossible", reason}));
    QCOMPARE(noted.asked_so_far(), QStringList());
}

void tst_picture_preview::reading_leaves_the_dialog_free_and_shows_the_last_file()
{
    Sandbox sandbox;
    const QString slow = jpeg(sandbox, QStringLiteral("lent.jpg"), QSize(30, 20));
    const QString skipped = jpeg(sandbox, QStringLiteral("saute.jpg"), QSize(30, 20));
    const QString last = jpeg(sandbox, QStringLiteral("dernier.jpg"), QSize(50, 40));
    NotedDetails noted;
    noted.held = slow;
    PicturePreviewPane pane(noted.details());
    pane.show();
    QSignalSpy shown(&pane, &PicturePreviewPane::shown);

    pane.show_file(slow);
    QVERIFY(pane.busy());
    // The pane's own timer runs while the file is still being read.
    QTRY_COMPARE(pane.lines(), QStringList{"Lecture de l'image…"});
    pane.show_file(skipped);
    pane.show_file(last);
    QVERIFY(pane.lines().isEmpty());
    noted.gate.release();

    QVERIFY(shown.wait());
    QTRY_VERIFY(!pane.busy());
    QCOMPARE(shown.count(), 1);
    QCOMPARE(shown.first().first().toString(), last);
    QCOMPARE(pane.lines(), QStringList({"Image de 50 × 40 pixels", "Détails de dernier.jpg"}));
    QCOMPARE(pane.picture().size(), QSize(50, 40));
    // The file skipped while another was read is never read.
    QCOMPARE(noted.asked_so_far(), QStringList({"lent.jpg", "dernier.jpg"}));
}

void tst_picture_preview::folder_or_nothing_empties_the_pane()
{
    Sandbox sandbox;
    const QString picture = jpeg(sandbox, QStringLiteral("vase.jpg"), QSize(30, 20));
    NotedDetails noted;
    PicturePreviewPane pane(noted.details());
    QSignalSpy shown(&pane, &PicturePreviewPane::shown);
    for (const QString &nothing : {sandbox.path(), QString()}) {
        pane.show_file(picture);
        QVERIFY(shown.wait());
        QVERIFY(!pane.picture().isNull());
        pane.show_file(nothing);
        QVERIFY(!pane.busy());
        QVERIFY(pane.picture().isNull());
        QCOMPARE(pane.lines(), QStringList());
    }
}

void tst_picture_preview::pane_closed_during_a_read()
{
    Sandbox sandbox;
    NotedDetails noted;
    noted.held = jpeg(sandbox, QStringLiteral("lent.jpg"), QSize(30, 20));
    auto *pane = new PicturePreviewPane(noted.details());
    pane->show_file(noted.held);
    QVERIFY(pane->busy());
    // Closing does not wait for the read, whose result then goes to nobody.
    delete pane;
    noted.gate.release();
    QVERIFY(QThreadPool::globalInstance()->waitForDone(60'000));
    QCoreApplication::processEvents();
    QCOMPARE(noted.asked_so_far(), QStringList{"lent.jpg"});
}

QTEST_MAIN(tst_picture_preview)
#include "tst_picture_preview.moc"
