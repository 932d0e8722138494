// Saving and loading walls.

#include "app/nexpo_window.h"
#include "toolkit/controls/picture_control.h"
#include "toolkit/controls/resizer.h"
#include "toolkit/dialogs/error_handler.h"
#include "toolkit/formats/text_list.h"
#include "toolkit/pictures/jpeg.h"
#include "toolkit/platform/errors.h"
#include "wallfiles/chargement_mur.h"
#include "wallfiles/wall_file_rules.h"

#include <QAction>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <atomic>
#include <numeric>

namespace {

const QString echec_lecture = QStringLiteral("Echec de la lecture du fichier");
const QString lignes_non_placees =
    QStringLiteral("Ces lignes du mur n'ont pas été placées ; le mur les garde telles qu'elles sont, "
                   "et les enregistre avec lui :");
const QString images_endommagees = QStringLiteral(
    "Ces images du mur viennent de fichiers endommagés ; elles sont montrées telles qu'elles se "
    "lisent :");

// Past this time a load shows how far it has gone, and its "Annuler".
constexpr int delai_progression_ms = 500;

// No picture selected, none on the wall, numbering from 0 again.
void vide_mur(Tnexpo &fenetre)
{
    fenetre.cyResizer2->detach();
    qDeleteAll(fenetre.wall_pictures());
    fenetre.mur.compteur_images = 0;
}

// What a load tells the user once it has ended, line by line.
struct rapports_chargement
{
    QStringList non_placees; // the lines it could not place, and why
    QStringList endommagees; // the pictures it placed from damaged files
};

// Places the picture of every picture line of `liste_mur` under the number of its line, in the
// order of the lines, and gives a report for each line it cannot place. Such a line is not given
// another picture's size, and the load goes on without it: it stays in `liste_mur` as it was
// read, so that saving the wall keeps it.
//
// The lines are made ready on a pool of worker threads, one per core, which read the
// descriptions and decode the pictures; this thread only places what they made, as each line's
// turn comes. Meanwhile the window goes on as usual, so that the user can look at the wall, or
// stop the load with "Annuler": the lines already placed stay, and `liste_mur` keeps every line.
// "Annuler" also stops the decodes in progress, at their next row of blocks, and those still
// waiting for memory: the window is not held up by pictures it will not place. What could spoil
// the load (another load, "Ajouter ") is switched off until it ends.
class PoseMur
{
public:
    explicit PoseMur(Tnexpo &fenetre)
        : m_fenetre(fenetre), m_lignes(qint32(fenetre.mur.liste_mur.size())),
          m_progression(QStringLiteral("Chargement du mur…"), QStringLiteral("Annuler"), 0, m_lignes,
                        &fenetre)
    {
        m_pool.setMaxThreadCount(QThread::idealThreadCount());
        m_progression.setWindowTitle(application_title());
        m_progression.setMinimumDuration(delai_progression_ms);
        m_progression.setAutoReset(false);
        QObject::connect(&m_progression, &QProgressDialog::canceled, [this] { annule(); });
        const auto avance_guardee = [this] {
            run_guarded(&m_fenetre, [this] {
                // An error ends the load as it would end any command.
                auto arret = qScopeGuard([this] { annule(); });
                avance();
                arret.dismiss();
            });
        };
        QObject::connect(&m_preparation, &QFutureWatcher<ligne_preparee>::resultsReadyAt, avance_guardee);
        QObject::connect(&m_preparation, &QFutureWatcher<ligne_preparee>::finished, avance_guardee);
    }

    // What the load tells, once it has ended.
    rapports_chargement place()
    {
        if (m_lignes == 0)
            return {};
        const etat_mur &mur = m_fenetre.mur;
        QList<qint32> numeros(m_lignes);
        std::iota(numeros.begin(), numeros.end(), 0);
        m_progression.setValue(0);
        m_preparation.setFuture(QtConcurrent::mapped(
            &m_pool, std::move(numeros),
            [liste_mur = mur.liste_mur, dossier_mur = mur.dossier_mur, pixels_metre = mur.pixels_metre,
             annule = &m_annule](qint32 numero) {
                return prepare_ligne(liste_mur, numero, dossier_mur, pixels_metre, annule);
            }));
        if (!m_fini)
            m_attente.exec();
        // The application quits, and ends every event loop.
        if (!m_fini)
            annule();
        return m_rapports;
    }

private:
    Tnexpo &m_fenetre;
    const qint32 m_lignes;
    // Set by "Annuler", for the decodes on the pool.
    std::atomic<bool> m_annule{false};
    // Destroyed before the flag and after the rest: it waits for the decodes that are still
    // running.
    QThreadPool m_pool;
    QFutureWatcher<ligne_preparee> m_preparation;
    QProgressDialog m_progression;
    QEventLoop m_attente;
    qint32 m_suivante = 0;
    bool m_fini = false;
    bool m_en_pose = false;
    rapports_chargement m_rapports;

    // Places every line whose turn has come and that is ready.
    void avance()
    {
        // Re-entered from the event loop of a message shown while placing: the loop below goes
        // on once the message is closed.
        if (m_en_pose || m_fini)
            return;
        m_en_pose = true;
        const auto fin = qScopeGuard([this] { m_en_pose = false; });
        const QFuture<ligne_preparee> lignes = m_preparation.future();
        while (!m_fini && m_suivante < m_lignes && lignes.isResultReadyAt(m_suivante)) {
            pose(m_suivante, lignes.resultAt(m_suivante));
            ++m_suivante;
            m_progression.setValue(m_suivante);
        }
        if (m_suivante == m_lignes)
            termine();
    }

    void pose(qint32 numero, const ligne_preparee &ligne)
    {
        switch (ligne.etat) {
        case ligne_preparee::Etat::vide:
            break;
        case ligne_preparee::Etat::non_placee:
            m_rapports.non_placees += rapport_ligne(numero, ligne.raison);
            break;
        case ligne_preparee::Etat::image:
            etat_mur &mur = m_fenetre.mur;
            mur.compteur_images = numero;
            const image_mur &image = ligne.image;
            m_fenetre.pose_image(image.gauche, image.haut, image.taille.largeur, image.taille.hauteur,
                                 mur.compteur_images, image.chemin, ligne.affichage, ligne.raison_affichage);
            if (const QString damage = jpeg_damage(ligne.affichage); !damage.isEmpty())
                m_rapports.endommagees += rapport_ligne(numero, damage);
            break;
        }
    }

    void annule()
    {
        m_annule = true;
        m_preparation.cancel();
        termine();
    }

    void termine()
    {
        m_fini = true;
        m_progression.reset();
        m_attente.quit();
    }
};

// Off while a load runs: the commands that would change the numbering under it, another load
// and "Ajouter ". The others only read the wall, or change pictures already placed.
void suspend_commandes(Tnexpo &fenetre, bool suspendues)
{
    fenetre.Chargerunmur2->setEnabled(!suspendues);
    fenetre.Chargerunmur3->setEnabled(!suspendues);
    fenetre.ProButton1->setEnabled(!suspendues);
}

} // namespace

void Tnexpo::Chargerunmur2Click()
{
    if (chargement_en_cours())
        return;
    // The wall in place is cleared only once the new one has been read: a cancelled dialog or
    // a file that cannot be read leaves it, and `dossier_mur` with it, as it was.
    const bool choisi = JvOpenDialog1.execute(this);
    Enregistrerlemur1->setVisible(true);
    Exporterunmur1->setVisible(true);
    if (!choisi)
        return;
    QStringList lignes;
    try {
        lignes = load_text_lines(JvOpenDialog1.file_name, plus_grand_mur);
    } catch (const AppError &raison) {
        show_information(this, echec_lecture + u'\n' + raison.message());
        return;
    }

    vide_mur(*this);
    mur.liste_mur = lignes;
    mur.dossier_mur = dossier_de(JvOpenDialog1.file_name);
    mur.fichier_mur = JvOpenDialog1.file_name;
    // The wall can be saved whole while it loads, and after a cancelled load.
    if (!mur.liste_mur.isEmpty())
        ProButton13->show();
    rapports_chargement rapports;
    {
        m_chargement_en_cours = true;
        suspend_commandes(*this, true);
        const auto reprise = qScopeGuard([this] {
            m_chargement_en_cours = false;
            suspend_commandes(*this, false);
        });
        rapports = PoseMur(*this).place();
    }
    mur.compteur_images = qint32(mur.liste_mur.size());
    show_information_list(
        this, {{lignes_non_placees, rapports.non_placees}, {images_endommagees, rapports.endommagees}});
}

void Tnexpo::Enregistrerlemur1Click()
{
    ProButton13Click();
}

void Tnexpo::ProButton13Click()
{
    if (!JvSaveDialog1.execute(this))
        return;
    const QString &fichier = JvSaveDialog1.file_name;
    save_text_lines(fichier, lignes_pour_dossier(mur.liste_mur, mur.dossier_mur, dossier_de(fichier)));
    mur.fichier_mur = fichier;
}
