// The process in the French locale, as the program sets it up and as a French desktop has it for
// the C library too: Qt's own dialogs show French types, sizes and dates, whole, and every file the
// program writes and reads keeps its own format: whole numbers and a decimal point, Windows-1252,
// CR LF.

#include "artwork/description.h"
#include "notebook/cahier.h"
#include "toolkit/platform/ui_style.h"
#include "wall_window.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListView>
#include <QRegularExpression>
#include <QTextEdit>
#include <QTreeView>
#include <clocale>
#include <cstdlib>

namespace {

// Asks the C locale in force, not the environment: the default "C" locale has "." as its decimal
// point, so a French locale that failed to load is noticed here.
bool c_library_is_french()
{
    return std::string_view(std::localeconv()->decimal_point) == ",";
}

// Goes from the path's index to another column of the same row and takes the display text, as a
// view does. QFileSystemModel fills its rows in the background, so callers poll until the text
// arrives.
QString shown(const QFileSystemModel &model, const QString &path, int column)
{
    return model.data(model.index(path).siblingAtColumn(column)).toString();
}

} // namespace

class tst_french_locale : public QObject
{
    Q_OBJECT

private slots:
    void qt_shows_french();
    void file_dialog_shows_its_texts_whole();
    void description_files();
    void wall_files();
    void settings_file();
    void notes();
};

// QSKIP returns from the function it stands in: each test that needs the C library in French
// skips itself.
#define REQUIRE_FRENCH_C_LIBRARY()                                                                           \
    do {                                                                                                     \
        if (!c_library_is_french())                                                                          \
            QSKIP("localedef could not compile the French locale here");                                     \
    } while (false)

// Runs even when the C library has no French: the texts expected here come from Qt's own locale
// and translations.
void tst_french_locale::qt_shows_french()
{
    QCOMPARE(QLocale::system().name(), QStringLiteral("fr_FR"));
    QCOMPARE(QLocale().toString(1.5), QStringLiteral("1,5"));

    Sandbox sandbox;
    QDir(sandbox.path()).mkdir(QStringLiteral("dossier"));
    // 9943 / 1024 = 9.7099, shown as "9,71 Kio", which tests both the decimal comma and the unit;
    // 108 is under 1024 and stays in bytes.
    const QString file = sandbox.write(QStringLiteral("mur.mur"), QByteArray(9943, 'x'));
    const QString small = sandbox.write(QStringLiteral("note.txt"), QByteArray(108, 'x'));
    QFileSystemModel model;
    model.setRootPath(sandbox.path());
    QTRY_COMPARE(shown(model, sandbox.path(QStringLiteral("dossier")), 2), QStringLiteral("Dossier"));
    QTRY_COMPARE(shown(model, file, 1), QStringLiteral("9,71 Kio"));
    QTRY_COMPARE(shown(model, small, 1), QStringLiteral("108 octets"));
    // The file is dated at the moment of the run, so only the shape can be checked: day, month, a
    // four-digit year and the time, with nothing before or after.
    static const QRegularExpression french_date(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$"));
    QVERIFY2(french_date.match(shown(model, file, 3)).hasMatch(), qPrintable(shown(model, file, 3)));
}

// Its columns and its places are as wide as the French texts they show.
void tst_french_locale::file_dialog_shows_its_texts_whole()
{
    Sandbox sandbox;
    QDir(sandbox.path()).mkdir(QStringLiteral("dossier"));
    sandbox.write(QStringLiteral("mur.mur"), QByteArray(9943, 'x'));
    QFileDialog dialog(nullptr, QStringLiteral("Ouvrir"), sandbox.path());
    // A native dialog would have none of the Qt widgets that findChild looks up below.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *details = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    QVERIFY(details);
    // The folder and the file must both be listed before measuring, since the width a column needs
    // depends on its rows.
    QTRY_COMPARE(details->model()->rowCount(details->rootIndex()), 2);
    QHeaderView *columns = details->header();
    const int margin = 2 * columns->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, columns);
    for (int column = 1; column < columns->count(); ++column) {
        const QString heading = details->model()->headerData(column, Qt::Horizontal).toString();
        // The wider of the heading with its margins and the widest cell. QTreeView makes
        // sizeHintForColumn protected; calling it through the base class, where it is public,
        // still runs the tree's own version.
        const int needed =
            std::max(QFontMetrics(columns->font()).horizontalAdvance(heading) + margin,
                     static_cast<const QAbstractItemView *>(details)->sizeHintForColumn(column));
        QTRY_VERIFY2(columns->sectionSize(column) >= needed, qPrintable(QStringLiteral("%1: %2 pixels for %3")
                                                                            .arg(heading)
                                                                            .arg(columns->sectionSize(column))
                                                                            .arg(needed)));
    }
    auto *places = dialog.findChild<QListView *>(QStringLiteral("sidebar"));
    QVERIFY(places);
    // An entry wider than the viewport would be cut or need scrolling.
    QVERIFY(places->sizeHintForColumn(0) <= places->viewport()->width());
}

void tst_french_locale::description_files()
{
    // With a "." decimal point in the C library, the checks below could pass without proving
    // anything about the French locale.
    REQUIRE_FRENCH_C_LIBRARY();
    Sandbox sandbox;
    const QString picture = sandbox.path(QStringLiteral("vase.jpg"));
    ecrit_description({picture, 1200, -15, QStringLiteral("L'Été"), QStringLiteral("Zoé"),
                       QStringLiteral("Huile, 1,5 m"), QStringLiteral("1857"), QStringLiteral("Château")});
    // One field a line, the picture's path first, each ended by CR LF, the last included. Accented
    // letters take one byte (É is C9, é is E9, â is E2), and the comma of "1,5 m" stays because it
    // is text.
    QCOMPARE(sandbox.read(QStringLiteral("vase.txt")),
             picture.toLatin1() +
                 "\r\n1200\r\n-15\r\nL'\xc9t\xe9\r\nZo\xe9\r\nHuile, 1,5 m\r\n1857\r\nCh\xe2teau\r\n");
    const QStringList lines = lit_description(picture);
    QCOMPARE(lecture_stricte(lines[1]), 1200);
    QCOMPARE(lecture_decimale(QStringLiteral("45.5")), 45.5L);
    // Reading stops at the comma and keeps 45; a reader that followed the French C locale would
    // give 45.5 here and 45 for "45.5" above.
    QCOMPARE(lecture_decimale(QStringLiteral("45,5")), 45.0L);
}

void tst_french_locale::wall_files()
{
    REQUIRE_FRENCH_C_LIBRARY();
    WallWindow wall;
    const QString picture = wall.documented(QStringLiteral("vase.jpg"), 20, 30);
    // After the path come the top, then the left: "1200;1500" puts the picture at x 1500, y 1200.
    // The empty line keeps its rank, so the next picture is number 2, and saving must write it
    // back.
    const QByteArray lines = crlf({picture + ";1200;1500", "", picture + ";-20;35"});
    const QString wall_file = wall.sandbox.write(QStringLiteral("mur.mur"), lines);
    wall.load(wall_file);
    QCOMPARE(wall.picture(0)->bounds().topLeft(), QPoint(1500, 1200));
    QCOMPARE(wall.picture(2)->bounds().topLeft(), QPoint(35, -20));
    wall.save(wall.sandbox.path(QStringLiteral("copie.mur")));
    QCOMPARE(wall.sandbox.read(QStringLiteral("copie.mur")), lines);
}

void tst_french_locale::settings_file()
{
    REQUIRE_FRENCH_C_LIBRARY();
    Sandbox sandbox;
    // The width has four digits so that a thousands separator, as French number formatting would
    // add, shows up in the file.
    const QString path = sandbox.write(QStringLiteral("videoproj.ini"),
                                       "[Tnexpo]\r\nJvShape1_Width=1234\r\nProPanel3_Color=-16777201\r\n");
    {
        Tnexpo window(path);
        window.show();
        QCOMPARE(window.JvShape1->width(), 1234);
        // Differs from the width loaded, so finding 1357 in the file proves that it was written
        // again.
        window.JvShape1->set_width(1357);
        window.close();
    }
    // Read only once the window is closed and destroyed, at the end of the block above.
    const QByteArray written = sandbox.read(QStringLiteral("videoproj.ini"));
    // The line ends on both sides make the whole line count: "1 357" or "1357,0" would fail.
    QVERIFY2(written.contains("\r\nJvShape1_Width=1357\r\n"), written.constData());
    QVERIFY2(written.contains("\r\nProPanel3_Color=-16777201\r\n"), written.constData());
}

void tst_french_locale::notes()
{
    REQUIRE_FRENCH_C_LIBRARY();
    Sandbox sandbox;
    ScriptedDialogs dialogs;
    Tcahier cahier;
    cahier.RichEdit1->setPlainText(QStringLiteral("Été : 1,5 m\nfin"));
    // The answer is set before the click, because the click itself runs the whole save, file
    // dialog included.
    dialogs.answer_file(sandbox.path(QStringLiteral("note.txt")));
    QTest::mouseClick(cahier.ProButton1, Qt::LeftButton);
    // The note's single line break becomes CR LF, and the last line gets one too.
    QCOMPARE(sandbox.read(QStringLiteral("note.txt")), QByteArray("\xc9t\xe9 : 1,5 m\r\nfin\r\n"));
    dialogs.answer_file(sandbox.path(QStringLiteral("note.rtf")));
    QTest::mouseClick(cahier.ProButton1, Qt::LeftButton);
    const QByteArray rtf = sandbox.read(QStringLiteral("note.rtf"));
    // RTF is plain ASCII here: accented letters are written as \' and their Windows-1252 code in
    // hexadecimal. Sizes are whole half-points, so \fs16 is 8 points.
    QVERIFY2(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252") && rtf.contains("\\fs16") &&
                 rtf.contains("\\'c9t\\'e9 : 1,5 m"),
             rtf.constData());
}

int main(int argc, char *argv[])
{
    // The French locale of the C library, compiled for the test where the machine has none.
    const Sandbox sandbox;
    // The locale and the configuration both live in this sandbox, declared first so that it
    // outlasts the application and the tests.
    const QByteArray folder = QFile::encodeName(sandbox.path());
    // If localedef fails, LOCPATH is left alone and the C library looks among the machine's own
    // locales; tests that need French skip themselves if it finds none.
    if (std::system(("localedef -i fr_FR -f UTF-8 '" + folder + "/fr_FR.UTF-8' 2>/dev/null").constData()) ==
        0)
        qputenv("LOCPATH", folder);
    // Qt's file dialog keeps its columns' widths in the user's configuration: the test has its own.
    qputenv("XDG_CONFIG_HOME", folder + "/config");
    // Comes after LOCPATH is set, since the C library reads that variable when it loads a locale.
    use_french_locale();
    QApplication application(argc, argv);
    install_french_translations(application);
    fit_qt_dialogs(application);
    tst_french_locale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_french_locale.moc"
