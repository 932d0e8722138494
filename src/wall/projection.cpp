// The projector as a screen of its own: the choice of its screen on "Calibrage", the wall
// shown full screen on it while the main window stays on another screen, and the rectangle
// of known size that checks the calibration with a tape.

#include "app/form_storage.h"
#include "app/nexpo_window.h"
#include "artwork/description.h"
#include "toolkit/controls/controls.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/panel.h"
#include "toolkit/dialogs/error_handler.h"
#include "toolkit/platform/errors.h"
#include "toolkit/platform/screen.h"
#include "toolkit/platform/ui_style.h"
#include "wall/control_rectangle.h"
#include "wall/control_rectangle_size.h"
#include "wall/full_screen_wall.h"
#include "wall/mesures_mur.h"
#include "wall/wall_scene.h"
#include "wall/wall_scene_view.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>

namespace {

// The settings file's keys for the choice; older files have neither.
const QString name_key = QStringLiteral("EcranProjecteur_Nom");
const QString resolution_key = QStringLiteral("EcranProjecteur_Resolution");

QAction *make_toggle(QObject *parent, const char *name, const QString &caption, const QString &hint)
{
    auto *action = new QAction(caption, parent);
    action->setObjectName(QLatin1String(name));
    action->setCheckable(true);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    return action;
}

// The screen the main window makes room on: the primary one, unless the wall takes it.
int room_for_controls(const QList<ConnectedScreen> &screens, const ConnectedScreen &wall)
{
    const int primary = primary_screen(screens);
    if (primary >= 0 && !(screens[primary] == wall))
        return primary;
    for (int i = 0; i < screens.size(); ++i)
        if (!(screens[i] == wall))
            return i;
    return -1;
}

} // namespace

void Tnexpo::make_projection()
{
    Murpleinecran1 = make_toggle(
        this, "Murpleinecran1", QStringLiteral("Mur plein écran"),
        QStringLiteral("Pour montrer le mur seul, en plein écran, sur l'écran du vidéoprojecteur ; "
                       "Échap ou F11 le ramène dans son onglet"));
    Murpleinecran1->setShortcut(QKeySequence(Qt::Key_F11));
    Vuedensemble1 = make_toggle(
        this, "Vuedensemble1", QStringLiteral("Vue d'ensemble"),
        QStringLiteral("Pour voir sur l'onglet toute la zone de projection (Hauteur et Largeur de "
                       "« Calibrage »), à l'échelle de l'onglet, pendant que le vidéoprojecteur la "
                       "montre en taille réelle"));
    Vuedensemble1->setShortcut(QKeySequence(Qt::Key_F12));
    Rectangledecontrole1 = make_toggle(
        this, "Rectangledecontrole1", QStringLiteral("Rectangle de contrôle"),
        QStringLiteral("Pour vérifier l'étalonnage : un rectangle de taille connue à mesurer sur la surface "
                       "de projection"));
    Projection1 = new QMenu(QStringLiteral("Projection"), JvMainMenu1);
    Projection1->setObjectName(QStringLiteral("Projection1"));
    Projection1->setAccessibleName(QStringLiteral("Projection"));
    Projection1->setToolTipsVisible(true);
    Projection1->addActions({Murpleinecran1, Vuedensemble1, Rectangledecontrole1});
    JvMainMenu1->insertMenu(Aide1, Projection1);
    PopupMenu1->insertActions(Fermerlapplication1, {Murpleinecran1, Rectangledecontrole1});
    connect(Murpleinecran1, &QAction::triggered, this, guarded(this, &Tnexpo::Murpleinecran1Click));
    connect(Vuedensemble1, &QAction::triggered, this, guarded(this, &Tnexpo::Vuedensemble1Click));
    connect(Rectangledecontrole1, &QAction::triggered, this,
            guarded(this, &Tnexpo::Rectangledecontrole1Click));

    mur_plein_ecran = new Tmur_plein_ecran(this, scene_mur);
    // F11 and the pop-up menu's commands serve there too. The menu opens on the wall's screen
    // even where two screens share their coordinates (one X screen each).
    mur_plein_ecran->addAction(Murpleinecran1);
    auto *popup_on_wall = new QMenu(mur_plein_ecran);
    popup_on_wall->addActions(PopupMenu1->actions());
    mur_plein_ecran->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(mur_plein_ecran, &QWidget::customContextMenuRequested, this,
            [this, popup_on_wall](const QPoint &at) {
                popup_on_wall->setScreen(mur_plein_ecran->screen());
                popup_on_wall->popup(mur_plein_ecran->mapToGlobal(at));
            });
    connect(mur_plein_ecran, &Tmur_plein_ecran::leave_asked, this, guarded(this, &Tnexpo::ramene_mur));
    // Échap brings the wall back from the main window as well, while it is away.
    auto *leave = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    leave->setEnabled(false);
    connect(Murpleinecran1, &QAction::toggled, leave, &QShortcut::setEnabled);
    connect(leave, &QShortcut::activated, this, guarded(this, &Tnexpo::ramene_mur));

    // At the end of the menu bar, where it covers neither the wall nor the measures drawn over it.
    ou_est_le_mur = make_label(JvMainMenu1, "ou_est_le_mur", QString(), {});
    ou_est_le_mur->setMargin(2);
    JvMainMenu1->setCornerWidget(ou_est_le_mur, Qt::TopRightCorner);
    ou_est_le_mur->hide();

    for (QLineEdit *field : {Edit5, Edit6}) {
        connect(field, &QLineEdit::textChanged, this, guarded(this, &Tnexpo::suit_le_rectangle));
        connect(field, &QLineEdit::textChanged, this, guarded(this, &Tnexpo::suit_la_vue_d_ensemble));
    }

    make_screen_choice();
    // The window system tells of a change before it has moved the windows of a screen that
    // went: the wall follows once it has.
    connect(&screen_events(), &ScreenEvents::screens_changed, this, guarded(this, &Tnexpo::suit_les_ecrans),
            Qt::QueuedConnection);

    FormStorage1->keep_value(
        name_key, [this] { return ecran_souhaite.nom; },
        [this](const QString &text) { ecran_souhaite.nom = text; });
    FormStorage1->keep_value(
        resolution_key,
        [this] { return ecran_souhaite.nom.isEmpty() ? QString() : texte_resolution(ecran_souhaite.pixels); },
        [this](const QString &text) { ecran_souhaite.pixels = resolution_du_texte(text).value_or(QSize()); });
    // Quitting while the wall is full screen keeps the place the window comes back to.
    FormStorage1->keep_own_placement([this] { return m_place_avant_plein_ecran; });
    make_perspective();
}

// Below the resolution and ruler panels, clear of the ruler, where the user calibrating looks.
void Tnexpo::make_screen_choice()
{
    ProPanel9 = new Panel(TabSheet2);
    ProPanel9->setObjectName(QStringLiteral("ProPanel9"));
    ProPanel9->setAccessibleName(QStringLiteral("Écran du vidéoprojecteur"));
    ProPanel9->setGeometry(8, 168, 409, 57);
    Label11 = make_label(ProPanel9, "Label11", QStringLiteral("Écran du vidéoprojecteur"), {8, 8});
    ComboBox1 = new QComboBox(ProPanel9);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setGeometry(8, 26, 393, 22);
    ComboBox1->setAccessibleName(QStringLiteral("Écran du vidéoprojecteur"));
    ComboBox1->setToolTip(QStringLiteral("L'écran où le mur est projeté : sa résolution est lue dans "
                                         "Hauteur et Largeur,\net le mur plein écran s'y affiche"));
    ComboBox1->view()->setAccessibleName(QStringLiteral("Écrans connectés"));
    Label11->setBuddy(ComboBox1);
    // Tab reaches it in its place on the tab, after the colour buttons and before the ruler.
    setTabOrder(ProButton8, ComboBox1);
    connect(ComboBox1, &QComboBox::activated, this,
            [this](int index) { run_guarded(this, [&] { ComboBox1Change(index); }); });
    suit_les_ecrans();
}

ConnectedScreen Tnexpo::ecran_projecteur() const
{
    const QList<ConnectedScreen> ecrans = current_screen().screens();
    const int choisi = ecran_choisi(ecrans, ecran_souhaite);
    return choisi < 0 ? ConnectedScreen() : ecrans[choisi];
}

void Tnexpo::suit_les_ecrans()
{
    m_ecrans_listes = current_screen().screens();
    const int choisi = ecran_choisi(m_ecrans_listes, ecran_souhaite);
    ComboBox1->clear();
    for (int i = 0; i < m_ecrans_listes.size(); ++i)
        ComboBox1->addItem(libelle_ecran(m_ecrans_listes[i], i + 1));
    ComboBox1->setCurrentIndex(choisi);
    if (choisi < 0)
        return;
    const ConnectedScreen &ecran = m_ecrans_listes[choisi];
    if (!(choix_de(ecran) == choix_de(m_ecran_lu)))
        lit_resolution();
    if (mur_plein_ecran->isVisible() && !(mur_plein_ecran->screen_filled() == ecran))
        remplit_ecran(ecran);
}

void Tnexpo::ComboBox1Change(int index)
{
    if (index < 0 || index >= m_ecrans_listes.size())
        return;
    ecran_souhaite = choix_de(m_ecrans_listes[index]);
    lit_resolution();
    if (mur_plein_ecran->isVisible())
        remplit_ecran(m_ecrans_listes[index]);
}

void Tnexpo::Murpleinecran1Click()
{
    if (mur_plein_ecran->isVisible())
        ramene_mur();
    else
        montre_mur_plein_ecran();
}

// The main window leaves the projector's screen when it stands on it and another screen can
// take it; it comes back there with the wall.
void Tnexpo::montre_mur_plein_ecran()
{
    const ConnectedScreen ecran = ecran_projecteur();
    const QList<ConnectedScreen> ecrans = current_screen().screens();
    const int ici = screen_at(ecrans, frameGeometry().center());
    const int ailleurs = room_for_controls(ecrans, ecran);
    if (ici >= 0 && ecrans[ici] == ecran && ailleurs >= 0) {
        m_place_avant_plein_ecran = QRect(pos(), size());
        const QRect area = ecrans[ailleurs].available;
        set_outer_geometry(this, bring_onto_screens(QRect(area.topLeft(), frameGeometry().size()), {area},
                                                    title_bar_height()));
    }
    mur_plein_ecran->show_on(ecran);
    dit_ou_est_le_mur(ecran);
    ou_est_le_mur->show();
    Murpleinecran1->setChecked(true);
}

void Tnexpo::remplit_ecran(const ConnectedScreen &ecran)
{
    mur_plein_ecran->move_to(ecran);
    dit_ou_est_le_mur(ecran);
}

// The tab says where the wall is projected.
void Tnexpo::dit_ou_est_le_mur(const ConnectedScreen &ecran)
{
    const int numero = int(current_screen().screens().indexOf(ecran)) + 1;
    ou_est_le_mur->setText(
        QStringLiteral("Le mur est aussi affiché en plein écran sur « %1 ». « Mur plein écran » "
                       "(F11) ou Échap y met fin.")
            .arg(libelle_ecran(ecran, numero)));
    ou_est_le_mur->adjustSize();
}

void Tnexpo::ramene_mur()
{
    if (!mur_plein_ecran->isVisible())
        return;
    mur_plein_ecran->hide_wall();
    ou_est_le_mur->hide();
    // The frame's corner and the client size, as they were: whatever frame the window system
    // draws, the window comes back exactly.
    if (m_place_avant_plein_ecran) {
        resize(m_place_avant_plein_ecran->size());
        move(m_place_avant_plein_ecran->topLeft());
        m_place_avant_plein_ecran.reset();
    }
    Murpleinecran1->setChecked(false);
    activateWindow();
}

// On, the tab shows the projection area whole; off, at 1:1 again. A resolution that is no whole
// number is told as "Ajouter " tells it, and one of no pixel as well; the command then stays off.
void Tnexpo::Vuedensemble1Click()
{
    if (!vue_mur->overview().isEmpty()) {
        vue_mur->set_overview(QRect());
        Vuedensemble1->setChecked(false);
        return;
    }
    Vuedensemble1->setChecked(false);
    const QSize projecteur = aire_du_projecteur();
    if (projecteur.isEmpty()) {
        show_information(this,
                         zone_sans_taille(QStringLiteral("La vue d'ensemble montre la zone de projection")));
        return;
    }
    vue_mur->set_overview(QRect(QPoint(0, 0), projecteur));
    Vuedensemble1->setChecked(true);
}

void Tnexpo::suit_la_vue_d_ensemble()
{
    if (vue_mur->overview().isEmpty())
        return;
    try {
        if (const QSize projecteur = aire_du_projecteur(); !projecteur.isEmpty())
            vue_mur->set_overview(QRect(QPoint(0, 0), projecteur));
    } catch (const AppError &) {
    }
}

void Tnexpo::Rectangledecontrole1Click()
{
    if (RectangleControle) {
        RectangleControleClick();
        return;
    }
    // Checked once the rectangle is drawn: a cancel, or a resolution that is no number, leaves
    // the command unchecked.
    Rectangledecontrole1->setChecked(false);
    const QSize projecteur = aire_du_projecteur();
    const QSizeF depart = tailles_proposees().first();
    const std::optional<QSizeF> taille =
        dialogs().choose_size(this, {QStringLiteral("Rectangle de contrôle"), tailles_proposees(), depart});
    if (!taille)
        return;
    RectangleControle = new ControlRectangle;
    RectangleControle->set_size(*taille, mur.pixels_metre, projecteur);
    // Over the pictures, under the frame and the wall's panels: pictures made later go under it
    // too.
    scene_mur->add_over_pictures(RectangleControle);
    connect(RectangleControle, &ControlRectangle::dismissed, this,
            guarded(this, &Tnexpo::RectangleControleClick));
    Rectangledecontrole1->setChecked(true);
}

// The projector's picture on the wall, from the resolution on "Calibrage": a field that holds
// no whole number is told, the height's first.
QSize Tnexpo::aire_du_projecteur() const
{
    const qint32 hauteur = lecture_stricte(Edit5->text());
    return QSize(lecture_stricte(Edit6->text()), hauteur);
}

// The rectangle follows the ruler, and the resolution as it is read or typed; while a field holds
// no whole number it stays where it is.
void Tnexpo::suit_le_rectangle()
{
    if (!RectangleControle)
        return;
    QSize projecteur = RectangleControle->projector();
    try {
        projecteur = aire_du_projecteur();
    } catch (const AppError &) {
    }
    RectangleControle->set_size(RectangleControle->centimetres(), mur.pixels_metre, projecteur);
}

// The rectangle may be the one telling of its click: it goes once that is told.
void Tnexpo::RectangleControleClick()
{
    RectangleControle->hide();
    RectangleControle->deleteLater();
    RectangleControle = nullptr;
    Rectangledecontrole1->setChecked(false);
}
