// The picture export at display size on the real main window, and the rescaler behind it: the
// sizes written, the JPEG they are written as, and what happens when nothing can be written.

#include "icc_profiles.h"
#include "jpeg_markers.h"
#include "scarce_folders.h"
#include "toolkit/controls/resizer.h"
#include "toolkit/pictures/jpeg.h"
#include "toolkit/pictures/jpeg_encoder.h"
#include "wall_window.h"
#include "wallfiles/redimensionne_jpeg.h"
#include "wallfiles/rescale_rules.h"

#include <QApplication>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <dlfcn.h>
#include <jpeglib.h>

// Whether the hourglass showed each time the program began to code a JPEG. The test program's
// own jpeg_start_compress takes the place of libjpeg's for the code linked into it, and hands on
// to libjpeg's.
static QList<bool> hourglass_when_coding;

extern "C" void jpeg_start_compress(j_compress_ptr info, boolean write_all_tables)
{
    // The cursor is read before the call is handed on, so the list holds what the user saw when
    // coding began. overrideCursor() returns null when no override is set, which counts as no
    // hourglass.
    const QCursor *cursor = QApplication::overrideCursor();
    hourglass_when_coding << (cursor && cursor->shape() == Qt::WaitCursor);
    using Start = void (*)(j_compress_ptr, boolean);
    // RTLD_NEXT finds the next definition after this program's own. Calling jpeg_start_compress by
    // name here would call this function again without end. The static makes the lookup happen
    // once, at the first JPEG coded.
    static const auto libjpeg_start = reinterpret_cast<Start>(::dlsym(RTLD_NEXT, "jpeg_start_compress"));
    libjpeg_start(info, write_all_tables);
}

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
    void dialog_proposes_a_jpeg();
    void nothing_selected();
    void pictures_that_cannot_be_read_data();
    void pictures_that_cannot_be_read();
    void dialog_cancelled();
    void replacing_data();
    void replacing();
    void destination_that_cannot_be_written_data();
    void destination_that_cannot_be_written();
    void system_temporary_folder_full();
    void too_small_to_hold_a_pixel();
    void hourglass_while_the_rows_are_picked();
    void rescaler_data();
    void rescaler();
    void scaled_decode_takes_the_same_pixels_data();
    void scaled_decode_takes_the_same_pixels();
    void rescaler_on_a_file_that_is_no_jpeg();
    void bytes_as_before_data();
    void bytes_as_before();
    void peak_bounded_data();
    void peak_bounded();

private:
    // The working copies go to a folder of the test's own, which is empty again when an export
    // ends; the current folder is one too, where no "temp.jpg" may appear.
    std::unique_ptr<Sandbox> m_folders;
    // TMPDIR and the current folder belong to the whole process, so init keeps their earlier
    // values here and cleanup puts them back.
    QByteArray m_tmpdir;
    QString m_current;
};

namespace {

// The picture `name` with the given pixels, documented so as to be shown `shown_width` pixels
// wide, on the wall and selected.
void select_picture(WallWindow &wall, const QString &picture, int shown_width)
{
    // The size is read from the file's own JPEG data, so the picture must already be written when
    // this is called.
    const QSize pixels = jpeg_size(picture);
    // 200 pixels a metre is 2 pixels a centimetre, hence the halves. A 400 x 300 picture shown 400
    // wide is described as 150 cm by 200 cm. The divisions are whole: an odd shown_width would
    // lose a pixel, and 1000 x 750 shown 300 wide gives 225 / 2 = 112 cm of height.
    wall.describe(picture, shown_width * pixels.height() / pixels.width() / 2, shown_width / 2);
    wall.add(picture);
    // Controls are numbered from 0, so the picture just added has the number size - 1.
    wall.select(int(wall.window.mur.liste_mur.size()) - 1);
}

// Exports the selected picture through the button, as a user would. The path comes back whether or
// not a file was written, so callers must check the file or the messages themselves.
QString export_selected(WallWindow &wall, const QString &name)
{
    const QString destination = wall.sandbox.path(name);
    // The answer has to be queued before the click, because the dialog opens and takes it while
    // the click is being handled.
    wall.dialogs.answer_file(destination);
    QTest::mouseClick(wall.window.ProButton9, Qt::LeftButton);
    return destination;
}

// Records the override cursor at every point where the program handles pending events, by an
// event that posts itself again each time it is delivered.
class EventPoints : public QObject
{
public:
    // The first event is only queued here. Nothing is recorded until the program next handles its
    // events, so the object must exist before the call under test. postEvent takes ownership of
    // the event, which is why it is made with new.
    EventPoints() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }
    QList<bool> waiting; // an hourglass at each point, in order
    bool stopped = false;

protected:
    bool event(QEvent *event) override
    {
        // Once stopped is set, the event still pending goes to the base class and is not posted
        // again, which ends the chain.
        if (event->type() != QEvent::User || stopped)
            return QObject::event(event);
        const QCursor *cursor = QApplication::overrideCursor();
        waiting << (cursor && cursor->shape() == Qt::WaitCursor);
        // An event posted during delivery waits for the next round, so each point where events are
        // handled adds one reading and not an endless run of them.
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        return true;
    }
};

} // namespace

// Runs before the test body, so a window built by a test already sees the replaced TMPDIR and
// current folder.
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

// Runs even when the test failed. The order matters: list what was left, restore the process,
// delete the folders, and compare last.
void tst_picture_export::cleanup()
{
    const auto left_in = [this](const char *folder) {
        return QDir(m_folders->path(QLatin1String(folder)))
            .entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    };
    // Only these two folders are checked. Files that tests write at the root of m_folders, such as
    // sortie.jpg, are not counted as leftovers.
    const QStringList working_copies = left_in("tmp"), in_current = left_in("courant");
    // The process leaves "courant" before the reset deletes it; otherwise it would be left
    // standing in a folder that no longer exists.
    QDir::setCurrent(m_current);
    qputenv("TMPDIR", m_tmpdir);
    m_folders.reset();
    // QCOMPARE returns from the function when it fails. Placed any earlier, a leftover file would
    // keep the environment from being restored and upset the tests that follow.
    QCOMPARE(working_copies, QStringList{});
    QCOMPARE(in_current, QStringList{});
}

void tst_picture_export::exported_size_data()
{
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<int>("shown_width");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("written");
    // The percentage comes from the frame, 4 pixels wider than the picture shown: 304 of 1000 is
    // 30.4 %, taken as 30, which gives 300 x 225.
    QTest::newRow("1000 x 750 shown 300 wide: 30 %")
        << QSize(1000, 750) << 300 << "vase.jpg" << QSize(300, 225);
    // 396 + 4 = 400 for 200 pixels is 200 %. The name has no extension, and the file is expected
    // under exactly that name.
    QTest::newRow("200 x 150 shown 396 wide: 200 %") << QSize(200, 150) << 396 << "grand" << QSize(400, 300);
    // In this row and the next the percentage falls halfway, and the even neighbour is expected:
    // 100 of 800 is 12.5 %, hence 12 and 96 x 72, while 300 of 800 is 37.5 %, hence 38 and 304 x
    // 228.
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
    QCOMPARE(wall.window.cyResizer2->bounds().width(), shown_width + 4);
    // An existing JPEG of that name is replaced without a question.
    wall.sandbox.write(name, noise_jpeg(QSize(8, 8)));
    const QString destination = export_selected(wall, name);

    QVERIFY2(wall.dialogs.messages.isEmpty(), qPrintable(wall.dialogs.message_texts().join('\n')));
    QCOMPARE(jpeg_size(destination), written);
    QVERIFY(!QApplication::overrideCursor());
    // The selection and the wall stay as they were.
    QCOMPARE(wall.window.selected_picture(), wall.picture(0));
    QCOMPARE(wall.picture(0)->bounds().width(), shown_width);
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
    // The fixture is copied into the sandbox because its description has to be written beside it.
    const QString picture = wall.sandbox.write(QStringLiteral("source.jpg"), read_bytes(fixture(source)));
    select_picture(wall, picture, 64);
    const JpegMarkers markers =
        read_jpeg_markers(read_bytes(export_selected(wall, QStringLiteral("sortie.jpg"))));
    // 0xC0 marks a baseline frame. The three sources differ in coding or in number of components,
    // yet a baseline file of three components is expected from each.
    QCOMPARE(markers.frame_marker, 0xC0);
    QCOMPARE(markers.components, 3);
    // Quality 90: libjpeg's luminance table, which starts at 16, scaled to a fifth.
    QCOMPARE(markers.first_quantizers.value(0), 3);
}

void tst_picture_export::dialog_proposes_a_jpeg()
{
    WallWindow wall;
    Tnexpo &window = wall.window;
    select_picture(wall, wall.picture_file(QStringLiteral("photos/vase.jpg"), QSize(100, 50)), 50);
    const QString wall_file = wall.sandbox.path(QStringLiteral("murs/salon.mur"));
    QDir().mkpath(wall.sandbox.path(QStringLiteral("murs")));
    // Saving the wall first gives the export dialog its starting folder, checked below. The
    // "exports" folder is deliberately not made yet, so the first export fails.
    wall.save(wall_file);

    // The first export opens where the wall was saved, with the picture's own name.
    const QString first = export_selected(wall, QStringLiteral("exports/vase.jpg"));
    const FileDialogRequest asked = wall.dialogs.file_requests.last();
    QCOMPARE(asked.filter,
             QStringLiteral("Fichier image JPEG (*.jpg)|*.jpg|Fichier image JPEG (*.jpeg)|*.jpeg"));
    QCOMPARE(asked.filter_index, 1);
    QCOMPARE(asked.default_extension, QStringLiteral("jpg"));
    QCOMPARE(asked.directory, wall.sandbox.path(QStringLiteral("murs")));
    QCOMPARE(asked.file_name, QStringLiteral("vase.jpg"));
    // The export's folder failed to exist: nothing written, the reason told.
    QCOMPARE(wall.dialogs.messages.size(), 1);
    QVERIFY(!QFileInfo::exists(first));

    // The next one opens where the export wrote last.
    QDir().mkpath(wall.sandbox.path(QStringLiteral("exports")));
    // The failure message of the first export is dropped here, so that the check for no messages
    // speaks of the second one alone.
    wall.dialogs.messages.clear();
    export_selected(wall, QStringLiteral("exports/vase.jpg"));
    // The last request is the one made by the second export. It already starts in "exports",
    // although the only earlier attempt to write there had failed.
    QCOMPARE(wall.dialogs.file_requests.last().directory, wall.sandbox.path(QStringLiteral("exports")));
    QVERIFY(wall.dialogs.messages.isEmpty());

    // "Sauver le mur" still proposes the wall file, as a wall.
    wall.save(wall_file);
    // The export must leave nothing of its own in the wall's dialog: filter, extension, folder and
    // file name are all checked after two exports have gone through.
    const FileDialogRequest saving = wall.dialogs.file_requests.last();
    QCOMPARE(saving.filter, QStringLiteral("fichier de mur|*.mur"));
    QCOMPARE(saving.default_extension, QString());
    QCOMPARE(saving.directory, wall.sandbox.path(QStringLiteral("murs")));
    QCOMPARE(saving.file_name, QStringLiteral("salon.mur"));
    QCOMPARE(window.JvSaveDialog1.file_name, wall_file);
    QVERIFY(read_bytes(wall_file).startsWith(QFile::encodeName(wall.sandbox.path("photos/vase.jpg"))));
}

void tst_picture_export::nothing_selected()
{
    WallWindow wall;
    wall.add(wall.documented(QStringLiteral("vase.jpg"), 50, 50));
    // The handler is called directly and not through a click, so it is exercised whatever state
    // the button is in with nothing selected.
    wall.window.ProButton9Click();
    // The single request is the one that add made to choose the picture; the export asked for no
    // file.
    QCOMPARE(wall.dialogs.file_requests.size(), 1);
    QVERIFY(wall.dialogs.messages.isEmpty());
}

void tst_picture_export::pictures_that_cannot_be_read_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("reason"); // %1: the picture's path
    // The same reason is expected twice, after the heading used when the picture is placed and
    // after the one used when it is exported. That is why the rows hold only the reason, with %1
    // for the path.
    const QString unreadable = QStringLiteral("Le fichier \"%1\" n'est pas une image JPEG lisible.");
    QTest::newRow("not a JPEG") << "not a JPEG" << unreadable;
    QTest::newRow("empty") << "empty" << unreadable;
    QTest::newRow("a folder") << "a folder"
                              << QStringLiteral("Impossible d'ouvrir le fichier \"%1\". Accès refusé.");
    QTest::newRow("gone since it was placed")
        << "gone"
        << QStringLiteral("Impossible d'ouvrir le fichier \"%1\". Le fichier spécifié est introuvable.");
}

void tst_picture_export::pictures_that_cannot_be_read()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    WallWindow wall;
    QString picture = wall.sandbox.path(QStringLiteral("oeuvre.jpg"));
    if (fault == QLatin1String("not a JPEG"))
        wall.sandbox.write(QStringLiteral("oeuvre.jpg"), "pas une image");
    else if (fault == QLatin1String("empty"))
        wall.sandbox.write(QStringLiteral("oeuvre.jpg"), QByteArray());
    else if (fault == QLatin1String("a folder"))
        QDir().mkpath(picture);
    else
        wall.picture_file(QStringLiteral("oeuvre.jpg"));
    // The description is written for every fault, even where the picture is a folder or not a
    // JPEG, so that the picture gets a place on the wall and can be selected.
    wall.describe(picture, 50, 50);
    wall.add(picture);
    // Placing it already named it.
    const QStringList placing = wall.dialogs.message_texts();
    if (fault == QLatin1String("gone")) {
        QCOMPARE(placing, QStringList{});
        // The file must still exist while the picture is being placed, and vanish only afterwards;
        // removed sooner, this row would fail at placing like the others.
        QVERIFY(QFile::remove(picture));
    } else {
        QCOMPARE(placing, QStringList{"Echec de la lecture de l'image\n" + reason.arg(picture)});
    }
    wall.select(0);
    // Without this the message from placing would still be first in the list and hide what the
    // export says.
    wall.dialogs.messages.clear();
    // No file answer is queued: the export has to refuse before it opens its dialog.
    QTest::mouseClick(wall.window.ProButton9, Qt::LeftButton);

    QCOMPARE(wall.dialogs.message_texts(),
             QStringList{"L'image sélectionnée ne peut pas être exportée.\n" + reason.arg(picture)});
    QCOMPARE(wall.dialogs.messages.first().kind, MessageKind::Information);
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

void tst_picture_export::replacing_data()
{
    QTest::addColumn<QString>("existing"); // what the chosen name holds
    QTest::addColumn<int>("answer");       // to the question: 1 yes, 0 no, -1 none asked
    QTest::addColumn<QString>("question"); // %1: the chosen file
    QTest::addColumn<bool>("replaced");
    // The question depends on what the file holds, not on its name: the chosen file is called
    // "sortie", without extension, in every row but those of the picture itself. An empty file
    // counts as not a JPEG.
    const QString not_jpeg = QStringLiteral(
        "Le fichier \"%1\" n'est pas une image JPEG. Le remplacer par l'image exportée\u00a0?");
    const QString itself = QStringLiteral(
        "Le fichier \"%1\" est l'image d'origine de l'œuvre. La remplacer par l'image exportée\u00a0?");
    QTest::newRow("a wall file, kept") << "wall" << 0 << not_jpeg << false;
    QTest::newRow("a wall file, replaced") << "wall" << 1 << not_jpeg << true;
    QTest::newRow("an empty file, kept") << "empty" << 0 << not_jpeg << false;
    QTest::newRow("the picture itself, kept") << "picture" << 0 << itself << false;
    // The source is a JPEG, and another JPEG is replaced without a word, so this case needs its
    // own question. It also makes the export read and replace the same file.
    QTest::newRow("the picture itself, replaced") << "picture" << 1 << itself << true;
    QTest::newRow("another JPEG") << "jpeg" << -1 << QString() << true;
    QTest::newRow("nothing") << "nothing" << -1 << QString() << true;
}

void tst_picture_export::replacing()
{
    QFETCH(QString, existing);
    QFETCH(int, answer);
    QFETCH(QString, question);
    QFETCH(bool, replaced);
    WallWindow wall;
    const QString picture = wall.picture_file(QStringLiteral("vase.jpg"), QSize(100, 50));
    select_picture(wall, picture, 50);
    QString chosen = wall.sandbox.path(QStringLiteral("sortie"));
    if (existing == QLatin1String("wall"))
        wall.sandbox.write(QStringLiteral("sortie"), crlf({picture + ";1;2"}));
    else if (existing == QLatin1String("empty"))
        wall.sandbox.write(QStringLiteral("sortie"), QByteArray());
    else if (existing == QLatin1String("picture"))
        chosen = picture;
    else if (existing == QLatin1String("jpeg"))
        wall.sandbox.write(QStringLiteral("sortie"), noise_jpeg(QSize(8, 8)));
    const QByteArray before = read_bytes(chosen);
    wall.dialogs.answer_file(chosen);
    if (answer >= 0)
        wall.dialogs.answer_question(answer == 1);
    QTest::mouseClick(wall.window.ProButton9, Qt::LeftButton);

    QCOMPARE(wall.dialogs.message_texts(),
             question.isEmpty() ? QStringList{} : QStringList{question.arg(chosen)});
    if (!question.isEmpty())
        QCOMPARE(wall.dialogs.messages.first().kind, MessageKind::Question);
    QCOMPARE(wall.dialogs.unanswered, 0);
    // Shown 50 wide in a frame of 54.
    if (replaced)
        QCOMPARE(jpeg_size(chosen), QSize(54, 27));
    else
        QCOMPARE(read_bytes(chosen), before);
    QCOMPARE(entries_in(wall.sandbox.path()).filter(QStringLiteral("nexpo")), QStringList{});
}

void tst_picture_export::destination_that_cannot_be_written_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::newRow("full disk") << "full";
    QTest::newRow("read-only folder") << "read-only";
    QTest::newRow("parent is a file") << "parent is a file";
    QTest::newRow("a folder") << "folder";
}

void tst_picture_export::destination_that_cannot_be_written()
{
    QFETCH(QString, fixture);
    WallWindow wall;
    // 400 x 300 random pixels shown 400 wide: a JPEG of about 100 KB.
    const QString picture = wall.sandbox.write(QStringLiteral("bruit.jpg"), noise_jpeg(QSize(400, 300)));
    select_picture(wall, picture, 400);
    const QByteArray old_export = noise_jpeg(QSize(16, 16));
    const QString folder = wall.sandbox.path(QStringLiteral("cle"));
    const FaultyFolder faulty(fixture, folder);
    if (!faulty.usable())
        QSKIP("root without the right to mount: no folder is read-only for it");
    const QString destination = QDir(folder).filePath(QStringLiteral("sortie.jpg"));
    QString reason = faulty.reason;
    if (fixture == QLatin1String("parent is a file")) {
        wall.sandbox.write(QStringLiteral("cle"), "garde");
        reason = QStringLiteral("Le chemin d'accès spécifié est introuvable.");
    } else if (fixture == QLatin1String("folder")) {
        QDir().mkpath(destination);
        reason = QStringLiteral("Accès refusé.");
    }
    if (QFileInfo(folder).isDir() && !QFileInfo::exists(destination))
        wall.sandbox.write(QStringLiteral("cle/sortie.jpg"), old_export);
    faulty.protect();
    const QStringList before = entries_in(folder);
    {
        const std::unique_ptr<FileSizeLimit> limit = faulty.limit();
        wall.dialogs.answer_file(destination);
        QTest::mouseClick(wall.window.ProButton9, Qt::LeftButton);
    }

    QCOMPARE(
        wall.dialogs.message_texts(),
        QStringList{QStringLiteral("Erreur durant la sauvegarde de l'image!\nImpossible de créer le fichier "
                                   "\"%1\". %2")
                        .arg(destination, reason)});
    QCOMPARE(wall.dialogs.messages.first().kind, MessageKind::Plain);
    QVERIFY(!QApplication::overrideCursor());
    // What was there stays, and nothing is left beside it.
    if (fixture == QLatin1String("parent is a file")) {
        QCOMPARE(wall.sandbox.read(QStringLiteral("cle")), QByteArray("garde"));
    } else {
        QCOMPARE(entries_in(folder), before);
        if (fixture != QLatin1String("folder"))
            QCOMPARE(read_bytes(destination), old_export);
    }
}

void tst_picture_export::system_temporary_folder_full()
{
    WallWindow wall;
    // A picture of about 100 KB shown 40 pixels wide: the export is small, its source is not.
    const QString picture = wall.sandbox.write(QStringLiteral("bruit.jpg"), noise_jpeg(QSize(400, 300)));
    // The frame is 44 pixels wide, and 44 of 400 is 11 %, which gives the 44 x 33 expected at the
    // end.
    select_picture(wall, picture, 40);
    const FullFolder temporary(m_folders->path(QStringLiteral("tmp plein")), 4096);
    // The filler takes all 4096 bytes, and is written only when a separate file system was really
    // mounted.
    if (temporary.mounted())
        m_folders->write(QStringLiteral("tmp plein/plein"), QByteArray(4096, 'x'));
    // Changed only now, once the picture is on the wall, so that the shortage touches the export
    // alone.
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    QString destination;
    {
        const std::unique_ptr<FileSizeLimit> limit = temporary.limit();
        destination = export_selected(wall, QStringLiteral("sortie.jpg"));
    }
    // Set back before the checks, which may leave the function early, and before the full folder
    // goes away.
    qputenv("TMPDIR", QFile::encodeName(m_folders->path(QStringLiteral("tmp"))));

    QVERIFY2(wall.dialogs.messages.isEmpty(), qPrintable(wall.dialogs.message_texts().join('\n')));
    QCOMPARE(jpeg_size(destination), QSize(44, 33));
}

void tst_picture_export::too_small_to_hold_a_pixel()
{
    WallWindow wall;
    // Shown 4 pixels wide in a frame of 8: 0.4 %.
    const QString picture = wall.picture_file(QStringLiteral("large.jpg"), QSize(2000, 100));
    // select_picture would not do here: its whole-number height, 4 x 100 / 2000, is 0 cm. With 2
    // cm by 2 cm given directly the picture has a size on the wall, but 0.4 % rounds to 0 %.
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

void tst_picture_export::hourglass_while_the_rows_are_picked()
{
    ScriptedDialogs dialogs;
    EventPoints points;
    // The list is shared by the whole program, and tests run earlier have already added to it.
    hourglass_when_coding.clear();
    redimensionne_jpeg(fixture(QStringLiteral("jpeg/quadrants.jpg")),
                       m_folders->path(QStringLiteral("sortie.jpg")), 50, 90);
    // Ends the recording here, so events handled later add no readings to the three compared
    // below.
    points.stopped = true;
    QVERIFY(dialogs.messages.isEmpty());
    // At its start, once the hourglass shows, and before the file is written, when the normal
    // cursor is back.
    QCOMPARE(points.waiting, QList<bool>({false, true, false}));
    // The normal cursor is back before the picture is coded.
    QCOMPARE(hourglass_when_coding, QList<bool>{false});
    QFile::remove(m_folders->path(QStringLiteral("sortie.jpg")));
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
    // The corners are read 2 pixels in from the edges, in the order red, green, blue, white used
    // by the colours below. JPEG coding shifts values a little, hence a tolerance below 16 levels
    // and not equality.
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

void tst_picture_export::scaled_decode_takes_the_same_pixels_data()
{
    QTest::addColumn<int>("percentage");
    // libjpeg scales while decoding in eighths, steps of 12.5 %. 12, 37, 62 and 88 lie just beside
    // a step, 50 and 100 on one, and 150 asks for more pixels than the source has.
    for (const int percentage : {3, 5, 12, 20, 30, 37, 50, 62, 77, 88, 100, 150})
        QTest::addRow("%d %%", percentage) << percentage;
}

// Where libjpeg's DCT scaling loses nothing, in a grey picture of plain 8 x 8 blocks (and
// partial blocks at the right and bottom), the export is the same, byte for byte, as the
// picture decoded whole, resampled and coded: the same rows and columns are taken.
void tst_picture_export::scaled_decode_takes_the_same_pixels()
{
    QFETCH(int, percentage);
    const QSize size(203, 141);
    QImage blocks(size, QImage::Format_Grayscale8);
    QRandomGenerator random(12);
    for (int y = 0; y < size.height(); y += 8)
        for (int x = 0; x < size.width(); x += 8) {
            const int grey = random.bounded(256);
            for (int row = y; row < std::min(y + 8, size.height()); ++row)
                std::memset(blocks.scanLine(row) + x, grey, size_t(std::min(8, size.width() - x)));
        }
    const QString source = m_folders->path(QStringLiteral("blocs.jpg"));
    QVERIFY(blocks.save(source, "JPG", 75));
    QCOMPARE(read_jpeg_markers(read_bytes(source)).components, 1);

    const QImage whole = decode_jpeg(source);
    const QSize target = taille_cible(size, percentage);
    const Echantillonnage pixels(size, 8, size, target);
    const QByteArray expected = encode_jpeg(target, 90, [&](int y, uchar *row) {
        pixels.echantillonne_ligne(whole.constScanLine(pixels.ligne_prise(y)), row);
    });

    ScriptedDialogs dialogs;
    const QString destination = m_folders->path(QStringLiteral("sortie.jpg"));
    redimensionne_jpeg(source, destination, percentage, 90);
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(read_bytes(destination), expected);
    QFile::remove(destination);
    QFile::remove(source);
}

void tst_picture_export::rescaler_on_a_file_that_is_no_jpeg()
{
    ScriptedDialogs dialogs;
    // Only the eight signature bytes of a PNG are written; the .png name and contents both differ
    // from a JPEG.
    const QString source = m_folders->write(QStringLiteral("image.png"), "\x89PNG\r\n\x1a\n");
    const QString destination = m_folders->path(QStringLiteral("sortie.jpg"));
    redimensionne_jpeg(source, destination, 50, 90);
    QCOMPARE(
        dialogs.message_texts(),
        QStringList{QStringLiteral("Erreur durant le chargement de l'image!\nLe fichier \"%1\" n'est pas une "
                                   "image JPEG lisible.")
                        .arg(source)});
    QCOMPARE(dialogs.messages.first().kind, MessageKind::Plain);
    QVERIFY(!QFileInfo::exists(destination));
    // The failure path must also bring back the normal cursor, or the program would seem busy
    // after the message.
    QVERIFY(!QApplication::overrideCursor());
    QFile::remove(source);
}

namespace {

// The pictures the export wrote before it streamed its rows, in tests/data/export: the files
// tests/data/jpeg holds, and quadrants.jpg turned, given a profile or cut short by the test. Each was
// exported at 5, 30, 100 and 200 % to "<name>-<percentage>.jpg" beside them.
struct ExportedBefore
{
    const char *name;
    QByteArray source;
};

QList<ExportedBefore> exported_before()
{
    const QByteArray quadrants = read_bytes(fixture(QStringLiteral("jpeg/quadrants.jpg")));
    const QByteArray progressive = read_bytes(fixture(QStringLiteral("jpeg/quadrants_progressive.jpg")));
    const QByteArray adobe = icc::with_profile(quadrants, icc::adobe_rgb());
    return {
        {"quadrants", quadrants},
        {"quadrants_progressive", progressive},
        {"quadrants_multiscan", read_bytes(fixture(QStringLiteral("jpeg/quadrants_multiscan.jpg")))},
        {"grayscale", read_bytes(fixture(QStringLiteral("jpeg/grayscale.jpg")))},
        {"cmyk", read_bytes(fixture(QStringLiteral("jpeg/cmyk.jpg")))},
        {"ycck_adobe", read_bytes(fixture(QStringLiteral("jpeg/ycck_adobe.jpg")))},
        {"quadrants_mirrored", with_app1(quadrants, orientation_block(2))},
        {"quadrants_upside_down", with_app1(quadrants, orientation_block(3))},
        {"quadrants_turned_right", with_app1(quadrants, orientation_block(6))},
        {"progressive_turned_left_mirrored", with_app1(progressive, orientation_block(7))},
        {"quadrants_adobe_rgb", adobe},
        {"quadrants_adobe_rgb_mirrored", with_app1(adobe, orientation_block(2))},
        {"quadrants_cut_short", quadrants.left(quadrants.size() / 2)},
    };
}

// Which part a child run of this program plays (see run_test_again): the picture it exports.
const char child_source[] = "NEXPO_TEST_EXPORT_SOURCE";

// A photograph-like picture of `size`, smooth fields with a fine texture and noise, which codes
// to about the size of a camera's file; its rows are made as the encoder asks for them.
QByteArray photograph(const QSize &size)
{
    quint32 noise = 12345;
    return encode_jpeg(size, 90, [&](int y, uchar *row) {
        for (int x = 0; x < size.width(); ++x)
            for (int c = 0; c < 3; ++c) {
                noise = noise * 1664525u + 1013904223u;
                const double field =
                    60 * std::sin(x / (300.0 + 90 * c)) + 50 * std::cos(y / (200.0 + 70 * c));
                const double texture = 14 * std::sin(x * 0.21) * std::sin(y * 0.17);
                *row++ = uchar(std::clamp(128 + field + texture + int(noise >> 26) - 32, 0.0, 255.0));
            }
    });
}

} // namespace

void tst_picture_export::bytes_as_before_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("percentage");
    QTest::addColumn<QString>("before");
    for (const ExportedBefore &picture : exported_before())
        for (const int percentage : {5, 30, 100, 200})
            QTest::addRow("%s %d %%", picture.name, percentage)
                << picture.source << percentage
                << fixture(
                       QStringLiteral("export/%1-%2.jpg").arg(QLatin1String(picture.name)).arg(percentage));
}

// The export writes the same bytes as it did when it held the decoded and the resized picture
// whole: the same DCT scale, the same rows and columns, the same colours, whether the picture
// streams from the decoder (upright, mirrored, with a profile) or is decoded whole first
// (turned, upside down).
void tst_picture_export::bytes_as_before()
{
    QFETCH(QByteArray, source);
    QFETCH(int, percentage);
    QFETCH(QString, before);
    ScriptedDialogs dialogs;
    const QString picture = m_folders->write(QStringLiteral("image.jpg"), source);
    const QString destination = m_folders->path(QStringLiteral("sortie.jpg"));
    redimensionne_jpeg(picture, destination, percentage, 90);
    QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.message_texts().join('\n')));
    QCOMPARE(read_bytes(destination), read_bytes(before));
    QFile::remove(destination);
    QFile::remove(picture);
}

void tst_picture_export::peak_bounded_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<qint64>("held_kilobytes");
    // 3000 x 2000 exported at 200 %: 18 MB decoded, 72 MB resized.
    constexpr qint64 decoded = 3 * 3000 * 2000 / 1024;
    QTest::newRow("upright: rows streamed") << 1 << qint64(0);
    QTest::newRow("mirrored: rows streamed") << 2 << qint64(0);
    QTest::newRow("turned: the decode held whole") << 6 << decoded;
}

// The export holds neither the resized picture nor its file, and the decoded picture only when
// it must be turned: its peak of resident memory, read in a child process that does nothing
// else, stays far below what any of them takes.
void tst_picture_export::peak_bounded()
{
    QFETCH(int, orientation);
    QFETCH(qint64, held_kilobytes);
    const QString source = qEnvironmentVariable(child_source);
    if (!source.isEmpty()) {
        ScriptedDialogs dialogs;
        const QString destination = m_folders->path(QStringLiteral("sortie.jpg"));
        const qint64 before = status_kilobytes("VmRSS");
        redimensionne_jpeg(source, destination, 200, 90);
        const qint64 peak = status_kilobytes("VmHWM");
        QVERIFY2(dialogs.messages.isEmpty(), qPrintable(dialogs.message_texts().join('\n')));
        QCOMPARE(jpeg_size(destination), jpeg_size(source) * 2);
        std::printf("resident before the export: %lld kB\npeak: %lld kB\nfile: %lld kB\n", before, peak,
                    QFileInfo(destination).size() / 1024);
        std::fflush(stdout);
        QFile::remove(destination);
        return;
    }
    const QString picture =
        m_folders->write(QStringLiteral("photo.jpg"),
                         with_app1(photograph(QSize(3000, 2000)), orientation_block(quint16(orientation))));
    // The child makes folders of its own in the temporary folder, which this test keeps empty.
    const QByteArray working_copies = qgetenv("TMPDIR");
    qputenv("TMPDIR", m_tmpdir);
    const ChildRun child =
        run_test_again(child_source, picture, QStringLiteral("peak_bounded:%1").arg(QTest::currentDataTag()));
    qputenv("TMPDIR", working_copies);
    QFile::remove(picture);
    QVERIFY2(child.ended && child.exit_status == QProcess::NormalExit && child.exit_code == 0,
             child.output.constData());
    const qint64 before = printed(child.output, "resident before the export: ");
    const qint64 peak = printed(child.output, "peak: ");
    QVERIFY2(before > 0 && peak >= before, child.output.constData());
    // Beyond what it must hold, a quarter of the decoded picture: less than its file, so that
    // holding the coded file whole breaks the bound too.
    const qint64 margin = 3 * 3000 * 2000 / 1024 / 4;
    QVERIFY2(printed(child.output, "file: ") > margin, child.output.constData());
    QVERIFY2(peak - before <= held_kilobytes + margin,
             qPrintable(QStringLiteral("%1 kB taken by the export at its peak").arg(peak - before)));
}

// Supplies main with the QApplication that the windows and the override cursor need.
QTEST_MAIN(tst_picture_export)
#include "tst_picture_export.moc"
