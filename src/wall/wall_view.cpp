// The wall: placing pictures at real size, selecting, moving, locking,
// stacking and removing them. Every change is recorded in the wall list.

#include "app/nexpo_window.h"
#include "artwork/apercu_description.h"
#include "artwork/description.h"
#include "toolkit/controls/controls.h"
#include "toolkit/controls/panel.h"
#include "toolkit/controls/picture_item.h"
#include "toolkit/controls/resizer_item.h"
#include "toolkit/dialogs/error_handler.h"
#include "toolkit/pictures/jpeg.h"
#include "toolkit/pictures/shown_cache.h"
#include "toolkit/pictures/shown_picture.h"
#include "toolkit/platform/off_thread.h"
#include "wall/full_screen_wall.h"
#include "wall/wall_history.h"
#include "wall/wall_keyboard.h"
#include "wall/wall_scene.h"
#include "wall/wall_scene_view.h"
#include "wallfiles/wall_file_rules.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString picture_not_read = QStringLiteral("Echec de la lecture de l'image");
const QString description_not_read = QStringLiteral("Echec de la lecture du fichier");
const QString not_documented = QStringLiteral("l'image n'est pas documentée - échec de l'ouverture");
// A wall line ends its path at the first ";", and wall files hold Windows-1252
// text: such a path could not be found again.
const QString path_not_storable =
    QStringLiteral("Le nom de cette image ou de son dossier contient un point-virgule (;) ou un caractère "
                   "que le fichier du mur ne peut pas enregistrer : renommez-le, puis ajoutez l'image de "
                   "nouveau.");

// `widget` fills `area`, from edge to edge.
void fill_with(QWidget *area, QWidget *widget)
{
    auto *fill = new QVBoxLayout(area);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(widget);
}

} // namespace

// The wall panel holds the tab's view of the wall, under its toolbar and panels, which are made
// after it: they stay above every picture. The view shows the wall in the panel's colour.
void Tnexpo::make_wall_tab()
{
    scene_mur = new WallScene(this);
    ProPanel4 = new Panel(TabSheet1);
    ProPanel4->setObjectName(QStringLiteral("ProPanel4"));
    ProPanel4->setAccessibleName(QStringLiteral("Mur"));
    fill_with(TabSheet1, ProPanel4);
    vue_mur = new WallView(scene_mur, ProPanel4);
    vue_mur->setObjectName(QStringLiteral("vue_mur"));
    vue_mur->setAccessibleName(QStringLiteral("Mur"));
    vue_mur->set_raised_edge(true);
    fill_with(ProPanel4, vue_mur);
    connect(ProPanel4, &Panel::color_changed, this,
            [this] { scene_mur->set_wall_colour(ProPanel4->palette().color(QPalette::Window)); });
    scene_mur->set_wall_colour(ProPanel4->palette().color(QPalette::Window));

    OpenPictureDialog1.request.filter =
        QStringLiteral("Fichier image JPEG (*.jpg)|*.jpg|Fichier image JPEG (*.jpeg)|*.jpeg");
    OpenPictureDialog1.request.picture_preview = true;
    OpenPictureDialog1.request.preview_details = apercu_description;

    cyResizer2 = scene_mur->frame();
    cyResizer2->setObjectName(QStringLiteral("cyResizer2"));
    connect(cyResizer2, &ResizerItem::bounds_changed, this, guarded(this, &Tnexpo::jvimage1MouseLeave));

    make_wall_toolbar();
    make_notice_panel();
    make_export_panel();
    make_wall_keyboard(*this);
}

void Tnexpo::make_wall_toolbar()
{
    ProPanel5 = new Panel(ProPanel4);
    ProPanel5->setObjectName(QStringLiteral("ProPanel5"));
    ProPanel5->setAccessibleName(QStringLiteral("Barre d'outils du mur"));
    ProPanel5->setGeometry(112, 8, 737, 41);
    ProPanel5->set_bevels(Panel::Bevel::Raised, Panel::Bevel::Lowered, 2);
    ProPanel5->set_border_color(ColorValue::fromSystemIndex(2).toQColor(palette()));
    ProPanel5->set_draggable(true);

    ProButton1 = make_button(ProPanel5, "ProButton1", QStringLiteral("Ajouter "), QRect(11, 6, 54, 25),
                             QStringLiteral("Pour ajouter une oeuvre \npréalablement documentée"));
    ProButton5 = make_button(ProPanel5, "ProButton5", QStringLiteral("Supprimer "), QRect(75, 6, 54, 25),
                             QStringLiteral("Pour supprimer l'oeuvre sélectionnée"));
    ProButton7 = make_button(ProPanel5, "ProButton7", QStringLiteral("Détails"), QRect(139, 6, 54, 25),
                             QStringLiteral("Pour voir l'image en pleine résolution\ndans l'onglet détails"));
    ProButton9 =
        make_button(ProPanel5, "ProButton9", QStringLiteral("Exporter"), QRect(203, 6, 62, 25),
                    QStringLiteral("Pour exporter l'image sélectionnée à sa taille d'affichage dans le mur"));
    ProButton12 =
        make_button(ProPanel5, "ProButton12", QStringLiteral(">>"), QRect(272, 6, 25, 25),
                    QStringLiteral("Pour faire apparaître au premier plan les images masquées \npar "
                                   "une image plus grande ( sélectionnée)"));
    ProButton12->setAccessibleName(QStringLiteral("Ramener les autres images au premier plan"));
    // The tab "Détails" and the picture export's "Exporter" of the export panel share captions.
    ProButton7->setAccessibleName(QStringLiteral("Détails de l'image sélectionnée"));
    ProButton9->setAccessibleName(QStringLiteral("Exporter l'image sélectionnée"));
    ProButton14 =
        make_button(ProPanel5, "ProButton14", QStringLiteral("Notice"), QRect(315, 6, 54, 25),
                    QStringLiteral("Pour rendre visible une fenêtre d'information \nsur l'oeuvre "
                                   "sélectionnée\nClicquer sur la notice pour la faire \ndisparaître"));
    ProButton13 =
        make_button(ProPanel5, "ProButton13", QStringLiteral("Sauver le mur"), QRect(379, 6, 78, 25),
                    QStringLiteral("Pour enregistrer la sélection courante dans un fichier \".mur\""));
    CheckBox1 =
        make_check_box(ProPanel5, "CheckBox1", QStringLiteral("verrou"), QRect(488, 8, 89, 17),
                       QStringLiteral("Pour interdire tout redimentionnement de l'image sélectionnée.\n"
                                      "Remarque on peut changer les dimention si on décoche.\n"
                                      "L'image reprendra sa taille initiale en cochant le verrou et en "
                                      "resélectionnant\nl'image"));
    CheckBox1->setChecked(true);
    ProButton18 = make_button(ProPanel5, "ProButton18", QStringLiteral("Notes"), QRect(603, 6, 54, 25),
                              QStringLiteral("Pour ouvrir le cahier de notes"));
    ProButton10 = make_button(ProPanel5, "ProButton10", QStringLiteral("Quitter"), QRect(667, 6, 54, 25),
                              QStringLiteral("Pour fermer l'application"));
    for (QPushButton *hidden : {ProButton7, ProButton9, ProButton12, ProButton14, ProButton13})
        hidden->hide();

    connect(ProButton1, &QPushButton::clicked, this, guarded(this, &Tnexpo::ProButton1Click));
    connect(ProButton5, &QPushButton::clicked, this, guarded(this, &Tnexpo::ProButton5Click));
    connect(ProButton12, &QPushButton::clicked, this, guarded(this, &Tnexpo::ProButton12Click));
    connect(CheckBox1, &QCheckBox::clicked, this, guarded(this, &Tnexpo::CheckBox1Click));
    connect(ProButton18, &QPushButton::clicked, this, guarded(this, &Tnexpo::ProButton18Click));
    connect(ProButton10, &QPushButton::clicked, this, guarded(this, &Tnexpo::ProButton10Click));
}

PictureItem *Tnexpo::selected_picture() const
{
    return cyResizer2->control();
}

void Tnexpo::select_picture(PictureItem *picture)
{
    if (selected_picture() != picture)
        run_guarded(this, [&] { JvImage1Click(picture); });
}

QList<PictureItem *> Tnexpo::wall_pictures() const
{
    return scene_mur->pictures();
}

QRegion Tnexpo::parties_visibles_du_mur() const
{
    QRegion shown(vue_mur->visible_wall());
    if (mur_plein_ecran->isVisible())
        shown += mur_plein_ecran->view()->visible_wall();
    return shown;
}

void Tnexpo::ajoute_image(qint32 left, qint32 top, qint32 width, qint32 height, qint32 &counter,
                          const QString &path)
{
    place_et_lit(left, top, width, height, counter, path, avis_image::lecture_et_dommages);
}

PictureItem *Tnexpo::place_et_lit(qint32 left, qint32 top, qint32 width, qint32 height, qint32 &counter,
                                  const QString &path, avis_image avis)
{
    QImage shown;
    QString why_unread;
    try {
        shown = wait_for_work([path, size = QSize(width, height)] { return cached_for_display(path, size); });
    } catch (const AppError &reason) {
        // Told once the control stands on the wall.
        why_unread = reason.message();
    }
    PictureItem *picture = pose_image(left, top, width, height, counter);
    montre_image(picture, path, shown);
    if (shown.isNull() && avis != avis_image::aucun)
        show_information(this, picture_not_read + u'\n' + why_unread);
    // Shown as far as it decodes, the picture of a damaged file is told once it stands.
    if (const QString damage = jpeg_damage(shown);
        !damage.isEmpty() && avis == avis_image::lecture_et_dommages)
        show_information(this, damage);
    return picture;
}

PictureItem *Tnexpo::pose_image(qint32 left, qint32 top, qint32 width, qint32 height, qint32 &counter)
{
    auto *picture = new PictureItem;
    picture->set_bounds(QRect(left, top, width, height));
    picture->setObjectName(nom_image(counter));
    scene_mur->add_picture(picture);
    connect(picture, &PictureItem::clicked, this,
            [this, picture] { run_guarded(this, [&] { JvImage1Click(picture); }); });
    connect(picture, &PictureItem::mouse_left, this, guarded(this, &Tnexpo::jvimage1MouseLeave));
    ++counter;
    return picture;
}

void Tnexpo::montre_image(PictureItem *picture, const QString &path, const QImage &shown)
{
    // A picture whose file cannot be read leaves its frame on the wall, named; a wall made on
    // Windows names its files with "\".
    picture->set_empty_caption(nom_fichier(path));
    if (!shown.isNull())
        picture->set_decoded_file(path, shown);
}

void Tnexpo::ProButton1Click()
{
    // A load in progress numbers the pictures: it ends first.
    if (chargement_en_cours())
        return;
    if (!OpenPictureDialog1.execute(this))
        return;
    const QString chosen = OpenPictureDialog1.file_name;
    if (!chemin_enregistrable(chosen)) {
        show_information(this, path_not_storable);
        return;
    }
    const QString description_path = chemin_description(chosen);
    if (!QFileInfo::exists(description_path)) {
        show_information(this, not_documented);
        return;
    }
    // Without a size that shows, nothing is placed: a picture of no pixels could be neither seen
    // nor clicked.
    taille_pixels size;
    try {
        size = taille_au_mur(chosen, mur.pixels_metre, lecture_tailles::decimale);
    } catch (const AppError &reason) {
        show_information(this, description_not_read + u'\n' + reason.message());
        return;
    }
    const qint32 height = size.hauteur;
    const qint32 width = size.largeur;
    const QSize projecteur = aire_du_projecteur();
    const qint32 top = decalage_centre(projecteur.height(), height);
    const qint32 left = decalage_centre(projecteur.width(), width);
    // A picture that no screen could show at its size is not placed at all: its control would
    // cover the whole wall.
    try {
        refuse_unshowable(chosen, QSize(width, height));
    } catch (const AppError &reason) {
        show_information(this, reason.message());
        return;
    }
    try {
        ajoute_image(left, top, width, height, mur.compteur_images, chosen);
        ajoute_ligne(mur.liste_mur, chosen, top, left);
        Enregistrerlemur1->setVisible(true);
        Exporterunmur1->setVisible(true);
        ProButton13->show();
        historique_mur->picture_added(mur.compteur_images - 1);
    } catch (const AppError &reason) {
        show_information(this, picture_not_read + u'\n' + reason.message());
    }
}

void Tnexpo::JvImage1Click(PictureItem *picture)
{
    mur.taille_verrou = {picture->bounds().width(), picture->bounds().height()};
    cyResizer2->attach(picture);
    for (QPushButton *shown : {ProButton5, ProButton7, ProButton9, ProButton12, ProButton14})
        shown->show();
    ProPanel5->raise();
}

void Tnexpo::jvimage1MouseLeave()
{
    PictureItem *picture = selected_picture();
    // Snapping the size back below moves the frame again: those nested
    // changes must not record again. Undo and redo give the wall list its lines themselves.
    if (!picture || m_recording || historique_mur->is_restoring())
        return;
    m_recording = true;
    const auto done = qScopeGuard([this] { m_recording = false; });
    const QRect bounds = picture->bounds();
    place_image(mur.liste_mur, numero_image(picture->objectName()), bounds.top(), bounds.left());
    if (CheckBox1->isChecked()) {
        picture->set_bounds(
            QRect(bounds.topLeft(), QSize(mur.taille_verrou.largeur, mur.taille_verrou.hauteur)));
        cyResizer2->fit_to_control();
    }
}

void Tnexpo::CheckBox1Click()
{
    CheckBox1->setText(CheckBox1->isChecked() ? QStringLiteral("verrou") : QStringLiteral("sans verrou"));
}

void Tnexpo::ProButton5Click()
{
    // The line left blank, the frame let go, the picture gone and the toolbar as without a
    // selection, undoably.
    if (PictureItem *picture = selected_picture())
        historique_mur->remove(picture);
}

void Tnexpo::ProButton12Click()
{
    PictureItem *selected = selected_picture();
    if (!selected)
        return;
    historique_mur->restack([&] {
        cyResizer2->detach();
        scene_mur->put_under_the_others(selected);
    });
    for (QPushButton *hidden : {ProButton5, ProButton7, ProButton9, ProButton12})
        hidden->hide();
}
