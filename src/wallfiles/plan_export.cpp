// The hanging plan: the wall drawn to scale and the measurements of its pictures, in a PDF that
// the team who hangs the real works prints.

#include "app/nexpo_window.h"
#include "toolkit/formats/file_io.h"
#include "toolkit/formats/file_save.h"
#include "toolkit/pictures/shown_picture.h"
#include "toolkit/platform/errors.h"
#include "toolkit/platform/off_thread.h"
#include "toolkit/platform/system_messages.h"
#include "wallfiles/plan_accrochage.h"
#include "wallfiles/plan_pdf.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>

namespace {

const QString mur_sans_image =
    QStringLiteral("Le mur ne porte aucune image : il n'y a pas de plan d'accrochage à faire.");
const QString regle_nulle = QStringLiteral(
    "La règle de l'onglet « Calibrage » mesure 0 pixel : le plan ne peut pas donner de mesures. "
    "Étendez-la jusqu'à ce qu'elle mesure 1 m sur la surface de projection.");

bool est_pdf(const QString &chemin)
{
    return file_starts_with(chemin, QByteArray("%PDF-"));
}

// The plan never takes the place of a file that is no PDF (a wall, a picture) unless the user
// says so. A folder is left to the writer, which says why it cannot be replaced.
bool remplacement_accepte(QWidget *fenetre, const QString &destination)
{
    const QFileInfo existant(destination);
    if (!existant.exists() || existant.isDir() || est_pdf(destination))
        return true;
    return ask_question(fenetre,
                        QStringLiteral("Le fichier \"%1\" n'est pas un document PDF. Le remplacer par le "
                                       "plan d'accrochage\u00a0?")
                            .arg(shown_path(destination)));
}

// The file proposed: named after the wall file, beside it; without one, the plan written last,
// or "plan.pdf".
QString nom_propose(const QString &fichier_mur, const QString &dernier_plan)
{
    if (!fichier_mur.isEmpty()) {
        const QFileInfo mur(fichier_mur);
        return mur.dir().filePath(mur.completeBaseName() + QStringLiteral(".pdf"));
    }
    return dernier_plan.isEmpty() ? QStringLiteral("plan.pdf") : dernier_plan;
}

struct vignette
{
    qint32 numero = 0;
    QImage image;
    QString raison;
};

// Everything but the drawing, away from the window: the descriptions read, the pictures
// measured, the sheet chosen and the small pictures decoded at the size they are printed, on
// as many threads as there are cores.
plan_accrochage prepare_plan(const QStringList &liste_mur, const QString &dossier_mur, quint16 pixels_metre,
                             const QSize &zone)
{
    plan_accrochage plan;
    plan.mesures = mesure_plan(oeuvres_plan(liste_mur, dossier_mur), pixels_metre, zone);
    plan.page = choisit_mise_en_page(plan.mesures.zone, etendue_plan(plan.mesures));
    QList<mesure_oeuvre> dessinees;
    for (const mesure_oeuvre &oeuvre : plan.mesures.oeuvres)
        if (oeuvre.cadre())
            dessinees += oeuvre;
    const qreal echelle = plan.page.echelle;
    const QList<vignette> vignettes =
        QtConcurrent::blockingMapped<QList<vignette>>(dessinees, [echelle](const mesure_oeuvre &oeuvre) {
            vignette petite{oeuvre.numero, {}, {}};
            try {
                petite.image = decode_for_display(oeuvre.chemin, taille_vignette(*oeuvre.taille, echelle));
            } catch (const AppError &raison) {
                petite.raison = raison.message();
            }
            return petite;
        });
    for (const vignette &petite : vignettes) {
        if (!petite.image.isNull()) {
            plan.vignettes.insert(petite.numero, petite.image);
            continue;
        }
        for (mesure_oeuvre &oeuvre : plan.mesures.oeuvres)
            if (oeuvre.numero == petite.numero)
                oeuvre.raisons +=
                    QStringLiteral("Son image ne peut pas être lue\u00a0: %1").arg(petite.raison);
    }
    return plan;
}

} // namespace

void Tnexpo::Plandaccrochage1Click()
{
    if (std::all_of(mur.liste_mur.cbegin(), mur.liste_mur.cend(),
                    [](const QString &ligne) { return ligne.isEmpty(); })) {
        show_information(this, mur_sans_image);
        return;
    }
    // The projection area, where "Ajouter " centres the pictures.
    const QSize zone = aire_du_projecteur();
    if (mur.pixels_metre == 0) {
        show_information(this, regle_nulle);
        return;
    }
    // Its edges and its bottom are where the plan measures from.
    if (zone.isEmpty()) {
        show_information(
            this, zone_sans_taille(QStringLiteral(
                      "Le plan d'accrochage mesure les images jusqu'aux bords de la zone de projection")));
        return;
    }
    JvSaveDialog2.request.filter = QStringLiteral("Document PDF (*.pdf)|*.pdf");
    JvSaveDialog2.request.default_extension = QStringLiteral("pdf");
    JvSaveDialog2.file_name = nom_propose(mur.fichier_mur, JvSaveDialog2.file_name);
    if (!JvSaveDialog2.execute(this) || JvSaveDialog2.file_name.isEmpty())
        return;
    const QString destination = JvSaveDialog2.file_name;
    if (!remplacement_accepte(this, destination))
        return;

    plan_accrochage plan = wait_for_work(
        [liste_mur = mur.liste_mur, dossier_mur = mur.dossier_mur, pixels_metre = mur.pixels_metre, zone] {
            return prepare_plan(liste_mur, dossier_mur, pixels_metre, zone);
        });
    plan.nom_mur = QFileInfo(mur.fichier_mur).fileName();
    plan.date = QDate::currentDate();
    save_whole_file(destination, plan_pdf(plan));
}
