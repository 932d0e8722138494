// The transportable export on the real main window: the yellow panel, the choice of the folder
// and of its sub-folder, the files written, and the same wall loaded again from elsewhere.

#include "scarce_folders.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/panel.h"
#include "wallfiles/stopped_export.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

namespace {

// The place and size of every picture on the wall, by name.
QMap<QString, QRect> places(const WallWindow &wall)
{
    // The key is the object name, such as "jvimage0", so the map can be compared before and after
    // a load by name. Two pictures with the same name would leave a single entry, the later one.
    QMap<QString, QRect> found;
    for (const PictureItem *picture : wall.window.wall_pictures())
        found.insert(picture->objectName(), picture->bounds());
    return found;
}

// Runs `act` on the modal dialog of type `Dialog` once it shows, from inside its event loop; it
// waits no longer than `owner` lives.
template <typename Dialog> void when_shown(QObject *owner, const std::function<void(Dialog *)> &act)
{
    // As a child of `owner`, the timer is destroyed with it, and the polling ends there even if no
    // such dialog ever shows.
    auto *timer = new QTimer(owner);
    // Polling is needed because the click that opens a modal dialog does not return until the
    // dialog closes: only a timer fired by the dialog's own event loop can reach it.
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // The active modal widget may be of another type, or there may be none yet. The cast then
        // gives null and the timer tries again 20 ms later.
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before `act` runs: the action may click a button that opens another event loop,
        // in which a timer still running would fire and act on the dialog a second time.
        timer->stop();
        // Deleted later and not here, since this code runs inside the timer's own signal. If `act`
        // enters a nested event loop, Qt puts the deletion off until that loop is left.
        timer->deleteLater();
        act(dialog);
    });
    timer->start();
}

} // namespace

// The tests share little: a fresh WallWindow in nearly all of them, with the answers to its
// dialogs queued before the click that opens them, because that click returns only once the
// dialogs are done with. The slots ending in `_data` give the rows, and init() and cleanup() run
// around every row. The tests of stopped exports take their folder from export_folder() and the
// rest take theirs from the window's sandbox, except the large copy, which uses export_folder()
// too.
class tst_transport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void panel();
    void folder_choice_data();
    void folder_choice();
    void folder_typed_in_the_real_chooser();
    void sub_folder_chosen_twice();
    void export_and_load_from_elsewhere();
    void transportable_wall_exported_again_data();
    void transportable_wall_exported_again();
    void second_wall_into_the_same_folder();
    void two_pictures_of_the_same_name();
    void copies_that_fail_are_listed();
    void large_picture_copied_a_chunk_at_a_time();
    void nothing_written_data();
    void nothing_written();
    void export_that_cannot_be_written_data();
    void export_that_cannot_be_written();
    void killed_at_each_step_data() { killed_at_each_step_rows({QStringLiteral("test folder")}); }
    // The leading `::` reaches the free function of the same name. Without it the name would find
    // this member, which takes no argument, and the call would not compile. The same holds for the
    // three pairs below.
    void killed_at_each_step() { ::killed_at_each_step(export_folder()); }
    void failed_at_each_step_data() { failed_at_each_step_rows({QStringLiteral("test folder")}); }
    void failed_at_each_step() { ::failed_at_each_step(export_folder()); }
    void not_put_back_at_once_data() { not_put_back_at_once_rows({QStringLiteral("test folder")}); }
    void not_put_back_at_once() { ::not_put_back_at_once(export_folder()); }
    void killed_while_putting_back_data() { killed_while_putting_back_rows({QStringLiteral("test folder")}); }
    void killed_while_putting_back() { ::killed_while_putting_back(export_folder()); }
    void export_waits_for_the_one_not_put_back();
    void started_while_the_key_is_away_data();
    void started_while_the_key_is_away();

private:
    // A folder of its own for each export stopped, in the test folder's file system.
    QString export_folder() const { return m_exports.filePath(QStringLiteral("cle")); }

    // Choosing the folder makes it the current one: each test starts from the same.
    QString m_current;
    // It lives as long as the test object, so from one row to the next only init() empties the
    // folder used inside it.
    QTemporaryDir m_exports;
};

void tst_transport::init()
{
    // Read before the test body, and used twice: cleanup() goes back to it, and folder_choice()
    // compares with it to show that a refused choice left the current folder alone.
    m_current = QDir::currentPath();
    // What an earlier row left is taken away, folder included: a test that wants it to exist
    // beforehand has to make it. Where there is nothing to remove, this does nothing.
    QDir(export_folder()).removeRecursively();
}

void tst_transport::cleanup()
{
    // QtTest calls this after a failed test too, so a check that returned early does not leave the
    // next test in the wrong folder.
    QDir::setCurrent(m_current);
}

void tst_transport::panel()
{
    WallWindow wall;
    Tnexpo &window = wall.window;
    QVERIFY(!window.ProPanel8->isVisible());
    // A picture this large reaches under the panel, which the intersection check below relies on:
    // without an overlap, the stacking order would make no visible difference.
    wall.add(wall.documented(QStringLiteral("grand.jpg"), 400, 500));
    window.Exporterunmur2->trigger();
    QVERIFY(window.ProPanel8->isVisible());
    QCOMPARE(window.ProPanel8->size(), QSize(569, 201));
    QCOMPARE(window.ProPanel8->color(), ColorValue::fromRgb(255, 255, 0));
    // Qt paints sibling widgets in the order of the parent's child list, the last one on top. A
    // higher index than the wall's view therefore means that the panel covers the wall.
    const QObjectList &stack = window.ProPanel4->children();
    QVERIFY(stack.indexOf(window.vue_mur) < stack.indexOf(window.ProPanel8));
    QVERIFY(wall.picture(0)->bounds().intersects(window.ProPanel8->geometry()));

    QCOMPARE(window.ProLabel7->text(), QStringLiteral("Nom du mur "));
    QCOMPARE(window.Edit1->toolTip(),
             QStringLiteral("Nom du fichier .mur qui sera créé lors de l'exportation\n"
                            "éventuellement du dossier du même nom qui le contiendra au\n"
                            "niveau de l'arborescence défini en dessous"));
    QCOMPARE(window.CheckBox2->text(), QStringLiteral("Créer un dossier (du nom du mur) "));
    QVERIFY(!window.CheckBox2->isChecked());
    QCOMPARE(window.ProButton15->text(), QStringLiteral("Choix du répertoire de "));
    QCOMPARE(window.ProButton15->toolTip(),
             QStringLiteral("Pour choisir l'endroit ou seront exportés les fichiers du mur transportable."));
    QCOMPARE(window.ProLabel8->text(), QString());
    QCOMPARE(window.ProButton16->text(), QStringLiteral("Exporter"));
    QCOMPARE(window.ProButton16->toolTip(), QStringLiteral("Pour lancer l'exportation."));
    QCOMPARE(window.ProButton17->text(), QStringLiteral("Abandonner"));
    QCOMPARE(window.ProButton17->toolTip(), QStringLiteral("Abandon des opérations d'exportation"));

    // Closed and opened again, it keeps what was typed and chosen.
    window.Edit1->setText(QStringLiteral("salon"));
    QTest::mouseClick(window.CheckBox2, Qt::LeftButton);
    // The answer is queued first, as the chooser is asked for during the click on the next line.
    // The box being ticked by then, the label ends in the sub-folder "salon", checked after the
    // panel is opened again.
    wall.dialogs.answer_directory(wall.sandbox.path());
    QTest::mouseClick(window.ProButton15, Qt::LeftButton);
    QTest::mouseClick(window.ProButton17, Qt::LeftButton);
    QVERIFY(!window.ProPanel8->isVisible());
    // The other action opens the same panel: the first opening went through `Exporterunmur2`, this
    // one through `Exporterunmur1`.
    window.Exporterunmur1->trigger();
    QVERIFY(window.ProPanel8->isVisible());
    QCOMPARE(window.Edit1->text(), QStringLiteral("salon"));
    QVERIFY(window.CheckBox2->isChecked());
    QCOMPARE(window.ProLabel8->text(), wall.sandbox.path(QStringLiteral("salon")));
}

void tst_transport::folder_choice_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("sub_folder");
    QTest::addColumn<QString>("chosen");       // relative to the sandbox, "-" for a cancel; "export" exists
    QTest::addColumn<int>("confirm");          // the answer to the question: 1 yes, 0 no, -1 none asked
    QTest::addColumn<QString>("shown");        // relative to the sandbox, "-" for nothing
    QTest::addColumn<QStringList>("messages"); // %1: the sandbox
    // This text is filled in two passes. create.arg("%1", "neuf") replaces both markers at once,
    // putting "%1" back in the first place and "neuf" in the second, so that a marker remains for
    // the sandbox path, known only in the test. Two chained calls would not do: the second would
    // put "neuf" in the "%1" just restored and leave "%2" as it is.
    const QString create =
        QStringLiteral("Le répertoire \"%1/%2\" n'existe pas. Voulez-vous le créer\u00a0?");
    QTest::newRow("the folder chosen") << "salon" << false << "export" << -1 << "export" << QStringList{};
    QTest::newRow("with its sub-folder")
        << "salon" << true << "export" << -1 << "export/salon" << QStringList{};
    QTest::newRow("cancelled") << "salon" << true << "-" << -1 << "-" << QStringList{};
    QTest::newRow("no name") << "" << true << "export" << -1 << "-"
                             << QStringList{"il faut d'abord nommer le mur"};
    const QString separator =
        QStringLiteral("le nom du mur ne peut pas contenir de séparateur de dossier (/ ou \\) : "
                       "il devient le nom d'un fichier du répertoire de l'exportation");
    QTest::newRow("a full path for a name")
        << "/x/y" << true << "export" << -1 << "-" << QStringList{separator};
    // Refused with the sub-folder box unticked as well, since the name also becomes that of the
    // wall file. The backslash counts as a separator even on a system where a file name may hold
    // one.
    QTest::newRow("a Windows folder in the name")
        << "x\\y" << false << "export" << -1 << "-" << QStringList{separator};
    // Two levels are missing here, "neuf" and "dossier" inside it: a single question covers both.
    QTest::newRow("a typed folder, made") << "salon" << false << "neuf/dossier" << 1 << "neuf/dossier"
                                          << QStringList{create.arg("%1", "neuf/dossier")};
    // The question names the folder typed, "neuf", and not "neuf/salon": the sub-folder is made
    // after the yes without a question of its own.
    QTest::newRow("a typed folder, made with its sub-folder")
        << "salon" << true << "neuf" << 1 << "neuf/salon" << QStringList{create.arg("%1", "neuf")};
    QTest::newRow("a typed folder, not made")
        << "salon" << false << "neuf" << 0 << "-" << QStringList{create.arg("%1", "neuf")};
    // "fichier" is an ordinary file, so no folder can be made below it. The question comes first
    // and is answered yes, then the attempt fails: two messages are expected, in that order, and
    // no folder is kept.
    QTest::newRow("a typed folder under a file")
        << "salon" << false << "fichier/neuf" << 1 << "-"
        << QStringList{create.arg("%1", "fichier/neuf"),
                       "Erreur d'entrée/sortie : le dossier \"%1/fichier/neuf\" n'a pas pu être créé. Le "
                       "chemin d'accès "
                       "spécifié est introuvable."};
}

void tst_transport::folder_choice()
{
    QFETCH(QString, name);
    QFETCH(bool, sub_folder);
    QFETCH(QString, chosen);
    QFETCH(int, confirm);
    QFETCH(QString, shown);
    QFETCH(QStringList, messages);
    WallWindow wall;
    Tnexpo &window = wall.window;
    // The two fixtures, the folder "export" and the file "fichier", are also the whole listing
    // expected of the sandbox after a refused choice.
    QDir().mkpath(wall.sandbox.path(QStringLiteral("export")));
    wall.sandbox.write(QStringLiteral("fichier"), "garde");
    window.Exporterunmur1Click();
    window.Edit1->setText(name);
    window.CheckBox2->setChecked(sub_folder);
    if (chosen == QLatin1String("-"))
        wall.dialogs.answer_cancel();
    else
        wall.dialogs.answer_directory(wall.sandbox.path(chosen));
    // With -1 no answer is queued, as the row expects no question to be asked.
    if (confirm >= 0)
        wall.dialogs.answer_question(confirm == 1);
    QTest::mouseClick(window.ProButton15, Qt::LeftButton);

    QStringList expected;
    // Only the texts with a marker go through arg(): on a text without one, Qt would print a
    // warning about a missing argument.
    for (const QString &message : messages)
        expected << (message.contains(QLatin1String("%1")) ? message.arg(wall.sandbox.path()) : message);
    QCOMPARE(wall.dialogs.message_texts(), expected);
    QCOMPARE(wall.dialogs.unanswered, 0);
    // A choice that was cancelled or refused must leave no trace: no folder in the label, the
    // current folder unchanged and nothing made on disk, neither in "export" nor beside it.
    if (shown == QLatin1String("-")) {
        QCOMPARE(window.ProLabel8->text(), QString());
        QCOMPARE(QDir::currentPath(), m_current);
        QCOMPARE(entries_in(wall.sandbox.path(QStringLiteral("export"))), QStringList{});
        QCOMPARE(entries_in(wall.sandbox.path()), QStringList({"export", "fichier"}));
        return;
    }
    QCOMPARE(window.ProLabel8->text(), wall.sandbox.path(shown));
    // The folder, with its sub-folder if any, exists as soon as it is chosen, before any export is
    // started.
    QVERIFY(QFileInfo(wall.sandbox.path(shown)).isDir());
    // The folder chosen, not its sub-folder, is the current one from then on.
    QCOMPARE(QDir::currentPath(), wall.sandbox.path(chosen));
}

// The real chooser, not the tests' seam: a folder name typed in its name field, which does not
// exist, comes back to the program, which asks and makes it.
void tst_transport::folder_typed_in_the_real_chooser()
{
    WallWindow wall;
    Tnexpo &window = wall.window;
    // Without the scripted dialogs, the program shows its real ones, and each of them has to be
    // answered from a timer or the test would wait for ever.
    set_dialogs(nullptr);
    // Declared after `wall`, so it runs before `wall` is destroyed, and it runs as well when a
    // check below returns early.
    const auto scripted_again = qScopeGuard([&] { set_dialogs(&wall.dialogs); });
    // A name typed in the chooser without a path is taken from the folder shown, so "neuf" has to
    // come out as the sandbox's own "neuf".
    QDir::setCurrent(wall.sandbox.path());
    window.Exporterunmur1Click();
    window.Edit1->setText(QStringLiteral("salon"));

    // Noted in the callback and checked after the click: a failed QVERIFY inside the lambda would
    // only leave the lambda, with the chooser still open and the click never returning.
    bool button_enabled = false;
    QStringList boxes; // the texts of the message boxes shown
    // Set before the click on `ProButton15`, which blocks in the chooser's event loop.
    when_shown<QFileDialog>(&window, [&](QFileDialog *chooser) {
        // "fileNameEdit" and "buttonBox" are the object names inside Qt's own file dialog. A
        // native chooser of the desktop would have no such children.
        auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *buttons = chooser->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        QTest::keyClicks(name, QStringLiteral("neuf"));
        // In Qt's dialog the accepting button has the role Open, even when a folder is chosen and
        // its label says otherwise.
        QPushButton *choose = buttons->button(QDialogButtonBox::Open);
        button_enabled = choose->isEnabled();
        // The program's question is answered "Oui"; a box of the chooser's own, which refuses
        // the folder, is closed together with the chooser.
        const QPointer<QFileDialog> open(chooser);
        // Set before the chooser's button is clicked, as a box may show during that click, if the
        // chooser refuses the name, or after it, when the program asks its question.
        when_shown<QMessageBox>(&window, [&boxes, open](QMessageBox *box) {
            boxes << box->text();
            // The Yes button tells the two boxes apart: button() gives null for a box without one,
            // which is then taken for the chooser's refusal.
            if (QAbstractButton *yes = box->button(QMessageBox::Yes)) {
                yes->click();
                return;
            }
            box->reject();
            // The chooser is rejected from a later turn of the event loop, once the box has been
            // told to close. The pointer is guarded, and as the timer's context it also cancels
            // the call if the chooser is gone by then.
            QTimer::singleShot(0, open, [open] { open->reject(); });
        });
        // A click on a disabled button does nothing and would leave the chooser open for good;
        // rejecting it lets the test go on to report the failure.
        if (button_enabled)
            choose->click();
        else
            chooser->reject();
    });
    QTest::mouseClick(window.ProButton15, Qt::LeftButton);

    QVERIFY(button_enabled);
    // Exactly one box is expected: a refusal by the chooser itself would add its own text to the
    // list.
    QCOMPARE(boxes,
             QStringList{QStringLiteral("Le répertoire \"%1\" n'existe pas. Voulez-vous le créer\u00a0?")
                             .arg(wall.sandbox.path(QStringLiteral("neuf")))});
    QCOMPARE(window.ProLabel8->text(), wall.sandbox.path(QStringLiteral("neuf")));
    QVERIFY(QFileInfo(wall.sandbox.path(QStringLiteral("neuf"))).isDir());
}

void tst_transport::sub_folder_chosen_twice()
{
    WallWindow wall;
    Tnexpo &window = wall.window;
    window.Edit1->setText(QStringLiteral("salon"));
    window.CheckBox2->setChecked(true);
    wall.dialogs.answer_directory(wall.sandbox.path());
    QTest::mouseClick(window.ProButton15, Qt::LeftButton);
    QCOMPARE(window.ProLabel8->text(), wall.sandbox.path(QStringLiteral("salon")));
    QVERIFY(wall.dialogs.messages.isEmpty());

    // The same parent folder is chosen again while "salon" already exists in it from the first
    // choice.
    wall.dialogs.answer_directory(wall.sandbox.path());
    QTest::mouseClick(window.ProButton15, Qt::LeftButton);
    QCOMPARE(wall.dialogs.messages.size(), 1);
    QCOMPARE(wall.dialogs.messages.first().kind, MessageKind::Error);
    QCOMPARE(
        wall.dialogs.messages.first().text,
        QStringLiteral("Erreur d'entrée/sortie : le dossier \"%1\" n'a pas pu être créé. Impossible de créer "
                       "un fichier déjà existant.")
            .arg(wall.sandbox.path(QStringLiteral("salon"))));
    // After the error the folder chosen stays, but without its sub-folder: the label goes from
    // "…/salon" back to the sandbox itself.
    QCOMPARE(window.ProLabel8->text(), wall.sandbox.path());
}

void tst_transport::export_and_load_from_elsewhere()
{
    WallWindow wall;
    Tnexpo &window = wall.window;
    // Pictures from two folders, so that the export has to gather them, with the one in the middle
    // removed from the wall before exporting.
    const QString vase = wall.documented(QStringLiteral("photos/vase.jpg"), 50, 70);
    const QString removed = wall.documented(QStringLiteral("photos/bol.jpg"), 20, 20);
    const QString fresque = wall.documented(QStringLiteral("ailleurs/fresque.jpeg"), 100, 150);
    for (const QString &picture : {vase, removed, fresque})
        wall.add(picture);
    // Index 1 is "bol.jpg", the second picture added; the button then removes the selected
    // picture. The places are noted after that, so they describe the wall as it is exported.
    wall.select(1);
    QTest::mouseClick(window.ProButton5, Qt::LeftButton);
    const QMap<QString, QRect> before = places(wall);

    const QString folder = wall.sandbox.path(QStringLiteral("cle"));
    // The folder exists before it is chosen, so no question about making it comes up and the list
    // of messages can be expected empty.
    QDir().mkpath(folder);
    window.Exporterunmur1->trigger();
    window.Edit1->setText(QStringLiteral("salon"));
    wall.dialogs.answer_directory(folder);
    QTest::mouseClick(window.ProButton15, Qt::LeftButton);
    QTest::mouseClick(window.ProButton16, Qt::LeftButton);

    QVERIFY2(wall.dialogs.messages.isEmpty(), qPrintable(wall.dialogs.message_texts().join('\n')));
    QVERIFY(!window.ProPanel8->isVisible());
    // Each of the two pictures left brings its description with it, and the wall file makes five.
    // Nothing of "bol.jpg" is there, neither picture nor text.
    QCOMPARE(entries_in(folder),
             QStringList({"fresque.jpeg", "fresque.txt", "salon.mur", "vase.jpg", "vase.txt"}));
    QCOMPARE(wall.sandbox.read(QStringLiteral("cle/vase.jpg")), read_bytes(vase));
    QCOMPARE(wall.sandbox.read(QStringLiteral("cle/fresque.txt")),
             read_bytes(wall.sandbox.path(QStringLiteral("ailleurs/fresque.txt"))));
    // The full paths have become bare names, and the positions are kept. They follow from the two
    // sizes given to documented(): 334 + 50 and 284 + 100 both make 384, 442 + 70 and 362 + 150
    // both make 512.
    QCOMPARE(wall.sandbox.read(QStringLiteral("cle/salon.mur")),
             crlf({"vase.jpg;334;442", "fresque.jpeg;284;362"}));
    // The wall itself is as it was.
    QCOMPARE(window.mur.liste_mur[0], vase + QStringLiteral(";334;442"));

    // The folder carried to another machine: the wall finds its pictures beside its file.
    const QString carried = wall.sandbox.path(QStringLiteral("autre machine/expo"));
    QDir().mkpath(carried);
    for (const QString &file : entries_in(folder))
        QVERIFY(QFile::copy(QDir(folder).filePath(file), QDir(carried).filePath(file)));
    // With the originals deleted, a load that went back to the old paths would not find its
    // pictures.
    QVERIFY(QDir(wall.sandbox.path(QStringLiteral("photos"))).removeRecursively());
    QVERIFY(QDir(wall.sandbox.path(QStringLiteral("ailleurs"))).removeRecursively());
    wall.load(QDir(carried).filePath(QStringLiteral("salon.mur")));
    QVERIFY2(wall.dialogs.messages.isEmpty(), qPrintable(wall.dialogs.message_texts().join('\n')));
    // take() removes what it returns, so the final isEmpty() shows that these two were the only
    // pictures. What was "jvimage2" before is compared with "jvimage1" now.
    QMap<QString, QRect> after = places(wall);
    // The removed picture left no line: the pictures after it come one number earlier.
    QCOMPARE(after.take(QStringLiteral("jvimage0")), before.value(QStringLiteral("jvimage0")));
    QCOMPARE(after.take(QStringLiteral("jvimage1")), before.value(QStringLiteral("jvimage2")));
    QVERIFY(after.isEmpty());
    QVERIFY(!wall.picture(1)->is_empty());
}

void tst_transport::transportable_wall_exported_again_data()
{
    QTest::addColumn<QString>("into"); // relative to the sandbox
    QTest::newRow("another folder") << "cle";
    // Each picture is then copied onto itself.
    QTest::newRow("its own folder") << "expo";
}

void tst_transport::transportable_wall_exported_again()
{
    QFETCH(QString, into);
    WallWindow wall;
    Tnexpo &window = wall.window;
    const QString vase = wall.documented(QStringLiteral("expo/vase.jpg"), 50, 70);
    const QString bol = wall.documented(QStringLiteral("expo/bol.jpg"), 20, 20, QSize(30, 30), Qt::darkBlue);
    // Read before the export: in the row where the wall goes into its own folder, source and copy
    // are one file, and comparing them afterwards would prove nothing about its bytes.
    const QByteArray vase_bytes = read_bytes(vase), bol_bytes = read_bytes(bol);
    // The empty first line stands for a removed picture. It is skipped on export, so the file
    // expected at the end starts with "vase.jpg".
    wall.load(wall.sandbox.write(QStringLiteral("expo/mur.mur"), crlf({"", "vase.jpg;1;2", "bol.jpg;3;4"})));
    // Added after the load: a full path among the bare names.
    const QString added = wall.documented(QStringLiteral("photos/plat.jpg"), 10, 10);
    wall.add(added);
    QDir().mkpath(wall.sandbox.path(into));

    window.Exporterunmur1->trigger();
    window.Edit1->setText(QStringLiteral("copie"));
    wall.dialogs.answer_directory(wall.sandbox.path(into));
    QTest::mouseClick(window.ProButton15, Qt::LeftButton);
    QTest::mouseClick(window.ProButton16, Qt::LeftButton);

    QVERIFY2(wall.dialogs.messages.isEmpty(), qPrintable(wall.dialogs.message_texts().join('\n')));
    const QDir folder(wall.sandbox.path(into));
    QCOMPARE(read_bytes(folder.filePath(QStringLiteral("vase.jpg"))), vase_bytes);
    QCOMPARE(read_bytes(folder.filePath(QStringLiteral("bol.jpg"))), bol_bytes);
    QCOMPARE(read_bytes(folder.filePath(QStringLiteral("plat.jpg"))), read_bytes(added));
    QCOMPARE(read_bytes(folder.filePath(QStringLiteral("vase.txt"))),
             read_bytes(wall.sandbox.path(QStringLiteral("expo/vase.txt"))));
    // The two loaded pictures keep the positions of their lines. The added one has 374 and 502,
    // that is 384 - 10 and 512 - 10 for its size of 10 by 10.
    QCOMPARE(read_bytes(folder.filePath(QStringLiteral("copie.mur"))),
             crlf({"vase.jpg;1;2", "bol.jpg;3;4", "plat.jpg;374;502"}));
}

void tst_transport::second_wall_into_the_same_folder()
{
    WallWindow wall;
    Tnexpo &window = wall.window;
    // The two "vase.jpg" differ in size and colour, and their descriptions in the measurements
    // given, so comparing bytes tells which wall a copy came from.
    wall.documented(QStringLiteral("premier/vase.jpg"), 50, 70, QSize(60, 40), Qt::red);
    const QString second =
        wall.documented(QStringLiteral("second/vase.jpg"), 20, 30, QSize(20, 30), Qt::blue);
    const QString folder = wall.sandbox.path(QStringLiteral("cle"));
    QDir().mkpath(folder);
    wall.load(wall.sandbox.write(QStringLiteral("premier/mur.mur"), crlf({"vase.jpg;1;2"})));
    window.Edit1->setText(QStringLiteral("mur"));
    wall.dialogs.answer_directory(folder);
    QTest::mouseClick(window.ProButton15, Qt::LeftButton);
    QTest::mouseClick(window.ProButton16, Qt::LeftButton);

    // The folder chosen is the current one now, and holds a "vase.jpg" of the first wall: the
    // second wall's bare name is still its own picture.
    wall.load(wall.sandbox.write(QStringLiteral("second/mur.mur"), crlf({"vase.jpg;3;4"})));
    window.Exporterunmur1->trigger();
    // No folder is chosen this time: the one of the first export is still in force, and so is the
    // name "mur". The second export thus replaces "mur.mur", "vase.jpg" and "vase.txt" of the
    // first.
    QTest::mouseClick(window.ProButton16, Qt::LeftButton);
    QVERIFY2(wall.dialogs.messages.isEmpty(), qPrintable(wall.dialogs.message_texts().join('\n')));
    QCOMPARE(wall.sandbox.read(QStringLiteral("cle/vase.jpg")), read_bytes(second));
    QCOMPARE(wall.sandbox.read(QStringLiteral("cle/vase.txt")), read_bytes(chemin_description(second)));
    QCOMPARE(wall.sandbox.read(QStringLiteral("cle/mur.mur")), crlf({"vase.jpg;3;4"}));
}

void tst_transport::two_pictures_of_the_same_name()
{
    WallWindow wall;
    Tnexpo &window = wall.window;
    const QString first = wall.documented(QStringLiteral("a/vase.jpg"), 50, 70, QSize(60, 40), Qt::red);
    const QString second = wall.documented(QStringLiteral("b/vase.jpg"), 20, 30, QSize(20, 30), Qt::blue);
    wall.add(first);
    wall.add(second);
    const QString folder = wall.sandbox.path(QStringLiteral("cle"));
    QDir().mkpath(folder);
    window.Edit1->setText(QStringLiteral("mur"));
    wall.dialogs.answer_directory(folder);
    QTest::mouseClick(window.ProButton15, Qt::LeftButton);
    QTest::mouseClick(window.ProButton16, Qt::LeftButton);

    // Both pictures go to the same name in the folder, so one file and one description remain,
    // those of the picture added last.
    QCOMPARE(entries_in(folder), QStringList({"mur.mur", "vase.jpg", "vase.txt"}));
    QCOMPARE(wall.sandbox.read(QStringLiteral("cle/vase.jpg")), read_bytes(second));
    QCOMPARE(wall.sandbox.read(QStringLiteral("cle/vase.txt")),
             wall.sandbox.read(QStringLiteral("b/vase.txt")));
    // Both lines are written even so, each with its own position: 334 and 442 for the 50 by 70
    // picture, 364 and 482 for the 20 by 30 one.
    QCOMPARE(wall.sandbox.read(QStringLiteral("cle/mur.mur")),
             crlf({"vase.jpg;334;442", "vase.jpg;364;482"}));
}

void tst_transport::copies_that_fail_are_listed()
{
    WallWindow wall;
    Tnexpo &window = wall.window;
    const QString lost = wall.documented(QStringLiteral("photos/perdu.jpg"), 50, 70);
    const QString kept = wall.documented(QStringLiteral("photos/vase.jpg"), 20, 30);
    wall.add(lost);
    wall.add(kept);
    // Deleted only once they are on the wall: the wall still holds the picture while its files can
    // no longer be read.
    QVERIFY(QFile::remove(lost));
    QVERIFY(QFile::remove(chemin_description(lost)));
    const QString folder = wall.sandbox.path(QStringLiteral("cle"));
    QDir().mkpath(folder);
    window.Edit1->setText(QStringLiteral("mur"));
    wall.dialogs.answer_directory(folder);
    QTest::mouseClick(window.ProButton15, Qt::LeftButton);
    QTest::mouseClick(window.ProButton16, Qt::LeftButton);

    const QString missing =
        QStringLiteral("Impossible d'ouvrir le fichier \"%1\". Le fichier spécifié est introuvable.");
    // One message gathers all the failures, one line for each file: the lost picture counts twice,
    // for itself and for its description.
    const QString listed = QStringList({"Ces fichiers n'ont pas pu être copiés dans le répertoire de "
                                        "l'exportation ; le fichier du mur nomme quand même leurs images :",
                                        missing.arg(lost), missing.arg(chemin_description(lost))})
                               .join('\n');
    QCOMPARE(wall.dialogs.message_texts(), QStringList{listed});
    QCOMPARE(entries_in(folder), QStringList({"mur.mur", "vase.jpg", "vase.txt"}));
    // A copy that fails does not stop the export: the other picture is there, the wall file names
    // both, and the panel closes as after a full success.
    QCOMPARE(wall.sandbox.read(QStringLiteral("cle/mur.mur")),
             crlf({"perdu.jpg;334;442", "vase.jpg;364;482"}));
    QVERIFY(!window.ProPanel8->isVisible());
}

// A picture is copied into the export a chunk at a time: one of 64 MB takes little more memory.
void tst_transport::large_picture_copied_a_chunk_at_a_time()
{
    WallWindow wall;
    const QString picture = wall.documented(QStringLiteral("grand.jpg"), 40, 60);
    const QByteArray coded = read_bytes(picture);
    // What follows the end of the picture is of no matter to its decoding.
    const qint64 size = qint64(64) << 20;
    // The small JPEG is lengthened to 67,108,864 bytes; its first bytes stay those kept in
    // `coded`.
    QVERIFY(QFile::resize(picture, size));
    wall.add(picture);
    // Makes sure that the lengthened file was accepted on the wall, otherwise there would be
    // nothing large to copy.
    QCOMPARE(wall.picture_names().size(), 1);
    const QString folder = export_folder();
    QVERIFY(QDir().mkpath(folder));
    QFile clear_refs(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 starts the peak of resident memory again from what is in use now.
    if (!clear_refs.open(QIODevice::WriteOnly) || clear_refs.write("5") != 1)
        QSKIP("the kernel does not let the memory peak start again");
    // QFile holds the "5" in its buffer until it is flushed, so the kernel gets it at this close,
    // which therefore has to come before the measure below.
    clear_refs.close();
    const qint64 before = status_kilobytes("VmRSS");

    export_into(wall, folder, QStringLiteral("mur"));

    // Taken before the copy is checked: read_bytes() below loads all 64 MB and would raise the
    // peak itself.
    const qint64 grown = status_kilobytes("VmHWM") - before;
    QVERIFY2(wall.dialogs.messages.isEmpty(), qPrintable(wall.dialogs.message_texts().join('\n')));
    const QString copy = QDir(folder).filePath(QStringLiteral("grand.jpg"));
    QCOMPARE(QFileInfo(copy).size(), size);
    QVERIFY(read_bytes(copy).startsWith(coded));
    // The limit is 16,384 kB, a quarter of the picture. Holding the whole file in memory at once
    // would add some 65,536 kB and go well past it.
    QVERIFY2(grown < 16 * 1024, qPrintable(QStringLiteral("%1 kB more at the peak").arg(grown)));
}

void tst_transport::nothing_written_data()
{
    QTest::addColumn<QStringList>("wall_lines");
    QTest::addColumn<bool>("folder_chosen");
    QTest::addColumn<QString>("name");
    QTest::addColumn<MessageKind>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("no folder chosen")
        << QStringList{"vase.jpg;1;2"} << false << "mur" << MessageKind::Information
        << "il faut d'abord choisir le répertoire de l'exportation (bouton « Choix du "
           "répertoire de »)";
    QTest::newRow("name emptied since") << QStringList{"vase.jpg;1;2"} << true << ""
                                        << MessageKind::Information << "il faut d'abord nommer le mur";
    // It would write "dehors/mur.mur" of the sandbox, outside the folder chosen.
    QTest::newRow("a full path typed since")
        << QStringList{"vase.jpg;1;2"} << true << "%1/dehors/mur" << MessageKind::Information
        << "le nom du mur ne peut pas contenir de séparateur de dossier (/ ou \\) : il devient le nom d'un "
           "fichier "
           "du répertoire de l'exportation";
    // An error report, as the general error handler gives it.
    QTest::newRow("empty wall") << QStringList{} << true << "mur" << MessageKind::Error
                                << "le mur ne contient aucune image : il n'y a rien à exporter.";
    // Two empty lines are two removed pictures: the wall has lines but no image, and gives the
    // same error as a wall without lines.
    QTest::newRow("every picture removed") << QStringList{"", ""} << true << "mur" << MessageKind::Error
                                           << "le mur ne contient aucune image : il n'y a rien à exporter.";
}

void tst_transport::nothing_written()
{
    QFETCH(QStringList, wall_lines);
    QFETCH(bool, folder_chosen);
    QFETCH(QString, name);
    QFETCH(MessageKind, kind);
    QFETCH(QString, message);
    WallWindow wall;
    Tnexpo &window = wall.window;
    wall.documented(QStringLiteral("expo/vase.jpg"), 50, 70);
    wall.load(wall.sandbox.write(QStringLiteral("expo/mur.mur"), crlf(wall_lines)));
    const QString folder = wall.sandbox.path(QStringLiteral("cle"));
    const QString outside = wall.sandbox.path(QStringLiteral("dehors"));
    QDir().mkpath(folder);
    QDir().mkpath(outside);
    window.Exporterunmur1->trigger();
    // A valid name is needed while the folder is chosen, since the choice is refused without one.
    // The row's own name replaces it afterwards, just before the export.
    window.Edit1->setText(QStringLiteral("mur"));
    if (folder_chosen) {
        wall.dialogs.answer_directory(folder);
        QTest::mouseClick(window.ProButton15, Qt::LeftButton);
    }
    window.Edit1->setText(name.contains(QLatin1String("%1")) ? name.arg(wall.sandbox.path()) : name);
    QTest::mouseClick(window.ProButton16, Qt::LeftButton);

    QCOMPARE(wall.dialogs.message_texts(), QStringList{message});
    QCOMPARE(wall.dialogs.messages.first().kind, kind);
    QCOMPARE(entries_in(folder), QStringList{});
    QCOMPARE(entries_in(outside), QStringList{});
    // With no folder chosen, a file written under its bare name would land in the current folder,
    // so that one is looked at too.
    QCOMPARE(entries_in(QDir::currentPath()).filter(QStringLiteral("vase")), QStringList{});
    // The panel stays open after a refusal, with what was typed, so that the user can correct it
    // and start again.
    QVERIFY(window.ProPanel8->isVisible());
}

void tst_transport::export_that_cannot_be_written_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::newRow("room for the small files only") << "full";
    QTest::newRow("read-only folder") << "read-only";
    // The folder chosen was taken away, and a file took its name.
    QTest::newRow("the folder became a file") << "parent is a file";
    QTest::newRow("a folder in the way of a picture") << "folder:vase.jpg";
    QTest::newRow("a folder in the way of the wall file") << "folder:salon.mur";
    // A file the system holds (a mount point) cannot be replaced: the pictures before it were
    // moved already, and are put back.
    QTest::newRow("a file held, after two that were moved") << "held:vase.jpg";
}

void tst_transport::export_that_cannot_be_written()
{
    QFETCH(QString, fixture);
    WallWindow wall;
    Tnexpo &window = wall.window;
    const TwoPictures pictures(wall);
    wall.load(pictures.wall_file);
    const QString folder = wall.sandbox.path(QStringLiteral("cle"));
    const FaultyFolder faulty(fixture, folder);
    if (!faulty.usable())
        QSKIP("root without the right to mount: no folder is read-only for it");
    // The program's own files there are told by the wall file, the one the user named.
    QString failed = QDir(folder).filePath(QStringLiteral("salon.mur")), reason = faulty.reason;
    // An earlier export fills the folder, so that the test can see whether a failed one leaves it
    // whole. It is written before the folder is protected, while writing there is still possible.
    TwoPictures::earlier_export(folder);
    bool held = false;
    // Releases the mount however the test ends, so that the folder can be removed. `failed` is
    // captured by reference and must still name the mount point then; the later assignment to it
    // is for "full", where nothing is mounted.
    const auto release = qScopeGuard([&] {
        if (held)
            ::umount2(QFile::encodeName(failed).constData(), MNT_DETACH);
    });
    if (fixture.startsWith(QLatin1String("folder:"))) {
        // The part after the colon names the file concerned: "folder:vase.jpg" gives "vase.jpg" in
        // the export folder.
        failed = QDir(folder).filePath(fixture.section(u':', 1));
        reason = QStringLiteral("Accès refusé.");
        // The earlier export's file makes way for a folder of the same name, which a file cannot
        // replace.
        QVERIFY(QFile::remove(failed));
        QVERIFY(QDir().mkdir(failed));
    } else if (fixture.startsWith(QLatin1String("held:"))) {
        // Mounted on itself, it keeps its bytes.
        failed = QDir(folder).filePath(fixture.section(u':', 1));
        reason = QStringLiteral("Le processus ne peut pas accéder au fichier car ce fichier est utilisé par "
                                "un autre processus.");
        const QByteArray native = QFile::encodeName(failed);
        // The bind mount leaves the content readable as before, but the system refuses to rename
        // or remove a file that is a mount point. It needs rights that an ordinary user lacks,
        // hence the skip.
        held = ::mount(native.constData(), native.constData(), nullptr, MS_BIND, nullptr) == 0;
        if (!held)
            QSKIP("no right to mount: the system holds no file for the test");
    } else if (fixture == QLatin1String("parent is a file")) {
        reason = QStringLiteral("Le chemin d'accès spécifié est introuvable.");
    }
    // Protection comes last in the preparation: the steps above still change the folder.
    faulty.protect();
    window.Exporterunmur1->trigger();
    window.Edit1->setText(QStringLiteral("salon"));
    wall.dialogs.answer_directory(folder);
    QTest::mouseClick(window.ProButton15, Qt::LeftButton);
    if (fixture == QLatin1String("parent is a file")) {
        // Done after the choice, which needs a real folder: the path in the label is right when
        // chosen and wrong by the time of the export.
        QVERIFY(QDir(folder).removeRecursively());
        wall.sandbox.write(QStringLiteral("cle"), "garde");
    }
    // Noted after all the preparation and right before the export, so that any difference found
    // later comes from the export alone. When a file has taken the folder's name there is no
    // content to list.
    const QMap<QString, QByteArray> before =
        fixture == QLatin1String("parent is a file") ? QMap<QString, QByteArray>{} : contents(folder);
    {
        // The limit lasts for this block only, that is for the click: the checks after it run
        // without it.
        const std::unique_ptr<FileSizeLimit> limit = faulty.limit();
        QTest::mouseClick(window.ProButton16, Qt::LeftButton);
    }

    QCOMPARE(wall.dialogs.messages.size(), 1);
    QCOMPARE(wall.dialogs.messages.first().kind, MessageKind::Error);
    const QString message = wall.dialogs.messages.first().text;
    // The copy that did not fit is the user's own file, not its copy beside the earlier export.
    if (fixture == QLatin1String("full"))
        failed = QDir(folder).filePath(QStringLiteral("vase.jpg"));
    // The message names three things: the folder of the export, the file that failed and the
    // reason given by the system.
    QCOMPARE(message, not_done.arg(folder, failed, reason));
    // The earlier export is whole, and nothing of this one is left.
    if (fixture == QLatin1String("parent is a file"))
        QCOMPARE(wall.sandbox.read(QStringLiteral("cle")), QByteArray("garde"));
    else
        QCOMPARE(contents(folder), before);
    QVERIFY(window.ProPanel8->isVisible());
}

// A killed export whose files cannot be put back for now: the next export into the folder leaves
// it as it is, rather than replace files that putting them back later would undo.
void tst_transport::export_waits_for_the_one_not_put_back()
{
    const QString folder = export_folder();
    WallWindow wall;
    const StoppedExport exportation(wall, folder);
    QVERIFY(exportation.killed_at(6));
    // The first step of putting it back, the old vase.jpg's, fails; the others are done.
    set_replacement_step_hook([](int step) { return step == 0 ? EIO : 0; });
    // Clears the hook if a check below returns early, otherwise later tests would meet the same
    // failure. The hook is also cleared by hand further down, before the last attempt.
    const auto no_more = qScopeGuard([] { set_replacement_step_hook({}); });
    export_into(wall, folder);
    QMap<QString, QByteArray> after = contents(folder), expected = exportation.before;
    // The old files still waiting are kept in a folder whose name contains ".nexpo-"; exactly one
    // is expected, and its name is quoted in the message.
    const QStringList kept = QStringList(after.keys()).filter(QStringLiteral(".nexpo-"));
    QCOMPARE(kept.size(), 1);
    QCOMPARE(
        wall.dialogs.message_texts(),
        QStringList{not_done.arg(
            folder, QDir(folder).filePath(QStringLiteral("salon.mur")),
            QStringLiteral(
                "Une exportation précédente dans ce répertoire a été interrompue et n'a pas pu être "
                "défaite : ses anciens fichiers sont gardés dans le dossier «\u00a0%1\u00a0». Ils "
                "reprendront "
                "leur place à la prochaine écriture dans ce répertoire ou au prochain démarrage de "
                "nexpo, dès que le répertoire pourra être modifié (vérifiez que la clé USB est bien "
                "branchée et n'est pas protégée en écriture) ; vous pouvez aussi les remettre vous-même "
                "à leur place depuis le sous-dossier «\u00a0anciens\u00a0» de ce dossier, puis supprimer ce "
                "dossier.")
                .arg(kept.first()))});
    QVERIFY(QFileInfo::exists(QDir(folder).filePath(kept.first() + QStringLiteral("/anciens/vase.jpg"))));
    // The two known differences are set aside, the folder of kept files and the missing
    // "vase.jpg". What remains must equal the state before the killed export, so the other files
    // are back and the new export wrote nothing.
    after.remove(kept.first());
    expected.remove(QStringLiteral("vase.jpg"));
    QCOMPARE(after, expected);

    set_replacement_step_hook({});
    // With the hook gone, the next start puts "vase.jpg" back. Equality with the first state also
    // means that the folder of kept files has been removed.
    exportation.start_again();
    QCOMPARE(contents(folder), exportation.before);
}

void tst_transport::started_while_the_key_is_away_data()
{
    QTest::addColumn<bool>("mount_point_left");
    QTest::newRow("its folder gone") << false;
    // The export went to the root of a key mounted on a fixed mount point (fstab, usbmount),
    // which stays, empty, while the key is out.
    QTest::newRow("an empty folder in its place") << true;
}

// The USB key the export was killed on is not there at the next start: the note of the export
// stays until a start finds the key again.
void tst_transport::started_while_the_key_is_away()
{
    QFETCH(bool, mount_point_left);
    const QString folder = export_folder();
    // A name beside the folder, in the same file system, so that renaming is enough to make the
    // key "leave" and "return" with its content untouched.
    const QString away = folder + QStringLiteral(" ailleurs");
    WallWindow wall;
    const StoppedExport exportation(wall, folder);
    QVERIFY(exportation.killed_at(6));
    QVERIFY(QDir().rename(folder, away));
    if (mount_point_left)
        QVERIFY(QDir().mkdir(folder));
    exportation.start_again();
    // The start found no files to put back, and the note must survive it: it is what tells a later
    // start where the export was interrupted.
    QCOMPARE(entries_in(exportation.notes()).size(), 1);

    // rmdir() succeeds only on an empty folder, so this also shows that the start wrote nothing
    // into the bare mount point. It has to go before the rename, which needs the name free.
    if (mount_point_left)
        QVERIFY(QDir().rmdir(folder));
    QVERIFY(QDir().rename(away, folder));
    // The key is back: this start undoes the export, and only then is the note removed.
    exportation.start_again();
    QCOMPARE(contents(folder), exportation.before);
    QCOMPARE(entries_in(exportation.notes()), QStringList{});
}

// A main of its own instead of QtTest's macro, because this same program may be started again as a
// child process. run_as_child() gives a value in that case, which becomes the exit code, and
// nothing in an ordinary run.
int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (const std::optional<int> child = run_as_child())
        return *child;
    // Built after the child's exit, so a child makes no temporary folder of its own, and after the
    // application object, which the windows need.
    tst_transport test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_transport.moc"
