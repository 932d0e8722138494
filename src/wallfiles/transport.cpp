// The transportable export of a wall: its pictures and their descriptions copied into one
// folder, with a wall file that names them by their bare file names.

#include "app/nexpo_window.h"
#include "artwork/description.h"
#include "toolkit/controls/controls.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/panel.h"
#include "toolkit/dialogs/error_handler.h"
#include "toolkit/formats/file_io.h"
#include "toolkit/formats/file_set_replacement.h"
#include "toolkit/formats/text_list.h"
#include "toolkit/pictures/jpeg.h"
#include "toolkit/platform/system_messages.h"
#include "wallfiles/wall_file_rules.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <cerrno>
#include <optional>
#include <sys/stat.h>

namespace {

const QString nommer_le_mur = QStringLiteral("il faut d'abord nommer le mur");
// The name becomes a file, and maybe a folder, inside the export folder: a separator would put
// them elsewhere.
const QString nom_avec_separateur =
    QStringLiteral("le nom du mur ne peut pas contenir de séparateur de dossier (/ ou \\) : il devient le "
                   "nom d'un fichier du répertoire de l'exportation");
// Without a folder the files would go to the root of the file system.
const QString choisir_le_repertoire = QStringLiteral(
    "il faut d'abord choisir le répertoire de l'exportation (bouton « Choix du répertoire de »)");
const QString mur_vide = QStringLiteral("le mur ne contient aucune image : il n'y a rien à exporter");
const QString fichiers_non_copies = QStringLiteral(
    "Ces fichiers n'ont pas pu être copiés dans le répertoire de l'exportation ; le fichier du "
    "mur nomme quand même leurs images :");

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The message for the user, or none when `nom` may name the wall.
QString refus_nom(const QString &nom)
{
    if (nom.isEmpty())
        return nommer_le_mur;
    if (nom.contains(u'/') || nom.contains(u'\\'))
        return nom_avec_separateur;
    return {};
}

// By the system call, whose errno gives the user the system's reason.
void cree_dossier(const QString &dossier)
{
    if (::mkdir(QFile::encodeName(dossier).constData(), 0777) != 0)
        throw AppError(QStringLiteral("Erreur d'entrée/sortie : le dossier \"%1\" n'a pas pu être créé. %2")
                           .arg(shown(dossier), system_reason(errno)));
}

// `dossier` and those of its parents that are missing, from the outermost in.
void cree_dossiers(const QString &dossier)
{
    QStringList manquants;
    for (QFileInfo manquant(QDir::cleanPath(dossier)); !manquant.exists() && !manquant.isRoot();
         manquant.setFile(manquant.absolutePath()))
        manquants.prepend(manquant.absoluteFilePath());
    for (const QString &un : manquants)
        cree_dossier(un);
}

// A picture and its description are copied together or not at all, so that the folder never
// pairs one picture with another's description. The reasons for the user go to `echecs`. The
// picture, up to 1 GB, is copied a chunk at a time; its description is small.
void copie_paire(FileSetReplacement &exportation, const QString &image, const QString &nom_image,
                 QStringList &echecs)
{
    std::optional<OrdinaryFile> fichier_image;
    QByteArray octets_description;
    bool lues = true;
    try {
        fichier_image.emplace(image, max_jpeg_file_bytes);
    } catch (const AppError &raison) {
        echecs += raison.message();
        lues = false;
    }
    try {
        octets_description = read_whole_file(chemin_description(image), plus_grande_description);
    } catch (const AppError &raison) {
        echecs += raison.message();
        lues = false;
    }
    if (!lues)
        return;
    try {
        exportation.copy(nom_image, *fichier_image);
    } catch (const SourceUnreadable &raison) {
        echecs += raison.message();
        return;
    }
    exportation.write(chemin_description(nom_image), octets_description);
}

} // namespace

void Tnexpo::make_export_panel()
{
    // The wall files' two dialogs are set up with the panel, the one piece of the wall files
    // that the window makes.
    JvSaveDialog1.request.filter = QStringLiteral("fichier de mur|*.mur");
    JvOpenDialog1.request.filter = QStringLiteral("fichier de mur|*.mur");

    ProPanel8 = new Panel(ProPanel4);
    ProPanel8->setObjectName(QStringLiteral("ProPanel8"));
    ProPanel8->setAccessibleName(QStringLiteral("Exportation du mur"));
    ProPanel8->setGeometry(112, 64, 569, 201);
    ProPanel8->set_color(ColorValue::fromRgb(255, 255, 0));
    ProPanel8->hide();

    ProLabel7 = make_label(ProPanel8, "ProLabel7", QStringLiteral("Nom du mur "), QPoint(16, 20));
    Edit1 = make_edit(ProPanel8, "Edit1", QRect(104, 16, 185, 21), ProLabel7);
    Edit1->setToolTip(QStringLiteral("Nom du fichier .mur qui sera créé lors de l'exportation\n"
                                     "éventuellement du dossier du même nom qui le contiendra au\n"
                                     "niveau de l'arborescence défini en dessous"));
    CheckBox2 = make_check_box(ProPanel8, "CheckBox2", QStringLiteral("Créer un dossier (du nom du mur) "),
                               QRect(304, 18, 249, 17));
    ProButton15 = make_button(
        ProPanel8, "ProButton15", QStringLiteral("Choix du répertoire de "), QRect(16, 56, 145, 25),
        QStringLiteral("Pour choisir l'endroit ou seront exportés les fichiers du mur transportable."));
    ProButton15->setAccessibleName(QStringLiteral("Choix du répertoire de l'exportation"));
    ProLabel8 = make_label(ProPanel8, "ProLabel8", QString(), QPoint(176, 60), QSize(377, 84));
    ProLabel8->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ProLabel8->setWordWrap(true);
    ProButton16 = make_button(ProPanel8, "ProButton16", QStringLiteral("Exporter"), QRect(16, 160, 75, 25),
                              QStringLiteral("Pour lancer l'exportation."));
    ProButton16->setAccessibleName(QStringLiteral("Exporter : lancer l'exportation du mur"));
    ProButton17 = make_button(ProPanel8, "ProButton17", QStringLiteral("Abandonner"), QRect(104, 160, 75, 25),
                              QStringLiteral("Abandon des opérations d'exportation"));

    connect(ProButton15, &QPushButton::clicked, this, guarded(this, &Tnexpo::ProButton15Click));
    connect(ProButton16, &QPushButton::clicked, this, guarded(this, &Tnexpo::ProButton16Click));
    connect(ProButton17, &QPushButton::clicked, this, guarded(this, &Tnexpo::ProButton17Click));
    // The toolbar's buttons for the wall files are made before this panel.
    connect(ProButton13, &QPushButton::clicked, this, guarded(this, &Tnexpo::ProButton13Click));
    connect(ProButton9, &QPushButton::clicked, this, guarded(this, &Tnexpo::ProButton9Click));
}

void Tnexpo::Exporterunmur1Click()
{
    ProPanel8->show();
    ProPanel8->raise();
}

void Tnexpo::ProButton15Click()
{
    if (const QString refus = refus_nom(Edit1->text()); !refus.isEmpty()) {
        show_information(this, refus);
        return;
    }
    const QString depart = ProLabel8->text().isEmpty() ? QDir::currentPath() : ProLabel8->text();
    const QString choisi =
        dialogs().choose_directory(this, QStringLiteral("Répertoire de l'exportation du mur"), depart);
    if (choisi.isEmpty())
        return;
    // A folder typed in the chooser is made once the user agrees.
    if (!QFileInfo::exists(choisi)) {
        if (!ask_question(this,
                          QStringLiteral("Le répertoire \"%1\" n'existe pas. Voulez-vous le créer\u00a0?")
                              .arg(shown(choisi))))
            return;
        cree_dossiers(choisi);
    }
    QDir::setCurrent(choisi);
    ProLabel8->setText(choisi);
    if (!CheckBox2->isChecked())
        return;
    const QString sous_dossier = QDir(choisi).filePath(Edit1->text());
    cree_dossier(sous_dossier);
    ProLabel8->setText(sous_dossier);
}

void Tnexpo::ProButton16Click()
{
    if (ProLabel8->text().isEmpty()) {
        show_information(this, choisir_le_repertoire);
        return;
    }
    // The wall file would be a hidden ".mur", or land outside the export folder.
    if (const QString refus = refus_nom(Edit1->text()); !refus.isEmpty()) {
        show_information(this, refus);
        return;
    }
    // Each picture is found by itself, as the loader placed it: a wall may mix bare names,
    // looked up in `dossier_mur`, with full paths added since.
    const QList<entree_export> entrees = entrees_export(mur.liste_mur, mur.dossier_mur);
    if (entrees.isEmpty())
        throw AppError(mur_vide);

    // The files are written first beside the earlier export, then take their places together,
    // the wall file last: a full disk or a killed program leaves the earlier export whole.
    const QString repertoire = ProLabel8->text();
    const QString fichier_mur = Edit1->text() + QStringLiteral(".mur");
    QStringList echecs;
    try {
        FileSetReplacement exportation(repertoire, fichier_mur, m_exportations_en_cours);
        QStringList nouveau_mur;
        for (const entree_export &entree : entrees) {
            nouveau_mur += entree.ligne;
            copie_paire(exportation, entree.source, entree.nom, echecs);
        }
        exportation.write(fichier_mur, encode_text_lines(nouveau_mur));
        exportation.put_in_place();
    } catch (const ReplacementLeftUndone &raison) {
        throw AppError(QStringLiteral("L'exportation n'a pas été faite, et le répertoire \"%1\" n'a pas pu "
                                      "être remis tout de suite comme il était : ses anciens fichiers sont "
                                      "gardés, et reprendront leur place à la prochaine écriture dans ce "
                                      "répertoire ou au prochain démarrage de nexpo.\n%2")
                           .arg(shown(repertoire), raison.message()));
    } catch (const AppError &raison) {
        throw AppError(
            QStringLiteral("L'exportation n'a pas été faite : le répertoire \"%1\" est resté comme il "
                           "était.\n%2")
                .arg(shown(repertoire), raison.message()));
    }
    // A picture that cannot be read does not stop the export: the user learns of all of them at
    // once.
    if (!echecs.isEmpty())
        show_information_list(this, fichiers_non_copies, echecs);
    ProPanel8->hide();
}

void Tnexpo::ProButton17Click()
{
    ProPanel8->hide();
}

void Tnexpo::reprend_exportations(const QString &settings_path)
{
    m_exportations_en_cours =
        QFileInfo(settings_path).dir().filePath(QStringLiteral("nexpo/exportations en cours"));
    put_back_interrupted_replacements(m_exportations_en_cours);
}
