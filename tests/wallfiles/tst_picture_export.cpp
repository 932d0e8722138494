// The picture export at display size on the real main window, and the rescaler behind it: the
// sizes written, the JPEG they are written as, and what happens when nothing can be written.

#include "jpeg_markers.h"
#include "toolkit/jpeg.h"
#include "toolkit/resizer.h"
#include "wall_window.h"
#include "wallfiles/redimensionne_jpeg.h"

#include <QApplication>

class tst_picture_export : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void exported_size_data();
    void exported_size();
    void colour_whatever_the_source_data();
    void colour_whatever_the_source();
    void nothing_selected();
    void picture_without_an_image();
    void dialog_cancelled();
    void destination_that_cannot_be_written();
    void too_small_to_hold_a_pixel();
    void rescaler_data();
    void rescaler();
    void rescaler_on_a_file_that_is_no_jpeg();

private:
    // The working copies go to a folder of the test's own, which is empty again when an export
    // ends; the current folder is one too, where no "temp.jpg" may appear.
    std::unique_ptr<Sandbox> m_folders;
    QByteArray m_tmpdir;
    QString m_current;
};

namespace {

// The picture `name` with the given pixels, documented so as to be shown `shown_width` pixels
// wide, on the wall and selected.
void select_picture(WallWindow &wall, const QString &picture, int shown_width)
{
    const QSize pixels = jpeg_size(picture);
    wall.describe(picture, shown_width * pixels.height() / pixels.width() / 2, shown_width / 2);
    wall.add(picture);
    wall.select(int(wall.window.mur.liste_mur.size()) - 1);
}

QString export_selected(WallWindow &wall, const QString &name)
{
    const QString destination = wall.sandbox.path(name);
    wall.dialogs.answer_file(destination);
    QTest::mouseClick(wall.window.ProButton9, Qt::LeftButton);
    return destination;
}

} // namespace

void tst_picture_export::init()
{
    m_folders = std::make_unique<Sandbox>();
    QDir(m_folders->path()).mkdir(QStringLiteral("tmp"));
    QDir(m_folders->path()).mkdir(QStringLiteral("courant"));
    m_tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", m_folders->path(QStringLiteral("tmp")).toLocal8Bit());
    m_current = QDir::currentPath();
    QDir::setCurrent(m_folders->path(QStringLiteral("courant")));
}

void tst_picture_export::cleanup()
{
    const auto left_in = [this](const char *folder) {
        return QDir(m_folders->path(QLatin1String(folder)))
            .entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    };
    const QStringList working_copies = left_in("tmp"), in_current = left_in("courant");
    QDir::setCurrent(m_current);
    qputenv("TMPDIR", m_tmpdir);
    m_folders.reset();
    QCOMPARE(working_copies, QStringList{});
    QCOMPARE(in_current, QStringList{});
}

void tst_picture_export::exported_size_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<int>("shown_width");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("written");
    QTest::newRow("1000 x 750 shown 300 wide: 30 %")
        << QSize(1000, 750) << 300 << "vase.jpg" << QSize(300, 225);
    QTest::newRow("200 x 150 shown 396 wide: 200 %") << QSize(200, 150) << 396 << "grand" << QSize(400, 300);
    QTest::newRow("12.5 % rounds down to 12") << QSize(800, 600) << 96 << "petit.mur" << QSize(96, 72);
    QTest::newRow("37.5 % rounds up to 38") << QSize(800, 600) << 296 << "moyen.jpg" << QSize(304, 228);
}

void tst_picture_export::exported_size()
{
    QFETCH(QSize, pixels);
    QFETCH(int, shown_width);
    QFETCH(QString, name);
    QFETCH(QSize, written);
    WallWindow wall;
    select_picture(wall, wall.picture_file(QStringLiteral("photos/oeuvre.jpg"), pixels), shown_width);
    QCOMPARE(wall.window.cyResizer2->width(), shown_width + 4);
    // An existing file of that name is replaced.
    wall.sandbox.write(name, "ancien");
    const QString destination = export_selected(wall, name);

    QVERIFY2(wall.dialogs.messages.isEmpty(), qPrintable(wall.dialogs.message_texts().join('\n')));
    QCOMPARE(wall.dialogs.file_requests.last().filter, QStringLiteral("fichier de mur|*.mur"));
    QCOMPARE(jpeg_size(destination), written);
    QVERIFY(!QApplication::overrideCursor());
    // The selection and the wall stay as they were.
    QCOMPARE(wall.window.selected_picture(), wall.picture(0));
    QCOMPARE(wall.picture(0)->width(), shown_width);
}

void tst_picture_export::colour_whatever_the_source_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("greyscale") << "jpeg/grayscale.jpg";
    QTest::newRow("CMYK") << "jpeg/cmyk.jpg";
    QTest::newRow("progressive") << "jpeg/quadrants_progressive.jpg";
}

void tst_picture_export::colour_whatever_the_source()
{
    QFETCH(QString, source);
    WallWindow wall;
    const QString picture = wall.sandbox.write(QStringLiteral("source.jpg"), read_bytes(fixture(source)));
    select_picture(wall, picture, 64);
    const JpegMarkers markers =
        read_jpeg_markers(read_bytes(export_selected(wall, QStringLiteral("sortie.jpg"))));
    QCOMPARE(markers.frame_marker, 0xC0);
    QCOMPARE(markers.components, 3);
    // Quality 90: libjpeg's luminance table, which starts at 16, scaled to a fifth.
    QCOMPARE(markers.first_quantizers.value(0), 3);
}

void tst_picture_export::nothing_selected()
{
    WallWindow wall;
    wall.add(wall.documented(QStringLiteral("vase.jpg"), 50, 50));
    wall.window.ProButton9Click();
    QCOMPARE(wall.dialogs.file_requests.size(), 1);
    QVERIFY(wall.dialogs.messages.isEmpty());
}

void tst_picture_export::picture_without_an_image()
{
    WallWindow wall;
    const QString picture = wall.sandbox.write(QStringLiteral("faux.jpg"), "pas une image");
    wall.describe(picture, 50, 50);
    wall.add(picture);
    wall.select(0);
    wall.dialogs.messages.clear();
    QTest::mouseClick(wall.window.ProButton9, Qt::LeftButton);

    QCOMPARE(wall.dialogs.messages.size(), 1);
    QCOMPARE(wall.dialogs.messages.first().kind, MessageKind::Error);
    QCOMPARE(wall.dialogs.messages.first().text, QStringLiteral("Division par zéro en virgule flottante."));
    // No dialog: only the picture dialog of "Ajouter " was shown.
    QCOMPARE(wall.dialogs.file_requests.size(), 1);
    QCOMPARE(wall.dialogs.unanswered, 0);
}

void tst_picture_export::dialog_cancelled()
{
    WallWindow wall;
    select_picture(wall, wall.picture_file(QStringLiteral("vase.jpg"), QSize(100, 50)), 50);
    const QStringList before = QDir(wall.sandbox.path()).entryList(QDir::Files);
    wall.dialogs.answer_cancel();
    QTest::mouseClick(wall.window.ProButton9, Qt::LeftButton);
    QCOMPARE(QDir(wall.sandbox.path()).entryList(QDir::Files), before);
    QVERIFY(wall.dialogs.messages.isEmpty());
}

void tst_picture_export::destination_that_cannot_be_written()
{
    WallWindow wall;
    select_picture(wall, wall.picture_file(QStringLiteral("vase.jpg"), QSize(100, 50)), 50);
    wall.sandbox.write(QStringLiteral("fichier"), "garde");
    export_selected(wall, QStringLiteral("fichier/sortie.jpg"));

    QCOMPARE(wall.dialogs.messages.size(), 1);
    QCOMPARE(wall.dialogs.messages.first().kind, MessageKind::Plain);
    QCOMPARE(wall.dialogs.messages.first().text, QStringLiteral("Erreur durant la sauvegarde de l'image!"));
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(wall.sandbox.read(QStringLiteral("fichier")), QByteArray("garde"));
}

void tst_picture_export::too_small_to_hold_a_pixel()
{
    WallWindow wall;
    // Shown 4 pixels wide in a frame of 8: 0.4 %.
    const QString picture = wall.picture_file(QStringLiteral("large.jpg"), QSize(2000, 100));
    wall.describe(picture, 2, 2);
    wall.add(picture);
    wall.select(0);
    export_selected(wall, QStringLiteral("sortie.jpg"));

    QCOMPARE(wall.dialogs.messages.size(), 1);
    QCOMPARE(wall.dialogs.messages.first().kind, MessageKind::Plain);
    QCOMPARE(
        wall.dialogs.messages.first().text,
        QStringLiteral("À cette taille l'image exportée n'aurait aucun pixel : rien n'a été enregistré!"));
    QVERIFY(!QFileInfo::exists(wall.sandbox.path(QStringLiteral("sortie.jpg"))));
}

void tst_picture_export::rescaler_data()
{
    QTest::addColumn<int>("percentage");
    QTest::addColumn<QSize>("written");
    // quadrants.jpg is 400 x 300: red, green / blue, white.
    QTest::newRow("half") << 50 << QSize(200, 150);
    QTest::newRow("twice") << 200 << QSize(800, 600);
    QTest::newRow("as it is") << 100 << QSize(400, 300);
}

void tst_picture_export::rescaler()
{
    QFETCH(int, percentage);
    QFETCH(QSize, written);
    ScriptedDialogs dialogs;
    const QString destination = m_folders->path(QStringLiteral("sortie.jpg"));
    redimensionne_jpeg(fixture(QStringLiteral("jpeg/quadrants.jpg")), destination, percentage, 90);
    QVERIFY(dialogs.messages.isEmpty());

    const QImage image = decode_jpeg(destination);
    QCOMPARE(image.size(), written);
    const QRgb corners[] = {image.pixel(2, 2), image.pixel(written.width() - 3, 2),
                            image.pixel(2, written.height() - 3),
                            image.pixel(written.width() - 3, written.height() - 3)};
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 255)};
    for (int i = 0; i < 4; ++i)
        QVERIFY2(qAbs(qRed(corners[i]) - qRed(colours[i])) < 16 &&
                     qAbs(qGreen(corners[i]) - qGreen(colours[i])) < 16 &&
                     qAbs(qBlue(corners[i]) - qBlue(colours[i])) < 16,
                 qPrintable(QStringLiteral("corner %1").arg(i)));
    QFile::remove(destination);
}

void tst_picture_export::rescaler_on_a_file_that_is_no_jpeg()
{
    ScriptedDialogs dialogs;
    const QString source = m_folders->write(QStringLiteral("image.png"), "\x89PNG\r\n\x1a\n");
    const QString destination = m_folders->path(QStringLiteral("sortie.jpg"));
    redimensionne_jpeg(source, destination, 50, 90);
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages.first().kind, MessageKind::Plain);
    QCOMPARE(dialogs.messages.first().text, QStringLiteral("Erreur durant le chargement de l'image!"));
    QVERIFY(!QFileInfo::exists(destination));
    QVERIFY(!QApplication::overrideCursor());
}

QTEST_MAIN(tst_picture_export)
#include "tst_picture_export.moc"
