// Start-up order, the frame of the main window, the help window and the
// commands that show the secondary windows or end the program.

#include "app/aide.h"
#include "app/nexpo_window.h"
#include "app/splash_screen.h"
#include "app/startup.h"
#include "large_rtf.h"
#include "magnifier/lentille_form.h"
#include "notebook/cahier.h"
#include "testutils.h"
#include "toolkit/controls/panel.h"
#include "toolkit/controls/picture_control.h"
#include "toolkit/dialogs/dialogs.h"
#include "toolkit/platform/ui_style.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

namespace {

// A working folder holding the splash picture and the help file, or neither.
class WorkingFolder
{
public:
    // With files, the folder gets a 700 × 480 splash.jpg, the size the order test reads back, and
    // a help.rtf holding the words the help tests look for. Either way the process then works in
    // that folder until the object is destroyed.
    explicit WorkingFolder(bool with_files)
    {
        if (with_files) {
            QImage splash(700, 480, QImage::Format_RGB32);
            splash.fill(Qt::darkCyan);
            QVERIFY(splash.save(m_sandbox.path(QStringLiteral("splash.jpg")), "JPG"));
            m_sandbox.write(QStringLiteral("help.rtf"),
                            "{\\rtf1\\ansi\\ansicpg1252 {\\b Mode d'emploi}\\par Charger un mur\\par}");
        }
        m_previous = QDir::currentPath();
        QDir::setCurrent(m_sandbox.path());
    }
    // The body runs before the members are destroyed, so the process has left the folder by the
    // time m_sandbox goes.
    ~WorkingFolder() { QDir::setCurrent(m_previous); }

    QString path(const QString &name) const { return m_sandbox.path(name); }
    QString write(const QString &name, const QByteArray &bytes) const { return m_sandbox.write(name, bytes); }

private:
    Sandbox m_sandbox;
    QString m_previous;
};

// Lists texts in the order of the actions and counts hidden ones too: the "Charger un mur" menu
// gives four texts although three of its actions are hidden.
QStringList captions(const QList<QAction *> &actions)
{
    QStringList texts;
    for (const QAction *action : actions)
        texts << action->text();
    return texts;
}

} // namespace

// Qt Test calls each private slot as a test, once per row when a slot of the same name ending in
// _data fills a table. Tests that start the program keep folder, dialogs and windows as locals in
// that order, so the windows go first, while the dialogs and the folder still stand.
class tst_startup : public QObject
{
    Q_OBJECT

private slots:
    void windows_are_made_in_order_behind_the_splash();
    void missing_splash_and_help_give_one_report();
    void menu_bar_and_tabs();
    void popup_menu_opens_on_a_right_click_in_the_tabs();
    void popup_fichiers_does_nothing();
    void help_is_read_once();
    void what_the_help_leaves_out_is_told_when_it_opens();
    void help_window_hides_on_close();
    void secondary_windows_show_the_same_instance_data();
    void secondary_windows_show_the_same_instance();
    void quitting_asks_nothing_data();
    void quitting_asks_nothing();
    void toolkit_texts_are_french();
};

// start_nexpo() hands each window to the callback as it is made; the callback notes its name and
// whether a splash shows at that moment. The checks after it look at the state once start-up is
// over.
void tst_startup::windows_are_made_in_order_behind_the_splash()
{
    WorkingFolder folder(true);
    ScriptedDialogs dialogs;
    QStringList order;
    QList<bool> splash_visible_then;
    QSize splash_picture;
    const auto windows = start_nexpo(folder.path(QStringLiteral("videoproj.ini")), [&](QWidget *window) {
        order << window->objectName();
        // The splash picture's size is taken here because the splash no longer exists when the
        // checks run.
        const auto *splash = qobject_cast<TSplashScreen *>(window);
        if (splash)
            splash_picture = splash->JvImage1->image().size();
        bool visible = false;
        for (QWidget *top : QApplication::topLevelWidgets())
            visible = visible || (qobject_cast<TSplashScreen *>(top) && top->isVisible());
        splash_visible_then << visible;
    });

    QCOMPARE(order, QStringList({"SplashScreen", "nexpo", "lentille_form", "aide", "cahier"}));
    // One entry per window, the splash's own included: it already shows when its own call comes.
    QCOMPARE(splash_visible_then, QList<bool>({true, true, true, true, true}));
    QCOMPARE(splash_picture, QSize(700, 480));
    QVERIFY(dialogs.messages.isEmpty());

    // The splash is gone once the main window shows; the others wait hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // sendPostedEvents() with DeferredDelete carries out pending deleteLater() calls, which would
    // otherwise wait for an event loop this test does not run. Without it a splash released that
    // way would still be listed.
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<TSplashScreen *>(top));
    QVERIFY(windows->nexpo->isVisible());
    QVERIFY(!windows->lentille_form->isVisible());
    QVERIFY(!windows->aide->isVisible());
    QVERIFY(!windows->cahier->isVisible());
    QCOMPARE(windows->nexpo->PageControl1->currentWidget(), windows->nexpo->TabSheet1);
    QCOMPARE(windows->lentille_form->windowTitle(), QStringLiteral("Loupe"));
    QCOMPARE(windows->aide->windowTitle(), QStringLiteral("aide"));
    QCOMPARE(windows->cahier->windowTitle(), QStringLiteral("cahier"));
    QCOMPARE(windows->nexpo->windowTitle(), QStringLiteral("nexpo"));
    // The desktop shows the program's icon at its usual sizes.
    for (const int size : {48, 256})
        QCOMPARE(windows->nexpo->windowIcon().pixmap(size).size(), QSize(size, size));
    // The design placement, 960 × 764 at (535, 176), moved and shrunk onto the offscreen
    // platform's 800 × 800 screen.
    QCOMPARE(windows->nexpo->pos(), QPoint(0, 36));
    // Worked out: 960 is wider than the 800 of the screen, so the width becomes 800 and the left
    // edge 0. The height of 764 fits, but 176 + 764 = 940 passes the bottom by 140, so the top
    // rises to 176 - 140 = 36. size() is the client area without the frame, hence the conversion
    // of the outer size.
    QCOMPARE(windows->nexpo->size(), client_size_for_outer(QSize(800, 764)));
    QVERIFY(windows->aide->JvRichEdit1->toPlainText().contains(QStringLiteral("Charger un mur")));
}

void tst_startup::missing_splash_and_help_give_one_report()
{
    WorkingFolder folder(false);
    ScriptedDialogs dialogs;
    bool splash_empty = false;
    const auto windows = start_nexpo(folder.path(QStringLiteral("videoproj.ini")), [&](QWidget *window) {
        if (const auto *splash = qobject_cast<TSplashScreen *>(window))
            splash_empty = splash->JvImage1->is_empty();
    });

    QVERIFY(splash_empty);
    // One message for two missing files: the missing splash picture passes in silence and the
    // report is about help.rtf.
    QCOMPARE(dialogs.messages.size(), 1);
    const ShownMessage &report = dialogs.messages.first();
    QCOMPARE(report.kind, MessageKind::Error);
    QCOMPARE(report.title, QStringLiteral("nexpo"));
    QCOMPARE(report.text,
             QStringLiteral("Impossible d'ouvrir le fichier \"%1\". Le fichier spécifié est introuvable.")
                 .arg(folder.path(QStringLiteral("help.rtf"))));
    QVERIFY(windows->aide->JvRichEdit1->document()->isEmpty());

    // Everything else works: the help window shows, empty.
    windows->nexpo->Aide1->trigger();
    QVERIFY(windows->aide->isVisible());
    QCOMPARE(dialogs.messages.size(), 1);
}

void tst_startup::menu_bar_and_tabs()
{
    ScriptedDialogs dialogs;
    Sandbox sandbox;
    // The window is made by itself, without start_nexpo(), and is not shown. QAction::isVisible()
    // still answers, as it tells whether the action is set visible, not whether a menu is open.
    Tnexpo nexpo(sandbox.path(QStringLiteral("videoproj.ini")));

    QCOMPARE(captions(nexpo.JvMainMenu1->actions()),
             QStringList({"Fichiers", "Édition", "Projection", "Aide"}));
    QVERIFY(!nexpo.Aide1->menu());
    QCOMPARE(captions(nexpo.Chargerunmur1->actions()),
             QStringList({"Charger un mur", "Enregistrer le mur", "Exporter le mur", "Plan d'accrochage…"}));
    QVERIFY(nexpo.Chargerunmur2->isVisible());
    QVERIFY(!nexpo.Enregistrerlemur1->isVisible());
    QVERIFY(!nexpo.Exporterunmur1->isVisible());
    QVERIFY(!nexpo.Plandaccrochage1->isVisible());
    QCOMPARE(nexpo.Exporterunmur1->toolTip(), QStringLiteral("Pour rendre le mur transportable"));

    QStringList tabs;
    for (int i = 0; i < nexpo.PageControl1->count(); ++i)
        tabs << nexpo.PageControl1->tabText(i);
    QCOMPARE(tabs,
             QStringList({"Affichage", "Détails", "Parametrer des images", "Calibrage", "A propos de"}));
    QCOMPARE(nexpo.PageControl1->currentWidget(), nexpo.TabSheet1);

    QCOMPARE(captions(nexpo.PopupMenu1->actions()),
             QStringList({"Fichiers", "Charger un mur", "Enregistrer un mur", "Exporter un mur",
                          "Plan d'accrochage…", "Mur plein écran", "Rectangle de contrôle",
                          "Fermer l'application"}));
    for (const QAction *item : nexpo.PopupMenu1->actions())
        QVERIFY(item->isVisible());

    // toPlainText() puts a newline between paragraphs and split() keeps empty parts, so the 11
    // counts blank paragraphs as well.
    const QStringList about = nexpo.JvRichEdit1->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(about.size(), 11);
    QCOMPARE(about.first(), QStringLiteral("nexpo"));
    QVERIFY(nexpo.JvRichEdit1->isReadOnly());
    QCOMPARE(nexpo.JvRichEdit1->geometry(), QRect(104, 104, 689, 265));
    QCOMPARE(nexpo.JvRichEdit1->font().pixelSize(), 16);
    QVERIFY(dialogs.messages.isEmpty());
}

void tst_startup::popup_menu_opens_on_a_right_click_in_the_tabs()
{
    ScriptedDialogs dialogs;
    Sandbox sandbox;
    Tnexpo nexpo(sandbox.path(QStringLiteral("videoproj.ini")));
    nexpo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&nexpo));

    // A right click on a control of a tab travels up to the page control.
    QWidget *target = nexpo.ProPanel4;
    const QPoint inside(300, 300);
    // The event carries the point twice, in the panel's coordinates and in the screen's.
    // QApplication offers a context menu event that a widget ignores to its parent, with the
    // position adapted, which is how it gets from the panel to the page control.
    QContextMenuEvent click(QContextMenuEvent::Mouse, inside, target->mapToGlobal(inside));
    QApplication::sendEvent(target, &click);
    QTRY_VERIFY(nexpo.PopupMenu1->isVisible());
    nexpo.PopupMenu1->hide();
}

void tst_startup::popup_fichiers_does_nothing()
{
    ScriptedDialogs dialogs;
    Sandbox sandbox;
    Tnexpo nexpo(sandbox.path(QStringLiteral("videoproj.ini")));
    nexpo.show();
    nexpo.Fichiers1->trigger();
    QVERIFY(nexpo.isVisible());
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(dialogs.file_requests.size(), 0);
    QCOMPARE(dialogs.unanswered, 0);
}

void tst_startup::help_is_read_once()
{
    WorkingFolder folder(true);
    ScriptedDialogs dialogs;
    const auto windows = start_nexpo(folder.path(QStringLiteral("videoproj.ini")));
    const QString text = windows->aide->JvRichEdit1->toPlainText();
    QVERIFY(text.contains(QStringLiteral("Mode d'emploi")));
    QCOMPARE(windows->aide->JvRichEdit1->textCursor().position(), 0);

    // The file is not read again: changing it on disk changes nothing shown.
    QVERIFY(QFile::remove(folder.path(QStringLiteral("help.rtf"))));
    // Triggered twice to cover the command while the window already shows; a second visible Taide
    // would make the count below 2.
    windows->nexpo->Aide1->trigger();
    windows->nexpo->Aide1->trigger();
    int help_windows = 0;
    for (QWidget *top : QApplication::topLevelWidgets())
        help_windows += qobject_cast<Taide *>(top) && top->isVisible();
    QCOMPARE(help_windows, 1);
    QTest::mouseClick(windows->aide->ProButton1, Qt::LeftButton);
    QVERIFY(!windows->aide->isVisible());
    windows->nexpo->Aide1->trigger();
    QVERIFY(windows->aide->isVisible());
    QCOMPARE(windows->aide->JvRichEdit1->toPlainText(), text);
    QVERIFY(dialogs.messages.isEmpty());
}

// Not at start-up, over the splash: when "Aide" first opens the help window.
void tst_startup::what_the_help_leaves_out_is_told_when_it_opens()
{
    WorkingFolder folder(true);
    // Must come before start_nexpo(), which reads the help: the 4500 paragraphs are more than the
    // window shows, so something is left out.
    const QString help = folder.write(QStringLiteral("help.rtf"), spaced_paragraphs_rtf(4500));
    ScriptedDialogs dialogs;
    const auto windows = start_nexpo(folder.path(QStringLiteral("videoproj.ini")));
    // Runs whatever start-up left queued, so a message posted for later would be caught here.
    QCoreApplication::processEvents();
    QVERIFY(dialogs.messages.isEmpty());

    const QString too_long =
        QStringLiteral("Le fichier d'aide \"%1\" est trop long pour être montré en entier : "
                       "l'aide n'en montre que le début.")
            .arg(help);
    windows->nexpo->Aide1->trigger();
    QTRY_COMPARE(dialogs.message_texts(), QStringList{too_long});
    QCOMPARE(dialogs.messages.first().kind, MessageKind::Information);
    QTest::mouseClick(windows->aide->ProButton1, Qt::LeftButton);
    windows->nexpo->Aide1->trigger();
    QVERIFY(windows->aide->isVisible());
    // Gives a repeated message its chance to appear; the list still holds one entry, so the text
    // is told at the first opening only.
    QCoreApplication::processEvents();
    QCOMPARE(dialogs.message_texts(), QStringList{too_long});
}

void tst_startup::help_window_hides_on_close()
{
    WorkingFolder folder(true);
    ScriptedDialogs dialogs;
    const auto windows = start_nexpo(folder.path(QStringLiteral("videoproj.ini")));
    windows->nexpo->Aide1->trigger();
    // close() hides the window without destroying it: the object is read again below.
    QVERIFY(windows->aide->close());
    QVERIFY(!windows->aide->isVisible());
    QVERIFY(windows->nexpo->isVisible());
    QCOMPARE(windows->aide->ProButton1->geometry(), QRect(824, 8, 75, 25));
    QCOMPARE(windows->aide->JvRichEdit1->geometry(), windows->aide->rect());
}

void tst_startup::secondary_windows_show_the_same_instance_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("window");
    QTest::newRow("Notes") << "ProButton18"
                           << "cahier";
    QTest::newRow("Loupe") << "ProButton11"
                           << "lentille_form";
}

void tst_startup::secondary_windows_show_the_same_instance()
{
    QFETCH(QString, command);
    QFETCH(QString, window);
    WorkingFolder folder(true);
    ScriptedDialogs dialogs;
    const auto windows = start_nexpo(folder.path(QStringLiteral("videoproj.ini")));
    auto *button = windows->nexpo->findChild<QPushButton *>(command);
    QVERIFY(button);
    // Three clicks, so a handler that made a new window each time would leave three on screen.
    for (int i = 0; i < 3; ++i)
        button->click();
    QWidgetList shown;
    // Searches by name rather than by pointer, so a second window of the same name would be found
    // too. The pointer comparison then shows that the one found is the instance made at start-up.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->objectName() == window && top->isVisible())
            shown << top;
    QCOMPARE(shown.size(), 1);
    // One branch is cast to QWidget because the conditional operator needs a common type, and
    // neither window class converts to the other.
    QWidget *expected = window == QLatin1String("cahier") ? static_cast<QWidget *>(windows->cahier.get())
                                                          : windows->lentille_form.get();
    QCOMPARE(shown.first(), expected);
    QVERIFY(dialogs.messages.isEmpty());
}

void tst_startup::quitting_asks_nothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Quitter") << "ProButton10";
    QTest::newRow("Fermer l'application") << "Fermerlapplication1";
    QTest::newRow("close box") << "";
}

void tst_startup::quitting_asks_nothing()
{
    QFETCH(QString, command);
    WorkingFolder folder(true);
    ScriptedDialogs dialogs;
    const auto windows = start_nexpo(folder.path(QStringLiteral("videoproj.ini")));
    // While the help window shows, the main window is not the last one open, so Qt would not end
    // the loop just because the main window closes.
    windows->nexpo->Aide1->trigger();
    QVERIFY(windows->aide->isVisible());
    // Queued with a delay of 0, the command runs once exec() has started, so the quit it asks for
    // finds a running loop. The captured locals outlive it, as exec() returns in this same
    // function.
    QTimer::singleShot(0, windows->nexpo.get(), [&] {
        if (command == QLatin1String("ProButton10"))
            QTest::mouseClick(windows->nexpo->ProButton10, Qt::LeftButton);
        else if (command == QLatin1String("Fermerlapplication1"))
            windows->nexpo->Fermerlapplication1->trigger();
        else
            windows->nexpo->close();
    });
    // The event loop ends although the help window still shows.
    QTimer too_late;
    // After 10 seconds the loop is ended with code 1, so a command that fails to quit makes the
    // comparison with 0 fail instead of blocking the run.
    too_late.setSingleShot(true);
    connect(&too_late, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    too_late.start(10000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!windows->nexpo->isVisible());
    QVERIFY(dialogs.messages.isEmpty());
    QCOMPARE(dialogs.unanswered, 0);
}

void tst_startup::toolkit_texts_are_french()
{
    install_french_translations(*qApp);
    QLineEdit field;
    // createStandardContextMenu() leaves the menu to its caller, so unique_ptr deletes it, and
    // before the field, as it is declared after it.
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QVERIFY(menu->actions().first()->text().startsWith(QStringLiteral("&Annuler")));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
    // Missing from Qt's catalogue, given by the program's.
    QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
             QStringLiteral("Dossier"));
}

QTEST_MAIN(tst_startup)
#include "tst_startup.moc"
