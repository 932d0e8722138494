#include "app/nexpo_window.h"

#include "app/aide.h"
#include "app/form_storage.h"
#include "magnifier/lentille_form.h"
#include "notebook/cahier.h"
#include "toolkit/controls/controls.h"
#include "toolkit/controls/panel.h"
#include "toolkit/controls/shape.h"
#include "toolkit/dialogs/error_handler.h"
#include "toolkit/platform/ui_style.h"
#include "wall/wall_scene.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// The parent owns the action: adding it to a menu or menu bar does not transfer ownership, so one
// left without a parent would outlive the window.
QAction *make_action(QObject *parent, const char *name, const QString &caption)
{
    auto *action = new QAction(caption, parent);
    action->setObjectName(QLatin1String(name));
    return action;
}

QWidget *make_tab(QTabWidget *pages, const char *name, const QString &caption)
{
    auto *tab = new QWidget;
    tab->setObjectName(QLatin1String(name));
    tab->setAccessibleName(caption);
    // The tab is made without a parent; addTab gives it one, and the page control then deletes it.
    pages->addTab(tab, caption);
    return tab;
}

// The tab a key goes to from the current one: Ctrl+Tab and Ctrl+PgDn the next, Ctrl+Shift+Tab and
// Ctrl+PgUp the one before, round from the last to the first; 0 for any other key.
int tab_step(const QKeyEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const int key = event.key();
    if (modifiers == Qt::ControlModifier && (key == Qt::Key_Tab || key == Qt::Key_PageDown))
        return 1;
    if (modifiers == Qt::ControlModifier && key == Qt::Key_PageUp)
        return -1;
    // Shift+Tab comes as Backtab from most keyboards.
    if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) &&
        (key == Qt::Key_Tab || key == Qt::Key_Backtab))
        return -1;
    return 0;
}

// The window's own keys, whichever of its controls has the focus: the keys that change tabs, and
// F10, which opens the menu bar. They are taken before the control sees them, so that none keeps
// them for itself (a text box, the wall's pictures, the controls the program draws).
class WindowKeys : public QObject
{
public:
    explicit WindowKeys(Tnexpo &window) : QObject(&window), m_window(window)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget->window() != &m_window)
            return false;
        const auto &key = *static_cast<QKeyEvent *>(event);
        if (const int step = tab_step(key)) {
            change_tab(step);
            return true;
        }
        if (key.key() == Qt::Key_F10 && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            open_menu_bar();
            return true;
        }
        if (QAction *command = command_of_menu_bar_in_hand())
            return follow_in_menu_bar(command, key);
        return false;
    }

private:
    // A tab that sends back to another ("Détails" with no picture selected returns to the wall)
    // is passed over, as one that is disabled. The page that had the focus hands it to the new
    // one (QStackedWidget); where the new page takes none, the tabs keep it.
    void change_tab(int step)
    {
        QTabWidget *pages = m_window.PageControl1;
        const int count = pages->count();
        int tab = pages->currentIndex();
        for (int tried = 0; tried < count; ++tried) {
            tab = (tab + step + count) % count;
            if (!pages->isTabEnabled(tab) || !pages->isTabVisible(tab))
                continue;
            pages->setCurrentIndex(tab);
            if (pages->currentIndex() == tab)
                break;
        }
        const QWidget *focus = QApplication::focusWidget();
        if (!focus || !focus->isVisible())
            pages->tabBar()->setFocus(Qt::ShortcutFocusReason);
    }

    // A command of the menu bar itself ("Aide"), reached by the arrows from a menu: Qt's menu bar
    // closes the menu and leaves the command lit, while the keys go back to the control that had
    // them. A command lit under the mouse is the mouse's.
    QAction *command_of_menu_bar_in_hand() const
    {
        QAction *item = m_window.JvMainMenu1->activeAction();
        if (!item || item->menu() || QApplication::activePopupWidget() || m_window.JvMainMenu1->underMouse())
            return nullptr;
        return item;
    }

    // The keys of a menu, on that command: Entrée or space gives it, as a click does, the arrows go
    // on to the menus beside it, Échap leaves the menu bar.
    bool follow_in_menu_bar(QAction *command, const QKeyEvent &key)
    {
        QMenuBar *bar = m_window.JvMainMenu1;
        switch (key.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            bar->setActiveAction(nullptr);
            if (command->isEnabled())
                command->trigger();
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
            bar->setActiveAction(beside(command, key.key() == Qt::Key_Right ? 1 : -1));
            return true;
        case Qt::Key_Escape:
            bar->setActiveAction(nullptr);
            return true;
        default:
            return false;
        }
    }

    static bool reachable(const QAction *item)
    {
        return item->isVisible() && item->isEnabled() && !item->isSeparator();
    }

    static QAction *first_reachable(const QList<QAction *> &items)
    {
        const auto found = std::find_if(items.cbegin(), items.cend(), reachable);
        return found == items.cend() ? nullptr : *found;
    }

    // The menu or command of the menu bar `step` places from `item`, past those hidden or off.
    QAction *beside(QAction *item, int step) const
    {
        const QList<QAction *> items = m_window.JvMainMenu1->actions();
        const qsizetype count = items.size();
        qsizetype at = items.indexOf(item);
        for (qsizetype tried = 0; tried < count; ++tried) {
            at = (at + step + count) % count;
            if (reachable(items[at]))
                return items[at];
        }
        return item;
    }

    // The first menu opens on its first command, lit, so that Entrée gives it as on other desktops
    // (Qt's menu bar lights none: Entrée only lit it).
    void open_menu_bar()
    {
        QAction *item = first_reachable(m_window.JvMainMenu1->actions());
        if (!item)
            return;
        m_window.JvMainMenu1->setActiveAction(item);
        if (QMenu *menu = item->menu())
            menu->setActiveAction(first_reachable(menu->actions()));
    }

    Tnexpo &m_window;
};

// Brings a secondary window up, non-modal, in front of the others.
void show_in_front(QWidget *window)
{
    // On a window already open show() changes nothing, so the two calls after it are what bring it
    // forward.
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

Tnexpo::Tnexpo(const QString &settings_path)
{
    setObjectName(QStringLiteral("nexpo"));
    setWindowTitle(QStringLiteral("nexpo"));
    setFont(ui_font());
    QPalette colors = palette();
    colors.setColor(QPalette::Window, Qt::white);
    setPalette(colors);
    set_outer_geometry(this, QRect(535, 176, 960, 764));

    make_menu_bar();
    make_tabs();
    make_popup_menu();
    // Made maximized: the settings file decides the state at the first show.
    FormStorage1 = std::make_unique<FormStorage>(this, settings_path, Qt::WindowMaximized);
    reprend_exportations(settings_path);
    make_projection();
    make_history();
    make_measures();
    garde_la_taille_du_cache();
    new WindowKeys(*this);
    run_guarded(this, [this] { FormCreate(); });
}

// A window destroyed without having been closed still keeps its settings. The wall goes first,
// while the window its pictures tell of is whole.
Tnexpo::~Tnexpo()
{
    FormStorage1->save_at_destruction();
    delete scene_mur;
}

// The pointers are borrowed and null until this call. The click handlers use them without a check,
// so the windows must stay alive as long as a command can reach them.
void Tnexpo::set_secondary_windows(Tlentille_form *lentille_form, Taide *aide, Tcahier *cahier)
{
    m_lentille_form = lentille_form;
    m_aide = aide;
    m_cahier = cahier;
}

void Tnexpo::make_menu_bar()
{
    JvMainMenu1 = menuBar();
    JvMainMenu1->setObjectName(QStringLiteral("JvMainMenu1"));
    JvMainMenu1->setAccessibleName(QStringLiteral("Menu de nexpo"));
    Chargerunmur1 = JvMainMenu1->addMenu(QStringLiteral("Fichiers"));
    Chargerunmur1->setObjectName(QStringLiteral("Chargerunmur1"));
    Chargerunmur1->setAccessibleName(QStringLiteral("Fichiers"));
    Chargerunmur1->setToolTipsVisible(true);

    Chargerunmur2 = make_action(this, "Chargerunmur2", QStringLiteral("Charger un mur"));
    Enregistrerlemur1 = make_action(this, "Enregistrerlemur1", QStringLiteral("Enregistrer le mur"));
    Exporterunmur1 = make_action(this, "Exporterunmur1", QStringLiteral("Exporter le mur"));
    Exporterunmur1->setToolTip(QStringLiteral("Pour rendre le mur transportable"));
    Exporterunmur1->setStatusTip(Exporterunmur1->toolTip());
    // Shown once the wall holds something worth saving.
    Enregistrerlemur1->setVisible(false);
    Exporterunmur1->setVisible(false);
    Plandaccrochage1 = make_action(this, "Plandaccrochage1", QStringLiteral("Plan d'accrochage…"));
    Plandaccrochage1->setToolTip(
        QStringLiteral("Pour imprimer le plan du mur à l'échelle, avec les mesures de chaque œuvre (PDF)"));
    Plandaccrochage1->setStatusTip(Plandaccrochage1->toolTip());
    // Offered with the wall's other file commands, once there is a wall to save.
    Plandaccrochage1->setVisible(false);
    connect(Enregistrerlemur1, &QAction::visibleChanged, Plandaccrochage1,
            [this] { Plandaccrochage1->setVisible(Enregistrerlemur1->isVisible()); });
    Chargerunmur1->addActions({Chargerunmur2, Enregistrerlemur1, Exporterunmur1, Plandaccrochage1});

    connect(Chargerunmur2, &QAction::triggered, this, guarded(this, &Tnexpo::Chargerunmur2Click));
    connect(Enregistrerlemur1, &QAction::triggered, this, guarded(this, &Tnexpo::Enregistrerlemur1Click));
    connect(Exporterunmur1, &QAction::triggered, this, guarded(this, &Tnexpo::Exporterunmur1Click));
    connect(Plandaccrochage1, &QAction::triggered, this, guarded(this, &Tnexpo::Plandaccrochage1Click));

    Aide1 = make_action(this, "Aide1", QStringLiteral("Aide"));
    JvMainMenu1->addAction(Aide1);
    connect(Aide1, &QAction::triggered, this, guarded(this, &Tnexpo::Aide1Click));
}

void Tnexpo::make_tabs()
{
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setAccessibleName(QStringLiteral("Onglets de nexpo"));
    setCentralWidget(PageControl1);
    // The order of these calls fixes the tab indexes, not the digit in the name: TabSheet4 is at
    // index 1 and TabSheet2 at index 3.
    TabSheet1 = make_tab(PageControl1, "TabSheet1", QStringLiteral("Affichage"));
    TabSheet4 = make_tab(PageControl1, "TabSheet4", QStringLiteral("Détails"));
    TabSheet3 = make_tab(PageControl1, "TabSheet3", QStringLiteral("Parametrer des images"));
    TabSheet2 = make_tab(PageControl1, "TabSheet2", QStringLiteral("Calibrage"));
    TabSheet5 = make_tab(PageControl1, "TabSheet5", QStringLiteral("A propos de"));
    make_wall_tab();
    make_details_tab();
    make_calibration_tab();
    make_artwork_tab();
    make_about_tab();
    // Connected once the tabs are filled: adding the first tab already emits currentChanged, and
    // PageControl1Change would then run before the controls exist.
    connect(PageControl1, &QTabWidget::currentChanged, this, guarded(this, &Tnexpo::PageControl1Change));
}

void Tnexpo::make_popup_menu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->setAccessibleName(QStringLiteral("Menu des onglets"));
    Fichiers1 = make_action(this, "Fichiers1", QStringLiteral("Fichiers"));
    Chargerunmur3 = make_action(this, "Chargerunmur3", QStringLiteral("Charger un mur"));
    Enregistrerunmur1 = make_action(this, "Enregistrerunmur1", QStringLiteral("Enregistrer un mur"));
    Exporterunmur2 = make_action(this, "Exporterunmur2", QStringLiteral("Exporter un mur"));
    Plandaccrochage2 = make_action(this, "Plandaccrochage2", QStringLiteral("Plan d'accrochage…"));
    Fermerlapplication1 = make_action(this, "Fermerlapplication1", QStringLiteral("Fermer l'application"));
    PopupMenu1->addActions(
        {Fichiers1, Chargerunmur3, Enregistrerunmur1, Exporterunmur2, Plandaccrochage2, Fermerlapplication1});
    connect(Chargerunmur3, &QAction::triggered, this, guarded(this, &Tnexpo::Chargerunmur2Click));
    connect(Enregistrerunmur1, &QAction::triggered, this, guarded(this, &Tnexpo::Enregistrerlemur1Click));
    connect(Exporterunmur2, &QAction::triggered, this, guarded(this, &Tnexpo::Exporterunmur1Click));
    connect(Plandaccrochage2, &QAction::triggered, this, guarded(this, &Tnexpo::Plandaccrochage1Click));
    connect(Fermerlapplication1, &QAction::triggered, this, guarded(this, &Tnexpo::Fermerlapplication1Click));

    // A right click anywhere inside the tabs reaches the page control, since
    // no control on them has a pop-up menu of its own.
    PageControl1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(PageControl1, &QWidget::customContextMenuRequested, this, &Tnexpo::PageControl1ContextPopup);
}

void Tnexpo::PageControl1ContextPopup(const QPoint &position)
{
    // The signal gives the position in the page control's coordinates, while popup expects screen
    // coordinates. It returns at once, without waiting for a choice.
    PopupMenu1->popup(PageControl1->mapToGlobal(position));
}

void Tnexpo::make_about_tab()
{
    JvRichEdit1 = new QTextEdit(TabSheet5);
    JvRichEdit1->setObjectName(QStringLiteral("JvRichEdit1"));
    JvRichEdit1->setAccessibleName(QStringLiteral("A propos de nexpo"));
    name_scroll_bars(JvRichEdit1);
    JvRichEdit1->setGeometry(104, 104, 689, 265);
    JvRichEdit1->setFont(ui_font(16));
    JvRichEdit1->setReadOnly(true);
    // Each empty string becomes a blank line: the 11 entries are joined by 10 line breaks.
    JvRichEdit1->setPlainText(QStringList{
        QStringLiteral("nexpo"),
        QStringLiteral("nexpo montre des images d'œuvres d'art à leur taille réelle, sur un mur, par un "
                       "vidéoprojecteur :"),
        QStringLiteral("on y compose, présente et transporte des accrochages d'œuvres documentées."),
        QString(),
        QStringLiteral("Programme écrit en C++ avec Qt et libjpeg-turbo."),
        QString(),
        QStringLiteral("Le mode d'emploi complet s'ouvre par le menu « Aide »."),
        QString(),
        QString(),
        QString(),
        QString(),
    }
                                  .join(QLatin1Char('\n')));
}

// Runs inside the constructor, before the settings file is read, so the colour and width taken
// here are those the controls were made with.
void Tnexpo::FormCreate()
{
    mur.compteur_images = 0;
    mur.liste_mur.clear();
    PageControl1->setCurrentWidget(TabSheet1);
    mur.couleur_mur = ProPanel3->color();
    lit_resolution();
    ProPanel4->set_color(mur.couleur_mur);
    // The ruler's width in pixels stands for one metre; the cast keeps 16 bits, so only widths up
    // to 65535 pass unchanged.
    mur.pixels_metre = quint16(JvShape1->width());
}

void Tnexpo::setVisible(bool visible)
{
    // The stored placement and state apply before the window first shows.
    if (visible && !FormStorage1->is_restored())
        run_guarded(this, [this] {
            // The stored values come back first, so that suit_les_ecrans works from them; if
            // restore throws, it is skipped.
            FormStorage1->restore();
            suit_les_ecrans();
        });
    QMainWindow::setVisible(visible);
}

void Tnexpo::closeEvent(QCloseEvent *event)
{
    // The base class handles the event first, so the test below sees its decision and a refused
    // close writes nothing.
    QMainWindow::closeEvent(event);
    if (event->isAccepted())
        FormStorage1->save_at_close();
}

void Tnexpo::Aide1Click()
{
    show_in_front(m_aide);
}

void Tnexpo::ProButton18Click()
{
    show_in_front(m_cahier);
}

void Tnexpo::ProButton11Click()
{
    show_in_front(m_lentille_form);
}

void Tnexpo::ProButton10Click()
{
    // close() goes through closeEvent, so leaving by this button saves the settings as the title
    // bar does.
    close();
}

void Tnexpo::Fermerlapplication1Click()
{
    close();
}
