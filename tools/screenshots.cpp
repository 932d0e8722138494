// The screenshots of docs/, taken from the program as it is: its windows one after the other, with
// the demo exhibition on the wall, under an X server with a window manager (tools/make_screenshots
// starts both). Each window is taken with its frame, once what it shows has stopped changing.
//
//   nexpo_screenshots DEMO_FOLDER OUTPUT_FOLDER
//
// DEMO_FOLDER is a copy of resources/demo, whose path the file dialogs show; the working folder
// holds splash.jpg and help.rtf, as for `make run`.

#include "app/aide.h"
#include "app/form_storage.h"
#include "app/nexpo_window.h"
#include "app/startup.h"
#include "magnifier/lentille_form.h"
#include "notebook/cahier.h"
#include "toolkit/controls/picture_control.h"
#include "toolkit/controls/picture_item.h"
#include "toolkit/controls/shape.h"
#include "toolkit/dialogs/dialogs.h"
#include "toolkit/dialogs/picture_preview_pane.h"
#include "toolkit/platform/ui_style.h"
#include "wall/perspective_window.h"
#include "wall/wall_scene_view.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QCursor>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

QString demo_folder;
QString output_folder;

[[noreturn]] void give_up(const QString &why)
{
    std::fprintf(stderr, "nexpo_screenshots: %s\n", qPrintable(why));
    std::exit(1);
}

// Runs the event loop for `milliseconds`.
void run_events(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void wait_until(const std::function<bool()> &done, const QString &what)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 60000)
            give_up(what + QStringLiteral(": still not so after a minute"));
        run_events(20);
    }
}

// The window manager has drawn its frame around the window.
bool framed(const QWidget *window)
{
    return window->isVisible() && window->windowHandle() && window->windowHandle()->isExposed() &&
           window->frameGeometry() != window->geometry();
}

QImage grab_framed(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
        .toImage();
}

// The window as the screen shows it, in OUTPUT_FOLDER/`name`, once two grabs a moment apart are
// the same: the window manager has drawn the frame, the pictures are decoded at their size.
void shoot(QWidget *window, const QString &name)
{
    wait_until(
        [window] {
            return framed(window) || (window->isFullScreen() && window->windowHandle()->isExposed());
        },
        name + QStringLiteral(": the window framed"));
    QImage last = grab_framed(window);
    for (int tries = 0;; ++tries) {
        run_events(250);
        const QImage now = grab_framed(window);
        if (now == last)
            break;
        if (tries == 100)
            give_up(name + QStringLiteral(": the window keeps changing"));
        last = now;
    }
    if (!last.save(QDir(output_folder).filePath(name)))
        give_up(QStringLiteral("cannot write ") + name);
    std::printf("%s\n", qPrintable(name));
}

// A window mapped while the window manager starts may stay without a frame: the screenshots begin
// once it frames a window of its own.
void wait_for_the_window_manager()
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        QWidget probe;
        probe.setGeometry(100, 100, 200, 100);
        probe.show();
        QElapsedTimer shown;
        shown.start();
        while (!framed(&probe) && shown.elapsed() < 2000)
            run_events(20);
        if (framed(&probe))
            return;
        if (waited.elapsed() > 30000)
            give_up(QStringLiteral("no window manager frames the windows"));
    }
}

// Once a modal dialog of `kind` shows, `act` is run on it. The dialog runs its own event loop, in
// which a timer looks for it: the command that opens it waits for it to close.
void when_shown(const QMetaObject &kind, const std::function<void(QDialog *)> &act)
{
    auto *looking = new QTimer(qApp);
    auto *waited = new QElapsedTimer;
    waited->start();
    QObject::connect(looking, &QTimer::timeout, [looking, waited, &kind, act] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->inherits(kind.className())) {
            if (waited->elapsed() > 60000)
                give_up(QStringLiteral("no %1 shows").arg(QLatin1String(kind.className())));
            return;
        }
        looking->stop();
        looking->deleteLater();
        delete waited;
        act(dialog);
    });
    looking->start(50);
}

// Shoots the modal dialog of `kind` that `open` runs, made ready by `prepare`, then closes it as
// Échap does.
void shoot_dialog(const QString &name, const QMetaObject &kind, const std::function<void()> &open,
                  const std::function<void(QDialog *)> &prepare = {})
{
    when_shown(kind, [name, prepare](QDialog *dialog) {
        if (prepare)
            prepare(dialog);
        shoot(dialog, name);
        dialog->reject();
    });
    open();
}

void show_tab(Tnexpo &window, QWidget *tab)
{
    window.PageControl1->setCurrentWidget(tab);
    // No focus mark: the pictures show the windows as they are, not where the keyboard is.
    window.setFocus();
}

QString demo(const QString &name)
{
    return QDir(demo_folder).filePath(name);
}

// The wall as a curator composes it: the demo exhibition on a dark wall at 200 pixels a metre,
// "Lavis d'été" selected with its notice shown.
void compose_the_wall(Tnexpo &window)
{
    ScriptedDialogs answers;
    set_outer_geometry(&window, QRect(20, 20, 1400, 860));
    window.JvShape1->set_width(200);
    answers.answer_color(QColor(58, 58, 58));
    window.ProButton4->click();
    answers.answer_file(demo(QStringLiteral("demo.mur")));
    window.Chargerunmur2->trigger();
    wait_until([&window] { return !window.chargement_en_cours() && window.wall_pictures().size() == 5; },
               QStringLiteral("the demo wall loaded"));
    window.select_picture(window.wall_pictures()[2]);
    window.ProButton14->click();
    show_tab(window, window.TabSheet1);
}

// The correction of a projector standing below the wall's middle, turned a little to the left:
// the top corners brought in toward each other, the right ones down.
void shoot_the_perspective_correction(Tnexpo &window)
{
    ScriptedDialogs answers;
    answers.answer_size(QSizeF(150, 100));
    window.Correctiondeperspective1->trigger();
    Tcorrection_perspective *form = window.correction_form;
    const QList<QPoint> moves{QPoint(24, 6), QPoint(-30, 14), QPoint(8, 9), QPoint(-4, 0)};
    for (int i = 0; i < 4; ++i) {
        CoinPerspective *coin = form->coin(i);
        coin->set_place(coin->place() + moves[i]);
        emit coin->put(coin->place() - moves[i]);
    }
    form->coin(1)->setFocus();
    shoot(form, QStringLiteral("perspective.png"));
    form->reject();
}

void shoot_the_main_window(NexpoWindows &windows)
{
    Tnexpo &window = *windows.nexpo;
    shoot(&window, QStringLiteral("affichage.png"));

    show_tab(window, window.TabSheet4);
    wait_until([&window] { return !window.Jvdetails->is_empty(); }, QStringLiteral("the details decoded"));
    shoot(&window, QStringLiteral("details.png"));

    {
        ScriptedDialogs answers;
        answers.answer_file(demo(QStringLiteral("aurore.jpg")));
        show_tab(window, window.TabSheet3);
        window.ProButton2->click();
    }
    show_tab(window, window.TabSheet3);
    shoot(&window, QStringLiteral("parametrer.png"));

    show_tab(window, window.TabSheet2);
    shoot(&window, QStringLiteral("calibrage.png"));

    show_tab(window, window.TabSheet5);
    shoot(&window, QStringLiteral("a-propos.png"));

    show_tab(window, window.TabSheet1);
    {
        ScriptedDialogs answers;
        window.Exporterunmur1->trigger();
        window.Edit1->setText(QStringLiteral("printemps"));
        answers.answer_directory(QFileInfo(demo_folder).absolutePath());
        window.ProButton15->click();
    }
    window.setFocus();
    shoot(&window, QStringLiteral("export.png"));
    window.ProButton17->click();

    window.JvMainMenu1->setActiveAction(window.Projection1->menuAction());
    wait_until([&window] { return window.Projection1->isVisible(); }, QStringLiteral("the menu Projection"));
    shoot(&window, QStringLiteral("projection.png"));
    window.Projection1->hide();
    window.setFocus();

    shoot_the_perspective_correction(window);
}

void shoot_the_other_windows(NexpoWindows &windows)
{
    Tnexpo &window = *windows.nexpo;
    // The magnifier looks at the selected picture.
    const PictureItem *lavis = window.wall_pictures()[2];
    const WallView *wall = window.vue_mur;
    QCursor::setPos(
        wall->viewport()->mapToGlobal(wall->mapFromScene(lavis->bounds().center() + QPoint(10, 20))));
    show_tab(window, window.TabSheet4);
    window.ProButton11->click();
    windows.lentille_form->setFocus();
    shoot(windows.lentille_form.get(), QStringLiteral("loupe.png"));
    windows.lentille_form->close();
    show_tab(window, window.TabSheet1);

    window.ProButton18->click();
    Tcahier &cahier = *windows.cahier;
    cahier.RichEdit1->setPlainText(QStringLiteral("Salle 2 : Lavis d'été à gauche, Composition au centre."));
    cahier.setFocus();
    // The characters of the key E, held down with the right button.
    cahier.StaticText1MouseDown(60, 30);
    shoot(&cahier, QStringLiteral("cahier.png"));
    cahier.ProButton2->click();

    window.Aide1->trigger();
    windows.aide->setFocus();
    shoot(windows.aide.get(), QStringLiteral("aide.png"));
    windows.aide->close();
}

// The file dialog in the folder of `path`, its name typed in the dialog's name field, as a user
// does: the list follows the name. The dialog may open on a file chosen before, which its list,
// filled in the background, may choose again beside the typed one: until the list holds the file
// alone, the choice is cleared and the name typed again.
void choose_in(QFileDialog *dialog, const QString &path)
{
    const QFileInfo file(path);
    dialog->setDirectory(file.absolutePath());
    auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!name)
        give_up(QStringLiteral("the file dialog has no name field"));
    wait_until(
        [dialog, name, &file] {
            if (dialog->selectedFiles() == QStringList{file.absoluteFilePath()})
                return true;
            for (QAbstractItemView *view : dialog->findChildren<QAbstractItemView *>())
                view->clearSelection();
            name->clear();
            name->setText(file.fileName());
            return false;
        },
        QStringLiteral("the file dialog on ") + file.fileName());
}

// The real dialogs, as the commands open them.
void shoot_the_dialogs(NexpoWindows &windows)
{
    Tnexpo &window = *windows.nexpo;
    show_tab(window, window.TabSheet3);
    shoot_dialog(
        QStringLiteral("dialogue-fichier.png"), QFileDialog::staticMetaObject,
        [&window] { window.ProButton2->click(); },
        [](QDialog *dialog) {
            choose_in(static_cast<QFileDialog *>(dialog), demo(QStringLiteral("lavis.jpg")));
            auto *preview = dialog->findChild<PicturePreviewPane *>();
            wait_until([preview] { return preview && !preview->busy() && !preview->picture().isNull(); },
                       QStringLiteral("the preview of lavis.jpg"));
        });

    show_tab(window, window.TabSheet1);
    window.Exporterunmur1->trigger();
    shoot_dialog(QStringLiteral("dialogue-dossier.png"), QFileDialog::staticMetaObject,
                 [&window] { window.ProButton15->click(); });
    window.ProButton17->click();

    show_tab(window, window.TabSheet2);
    shoot_dialog(QStringLiteral("dialogue-couleur.png"), QColorDialog::staticMetaObject,
                 [&window] { window.ProButton4->click(); });

    // "Ajouter " with a picture that has no description beside it: the picture dialog takes it,
    // then the message tells why nothing is placed.
    show_tab(window, window.TabSheet1);
    const QString undocumented = QDir::temp().filePath(QStringLiteral("nexpo-sans-fiche.jpg"));
    QFile::remove(undocumented);
    if (!QFile::copy(demo(QStringLiteral("cercles.jpg")), undocumented))
        give_up(QStringLiteral("cannot copy a picture to ") + undocumented);
    when_shown(QFileDialog::staticMetaObject, [undocumented](QDialog *dialog) {
        choose_in(static_cast<QFileDialog *>(dialog), undocumented);
        shoot_dialog(QStringLiteral("message.png"), QMessageBox::staticMetaObject, [] {});
        dialog->accept();
    });
    window.ProButton1->click();
    QFile::remove(undocumented);
}

} // namespace

int main(int argc, char *argv[])
{
    NexpoApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3)
        give_up(QStringLiteral("usage: nexpo_screenshots DEMO_FOLDER OUTPUT_FOLDER"));
    demo_folder = QDir(arguments[1]).absolutePath();
    output_folder = QDir(arguments[2]).absolutePath();
    // A caret that blinks would make two grabs differ.
    QApplication::setCursorFlashTime(0);
    wait_for_the_window_manager();

    const auto windows = start_nexpo(settings_file_path());
    compose_the_wall(*windows->nexpo);
    shoot_the_main_window(*windows);
    shoot_the_other_windows(*windows);
    shoot_the_dialogs(*windows);
    return 0;
}
