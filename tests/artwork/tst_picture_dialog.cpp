// The picture dialog of "Ouvrir" and "Ajouter ", as the main window asks for it: Qt's own file
// dialog with the preview beside its list, which shows the selected picture's size, title and
// real size, follows the user through the list and is reached by keyboard and screen reader.

#include "app/nexpo_window.h"
#include "testutils.h"
#include "toolkit/dialogs/dialogs.h"
#include "toolkit/dialogs/picture_preview_pane.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>

namespace {

// The main window's picture dialog opened on a sandbox, as "Ouvrir" opens it.
class PictureDialog
{
public:
    // The members are already built when this body runs. It leaves the dialog on screen, listing
    // the sandbox, so a test can write its files and drive the dialog at once.
    PictureDialog() : window(sandbox.path(QStringLiteral("videoproj.ini")))
    {
        // A copy, so the folder set below does not reach the window's own request. All else the
        // window asks for, the preview included, stays as it is.
        FileDialogRequest request = window.OpenPictureDialog1.request;
        request.directory = sandbox.path();
        dialog = make_open_file_dialog(&window, request);
        pane = dialog->findChild<PicturePreviewPane *>();
        // A failed QVERIFY would only return from this constructor and let the test go on with a
        // null pane; qFatal ends the run.
        if (!pane)
            qFatal("the picture dialog has no preview");
        // show() returns at once where exec() would wait for an answer, which leaves the test free
        // to send keys and read the pane.
        dialog->show();
        if (!QTest::qWaitForWindowExposed(dialog.get()))
            qFatal("the picture dialog is not shown");
    }

    QString picture(const QString &name, const QSize &pixels) const
    {
        return solid_jpeg(sandbox.path(name), pixels, Qt::darkRed);
    }

    // The name typed in the dialog's file name field, as the user types it.
    void type(const QString &name) const
    {
        // Qt's own dialog gives its field this object name; a native dialog has no such child.
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // Without this, a second name would be added to the first one typed.
        field->clear();
        QTest::keyClicks(field, name);
    }

    // The dialog's list once it holds `rows` files in name order: the file system model fills
    // and sorts its rows after the dialog shows, in directory order meanwhile.
    QAbstractItemView *list(int rows) const
    {
        // Qt's dialog holds several item views: the side bar, the list and the detailed tree. The
        // names rule out the first, and visibility picks whichever of the other two is in use.
        for (auto *view : dialog->findChildren<QAbstractItemView *>()) {
            if (view->isVisible() && (view->objectName() == "listView" || view->objectName() == "treeView")) {
                const auto sorted = [view, rows] {
                    // Asked again at each try, as the view's root may change while the folder
                    // loads.
                    const QModelIndex root = view->rootIndex();
                    if (view->model()->rowCount(root) != rows)
                        return false;
                    // Each row is compared with the one before: b, a, c fails at row 1, since "b"
                    // > "a", and the wait goes on. With 0 or 1 rows there is nothing to compare
                    // and the count alone decides.
                    for (int row = 1; row < rows; ++row) {
                        if (view->model()->index(row - 1, 0, root).data().toString() >
                            view->model()->index(row, 0, root).data().toString())
                            return false;
                    }
                    return true;
                };
                // qWaitFor runs the event loop between tries, which is what lets the model deliver
                // its rows.
                if (!QTest::qWaitFor(sorted))
                    qFatal("the dialog's list does not fill");
                return view;
            }
        }
        qFatal("the dialog shows no list");
    }

    // The order of these members matters: the window's constructor takes a path from the sandbox,
    // and destruction runs backwards, dialog first, then window, then sandbox. The pane belongs to
    // the dialog and must not be deleted here.
    Sandbox sandbox;
    Tnexpo window;
    std::unique_ptr<QFileDialog> dialog;
    PicturePreviewPane *pane;
};

} // namespace

// Qt Test runs each private slot as a test, except that shows_what_is_known_data() supplies the
// rows for shows_what_is_known(), paired with it by the "_data" suffix.
class tst_picture_dialog : public QObject
{
    Q_OBJECT

private slots:
    void both_commands_ask_for_the_preview();
    void preview_beside_the_list();
    void shows_what_is_known_data();
    void shows_what_is_known();
    void moving_through_the_list_shows_the_last_file();
    void hostile_file_does_not_hold_the_dialog();
    void keyboard_and_screen_reader_reach_it();
};

void tst_picture_dialog::both_commands_ask_for_the_preview()
{
    Sandbox sandbox;
    ScriptedDialogs scripted;
    Tnexpo window(sandbox.path(QStringLiteral("videoproj.ini")));
    // One answer for each command, lined up beforehand because click() returns only after the
    // button's slots have run.
    scripted.answer_cancel();
    scripted.answer_cancel();
    window.ProButton2->click(); // "Ouvrir"
    window.ProButton1->click(); // "Ajouter "
    // Checked before the loop, which would pass without testing anything on an empty list.
    QCOMPARE(scripted.file_requests.size(), 2);
    QCOMPARE(scripted.unanswered, 0);
    for (const FileDialogRequest &request : scripted.file_requests) {
        QVERIFY(request.picture_preview);
        QVERIFY(request.preview_details);
    }
}

void tst_picture_dialog::preview_beside_the_list()
{
    PictureDialog open;
    QVERIFY(open.dialog->testOption(QFileDialog::DontUseNativeDialog));
    auto *grid = qobject_cast<QGridLayout *>(open.dialog->layout());
    QVERIFY(grid);
    // A grid position as a rectangle, with columns as x and rows as y, so that spans can be
    // compared through QRect's edges.
    const auto cell = [grid](QWidget *widget) {
        int row, column, rows, columns;
        grid->getItemPosition(grid->indexOf(widget), &row, &column, &rows, &columns);
        return QRect(column, row, columns, rows);
    };
    const QRect list_cell = cell(open.dialog->findChild<QSplitter *>(QStringLiteral("splitter")));
    const QRect pane_cell = cell(open.pane);
    QCOMPARE(pane_cell.top(), list_cell.top());
    // QRect::right() is the last column covered, not the one after it: a list in column 0 spanning
    // 3 columns has right() 2, and the pane must start in column 3.
    QCOMPARE(pane_cell.left(), list_cell.right() + 1);
    // The list keeps its room beside it.
    QVERIFY2(open.list(0)->width() >= 300, qPrintable(QString::number(open.list(0)->width())));
}

void tst_picture_dialog::shows_what_is_known_data()
{
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QSize>("shown");
    const QByteArray photo = "1600x1200";
    // The description's lines are the file name, height, width and title; those after the title
    // are not shown. The picture is scaled down in proportion: 238 × 1200 / 1600 = 178.5, cut to
    // 178.
    QTest::newRow("documented") << photo
                                << QByteArray("vase.jpg\r\n60\r\n80\r\nAurore\r\nA\r\nB\r\nC\r\nD\r\n")
                                << QStringList{"Image de 1600 × 1200 pixels", "Titre : Aurore",
                                               "Taille réelle : 60 cm de haut, 80 cm de large"}
                                << QSize(238, 178);
    // A point is read as the decimal mark, while a comma ends the number: "12.5" shows as 12,5 but
    // "40,5" as 40. Tags in a title appear as typed.
    QTest::newRow("sizes read as \"Ajouter \" reads them")
        << photo << QByteArray("vase.jpg\r\n12.5\r\n40,5\r\n<b>Vase</b>\r\n")
        << QStringList{"Image de 1600 × 1200 pixels", "Titre : <b>Vase</b>",
                       "Taille réelle : 12,5 cm de haut, 40 cm de large"}
        << QSize(238, 178);
    // A picture smaller than the preview keeps its size and is not enlarged.
    QTest::newRow("three lines: no title")
        << QByteArray("60x40") << QByteArray("vase.jpg\r\n50\r\n70\r\n")
        << QStringList{"Image de 60 × 40 pixels", "Taille réelle : 50 cm de haut, 70 cm de large"}
        << QSize(60, 40);
    QTest::newRow("undocumented") << QByteArray("60x40") << QByteArray()
                                  << QStringList{"Image de 60 × 40 pixels"} << QSize(60, 40);
    // Two lines lack the width. The picture is still shown, and one message replaces both title
    // and size.
    QTest::newRow("description too short")
        << QByteArray("60x40") << QByteArray("vase.jpg\r\n50\r\n")
        << QStringList{"Image de 60 × 40 pixels", "Description illisible"} << QSize(60, 40);
    QTest::newRow("description is a folder")
        << QByteArray("60x40") << QByteArray("folder")
        << QStringList{"Image de 60 × 40 pixels", "Description illisible"} << QSize(60, 40);
    // The description is sound, yet none of it is shown when the picture cannot be read.
    QTest::newRow("not a JPEG") << QByteArray("text") << QByteArray("vase.jpg\r\n60\r\n80\r\nAurore\r\n")
                                << QStringList{"Aperçu impossible",
                                               "Le fichier n'est pas une image JPEG lisible."}
                                << QSize(0, 0);
}

void tst_picture_dialog::shows_what_is_known()
{
    QFETCH(QByteArray, picture);
    QFETCH(QByteArray, description);
    QFETCH(QStringList, lines);
    QFETCH(QSize, shown);
    PictureDialog open;
    if (picture == "text") {
        open.sandbox.write(QStringLiteral("vase.jpg"), "pas une image");
    } else {
        const QList<QByteArray> size = picture.split('x');
        open.picture(QStringLiteral("vase.jpg"), QSize(size[0].toInt(), size[1].toInt()));
    }
    // An empty description writes no file at all, which is the undocumented case; a folder takes
    // the file's name but cannot be read as one.
    if (description == "folder")
        QDir(open.sandbox.path()).mkdir(QStringLiteral("vase.txt"));
    else if (!description.isEmpty())
        open.sandbox.write(QStringLiteral("vase.txt"), description);
    // Set up after the files are written and before the name is typed, so that the signal is
    // caught and the pane finds both files.
    QSignalSpy shown_files(open.pane, &PicturePreviewPane::shown);
    open.type(QStringLiteral("vase.jpg"));

    QVERIFY(shown_files.wait());
    QCOMPARE(shown_files.last().first().toString(), open.sandbox.path(QStringLiteral("vase.jpg")));
    QCOMPARE(open.pane->lines(), lines);
    QCOMPARE(open.pane->picture().size(), shown);
}

void tst_picture_dialog::moving_through_the_list_shows_the_last_file()
{
    PictureDialog open;
    for (const QString name : {"a.jpg", "b.jpg", "c.jpg"})
        open.picture(name, QSize(40, 30));
    // Only c.jpg has a description, so its title in the pane proves which file was shown, the
    // three pictures being alike.
    open.sandbox.write(QStringLiteral("c.txt"), "c.jpg\r\n10\r\n20\r\nLe dernier\r\n");
    // Waiting for the sorted rows makes c.jpg the last one; keys sent sooner could end on another
    // file.
    QAbstractItemView *list = open.list(3);
    list->setFocus();
    QSignalSpy shown_files(open.pane, &PicturePreviewPane::shown);
    // Three steps down before the dialog gets back to its events, as a held arrow key gives them.
    for (int step = 0; step < 3; ++step)
        QTest::keyClick(list, Qt::Key_Down);

    QVERIFY(shown_files.wait());
    // A reading still under way could emit a second signal, so the count below is taken only once
    // the pane is idle.
    QTRY_VERIFY(!open.pane->busy());
    // One signal for three steps: the files passed on the way were never shown.
    QCOMPARE(shown_files.count(), 1);
    QCOMPARE(shown_files.first().first().toString(), open.sandbox.path(QStringLiteral("c.jpg")));
    QCOMPARE(open.pane->lines(), QStringList({"Image de 40 × 30 pixels", "Titre : Le dernier",
                                              "Taille réelle : 10 cm de haut, 20 cm de large"}));
}

void tst_picture_dialog::hostile_file_does_not_hold_the_dialog()
{
    PictureDialog open;
    const QString hostile = open.sandbox.write(QStringLiteral("hostile.jpg"),
                                               read_bytes(fixture("jpeg/progressive_17000x17000_min.jpg")));
    const QString vase = open.picture(QStringLiteral("vase.jpg"), QSize(60, 40));
    QSignalSpy shown_files(open.pane, &PicturePreviewPane::shown);

    open.pane->show_file(hostile);
    // Read away from the dialog, and refused as too large before any of it is decoded.
    QVERIFY(open.pane->busy());
    QVERIFY(shown_files.wait());
    QCOMPARE(shown_files.first().first().toString(), hostile);
    QCOMPARE(
        open.pane->lines(),
        QStringList({"Aperçu impossible",
                     QStringLiteral("L'image est trop grande pour être affichée (17000 × 17000 pixels).")}));
    open.type(QStringLiteral("vase.jpg"));

    // One signal for each file, the refused one included; the pane must also be idle before its
    // lines are read.
    QTRY_VERIFY(shown_files.count() == 2 && !open.pane->busy());
    QCOMPARE(shown_files.last().first().toString(), vase);
    QCOMPARE(open.pane->lines(), QStringList{"Image de 60 × 40 pixels"});
}

void tst_picture_dialog::keyboard_and_screen_reader_reach_it()
{
    PictureDialog open;
    open.picture(QStringLiteral("vase.jpg"), QSize(60, 40));
    open.sandbox.write(QStringLiteral("vase.txt"), "vase.jpg\r\n60\r\n80\r\nAurore\r\n");
    // QApplication::focusWidget() is null while no window of the program is active, and the loop
    // below dereferences it.
    QVERIFY(QTest::qWaitForWindowActive(open.dialog.get()));
    QSignalSpy shown_files(open.pane, &PicturePreviewPane::shown);
    open.type(QStringLiteral("vase.jpg"));
    QVERIFY(shown_files.wait());

    auto *text = open.pane->findChild<QLabel *>(QStringLiteral("picture_preview_text"));
    QStringList reached;
    // The limit of 40 ends the loop if Tab goes round without reaching the text; the names
    // gathered then tell where the focus went.
    for (int step = 0; step < 40 && QApplication::focusWidget() != text; ++step) {
        reached << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QVERIFY2(QApplication::focusWidget() == text, qPrintable(reached.join(", ")));

    const QString said =
        "Image de 60 × 40 pixels\nTitre : Aurore\nTaille réelle : 60 cm de haut, 80 cm de large";
    QCOMPARE(QAccessible::queryAccessibleInterface(text)->text(QAccessible::Name), said);
    QAccessibleInterface *pane = QAccessible::queryAccessibleInterface(open.pane);
    QCOMPARE(pane->text(QAccessible::Name), QStringLiteral("Aperçu de l'image"));
    QAccessibleInterface *image =
        QAccessible::queryAccessibleInterface(open.pane->findChild<QLabel *>("picture_preview_image"));
    QCOMPARE(image->text(QAccessible::Name), QStringLiteral("Image sélectionnée"));
    // The image has no words of its own, so its description repeats the whole text, while its name
    // stays fixed.
    QCOMPARE(image->text(QAccessible::Description), said);
}

QTEST_MAIN(tst_picture_dialog)
#include "tst_picture_dialog.moc"
