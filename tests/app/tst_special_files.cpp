// What a user's disk can hold under the name of a picture, a description, a wall, the settings,
// the help, the splash or a note, given to every reader of the program through its real command:
// each ends at once with its French message naming the file, none waits for a pipe's writer or
// reads /dev/zero without end, and the settings and the note are never written over a pipe, a
// socket or a device.

#include "app/aide.h"
#include "app/splash_screen.h"
#include "notebook/cahier.h"
#include "special_files.h"
#include "toolkit/pictures/picture_preview.h"
#include "wall_window.h"

#include <QApplication>
#include <QTextEdit>
#include <optional>
#include <sys/sysmacros.h>

namespace {

enum class Reader
{
    OuvrirPicture,     // "Ouvrir" on the artwork tab
    OuvrirDescription, // its description, beside a picture that reads
    AjouterPicture,    // "Ajouter " on the wall
    AjouterDescription,
    LoadWallFile, // "Charger un mur"
    LoadDescription,
    LoadPicture,
    ExportCopy,     // a picture of the wall copied by "Exporter le mur"
    PreviewPicture, // the picture dialog's preview
    Settings,       // read when the main window shows, written when it closes
    Help,
    Splash,
    NotebookFile,  // written by the notebook's "Enregistrer"
    PictureExport, // the selected picture exported under that name
    HangingPlan,   // "Plan d'accrochage…" written under that name
};

const std::pair<Reader, const char *> readers[] = {
    {Reader::OuvrirPicture, "Ouvrir, the picture"},
    {Reader::OuvrirDescription, "Ouvrir, the description"},
    {Reader::AjouterPicture, "Ajouter, the picture"},
    {Reader::AjouterDescription, "Ajouter, the description"},
    {Reader::LoadWallFile, "Charger un mur, the wall file"},
    {Reader::LoadDescription, "Charger un mur, a description"},
    {Reader::LoadPicture, "Charger un mur, a picture"},
    {Reader::ExportCopy, "Exporter le mur, a picture"},
    {Reader::PreviewPicture, "the picture dialog's preview"},
    {Reader::Settings, "the settings"},
    {Reader::Help, "the help"},
    {Reader::Splash, "the splash"},
    {Reader::NotebookFile, "a note"},
    {Reader::PictureExport, "the picture export"},
    {Reader::HangingPlan, "the hanging plan"},
};

// The name each reader is given.
QString special_name(Reader reader)
{
    switch (reader) {
    case Reader::OuvrirDescription:
    case Reader::AjouterDescription:
    case Reader::LoadDescription:
        return QStringLiteral("oeuvre.txt");
    case Reader::LoadWallFile:
        return QStringLiteral("mur.mur");
    case Reader::Settings:
        return QStringLiteral("videoproj.ini");
    case Reader::Help:
        return QStringLiteral("help.rtf");
    case Reader::Splash:
        return QStringLiteral("splash.jpg");
    case Reader::NotebookFile:
        return QStringLiteral("note.rtf");
    case Reader::PictureExport:
        return QStringLiteral("export.jpg");
    case Reader::HangingPlan:
        return QStringLiteral("plan.pdf");
    default:
        return QStringLiteral("oeuvre.jpg");
    }
}

bool writes(Reader reader)
{
    return reader == Reader::Settings || reader == Reader::NotebookFile || reader == Reader::PictureExport ||
           reader == Reader::HangingPlan;
}

// A picture and its description, as the sandbox holds them unless they are the special file.
void documented_artwork(const WallWindow &wall, const QString &special)
{
    const QString picture = wall.sandbox.path(QStringLiteral("oeuvre.jpg"));
    if (picture != special)
        wall.picture_file(QStringLiteral("oeuvre.jpg"));
    if (chemin_description(picture) != special)
        wall.describe(picture, 20, 30);
}

QString open_error(const QString &path, SpecialFile kind)
{
    return QStringLiteral("Impossible d'ouvrir le fichier \"%1\". %2").arg(path, special_file_reason(kind));
}

QString create_error(const QString &path, SpecialFile kind)
{
    return QStringLiteral("Impossible de créer le fichier \"%1\". %2").arg(path, special_file_reason(kind));
}

// Every message shown, its kind first.
QStringList shown(const ScriptedDialogs &dialogs)
{
    QStringList texts;
    static const char *const kinds[] = {"Information: ", "Erreur: ", "Message: ", "Question: "};
    for (const ShownMessage &message : dialogs.messages)
        texts << kinds[int(message.kind)] + message.text;
    return texts;
}

} // namespace

Q_DECLARE_METATYPE(Reader)
Q_DECLARE_METATYPE(SpecialFile)

class tst_special_files : public QObject
{
    Q_OBJECT

private slots:
    void each_reader_data();
    void each_reader();
};

void tst_special_files::each_reader_data()
{
    QTest::addColumn<Reader>("reader");
    QTest::addColumn<SpecialFile>("kind");
    for (const auto &[reader, reader_name] : readers)
        for (const SpecialFile kind : all_special_files)
            QTest::addRow("%s: %s", reader_name, special_file_name(kind)) << reader << kind;
}

void tst_special_files::each_reader()
{
    QFETCH(Reader, reader);
    QFETCH(SpecialFile, kind);
    std::optional<FifoWatchdog> watchdog;
    // The file of that kind under the reader's name in `sandbox`, watched.
    const auto made = [&](const Sandbox &sandbox) {
        const QString path = sandbox.path(special_name(reader));
        const QString device = sandbox.path(QStringLiteral("zero"));
        // A writer that took a device for a file would replace it: it is given a device of its
        // own, where the tests may make one, and never the system's.
        if (kind == SpecialFile::DevZeroLink && writes(reader) &&
            ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 5)) == 0)
            [&] {
                QVERIFY(QFile::link(device, path));
            }();
        else
            make_special_file(kind, path);
        watchdog.emplace(path);
        return path;
    };
    QString special;
    QStringList messages, expected;

    switch (reader) {
    case Reader::OuvrirPicture:
    case Reader::OuvrirDescription: {
        WallWindow wall;
        special = made(wall.sandbox);
        documented_artwork(wall, special);
        wall.window.PageControl1->setCurrentWidget(wall.window.TabSheet3);
        wall.dialogs.answer_file(wall.sandbox.path(QStringLiteral("oeuvre.jpg")));
        {
            const AsOrdinaryUser user(wall.sandbox);
            QTest::mouseClick(wall.window.ProButton2, Qt::LeftButton);
        }
        messages = shown(wall.dialogs);
        expected << (reader == Reader::OuvrirPicture ? "Information: Echec de la lecture dd l'image\n"
                                                     : "Information: Echec de la lecture du fichier\n") +
                        open_error(special, kind);
        break;
    }
    case Reader::AjouterPicture:
    case Reader::AjouterDescription: {
        WallWindow wall;
        special = made(wall.sandbox);
        documented_artwork(wall, special);
        {
            const AsOrdinaryUser user(wall.sandbox);
            wall.add(wall.sandbox.path(QStringLiteral("oeuvre.jpg")));
        }
        messages = shown(wall.dialogs);
        expected << (reader == Reader::AjouterPicture ? "Information: Echec de la lecture de l'image\n"
                                                      : "Information: Echec de la lecture du fichier\n") +
                        open_error(special, kind);
        break;
    }
    case Reader::LoadWallFile:
    case Reader::LoadDescription:
    case Reader::LoadPicture:
    case Reader::ExportCopy: {
        WallWindow wall;
        special = made(wall.sandbox);
        documented_artwork(wall, special);
        const QString wall_file = wall.sandbox.path(QStringLiteral("mur.mur"));
        if (wall_file != special)
            wall.sandbox.write(QStringLiteral("mur.mur"), crlf({"oeuvre.jpg;0;0"}));
        // Where the export writes, for the ordinary user too.
        const QString folder = wall.sandbox.path(QStringLiteral("cle"));
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
        {
            const AsOrdinaryUser user(wall.sandbox);
            wall.load(wall_file);
            if (reader == Reader::ExportCopy) {
                wall.window.Exporterunmur1->trigger();
                wall.window.Edit1->setText(QStringLiteral("salon"));
                wall.dialogs.answer_directory(folder);
                QTest::mouseClick(wall.window.ProButton15, Qt::LeftButton);
                QTest::mouseClick(wall.window.ProButton16, Qt::LeftButton);
            }
        }
        messages = shown(wall.dialogs);
        if (reader == Reader::LoadWallFile)
            expected << "Information: Echec de la lecture du fichier\n" + open_error(special, kind);
        else if (reader == Reader::LoadDescription)
            expected << "Information: Ces lignes du mur n'ont pas été placées ; le mur les garde telles "
                        "qu'elles sont, et les enregistre avec lui :\nligne 1 : " +
                            open_error(special, kind);
        else
            expected << "Information: Ces images du mur n'ont pas pu être lues ; chacune laisse à sa place "
                        "un cadre vide qui porte son nom :\nligne 1 : " +
                            open_error(special, kind);
        if (reader == Reader::ExportCopy)
            expected << "Information: Ces fichiers n'ont pas pu être copiés dans le répertoire de "
                        "l'exportation ; le fichier du mur nomme quand même leurs images :\n" +
                            open_error(special, kind);
        break;
    }
    case Reader::PreviewPicture: {
        const Sandbox sandbox;
        special = made(sandbox);
        PicturePreview preview;
        {
            const AsOrdinaryUser user(sandbox);
            preview = preview_picture(special, QSize(200, 200), {});
        }
        QVERIFY(preview.picture.isNull());
        // The dialog shows the path beside the preview: the reason goes without it.
        messages = preview.lines;
        expected << "Aperçu impossible"
                 << "Impossible d'ouvrir le fichier. " + special_file_reason(kind);
        break;
    }
    case Reader::Settings: {
        const Sandbox sandbox;
        special = made(sandbox);
        ScriptedDialogs dialogs;
        {
            Tnexpo window(special);
            {
                const AsOrdinaryUser user(sandbox);
                window.show();
                QVERIFY(QTest::qWaitForWindowExposed(&window));
            }
            QVERIFY(window.close());
        }
        messages = shown(dialogs);
        expected << "Erreur: Les réglages de videoproj.ini n'ont pas pu être lus : nexpo démarre avec ses "
                    "réglages d'origine.\n" +
                        open_error(special, kind);
        // The close is not held back by the failure; as nothing was written, the destruction
        // tries once more. A file the user may not read is still the user's, and is written.
        const QString not_written =
            "Erreur: Impossible d'écrire dans videoproj.ini.\n" + create_error(special, kind);
        if (kind != SpecialFile::Unreadable)
            expected << not_written << not_written;
        break;
    }
    case Reader::Help: {
        const Sandbox sandbox;
        special = made(sandbox);
        ScriptedDialogs dialogs;
        {
            const AsOrdinaryUser user(sandbox);
            const Taide help(special);
            QVERIFY(help.JvRichEdit1->document()->isEmpty());
        }
        messages = shown(dialogs);
        expected << "Erreur: " + open_error(special, kind);
        break;
    }
    case Reader::Splash: {
        const Sandbox sandbox;
        special = made(sandbox);
        ScriptedDialogs dialogs;
        const AsOrdinaryUser user(sandbox);
        const TSplashScreen splash(special);
        // A greeting: without its picture it is shown empty, without a word.
        QVERIFY(splash.JvImage1->image().isNull());
        messages = shown(dialogs);
        break;
    }
    case Reader::NotebookFile: {
        const Sandbox sandbox;
        special = made(sandbox);
        ScriptedDialogs dialogs;
        Tcahier cahier;
        cahier.RichEdit1->setPlainText(QStringLiteral("Une note"));
        dialogs.answer_file(special);
        QTest::mouseClick(cahier.ProButton1, Qt::LeftButton);
        messages = shown(dialogs);
        if (kind == SpecialFile::Unreadable)
            QVERIFY(QFileInfo(special).size() > 0);
        else
            expected << "Erreur: " + create_error(special, kind);
        break;
    }
    case Reader::PictureExport:
    case Reader::HangingPlan: {
        WallWindow wall;
        special = made(wall.sandbox);
        wall.add(wall.documented(QStringLiteral("oeuvre.jpg"), 20, 30));
        wall.select(0);
        wall.dialogs.answer_file(special);
        wall.dialogs.answer_question(true);
        if (reader == Reader::PictureExport)
            QTest::mouseClick(wall.window.ProButton9, Qt::LeftButton);
        else
            wall.window.Plandaccrochage1->trigger();
        messages = shown(wall.dialogs);
        // What the name holds is no picture and no PDF: the user is asked before it is replaced,
        // found so without waiting; a folder is left to the writer.
        if (kind != SpecialFile::Folder)
            expected
                << (reader == Reader::PictureExport
                        ? "Question: Le fichier \"%1\" n'est pas une image JPEG. Le remplacer par l'image "
                          "exportée\u00a0?"
                        : "Question: Le fichier \"%1\" n'est pas un document PDF. Le remplacer par le plan "
                          "d'accrochage\u00a0?");
        if (kind != SpecialFile::Unreadable)
            expected << (reader == Reader::PictureExport
                             ? "Message: Erreur durant la sauvegarde de l'image!\n"
                             : "Erreur: ") +
                            create_error(special, kind);
        for (QString &message : expected)
            message.replace(QStringLiteral("%1"), special);
        break;
    }
    }
    QVERIFY2(!watchdog->fired(), "a reader waited for the writer of a named pipe");
    QCOMPARE(messages, expected);
}

QTEST_MAIN(tst_special_files)
#include "tst_special_files.moc"
