// Saving and loading walls on the real main window: wall files byte for byte, the numbering
// after a load, loads that are cancelled or cannot be read, the lines a load cannot place, and
// the load's pictures, made ready on worker threads, placed in the order of the file; a load
// that ends whatever its workers meet, whose decodes share one memory budget and stop at
// "Annuler".

#include "jpeg_markers.h"
#include "scarce_folders.h"
#include "toolkit/controls/panel.h"
#include "toolkit/pictures/jpeg.h"
#include "toolkit/pictures/shown_cache.h"
#include "toolkit/pictures/shown_picture.h"
#include "wall/full_screen_wall.h"
#include "wall_window.h"
#include "wallfiles/chargement_mur.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTimer>

#include <QProgressDialog>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <dlfcn.h>
#include <jpeglib.h>
#include <limits>
#include <mutex>
#include <new>
#include <sched.h>
#include <stdexcept>

// The test program's own jpeg_start_decompress and jpeg_read_scanlines take the place of
// libjpeg's for the code linked into it, and hand on to libjpeg's. They count the decodes started
// and those that gave out their last row, note the widths of the pictures in the order their
// decodes start, and make the decode of a picture of one of the widths below fail as a worker's
// decode can: for want of memory, or with any other exception.
constexpr JDIMENSION width_out_of_memory = 61;
constexpr JDIMENSION width_failing = 62;
static std::atomic<int> decodes_started{0};
static std::atomic<int> decodes_finished{0};
static std::mutex widths_mutex;
static QList<JDIMENSION> widths_decoded;

extern "C" boolean jpeg_start_decompress(j_decompress_ptr info)
{
    ++decodes_started;
    {
        const std::lock_guard<std::mutex> lock(widths_mutex);
        widths_decoded << info->image_width;
    }
    if (info->image_width == width_out_of_memory)
        throw std::bad_alloc();
    if (info->image_width == width_failing)
        throw std::runtime_error("a worker's failure");
    using Start = boolean (*)(j_decompress_ptr);
    static const auto libjpeg_start = reinterpret_cast<Start>(::dlsym(RTLD_NEXT, "jpeg_start_decompress"));
    return libjpeg_start(info);
}

extern "C" JDIMENSION jpeg_read_scanlines(j_decompress_ptr info, JSAMPARRAY rows, JDIMENSION most)
{
    using Read = JDIMENSION (*)(j_decompress_ptr, JSAMPARRAY, JDIMENSION);
    static const auto libjpeg_read = reinterpret_cast<Read>(::dlsym(RTLD_NEXT, "jpeg_read_scanlines"));
    const JDIMENSION read = libjpeg_read(info, rows, most);
    if (read > 0 && info->output_scanline == info->output_height)
        ++decodes_finished;
    return read;
}

namespace {

// Which part a child run of this program plays (see run_test_again).
const char child_part[] = "NEXPO_TEST_WALL_LOAD_CHILD";

// 543 bytes that libjpeg takes for a progressive picture of 10500 × 10500 pixels, colours at full
// resolution: it keeps 660 MB of coefficients to decode it, even at 1/8.
QByteArray hostile_progressive()
{
    return with_frame_size(read_bytes(fixture(QStringLiteral("jpeg/quadrants_progressive.jpg"))), 10500,
                           10500);
}

// A wall of `count` copies of the hostile picture in "expo", each 20 cm a side.
QString hostile_wall(const WallWindow &wall, int count)
{
    const QByteArray hostile = hostile_progressive();
    QStringList lines;
    for (int n = 0; n < count; ++n) {
        wall.describe(wall.sandbox.write(QStringLiteral("expo/hostile%1.jpg").arg(n), hostile), 20, 20);
        lines << QStringLiteral("hostile%1.jpg;%2;%2").arg(n).arg(10 * n);
    }
    return wall.sandbox.write(QStringLiteral("expo/mur.mur"), crlf(lines));
}

// The messages shown, each with the names of the pictures on the wall when it was shown.
class PlacingWatch : public ScriptedDialogs
{
public:
    // Keeps a reference to the wall, so the watch must be declared after the WallWindow and
    // destroyed before it.
    explicit PlacingWatch(const WallWindow &wall) : m_wall(wall) {}

    // A report's lists whole: its details when its text leaves some of them out.
    void show_message(QWidget *parent, const ShownMessage &message) override
    {
        ScriptedDialogs::show_message(parent, message);
        shown << QStringLiteral("%1 | %2").arg(m_wall.picture_names().join(u' '),
                                               message.details.isEmpty() ? message.text : message.details);
    }

    // One entry a message, in the order shown, such as "jvimage0 jvimage1 | text".
    QStringList shown;

private:
    const WallWindow &m_wall;
};

// Runs `step` once, in the middle of a load, when the picture numbered `number` is shown.
class WhenShown : public QObject
{
public:
    WhenShown(const WallWindow &wall, int number, std::function<void()> step)
        : m_name(QStringLiteral("jvimage%1").arg(number)), m_step(std::move(step))
    {
        connect(wall.window.scene_mur, &WallScene::picture_added, this, [this](const PictureItem *picture) {
            if (m_step && picture->objectName() == m_name)
                std::exchange(m_step, nullptr)();
        });
    }

private:
    QString m_name;
    std::function<void()> m_step;
};

// Gives null when the window has no progress dialog among its children. The tests use that both to
// reach the dialog during a load and to check that it is gone when the load has returned.
QProgressDialog *load_progress(const Tnexpo &window)
{
    return window.findChild<QProgressDialog *>();
}

QList<JDIMENSION> widths_decoded_since(qsizetype start)
{
    const std::lock_guard<std::mutex> lock(widths_mutex);
    return widths_decoded.mid(start);
}

qsizetype widths_decoded_so_far()
{
    const std::lock_guard<std::mutex> lock(widths_mutex);
    return widths_decoded.size();
}

// The program's threads kept on one core while the object lives: the load makes one worker, and
// its pictures are decoded one after the other, in the order it asks for them.
class OneCore
{
public:
    OneCore()
    {
        ::sched_getaffinity(0, sizeof m_previous, &m_previous);
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int core = 0; core < CPU_SETSIZE; ++core) {
            if (CPU_ISSET(core, &m_previous)) {
                CPU_SET(core, &one);
                break;
            }
        }
        QVERIFY(::sched_setaffinity(0, sizeof one, &one) == 0);
        QCOMPARE(QThread::idealThreadCount(), 1);
    }
    ~OneCore() { ::sched_setaffinity(0, sizeof m_previous, &m_previous); }

private:
    cpu_set_t m_previous;
};

// What each picture of the wall shows, as its file decodes for its size.
void check_pictures_shown(const WallWindow &wall)
{
    for (const PictureItem *picture : wall.window.wall_pictures()) {
        const QString path = chemin_image_numero(wall.window.mur, numero_image(picture->objectName()));
        QVERIFY2(picture->image() == decode_for_display(path, picture->bounds().size()), qPrintable(path));
    }
}

} // namespace

class tst_wall_files : public QObject
{
    Q_OBJECT

private slots:
    void round_trip_data();
    void round_trip();
    void bare_names_of_a_folder_a_wall_line_cannot_hold();
    void load_places_each_line_at_its_number();
    void load_the_same_wall_twice();
    void wall_kept_when_nothing_is_read_data();
    void wall_kept_when_nothing_is_read();
    void lines_that_cannot_be_placed_data();
    void lines_that_cannot_be_placed();
    void report_of_a_hundred_thousand_lines();
    void kept_lines_saved_into_another_folder_stay_as_they_are();
    void damaged_pictures_are_told_in_the_report();
    void load_in_the_order_of_the_file_data();
    void load_in_the_order_of_the_file();
    void cancelled_load_keeps_every_line();
    void what_the_user_may_do_during_a_load();
    void worker_failures_end_as_the_line_s_reason_data();
    void worker_failures_end_as_the_line_s_reason();
    void a_ruler_as_wide_as_the_settings_allow();
    void hostile_progressive_pictures_share_one_budget();
    void cancel_stops_the_decodes_in_flight();
    void reopened_from_the_cache_data();
    void reopened_from_the_cache();
    void visible_pictures_decoded_first();
    void decode_order_of_the_parts_in_view_data();
    void decode_order_of_the_parts_in_view();
    void pictures_on_the_projector_decoded_first();
    void pictures_out_of_view_that_had_not_come_at_annuler();
    void unreadable_pictures_are_told_in_the_report();
    void the_window_between_placements();
    void the_cache_s_bound_in_the_settings_data();
    void the_cache_s_bound_in_the_settings();
    void save_commands_data();
    void save_commands();
    void save_cancelled_or_refused();
};

void tst_wall_files::round_trip_data()
{
    // The bytes loaded, the bytes expected when saved into the wall's own folder, those expected
    // when saved into another folder, and the names of the pictures on the wall. The names skip
    // the numbers of blank lines.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<QByteArray>("saved_elsewhere");
    QTest::addColumn<QStringList>("pictures");
    // "%1" stands for the sandbox, the wall's folder is "%1/expo".
    QTest::newRow("bare names, a removed picture")
        << QByteArray("a.jpg;10;20\r\n\r\nb.jpg;-30;40\r\n")
        << QByteArray("a.jpg;10;20\r\n\r\nb.jpg;-30;40\r\n")
        << QByteArray("%1/expo/a.jpg;10;20\r\n\r\n%1/expo/b.jpg;-30;40\r\n")
        << QStringList{"jvimage0", "jvimage2"};
    // Line ends are the one thing that changes: LF is read like CRLF, and the save writes CRLF
    // after every line, the last one included.
    QTest::newRow("LF ends, last line without one")
        << QByteArray("a.jpg;10;20\n\nb.jpg;30;40") << QByteArray("a.jpg;10;20\r\n\r\nb.jpg;30;40\r\n")
        << QByteArray("%1/expo/a.jpg;10;20\r\n\r\n%1/expo/b.jpg;30;40\r\n")
        << QStringList{"jvimage0", "jvimage2"};
    // A full path is the same from any folder, so the three byte strings are equal.
    QTest::newRow("full path") << QByteArray("%1/photos/c.jpg;5;-7\r\n")
                               << QByteArray("%1/photos/c.jpg;5;-7\r\n")
                               << QByteArray("%1/photos/c.jpg;5;-7\r\n") << QStringList{"jvimage0"};
    QTest::newRow("a bare name and a full path")
        << QByteArray("a.jpg;1;2\r\n%1/photos/c.jpg;5;-7\r\n")
        << QByteArray("a.jpg;1;2\r\n%1/photos/c.jpg;5;-7\r\n")
        << QByteArray("%1/expo/a.jpg;1;2\r\n%1/photos/c.jpg;5;-7\r\n") << QStringList{"jvimage0", "jvimage1"};
    // The byte E9 is é in Windows-1252. The name must come through as that single byte, not as the
    // two bytes of UTF-8. In C++ a hex escape goes on over hex digits that follow it; here t and
    // the dot end it.
    QTest::newRow("accented name in Windows-1252")
        << QByteArray("\xE9t\xE9.jpg;1;2\r\n") << QByteArray("\xE9t\xE9.jpg;1;2\r\n")
        << QByteArray("%1/expo/\xE9t\xE9.jpg;1;2\r\n") << QStringList{"jvimage0"};
    // Three blank lines are three lines of the wall, with no picture, and are written back as they
    // were.
    QTest::newRow("only blank lines") << QByteArray("\r\n\r\n\r\n") << QByteArray("\r\n\r\n\r\n")
                                      << QByteArray("\r\n\r\n\r\n") << QStringList{};
    QTest::newRow("empty file") << QByteArray() << QByteArray() << QByteArray() << QStringList{};
}

// Saved into its own folder, the wall file stays byte for byte as it was read. Saved into another
// folder, each bare name becomes the full path of its picture, so that the wall loaded from there
// shows the same pictures.
void tst_wall_files::round_trip()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);
    QFETCH(QByteArray, saved_elsewhere);
    QFETCH(QStringList, pictures);
    WallWindow wall;
    const QByteArray sandbox = wall.sandbox.path().toLatin1();
    for (QByteArray *bytes : {&file, &saved, &saved_elsewhere})
        bytes->replace("%1", sandbox);
    for (const char *name : {"expo/a.jpg", "expo/b.jpg", "photos/c.jpg", "expo/été.jpg"})
        wall.documented(QString::fromUtf8(name), 20, 30);
    const QString wall_file = wall.sandbox.write(QStringLiteral("expo/mur.mur"), file);

    wall.load(wall_file);
    QVERIFY2(wall.dialogs.messages.isEmpty(), qPrintable(wall.dialogs.message_texts().join('\n')));
    QCOMPARE(wall.picture_names(), pictures);
    for (const QString &name : pictures)
        QVERIFY(!wall.picture(numero_image(name))->is_empty());
    const int lines = int(saved.count('\n'));
    QCOMPARE(wall.window.mur.liste_mur.size(), lines);
    QCOMPARE(wall.window.mur.compteur_images, lines);
    QCOMPARE(wall.window.mur.dossier_mur, wall.sandbox.path(QStringLiteral("expo")));
    // An empty file leaves nothing to save.
    QCOMPARE(wall.window.ProButton13->isVisible(), lines > 0);
    QVERIFY(wall.window.Enregistrerlemur1->isVisible());
    QVERIFY(wall.window.Exporterunmur1->isVisible());

    const QStringList wall_lines = wall.window.mur.liste_mur;
    wall.save(wall.sandbox.path(QStringLiteral("expo/copie.mur")));
    QCOMPARE(wall.sandbox.read(QStringLiteral("expo/copie.mur")), saved);
    wall.dialogs.answer_file(wall.sandbox.path(QStringLiteral("ailleurs.mur")));
    wall.window.Enregistrerlemur1->trigger();
    QCOMPARE(wall.sandbox.read(QStringLiteral("ailleurs.mur")), saved_elsewhere);
    QCOMPARE(wall.window.mur.liste_mur, wall_lines);
    QCOMPARE(wall.window.mur.dossier_mur, wall.sandbox.path(QStringLiteral("expo")));

    wall.load(wall.sandbox.path(QStringLiteral("ailleurs.mur")));
    QVERIFY2(wall.dialogs.messages.isEmpty(), qPrintable(wall.dialogs.message_texts().join('\n')));
    QCOMPARE(wall.picture_names(), pictures);
    for (const QString &name : pictures)
        QVERIFY(!wall.picture(numero_image(name))->is_empty());
}

// A bare name saved into another folder needs its folder's full path in the line: a folder whose
// path a wall line cannot hold refuses the save, which writes nothing. Saved into its own folder,
// the wall keeps its bare names.
void tst_wall_files::bare_names_of_a_folder_a_wall_line_cannot_hold()
{
    WallWindow wall;
    // Greek letters have no place in Windows-1252, while the name a.jpg has. The line is fine as
    // long as it stays bare and cannot be written once the folder is added.
    const QString folder = QString::fromUtf8("Αθήνα");
    wall.documented(folder + "/a.jpg", 20, 30);
    wall.load(wall.sandbox.write(folder + "/mur.mur", "a.jpg;1;2\r\n"));
    QCOMPARE(wall.picture_names(), QStringList{"jvimage0"});

    wall.save(wall.sandbox.path(QStringLiteral("ailleurs.mur")));
    QCOMPARE(wall.dialogs.messages.size(), 1);
    QCOMPARE(wall.dialogs.messages.first().kind, MessageKind::Error);
    QCOMPARE(wall.dialogs.messages.first().text,
             QStringLiteral(
                 "Le mur ne peut pas être enregistré hors de son dossier « %1 » : l'image « a.jpg » y "
                 "est nommée sans son dossier, et le chemin de ce dossier contient un point-virgule (;) "
                 "ou un caractère que le fichier du mur ne peut pas enregistrer. Enregistrez le mur dans "
                 "son dossier, ou renommez ce dossier.")
                 .arg(wall.sandbox.path(folder)));
    // The refusal comes before the file is created, so not even an empty file is left.
    QVERIFY(!QFileInfo::exists(wall.sandbox.path(QStringLiteral("ailleurs.mur"))));

    wall.save(wall.sandbox.path(folder + "/copie.mur"));
    // Still the one message of the refused save: this save showed none.
    QCOMPARE(wall.dialogs.messages.size(), 1);
    QCOMPARE(wall.sandbox.read(folder + "/copie.mur"), QByteArray("a.jpg;1;2\r\n"));
}

void tst_wall_files::load_places_each_line_at_its_number()
{
    WallWindow wall;
    const QString full = wall.documented(QStringLiteral("photos/grand.jpg"), 100, 150);
    wall.documented(QStringLiteral("expo/petit.jpg"), 20, 35);
    const QString wall_file =
        wall.sandbox.write(QStringLiteral("expo/mur.mur"),
                           crlf({"petit.jpg;112;340", "", full + ";-116;0", "", "petit.jpg;5;6"}));
    wall.load(wall_file);

    QCOMPARE(wall.picture_names(), QStringList({"jvimage0", "jvimage2", "jvimage4"}));
    QCOMPARE(wall.picture(0)->bounds(), QRect(340, 112, 70, 40));
    QCOMPARE(wall.picture(2)->bounds(), QRect(0, -116, 300, 200));
    QCOMPARE(wall.picture(4)->bounds(), QRect(6, 5, 70, 40));
    QCOMPARE(wall.window.mur.compteur_images, 5);
    QVERIFY(!wall.window.selected_picture());

    // The next picture takes the next line and number.
    wall.add(wall.documented(QStringLiteral("photos/nouveau.jpg"), 10, 10));
    QVERIFY(wall.picture(5));
    QCOMPARE(wall.window.mur.liste_mur.size(), 6);
    QCOMPARE(wall.window.mur.compteur_images, 6);

    // A picture after a blank line records its moves in its own line.
    wall.select(2);
    wall.drag_frame(QPoint(40, 40), QPoint(10, 20));
    QCOMPARE(wall.window.mur.liste_mur.mid(0, 5),
             QStringList({"petit.jpg;112;340", "", full + ";-96;10", "", "petit.jpg;5;6"}));
    QVERIFY(wall.dialogs.messages.isEmpty());
}

void tst_wall_files::load_the_same_wall_twice()
{
    WallWindow wall;
    wall.documented(QStringLiteral("a.jpg"), 20, 30);
    wall.documented(QStringLiteral("b.jpg"), 40, 10);
    const QString wall_file =
        wall.sandbox.write(QStringLiteral("mur.mur"), crlf({"a.jpg;0;0", "", "b.jpg;50;60"}));
    wall.load(wall_file);
    wall.select(2);
    QVERIFY(wall.window.selected_picture());
    wall.load(wall_file);

    QCOMPARE(wall.window.wall_pictures().size(), 2);
    QCOMPARE(wall.picture_names(), QStringList({"jvimage0", "jvimage2"}));
    QCOMPARE(wall.picture(2)->bounds(), QRect(60, 50, 20, 80));
    QVERIFY(!wall.window.selected_picture());
    QVERIFY(!wall.window.cyResizer2->isVisible());
    QCOMPARE(wall.window.mur.compteur_images, 3);
}

void tst_wall_files::wall_kept_when_nothing_is_read_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("cancelled") << "" << QStringList{};
    // "%1" stands for the file chosen.
    const QString not_read =
        QStringLiteral("Echec de la lecture du fichier\nImpossible d'ouvrir le fichier \"%1\". ");
    QTest::newRow("missing file") << "absent.mur"
                                  << QStringList{not_read + "Le fichier spécifié est introuvable."};
    QTest::newRow("a folder") << "dossier" << QStringList{not_read + "Accès refusé."};
}

void tst_wall_files::wall_kept_when_nothing_is_read()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, messages);
    WallWindow wall;
    QDir(wall.sandbox.path()).mkdir(QStringLiteral("dossier"));
    wall.documented(QStringLiteral("expo/a.jpg"), 20, 30);
    wall.load(wall.sandbox.write(QStringLiteral("expo/mur.mur"), crlf({"a.jpg;0;0"})));
    wall.add(wall.documented(QStringLiteral("b.jpg"), 20, 30));
    const QStringList lines = wall.window.mur.liste_mur;

    if (answer.isEmpty()) {
        wall.dialogs.answer_cancel();
        wall.window.Chargerunmur3->trigger();
    } else {
        wall.load(wall.sandbox.path(answer));
    }
    for (QString &message : messages)
        message = message.arg(wall.sandbox.path(answer));
    QCOMPARE(wall.dialogs.message_texts(), messages);
    QCOMPARE(wall.window.mur.liste_mur, lines);
    QCOMPARE(wall.picture_names(), QStringList({"jvimage0", "jvimage1"}));
    QCOMPARE(wall.window.mur.compteur_images, 2);
    QCOMPARE(wall.window.mur.dossier_mur, wall.sandbox.path(QStringLiteral("expo")));
}

void tst_wall_files::lines_that_cannot_be_placed_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("report");
    const QString not_a_place =
        QStringLiteral("ligne 2 : « %1 » n'est pas de la forme chemin;haut;gauche, le haut et la gauche en "
                       "nombres entiers.");
    QTest::newRow("three semicolons") << "a.jpg;1;2;3" << not_a_place.arg("a.jpg;1;2;3");
    QTest::newRow("one semicolon") << "a.jpg;1" << not_a_place.arg("a.jpg;1");
    QTest::newRow("no semicolon") << "a.jpg" << not_a_place.arg("a.jpg");
    QTest::newRow("left not a number") << "a.jpg;1;x" << not_a_place.arg("a.jpg;1;x");
    QTest::newRow("no description")
        << "nue.jpg;1;2"
        << "ligne 2 : Impossible d'ouvrir le fichier \"%1/nue.txt\". Le fichier spécifié est introuvable.";
    QTest::newRow("description without sizes")
        << "court.jpg;1;2"
        << "ligne 2 : La description \"%1/court.txt\" n'a pas de lignes de hauteur et de largeur.";
    // Sizes that would give a picture no pixels, which could be neither seen nor clicked.
    QTest::newRow("height line empty")
        << "vide.jpg;1;2"
        << "ligne 2 : La description \"%1/vide.txt\" ne donne pas la hauteur de "
           "l'oeuvre : sa ligne de hauteur est vide.";
    QTest::newRow("width 0")
        << "zero.jpg;1;2"
        << "ligne 2 : La description \"%1/zero.txt\" ne donne pas la largeur de l'oeuvre : "
           "sa ligne de largeur, « 0 », ne se lit pas comme un nombre de centimètres plus "
           "grand que 0.";
    QTest::newRow("height 0,5: whole centimetres")
        << "virgule.jpg;1;2"
        << "ligne 2 : La description \"%1/virgule.txt\" ne donne pas "
           "la hauteur de l'oeuvre : sa ligne de hauteur, « 0,5 », ne "
           "se lit pas comme un nombre de centimètres plus grand que 0.";
    QTest::newRow("negative width")
        << "negatif.jpg;1;2"
        << "ligne 2 : La description \"%1/negatif.txt\" ne donne pas la largeur de "
           "l'oeuvre : sa ligne de largeur, « -45 », ne se lit pas comme un nombre "
           "de centimètres plus grand que 0.";
}

void tst_wall_files::lines_that_cannot_be_placed()
{
    QFETCH(QString, line);
    QFETCH(QString, report);
    WallWindow wall;
    wall.documented(QStringLiteral("a.jpg"), 20, 30);
    wall.documented(QStringLiteral("b.jpg"), 45, 15);
    wall.picture_file(QStringLiteral("nue.jpg"));
    wall.picture_file(QStringLiteral("court.jpg"));
    wall.sandbox.write(QStringLiteral("court.txt"), "court.jpg\r\n50\r\n");
    for (const auto &[name, sizes] : {std::pair{"vide", "\r\n30"}, std::pair{"zero", "20\r\n0"},
                                      std::pair{"virgule", "0,5\r\n30"}, std::pair{"negatif", "20\r\n-45"}}) {
        wall.picture_file(QStringLiteral("%1.jpg").arg(name));
        wall.sandbox.write(QStringLiteral("%1.txt").arg(name),
                           QByteArray(name) + ".jpg\r\n" + sizes + "\r\n");
    }
    const QStringList lines{"a.jpg;0;0", line, "b.jpg;10;20"};
    const QString wall_file = wall.sandbox.write(QStringLiteral("mur.mur"), crlf(lines));
    wall.load(wall_file);

    QCOMPARE(wall.dialogs.messages.size(), 1);
    QCOMPARE(wall.dialogs.messages.first().kind, MessageKind::Information);
    QCOMPARE(
        wall.dialogs.message_texts(),
        QStringList{"Ces lignes du mur n'ont pas été placées ; le mur les garde telles qu'elles sont, et "
                    "les enregistre avec lui :\n" +
                    report.replace(QStringLiteral("%1"), wall.sandbox.path())});
    // The line after it is placed at its own size, and the wall keeps every line.
    QCOMPARE(wall.picture_names(), QStringList({"jvimage0", "jvimage2"}));
    QCOMPARE(wall.picture(2)->bounds(), QRect(20, 10, 30, 90));
    QCOMPARE(wall.window.mur.liste_mur, lines);
    QCOMPARE(wall.window.mur.compteur_images, 3);
    wall.save(wall.sandbox.path(QStringLiteral("copie.mur")));
    QCOMPARE(wall.sandbox.read(QStringLiteral("copie.mur")), crlf(lines));
}

// A report of every line would be a box taller than any screen: the first lines are in it, with
// how many more, and the whole list is in its details.
void tst_wall_files::report_of_a_hundred_thousand_lines()
{
    WallWindow wall;
    QStringList lines, reports;
    for (int i = 0; i < 100000; ++i) {
        lines += QStringLiteral("ligne %1").arg(i);
        reports +=
            QStringLiteral("ligne %1 : « ligne %2 » n'est pas de la forme chemin;haut;gauche, le haut et "
                           "la gauche en nombres entiers.")
                .arg(i + 1)
                .arg(i);
    }
    wall.load(wall.sandbox.write(QStringLiteral("mur.mur"), crlf(lines)));

    QCOMPARE(wall.dialogs.messages.size(), 1);
    const ShownMessage &report = wall.dialogs.messages.first();
    QCOMPARE(report.kind, MessageKind::Information);
    QCOMPARE(report.text,
             (QStringList{"Ces lignes du mur n'ont pas été placées ; le mur les garde telles qu'elles "
                          "sont, et les enregistre avec lui :"} +
              reports.first(20) +
              QStringList{"… et 99\u202F980 de plus : la liste entière est dans les détails."})
                 .join(u'\n'));
    QCOMPARE(report.details, (QStringList{"Ces lignes du mur n'ont pas été placées ; le mur les garde telles "
                                          "qu'elles sont, et les enregistre avec lui :"} +
                              reports)
                                 .join(u'\n'));
    QCOMPARE(wall.window.mur.liste_mur, lines);
}

// The lines a load keeps as they stand are saved as they stand into any folder; only the bare
// names of picture lines become full paths there, so that the wall loaded from that folder shows
// the same pictures and says the same of the lines it cannot place.
void tst_wall_files::kept_lines_saved_into_another_folder_stay_as_they_are()
{
    WallWindow wall;
    wall.documented(QStringLiteral("expo/a.jpg"), 20, 30);
    wall.picture_file(QStringLiteral("expo/nue.jpg"));
    const QString folder = wall.sandbox.path(QStringLiteral("expo"));
    const QString photos = wall.sandbox.path(QStringLiteral("photos"));
    const QStringList lines{
        "a.jpg;0;0", "a.jpg;1;2;3",       "a.jpg;1",    "a.jpg", "à accrocher plus bas", "a.jpg;haut;2", "  ",
        "",          photos + "/c.jpg;1", "nue.jpg;5;6"};
    wall.load(wall.sandbox.write(QStringLiteral("expo/mur.mur"), crlf(lines)));
    QCOMPARE(wall.picture_names(), QStringList{"jvimage0"});
    QCOMPARE(wall.dialogs.messages.size(), 1);
    const QString report = wall.dialogs.messages.first().text;
    QVERIFY(report.startsWith(QStringLiteral("Ces lignes du mur n'ont pas été placées")));

    wall.save(wall.sandbox.path(QStringLiteral("ailleurs.mur")));
    QStringList saved = lines;
    saved.first() = folder + "/a.jpg;0;0";
    // Not placed for want of its description, it still names its picture.
    saved.last() = folder + "/nue.jpg;5;6";
    QCOMPARE(wall.sandbox.read(QStringLiteral("ailleurs.mur")), crlf(saved));
    QCOMPARE(wall.window.mur.liste_mur, lines);

    wall.load(wall.sandbox.path(QStringLiteral("ailleurs.mur")));
    QCOMPARE(wall.picture_names(), QStringList{"jvimage0"});
    QVERIFY(!wall.picture(0)->is_empty());
    QCOMPARE(wall.dialogs.message_texts(), QStringList({report, report}));
}

// Placed as far as they decode, the pictures of damaged files are told once the load has ended,
// after the lines it could not place.
void tst_wall_files::damaged_pictures_are_told_in_the_report()
{
    WallWindow wall;
    const QByteArray whole = read_bytes(fixture(QStringLiteral("jpeg/quadrants.jpg")));
    QByteArray corrupt = whole;
    corrupt.replace(whole.size() * 6 / 10, 64, QByteArray(64, '\x55'));
    wall.documented(QStringLiteral("expo/a.jpg"), 20, 30);
    for (const auto &[name, bytes] :
         {std::pair{"coupe", whole.left(whole.size() / 2)}, std::pair{"brouille", corrupt}}) {
        const QString picture = wall.sandbox.write(QStringLiteral("expo/%1.jpg").arg(name), bytes);
        wall.describe(picture, 30, 40);
    }
    const QStringList lines{"coupe.jpg;0;0", "a.jpg;10;10", "a.jpg;x", "", "brouille.jpg;20;20"};
    wall.load(wall.sandbox.write(QStringLiteral("expo/mur.mur"), crlf(lines)));

    const QString folder = wall.sandbox.path(QStringLiteral("expo"));
    QCOMPARE(wall.dialogs.messages.size(), 1);
    QCOMPARE(wall.dialogs.messages.first().kind, MessageKind::Information);
    QCOMPARE(
        wall.dialogs.messages.first().text,
        QStringLiteral("Ces lignes du mur n'ont pas été placées ; le mur les garde telles qu'elles sont, et "
                       "les enregistre avec lui :\n"
                       "ligne 3 : « a.jpg;x » n'est pas de la forme chemin;haut;gauche, le haut et la gauche "
                       "en nombres entiers.\n\n"
                       "Ces images du mur viennent de fichiers endommagés ; elles sont montrées telles "
                       "qu'elles se lisent :\n"
                       "ligne 1 : Le fichier \"%1/coupe.jpg\" est coupé avant sa fin : ce qui manque de "
                       "l'image est montré en gris.\n"
                       "ligne 5 : Le fichier \"%1/brouille.jpg\" est endommagé : des données de l'image sont "
                       "corrompues, elle peut être montrée en partie grise ou brouillée.")
            .arg(folder));
    QCOMPARE(wall.picture_names(), QStringList({"jvimage0", "jvimage1", "jvimage4"}));
    for (int number : {0, 4}) {
        QVERIFY(!wall.picture(number)->is_empty());
        QCOMPARE(wall.picture(number)->bounds().size(), QSize(80, 60));
        // quadrants.jpg's top left, which both files keep, is red.
        const QRgb top_left = wall.picture(number)->image().pixel(2, 2);
        QVERIFY2(qRed(top_left) > 200 && qGreen(top_left) < 60, qPrintable(QColor(top_left).name()));
    }
    QCOMPARE(wall.window.mur.liste_mur, lines);
}

void tst_wall_files::load_in_the_order_of_the_file_data()
{
    // One letter a line: g a picture, G a large one (slow to decode), m a picture whose file is
    // missing, u one whose file is not a JPEG, d one without description, s a description
    // without sizes, x a line that is not path;top;left, _ a blank line.
    QTest::addColumn<QString>("kinds");
    QTest::newRow("every kind") << "gm_xGdusg";
    // The small pictures are likely to be decoded before the three large ones in front of them,
    // yet must wait for their turn to be placed.
    QTest::newRow("large pictures first, ready last") << "GGGgggmgg";
    // m and u still give a picture, shown empty, with a message each. d, s and x give none, and
    // come together in the last report.
    QTest::newRow("failures only") << "muds_x";
    QTest::newRow("blank lines around") << "__g__";
    // The length follows the machine, so that there are more lines than threads. With 8 cores the
    // string is repeated until it has at least 24 letters, which takes two copies of 12.
    QString many;
    while (many.size() < 3 * QThread::idealThreadCount())
        many += "Gg_mgxgugdgs";
    QTest::newRow("three lines a core") << many;
}

// What a load shows and keeps is what it did when it placed the pictures one at a time, each
// decoded in turn: the same pictures at the same places under the same numbers, stacked in the
// order of the file; and once all are on the wall, one report of the lines not placed, then of
// the pictures that could not be read, each in the order of the file.
void tst_wall_files::load_in_the_order_of_the_file()
{
    QFETCH(QString, kinds);
    WallWindow wall;
    PlacingWatch watch(wall);
    const QString not_a_place = QStringLiteral(
        "« %1 » n'est pas de la forme chemin;haut;gauche, le haut et la gauche en nombres entiers.");
    QStringList lines, names, empty, reports, unread, expected;
    QList<QRect> places;
    for (int n = 0; n < kinds.size(); ++n) {
        const QChar kind = kinds[n];
        const QString name = QStringLiteral("oeuvre%1.jpg").arg(n);
        const QString path = wall.sandbox.path("expo/" + name);
        const int height_cm = 10 + n % 7, width_cm = 15 + n % 5;
        const QString line = QStringLiteral("%1;%2;%3").arg(name).arg(3 * n).arg(5 * n);
        lines << (kind == u'_' ? QString() : kind == u'x' ? name + ";12" : line);
        if (QStringLiteral("gGmu").contains(kind)) {
            if (kind == u'G')
                wall.documented("expo/" + name, height_cm, width_cm, QSize(2400, 1800));
            else if (kind == u'u')
                wall.describe(wall.sandbox.write("expo/" + name, "pas une image"), height_cm, width_cm);
            else if (kind == u'm')
                wall.describe(path, height_cm, width_cm);
            else
                wall.documented("expo/" + name, height_cm, width_cm);
            names << QStringLiteral("jvimage%1").arg(n);
            places << QRect(5 * n, 3 * n, 2 * width_cm, 2 * height_cm);
            if (kind == u'm' || kind == u'u') {
                empty << names.last();
                const QString reason =
                    kind == u'm'
                        ? QStringLiteral(
                              "Impossible d'ouvrir le fichier \"%1\". Le fichier spécifié est introuvable.")
                        : QStringLiteral("Le fichier \"%1\" n'est pas une image JPEG lisible.");
                unread << QStringLiteral("ligne %1 : ").arg(n + 1) + reason.arg(path);
            }
        } else if (kind == u'd') {
            wall.picture_file("expo/" + name);
            reports << QStringLiteral("ligne %1 : Impossible d'ouvrir le fichier \"%2\". Le fichier spécifié "
                                      "est introuvable.")
                           .arg(n + 1)
                           .arg(wall.sandbox.path(QStringLiteral("expo/oeuvre%1.txt").arg(n)));
        } else if (kind == u's') {
            wall.picture_file("expo/" + name);
            const QString description = wall.sandbox.write(QStringLiteral("expo/oeuvre%1.txt").arg(n),
                                                           name.toLatin1() + "\r\n50\r\n");
            reports << QStringLiteral("ligne %1 : La description \"%2\" n'a pas de lignes de hauteur et de "
                                      "largeur.")
                           .arg(n + 1)
                           .arg(description);
        } else if (kind == u'x') {
            reports << QStringLiteral("ligne %1 : ").arg(n + 1) + not_a_place.arg(name + ";12");
        }
    }
    QStringList report;
    if (!reports.isEmpty())
        report << "Ces lignes du mur n'ont pas été placées ; le mur les garde telles qu'elles sont, et les "
                  "enregistre avec lui :\n" +
                      reports.join(u'\n');
    if (!unread.isEmpty())
        report << "Ces images du mur n'ont pas pu être lues ; chacune laisse à sa place un cadre vide qui "
                  "porte son nom :\n" +
                      unread.join(u'\n');
    if (!report.isEmpty())
        expected << names.join(u' ') + " | " + report.join(QStringLiteral("\n\n"));
    watch.answer_file(wall.sandbox.write(QStringLiteral("expo/mur.mur"), crlf(lines)));
    wall.window.Chargerunmur2->trigger();

    QCOMPARE(watch.shown, expected);
    QCOMPARE(wall.picture_names(), names);
    QStringList bottom_to_top, shown_empty;
    for (const QGraphicsItem *item : wall.window.scene_mur->items(Qt::AscendingOrder)) {
        if (const auto *picture = qgraphicsitem_cast<const PictureItem *>(item)) {
            bottom_to_top << picture->objectName();
            if (picture->is_empty())
                shown_empty << picture->objectName();
        }
    }
    QCOMPARE(bottom_to_top, names);
    QCOMPARE(shown_empty, empty);
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(wall.picture(numero_image(names[i]))->bounds(), places[i]);
    QCOMPARE(wall.window.mur.liste_mur, lines);
    QCOMPARE(wall.window.mur.compteur_images, lines.size());
    QVERIFY(wall.window.ProButton1->isEnabled());
    QVERIFY(wall.window.Chargerunmur2->isEnabled());
    QVERIFY(!load_progress(wall.window));
}

void tst_wall_files::cancelled_load_keeps_every_line()
{
    WallWindow wall;
    QStringList lines;
    for (int n = 0; n < 12; ++n) {
        wall.documented(QStringLiteral("expo/oeuvre%1.jpg").arg(n), 20, 30, QSize(1600, 1200));
        lines << QStringLiteral("oeuvre%1.jpg;%2;%3").arg(n).arg(n).arg(2 * n);
    }
    lines.insert(5, QString());
    const QString wall_file = wall.sandbox.write(QStringLiteral("expo/mur.mur"), crlf(lines));
    const WhenShown cancel(wall, 2, [&] {
        QProgressDialog *progress = load_progress(wall.window);
        QVERIFY(progress);
        const QList<QPushButton *> buttons = progress->findChildren<QPushButton *>();
        QCOMPARE(buttons.size(), 1);
        QCOMPARE(buttons.first()->text(), QStringLiteral("Annuler"));
        buttons.first()->click();
    });
    wall.load(wall_file);

    QCOMPARE(wall.picture_names(), QStringList({"jvimage0", "jvimage1", "jvimage2"}));
    QVERIFY(!wall.picture(2)->is_empty());
    QCOMPARE(wall.window.mur.liste_mur, lines);
    QCOMPARE(wall.window.mur.compteur_images, lines.size());
    QVERIFY(wall.dialogs.messages.isEmpty());
    QVERIFY(!load_progress(wall.window));

    // Saved, the wall keeps the lines that were not placed; the next picture takes the next line.
    QVERIFY(wall.window.ProButton13->isVisible());
    wall.save(wall.sandbox.path(QStringLiteral("expo/copie.mur")));
    QCOMPARE(wall.sandbox.read(QStringLiteral("expo/copie.mur")), crlf(lines));
    wall.add(wall.documented(QStringLiteral("nouveau.jpg"), 10, 10));
    QVERIFY(wall.picture(int(lines.size())));
    QCOMPARE(wall.window.mur.liste_mur.size(), lines.size() + 1);
}

// While a load runs, the user may look at the wall, select and move the pictures already
// placed and save the wall; another load and "Ajouter ", which would number pictures under it,
// are off until it ends.
void tst_wall_files::what_the_user_may_do_during_a_load()
{
    WallWindow wall;
    QStringList lines;
    for (int n = 0; n < 8; ++n) {
        wall.documented(QStringLiteral("expo/oeuvre%1.jpg").arg(n), 20, 30, QSize(1600, 1200));
        lines << QStringLiteral("oeuvre%1.jpg;%2;%3").arg(n).arg(10 * n).arg(20 * n);
    }
    const QString wall_file = wall.sandbox.write(QStringLiteral("expo/mur.mur"), crlf(lines));
    const QString saved = wall.sandbox.path(QStringLiteral("expo/pendant.mur"));
    const WhenShown meanwhile(wall, 3, [&] {
        QVERIFY(!wall.window.ProButton1->isEnabled());
        QVERIFY(!wall.window.Chargerunmur2->isEnabled());
        QVERIFY(!wall.window.Chargerunmur3->isEnabled());
        const qsizetype requests = wall.dialogs.file_requests.size();
        wall.window.Chargerunmur3->trigger();
        wall.window.ProButton1Click();
        QCOMPARE(wall.dialogs.file_requests.size(), requests);

        wall.select(1);
        QCOMPARE(wall.window.selected_picture(), wall.picture(1));
        drag_on_wall(wall.window.vue_mur, wall.window.cyResizer2->bounds().topLeft() + QPoint(30, 30),
                     QPoint(7, 5), Qt::LeftButton, 1);
        wall.save(saved);
    });
    wall.load(wall_file);

    lines[1] = QStringLiteral("oeuvre1.jpg;15;27");
    QCOMPARE(wall.sandbox.read(QStringLiteral("expo/pendant.mur")), crlf(lines));
    QCOMPARE(wall.window.mur.liste_mur, lines);
    QCOMPARE(wall.picture_names().size(), lines.size());
    QCOMPARE(wall.window.selected_picture(), wall.picture(1));
    QVERIFY(wall.window.ProButton1->isEnabled());
    QVERIFY(wall.window.Chargerunmur3->isEnabled());
    QVERIFY(wall.dialogs.messages.isEmpty());
}

void tst_wall_files::worker_failures_end_as_the_line_s_reason_data()
{
    // %1 stands for the picture of the middle line.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("placed");
    const QString unread = QStringLiteral("Ces images du mur n'ont pas pu être lues ; chacune laisse à sa "
                                          "place un cadre vide qui porte son nom :\nligne 2 : ");
    QTest::newRow("want of memory in a decode")
        << "memory" << unread + "Il n'y a pas assez de mémoire pour lire l'image \"%1\"." << true;
    QTest::newRow("another exception in a decode")
        << "exception" << unread + "L'image \"%1\" n'a pas pu être lue." << true;
    QTest::newRow("a description of 2147483647 × 2147483647 cm")
        << "immense"
        << "Ces lignes du mur n'ont pas été placées ; le mur les garde telles qu'elles sont, et les "
           "enregistre avec lui :\nligne 2 : L'image \"%1\" ferait 2147483647 × 2147483647 pixels sur "
           "le mur à sa taille réelle : c'est plus qu'un écran ne peut montrer, 16777211 pixels de côté "
           "au plus."
        << false;
}

// Whatever a worker meets becomes the reason of its line, in French, and the load goes on to its
// end: a picture that failed stays as an empty control, a line whose picture no screen could
// show is not placed.
void tst_wall_files::worker_failures_end_as_the_line_s_reason()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(bool, placed);
    WallWindow wall;
    wall.documented(QStringLiteral("expo/a.jpg"), 20, 30);
    wall.documented(QStringLiteral("expo/c.jpg"), 20, 30);
    QString middle;
    if (kind == QLatin1String("immense")) {
        middle = wall.picture_file(QStringLiteral("expo/b.jpg"));
        wall.sandbox.write(
            QStringLiteral("expo/b.txt"),
            "b.jpg\r\n2147483647\r\n2147483647\r\nTitre\r\nArtiste\r\nHuile\r\n2020\r\nLyon\r\n");
    } else {
        const int width = int(kind == QLatin1String("memory") ? width_out_of_memory : width_failing);
        middle = wall.documented(QStringLiteral("expo/b.jpg"), 20, 30, QSize(width, 40));
    }
    const QStringList lines{"a.jpg;0;0", "b.jpg;10;10", "c.jpg;20;20"};
    wall.load(wall.sandbox.write(QStringLiteral("expo/mur.mur"), crlf(lines)));

    QCOMPARE(wall.dialogs.message_texts(), QStringList{message.arg(middle)});
    QCOMPARE(wall.picture_names(), placed ? QStringList({"jvimage0", "jvimage1", "jvimage2"})
                                          : QStringList({"jvimage0", "jvimage2"}));
    QVERIFY(!wall.picture(0)->is_empty());
    QVERIFY(!wall.picture(2)->is_empty());
    if (placed)
        QVERIFY(wall.picture(1)->is_empty());
    QCOMPARE(wall.window.mur.liste_mur, lines);
    QCOMPARE(wall.window.mur.compteur_images, 3);
    QVERIFY(wall.window.Chargerunmur2->isEnabled());
    QVERIFY(!load_progress(wall.window));
}

// A ruler as wide as a widget can be, as a settings file that says 2147483647 pixels leaves it,
// makes 65535 pixels a metre: the pictures are shown at that scale, and each holds no more than
// its file.
void tst_wall_files::a_ruler_as_wide_as_the_settings_allow()
{
    WallWindow wall;
    wall.window.JvShape1->set_width(std::numeric_limits<int>::max());
    QCOMPARE(wall.window.mur.pixels_metre, quint16(65535));
    wall.documented(QStringLiteral("a.jpg"), 100, 150);
    wall.load(wall.sandbox.write(QStringLiteral("mur.mur"), crlf({"a.jpg;0;0"})));

    QVERIFY(wall.dialogs.messages.isEmpty());
    QCOMPARE(wall.picture(0)->bounds(), QRect(0, 0, 98302, 65535));
    QCOMPARE(wall.picture(0)->image().size(), QSize(60, 40));
}

// Eight pictures that each make libjpeg keep 660 MB, loaded on as many cores as the machine has,
// take no more than the budget at the peak: the decodes wait for each other's memory. The load
// runs in a child, whose peak of resident memory is its own.
void tst_wall_files::hostile_progressive_pictures_share_one_budget()
{
    if (qEnvironmentVariable(child_part) == QLatin1String("peak")) {
        WallWindow wall;
        const QString wall_file = hostile_wall(wall, 8);
        const qint64 before = status_kilobytes("VmRSS");
        wall.load(wall_file);
        // Their scans hold the 32 × 16 pixels they were made of: the rest is told as damaged.
        QCOMPARE(wall.dialogs.message_texts().size(), 1);
        QVERIFY(wall.dialogs.message_texts().first().startsWith(
            QStringLiteral("Ces images du mur viennent de fichiers endommagés")));
        QCOMPARE(wall.picture_names().size(), 8);
        for (int n = 0; n < 8; ++n)
            QVERIFY(!wall.picture(n)->is_empty());
        std::printf("resident before the load: %lld kB\npeak: %lld kB\n", before, status_kilobytes("VmHWM"));
        std::fflush(stdout);
        return;
    }
    const ChildRun child = run_test_again(child_part, QStringLiteral("peak"),
                                          QStringLiteral("hostile_progressive_pictures_share_one_budget"));
    QVERIFY2(child.ended && child.exit_status == QProcess::NormalExit && child.exit_code == 0,
             child.output.constData());
    const qint64 before = printed(child.output, "resident before the load: ");
    const qint64 peak = printed(child.output, "peak: ");
    QVERIFY2(before > 0 && peak > before, child.output.constData());
    QVERIFY2(peak - before <= max_jpeg_decode_bytes / 1024,
             qPrintable(QStringLiteral("%1 kB taken by the load at its peak").arg(peak - before)));
}

// "Annuler" stops the decodes in flight where they are, and those waiting for memory: once the
// load has returned, its workers have ended, and none of the decodes running at the click gave
// out its picture.
void tst_wall_files::cancel_stops_the_decodes_in_flight()
{
    WallWindow wall;
    const QString wall_file = hostile_wall(wall, 12);
    int finished_at_the_click = -1;
    int running_at_the_click = 0;
    const WhenShown cancel(wall, 0, [&] {
        QTRY_VERIFY(decodes_started > decodes_finished);
        finished_at_the_click = decodes_finished;
        running_at_the_click = decodes_started - decodes_finished;
        QProgressDialog *progress = load_progress(wall.window);
        QVERIFY(progress);
        progress->findChild<QPushButton *>()->click();
    });
    wall.load(wall_file);

    QVERIFY(running_at_the_click > 0);
    QCOMPARE(decodes_finished.load(), finished_at_the_click);
    QVERIFY(wall.picture_names().size() < 12);
    QCOMPARE(wall.window.mur.liste_mur.size(), 12);
    QVERIFY(!load_progress(wall.window));
}

void tst_wall_files::reopened_from_the_cache_data()
{
    // What happens between the first load and the second.
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("decoded_again");
    QTest::newRow("nothing") << "" << 0;
    QTest::newRow("a picture rewritten") << "rewritten" << 1;
    QTest::newRow("a picture's date changed") << "date" << 1;
    QTest::newRow("an entry damaged") << "damaged" << 1;
    QTest::newRow("an entry cut short") << "cut" << 1;
    QTest::newRow("the ruler changed, and every size with it") << "ruler" << 3;
    QTest::newRow("the cache folder removed") << "removed" << 3;
    QTest::newRow("the cache folder read-only") << "read-only" << 0;
}

// A wall opened again reads its pictures from the cache and decodes none, unless what a picture
// was made from changed; whatever becomes of the cache, the wall shows what its files hold, and
// nothing is told.
void tst_wall_files::reopened_from_the_cache()
{
    QFETCH(QString, change);
    QFETCH(int, decoded_again);
    WallWindow wall;
    const QString home = wall.sandbox.path(QStringLiteral("cache"));
    const std::unique_ptr<ReadOnlyFolder> read_only =
        change == QLatin1String("read-only") ? std::make_unique<ReadOnlyFolder>(home) : nullptr;
    const CacheHome cache_home(home);
    QStringList lines;
    const QList<QColor> colours{Qt::red, Qt::darkGreen, Qt::blue};
    for (int n = 0; n < 3; ++n) {
        wall.documented(QStringLiteral("expo/oeuvre%1.jpg").arg(n), 20, 30, QSize(300, 200), colours[n]);
        lines << QStringLiteral("oeuvre%1.jpg;%2;%3").arg(n).arg(10 * n).arg(70 * n);
    }
    const QString wall_file = wall.sandbox.write(QStringLiteral("expo/mur.mur"), crlf(lines));
    const int before_first = decodes_started;
    wall.load(wall_file);
    QCOMPARE(decodes_started - before_first, 3);
    QCOMPARE(shown_cache()->counts().kept, 3);

    const QString changed = wall.sandbox.path(QStringLiteral("expo/oeuvre1.jpg"));
    const QString entry =
        QDir(home + "/nexpo").filePath(shown_cache_entry_name(*shown_cache_key(changed, QSize(60, 40))));
    QVERIFY(QFileInfo::exists(entry));
    if (change == QLatin1String("rewritten")) {
        wall.picture_file(QStringLiteral("expo/oeuvre1.jpg"), QSize(300, 200), Qt::yellow);
    } else if (change == QLatin1String("date")) {
        QFile file(changed);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(
            file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    } else if (change == QLatin1String("damaged") || change == QLatin1String("cut")) {
        QByteArray bytes = read_bytes(entry);
        if (change == QLatin1String("cut"))
            bytes.chop(100);
        else
            bytes[bytes.size() - 100] = char(~bytes[bytes.size() - 100]);
        QFile file(entry);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    } else if (change == QLatin1String("ruler")) {
        wall.window.JvShape1->set_width(300);
    } else if (change == QLatin1String("removed")) {
        QVERIFY(QDir(home).removeRecursively());
    } else if (read_only) {
        read_only->protect();
    }
    const ShownCache::Counts before = shown_cache()->counts();
    const int before_second = decodes_started;
    wall.load(wall_file);

    QCOMPARE(decodes_started - before_second, decoded_again);
    QCOMPARE(shown_cache()->counts().hits - before.hits, 3 - decoded_again);
    QVERIFY(wall.dialogs.messages.isEmpty());
    QCOMPARE(wall.picture_names(), QStringList({"jvimage0", "jvimage1", "jvimage2"}));
    check_pictures_shown(wall);
    if (change == QLatin1String("rewritten")) {
        const QRgb centre = wall.picture(1)->image().pixel(30, 20);
        QVERIFY2(qRed(centre) > 200 && qGreen(centre) > 200 && qBlue(centre) < 60,
                 qPrintable(QColor(centre).name()));
    }
}

// A wall whose later lines are in view: their pictures are decoded first, and shown as soon as
// they are; the lines keep their numbers and their places in the stack, those out of view given
// their pictures after.
void tst_wall_files::visible_pictures_decoded_first()
{
    WallWindow wall;
    const QRect visible = wall.window.parties_visibles_du_mur().boundingRect();
    QVERIFY(visible.width() > 400);
    // Lines 0 and 1 out of view, past the right of the wall, line 3 blank, then lines in view,
    // line 5 only by a strip at the wall's right.
    QStringList lines, names;
    QList<QRect> places;
    QList<JDIMENSION> in_view, out_of_view;
    for (int line = 0; line < 9; ++line) {
        if (line == 3) {
            lines << QString();
            continue;
        }
        // Each told apart by its width as it is decoded.
        const int width = 100 + line;
        wall.documented(QStringLiteral("expo/oeuvre%1.jpg").arg(line), 20, 30, QSize(width, 40));
        const int left = line < 2    ? visible.right() + 1 + 60 * line
                         : line == 5 ? visible.right() - 5
                                     : 40 * line;
        lines << QStringLiteral("oeuvre%1.jpg;%2;%3").arg(line).arg(10 * line).arg(left);
        names << QStringLiteral("jvimage%1").arg(line);
        places << QRect(left, 10 * line, 60, 40);
        (line < 2 ? out_of_view : in_view) << JDIMENSION(width);
    }
    const QString wall_file = wall.sandbox.write(QStringLiteral("expo/mur.mur"), crlf(lines));
    const OneCore one_core;
    const qsizetype start = widths_decoded_so_far();
    wall.load(wall_file);

    QCOMPARE(widths_decoded_since(start), in_view + out_of_view);
    QCOMPARE(wall.picture_names(), names);
    QStringList bottom_to_top;
    for (const QGraphicsItem *item : wall.window.scene_mur->items(Qt::AscendingOrder))
        if (const auto *picture = qgraphicsitem_cast<const PictureItem *>(item))
            bottom_to_top << picture->objectName();
    QCOMPARE(bottom_to_top, names);
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(wall.picture(numero_image(names[i]))->bounds(), places[i]);
    check_pictures_shown(wall);
    QCOMPARE(wall.window.mur.liste_mur, lines);
    QCOMPARE(wall.window.mur.compteur_images, lines.size());
    QVERIFY(wall.dialogs.messages.isEmpty());
}

void tst_wall_files::decode_order_of_the_parts_in_view_data()
{
    // Lines 0 to 3 are pictures 100 × 50 at these left sides, on the wall's top; line 4 is blank.
    QTest::addColumn<QRegion>("in_view");
    QTest::addColumn<QList<qint32>>("order");
    const QList<qint32> in_the_file{0, 1, 2, 3};
    QTest::newRow("none in view") << QRegion() << in_the_file;
    QTest::newRow("one view") << QRegion(270, 0, 300, 100) << QList<qint32>{2, 3, 0, 1};
    // Lines 1 and 2 lie between the two views, in no part of the wall that either shows.
    QTest::newRow("two views apart") << (QRegion(0, 0, 100, 100) + QRegion(400, 0, 200, 100))
                                     << QList<qint32>{0, 3, 1, 2};
    QTest::newRow("two views over each other")
        << (QRegion(150, 0, 200, 100) + QRegion(300, 0, 200, 20)) << QList<qint32>{1, 2, 3, 0};
}

// The pictures in any of the wall's views are decoded first, then the others, each group in the
// order of the file: a picture between two views is in neither.
void tst_wall_files::decode_order_of_the_parts_in_view()
{
    QFETCH(QRegion, in_view);
    QFETCH(QList<qint32>, order);
    QList<ligne_preparee> lines;
    for (const int left : {0, 160, 280, 420}) {
        ligne_preparee line;
        line.etat = ligne_preparee::Etat::image;
        line.image.gauche = left;
        line.image.taille.largeur = 100;
        line.image.taille.hauteur = 50;
        lines << line;
    }
    lines << ligne_preparee();
    QCOMPARE(ordre_de_decodage(lines, in_view), order);
}

// With the wall shown full screen, the pictures that the projector shows are decoded with those
// the tab shows, before the others, though the tab does not show them.
void tst_wall_files::pictures_on_the_projector_decoded_first()
{
    WallWindow wall;
    wall.window.Murpleinecran1->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(wall.window.mur_plein_ecran));
    const QRect tab = wall.window.vue_mur->visible_wall();
    // The projector shows a part of the wall to the right of what the tab shows.
    WallView *projected = wall.window.mur_plein_ecran->view();
    projected->setTransform(QTransform::fromTranslate(-(tab.right() + 100), 0));
    const QRect on_the_projector = projected->visible_wall();
    QVERIFY(on_the_projector.width() > 200 && on_the_projector.height() > 100);
    // Line 0 in neither view, line 1 on the projector alone, line 2 on the tab.
    const QList<int> lefts{on_the_projector.right() + 100, on_the_projector.left() + 20, 40};
    QStringList lines;
    QList<JDIMENSION> widths;
    for (int line = 0; line < lefts.size(); ++line) {
        const int width = 100 + line;
        wall.documented(QStringLiteral("expo/oeuvre%1.jpg").arg(line), 20, 30, QSize(width, 40));
        lines << QStringLiteral("oeuvre%1.jpg;%2;%3").arg(line).arg(20).arg(lefts[line]);
        widths << JDIMENSION(width);
    }
    const QString wall_file = wall.sandbox.write(QStringLiteral("expo/mur.mur"), crlf(lines));
    const OneCore one_core;
    const qsizetype start = widths_decoded_so_far();
    wall.load(wall_file);

    QCOMPARE(widths_decoded_since(start), QList<JDIMENSION>({widths[1], widths[2], widths[0]}));
    QCOMPARE(wall.picture_names(), QStringList({"jvimage0", "jvimage1", "jvimage2"}));
    check_pictures_shown(wall);
    QVERIFY(wall.dialogs.messages.isEmpty());
}

// "Annuler" once the first picture in view stands on the wall: the pictures out of view placed
// before it, whose pictures were to come after those in view, go with the load; nothing of them
// was shown.
void tst_wall_files::pictures_out_of_view_that_had_not_come_at_annuler()
{
    WallWindow wall;
    const QRect visible = wall.window.parties_visibles_du_mur().boundingRect();
    QStringList lines;
    for (int n = 0; n < 6; ++n) {
        wall.documented(QStringLiteral("expo/oeuvre%1.jpg").arg(n), 20, 30, QSize(1600, 1200));
        const int left = n < 3 ? visible.right() + 1 + 60 * n : 40 * n;
        lines << QStringLiteral("oeuvre%1.jpg;%2;%3").arg(n).arg(10 * n).arg(left);
    }
    const WhenShown cancel(wall, 3, [&] {
        QCOMPARE(wall.picture_names(), QStringList({"jvimage0", "jvimage1", "jvimage2", "jvimage3"}));
        QVERIFY(wall.picture(0)->is_empty());
        load_progress(wall.window)->findChild<QPushButton *>()->click();
    });
    wall.load(wall.sandbox.write(QStringLiteral("expo/mur.mur"), crlf(lines)));

    QCOMPARE(wall.picture_names(), QStringList{"jvimage3"});
    QVERIFY(!wall.picture(3)->is_empty());
    QCOMPARE(wall.window.mur.liste_mur, lines);
    QCOMPARE(wall.window.mur.compteur_images, lines.size());
    QVERIFY(wall.dialogs.messages.isEmpty());
}

// The pictures that cannot be read, in view or out of it, are told once the load has ended, in
// one report, in the order of the wall, each with its reason: no message holds up the load at
// each of them. Each leaves its frame; the damaged ones are told after them, whichever came
// first.
void tst_wall_files::unreadable_pictures_are_told_in_the_report()
{
    WallWindow wall;
    PlacingWatch watch(wall);
    const QRect visible = wall.window.parties_visibles_du_mur().boundingRect();
    const QByteArray whole = read_bytes(fixture(QStringLiteral("jpeg/quadrants.jpg")));
    wall.documented(QStringLiteral("expo/a.jpg"), 20, 30);
    const QString missing = wall.sandbox.path(QStringLiteral("expo/absente.jpg"));
    const QString missing_in_view = wall.sandbox.path(QStringLiteral("expo/partie.jpg"));
    for (const QString &path : {missing, missing_in_view})
        wall.describe(path, 20, 30);
    const QString not_a_picture = wall.sandbox.write(QStringLiteral("expo/texte.jpg"), "pas une image");
    wall.describe(not_a_picture, 20, 30);
    for (const char *name : {"coupe", "coupee"})
        wall.describe(
            wall.sandbox.write(QStringLiteral("expo/%1.jpg").arg(name), whole.left(whole.size() / 2)), 20,
            30);
    const int away = visible.right() + 100;
    const QStringList lines{"a.jpg;0;0",
                            QStringLiteral("absente.jpg;0;%1").arg(away),
                            QStringLiteral("coupe.jpg;50;%1").arg(away),
                            "coupee.jpg;50;50",
                            "partie.jpg;100;0",
                            QStringLiteral("texte.jpg;100;%1").arg(away)};
    watch.answer_file(wall.sandbox.write(QStringLiteral("expo/mur.mur"), crlf(lines)));
    wall.window.Chargerunmur2->trigger();

    const QString folder = wall.sandbox.path(QStringLiteral("expo"));
    const QString not_found = QStringLiteral(
        "ligne %1 : Impossible d'ouvrir le fichier \"%2\". Le fichier spécifié est introuvable.");
    const QString cut =
        QStringLiteral("ligne %1 : Le fichier \"%2/%3\" est coupé avant sa fin : ce qui manque de "
                       "l'image est montré en gris.");
    const QStringList names{"jvimage0", "jvimage1", "jvimage2", "jvimage3", "jvimage4", "jvimage5"};
    QCOMPARE(
        watch.shown,
        QStringList(names.join(u' ') + " | " +
                    QStringLiteral("Ces images du mur n'ont pas pu être lues ; chacune laisse à sa place "
                                   "un cadre vide qui porte son nom :\n") +
                    not_found.arg(2).arg(missing) + u'\n' + not_found.arg(5).arg(missing_in_view) + u'\n' +
                    QStringLiteral("ligne 6 : Le fichier \"%1\" n'est pas une image JPEG lisible.\n\n")
                        .arg(not_a_picture) +
                    QStringLiteral("Ces images du mur viennent de fichiers endommagés ; elles sont montrées "
                                   "telles qu'elles se lisent :\n") +
                    cut.arg(3).arg(folder, QStringLiteral("coupe.jpg")) + u'\n' +
                    cut.arg(4).arg(folder, QStringLiteral("coupee.jpg"))));
    QCOMPARE(wall.picture_names(), names);
    for (const auto &[number, caption] :
         {std::pair{1, "absente.jpg"}, std::pair{4, "partie.jpg"}, std::pair{5, "texte.jpg"}}) {
        QVERIFY(wall.picture(number)->shows_empty_frame());
        QCOMPARE(wall.picture(number)->empty_caption(), QString::fromLatin1(caption));
        QCOMPARE(wall.picture(number)->bounds().size(), QSize(60, 40));
    }
    for (int number : {0, 2, 3})
        QVERIFY(!wall.picture(number)->is_empty());
}

// Each placement here takes a whole slice of the load's time, as a slow one would: the window
// handles its events between every two of them, a timer of its own among them.
void tst_wall_files::the_window_between_placements()
{
    WallWindow wall;
    QStringList lines;
    for (int n = 0; n < 6; ++n) {
        wall.documented(QStringLiteral("expo/oeuvre%1.jpg").arg(n), 20, 30);
        lines << QStringLiteral("oeuvre%1.jpg;%2;%3").arg(n).arg(10 * n).arg(20 * n);
    }
    const QMetaObject::Connection slow =
        QObject::connect(wall.window.scene_mur, &WallScene::picture_added, [](const PictureItem *) {
            QElapsedTimer slice;
            slice.start();
            while (slice.elapsed() <= tranche_de_pose.count()) {
            }
        });
    QList<int> placed_when_the_timer_ran;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout,
                     [&] { placed_when_the_timer_ran << int(wall.picture_names().size()); });
    timer.start();
    wall.load(wall.sandbox.write(QStringLiteral("expo/mur.mur"), crlf(lines)));
    QObject::disconnect(slow);

    QCOMPARE(wall.picture_names().size(), 6);
    for (int placed = 1; placed < 6; ++placed)
        QVERIFY2(placed_when_the_timer_ran.contains(placed),
                 qPrintable(QStringLiteral("%1 placed: the timer never ran").arg(placed)));
}

void tst_wall_files::the_cache_s_bound_in_the_settings_data()
{
    // The key's line in the settings file, none when it holds none; the bound it gives.
    QTest::addColumn<QString>("line");
    QTest::addColumn<qint64>("bound");
    QTest::newRow("none") << "" << default_shown_cache_bound;
    QTest::newRow("200 megabytes") << "CacheImages_Mo=200" << (qint64(200) << 20);
    QTest::newRow("no cache") << "CacheImages_Mo=0" << qint64(0);
    QTest::newRow("not a number") << "CacheImages_Mo=beaucoup" << default_shown_cache_bound;
}

// The bound of the cache comes from the settings file when the user put it there, and goes back
// there as it was, at the end of the section; a file without it is written as it was before.
void tst_wall_files::the_cache_s_bound_in_the_settings()
{
    QFETCH(QString, line);
    QFETCH(qint64, bound);
    Sandbox settings;
    const QString path = settings.path(QStringLiteral("videoproj.ini"));
    QByteArray written;
    {
        WallWindow first(path);
        first.window.close();
    }
    written = read_bytes(path);
    QVERIFY(!written.contains("CacheImages"));
    if (!line.isEmpty())
        settings.write(QStringLiteral("videoproj.ini"), written + line.toLatin1() + "\r\n");
    const QByteArray before = read_bytes(path);
    WallWindow wall(path);
    QCOMPARE(shown_cache_bound(), bound);
    const CacheHome home(wall.sandbox.path(QStringLiteral("cache")));
    wall.documented(QStringLiteral("expo/oeuvre.jpg"), 20, 30);
    wall.load(wall.sandbox.write(QStringLiteral("expo/mur.mur"), crlf({"oeuvre.jpg;0;0"})));
    QVERIFY(!wall.picture(0)->is_empty());
    QCOMPARE(QDir(wall.sandbox.path(QStringLiteral("cache/nexpo"))).entryList(QDir::Files).size(),
             bound == 0 ? 0 : 1);
    wall.window.close();
    // The window's placement is written again as it was: the file comes back whole.
    QCOMPARE(read_bytes(path), before);
}

void tst_wall_files::save_commands_data()
{
    // The object name of a button or of a menu action; the row name is the text the user sees.
    QTest::addColumn<QString>("command");
    QTest::newRow("Sauver le mur") << "ProButton13";
    QTest::newRow("Enregistrer le mur") << "Enregistrerlemur1";
    QTest::newRow("Enregistrer un mur") << "Enregistrerunmur1";
}

void tst_wall_files::save_commands()
{
    QFETCH(QString, command);
    WallWindow wall;
    const QString picture = wall.documented(QStringLiteral("a.jpg"), 20, 30);
    wall.add(picture);
    wall.dialogs.answer_file(wall.sandbox.path(QStringLiteral("sans extension")));
    // ProButton13 is found as a button and clicked. The other two are actions, for which this
    // search gives null, and are triggered.
    if (auto *button = wall.window.findChild<QPushButton *>(command))
        QTest::mouseClick(button, Qt::LeftButton);
    else
        wall.window.findChild<QAction *>(command)->trigger();

    // The first request came from adding the picture, the second from the save.
    QCOMPARE(wall.dialogs.file_requests.size(), 2);
    QCOMPARE(wall.dialogs.file_requests.last().filter, QStringLiteral("fichier de mur|*.mur"));
    // No default extension is given, so the chosen name is used as typed: the file is called "sans
    // extension", without .mur.
    QCOMPARE(wall.dialogs.file_requests.last().default_extension, QString());
    QCOMPARE(wall.sandbox.read(QStringLiteral("sans extension")), crlf({picture + ";364;482"}));
}

void tst_wall_files::save_cancelled_or_refused()
{
    WallWindow wall;
    wall.add(wall.documented(QStringLiteral("a.jpg"), 20, 30));
    const QStringList lines = wall.window.mur.liste_mur;
    wall.dialogs.answer_cancel();
    QTest::mouseClick(wall.window.ProButton13, Qt::LeftButton);
    // The search covers the top of the sandbox, where a.jpg is, and finds no wall file after the
    // cancel.
    QCOMPARE(QDir(wall.sandbox.path()).entryList({"*.mur"}), QStringList{});

    // A folder cannot hold a file under a regular file.
    wall.sandbox.write(QStringLiteral("fichier"), "garde");
    const QString refused = wall.sandbox.path(QStringLiteral("fichier/mur.mur"));
    wall.save(refused);
    QCOMPARE(wall.dialogs.messages.size(), 1);
    QCOMPARE(wall.dialogs.messages.first().kind, MessageKind::Error);
    QCOMPARE(
        wall.dialogs.messages.first().text,
        QStringLiteral("Impossible de créer le fichier \"%1\". Le chemin d'accès spécifié est introuvable.")
            .arg(refused));
    // A failed save leaves the wall as it was, so the user can save it again somewhere else.
    QCOMPARE(wall.window.mur.liste_mur, lines);
    QCOMPARE(wall.sandbox.read(QStringLiteral("fichier")), QByteArray("garde"));
}

// Needs the full QApplication, since the tests open the real main window and send it mouse events.
QTEST_MAIN(tst_wall_files)
#include "tst_wall_files.moc"
