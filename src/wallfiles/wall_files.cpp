// Saving and loading walls.

#include "app/form_storage.h"
#include "app/nexpo_window.h"
#include "toolkit/controls/picture_item.h"
#include "toolkit/controls/resizer_item.h"
#include "toolkit/dialogs/error_handler.h"
#include "toolkit/formats/text_list.h"
#include "toolkit/pictures/jpeg.h"
#include "toolkit/pictures/shown_cache.h"
#include "toolkit/platform/errors.h"
#include "wall/wall_history.h"
#include "wallfiles/chargement_mur.h"
#include "wallfiles/wall_file_rules.h"

#include <QAction>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QHash>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <atomic>
#include <numeric>

namespace {

const QString echec_lecture = QStringLiteral("Echec de la lecture du fichier");
const QString lignes_non_placees =
    QStringLiteral("Ces lignes du mur n'ont pas été placées ; le mur les garde telles qu'elles sont, "
                   "et les enregistre avec lui :");
const QString images_illisibles =
    QStringLiteral("Ces images du mur n'ont pas pu être lues ; chacune laisse à sa place un cadre vide "
                   "qui porte son nom :");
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

// What a load tells the user once it has ended, line by line, in the order of the wall.
class rapports_chargement
{
public:
    void non_placee(qint32 numero, const QString &raison) { m_non_placees.append({numero, raison}); }
    void illisible(qint32 numero, const QString &raison) { m_illisibles.append({numero, raison}); }
    void endommagee(qint32 numero, const QString &raison) { m_endommagees.append({numero, raison}); }

    QStringList non_placees() const { return dans_l_ordre(m_non_placees); }
    QStringList illisibles() const { return dans_l_ordre(m_illisibles); }
    QStringList endommagees() const { return dans_l_ordre(m_endommagees); }

private:
    using rapport = std::pair<qint32, QString>;
    QList<rapport> m_non_placees; // the lines the load could not place, and why
    QList<rapport> m_illisibles;  // the pictures whose files it could not read, and why
    QList<rapport> m_endommagees; // the pictures it placed from damaged files

    static QStringList dans_l_ordre(QList<rapport> rapports)
    {
        std::stable_sort(rapports.begin(), rapports.end(),
                         [](const rapport &un, const rapport &autre) { return un.first < autre.first; });
        QStringList lignes;
        for (const auto &[numero, raison] : rapports)
            lignes << rapport_ligne(numero, raison);
        return lignes;
    }
};

// Places the picture of every picture line of `liste_mur` under the number of its line, in the
// order of the lines, and gives a report for each line it cannot place. Such a line is not given
// another picture's size, and the load goes on without it: it stays in `liste_mur` as it was
// read, so that saving the wall keeps it.
//
// Worker threads, one per core, read the descriptions, then decode the pictures, those that show
// in the visible part of the wall first. This thread places the lines as their turn comes: a line
// in view once its picture is there, so that it appears as it is placed; one out of view as soon
// as its description is read, its picture given once it is decoded, unseen. It places for a
// short while (tranche_de_pose), then lets the window handle its events before it goes on, so
// that the pictures show as they come and the user can look at the wall, or stop the load with
// "Annuler": the pictures shown stay, and `liste_mur` keeps every line. "Annuler" also stops the
// decodes in progress, at their next row of blocks, and those still waiting for memory: the
// window is not held up by pictures it will not show. What could spoil the load (another load,
// "Ajouter ") is switched off until it ends.
class PoseMur
{
public:
    explicit PoseMur(Tnexpo &fenetre)
        : m_fenetre(fenetre), m_lignes(qint32(fenetre.mur.liste_mur.size())),
          m_parties_visibles(fenetre.parties_visibles_du_mur()),
          m_progression(QStringLiteral("Chargement du mur…"), QStringLiteral("Annuler"), 0, m_lignes,
                        &fenetre)
    {
        m_pool.setMaxThreadCount(QThread::idealThreadCount());
        m_progression.setWindowTitle(application_title());
        m_progression.setMinimumDuration(delai_progression_ms);
        m_progression.setAutoReset(false);
        QObject::connect(&m_progression, &QProgressDialog::canceled, [this] { annule(); });
        m_tour_suivant.setSingleShot(true);
        // A timer of no delay times out once the window's own events have been handled.
        m_tour_suivant.setInterval(0);
        QObject::connect(&m_tour_suivant, &QTimer::timeout, [this] { garde([this] { avance(); }); });
        // Results come in faster than they are placed: a turn already on its way takes them.
        const auto a_placer = [this] {
            if (!m_tour_suivant.isActive())
                garde([this] { avance(); });
        };
        QObject::connect(&m_lecture, &QFutureWatcher<ligne_preparee>::resultsReadyAt, a_placer);
        QObject::connect(&m_lecture, &QFutureWatcher<ligne_preparee>::finished, [this, a_placer] {
            garde([this] { lance_decodages(); });
            a_placer();
        });
        QObject::connect(&m_decodage, &QFutureWatcher<affichage_prepare>::resultsReadyAt, a_placer);
        QObject::connect(&m_decodage, &QFutureWatcher<affichage_prepare>::finished, a_placer);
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
        m_lecture.setFuture(QtConcurrent::mapped(
            &m_pool, std::move(numeros),
            [liste_mur = mur.liste_mur, dossier_mur = mur.dossier_mur, pixels_metre = mur.pixels_metre](
                qint32 numero) { return prepare_ligne(liste_mur, numero, dossier_mur, pixels_metre); }));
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
    // Where the wall is seen when the load starts, on the tab and on the projector: the lines
    // there show first.
    const QRegion m_parties_visibles;
    // Set by "Annuler", for the decodes on the pool.
    std::atomic<bool> m_annule{false};
    // Destroyed before the flag and after the rest: it waits for the decodes that are still
    // running.
    QThreadPool m_pool;
    QFutureWatcher<ligne_preparee> m_lecture;
    // The pictures, in the order of m_ordre.
    QFutureWatcher<affichage_prepare> m_decodage;
    QProgressDialog m_progression;
    QTimer m_tour_suivant;
    QEventLoop m_attente;
    // Every line as read, once all are; the numbers of the picture lines in the order of their
    // decodes, and each one's place there.
    QList<ligne_preparee> m_lues;
    QList<qint32> m_ordre;
    QHash<qint32, qsizetype> m_rang;
    bool m_decodages_lances = false;
    // The next line to place, and the next picture in m_ordre to show.
    qint32 m_suivante = 0;
    qsizetype m_montree = 0;
    // The pictures out of view placed before their pixels came: removed meanwhile, they are
    // gone.
    QHash<qint32, QPointer<PictureItem>> m_en_attente;
    qint32 m_faites = 0;
    bool m_fini = false;
    bool m_en_pose = false;
    rapports_chargement m_rapports;

    // An error ends the load as it would end any command.
    template <typename Etape> void garde(const Etape &etape)
    {
        run_guarded(&m_fenetre, [&] {
            auto arret = qScopeGuard([this] { annule(); });
            etape();
            arret.dismiss();
        });
    }

    // Once every description is read: the pictures in view are decoded first.
    void lance_decodages()
    {
        if (m_fini || m_decodages_lances)
            return;
        m_lues = m_lecture.future().results();
        m_ordre = ordre_de_decodage(m_lues, m_parties_visibles);
        for (qsizetype rang = 0; rang < m_ordre.size(); ++rang)
            m_rang.insert(m_ordre[rang], rang);
        m_decodages_lances = true;
        m_decodage.setFuture(
            QtConcurrent::mapped(&m_pool, m_ordre, [lignes = m_lues, annule = &m_annule](qint32 numero) {
                return decode_ligne(lignes[numero].image, annule);
            }));
    }

    // Places and shows what is ready, for a slice of time; what remains is done at the next turn,
    // once the window has handled its events.
    void avance()
    {
        // Re-entered from an event loop run while placing: the loop below goes on once it
        // returns.
        if (m_en_pose || m_fini)
            return;
        m_en_pose = true;
        const auto fin = qScopeGuard([this] { m_en_pose = false; });
        QElapsedTimer tranche;
        tranche.start();
        while (!m_fini && (pose_suivante() || montre_suivante())) {
            if (tranche.elapsed() >= tranche_de_pose.count()) {
                if (!m_fini)
                    m_tour_suivant.start();
                return;
            }
        }
        if (!m_fini && m_suivante == m_lignes && m_decodages_lances && m_montree == m_ordre.size())
            termine();
    }

    // Places the next line of the file when it is ready: false when it is not yet.
    bool pose_suivante()
    {
        const QFuture<ligne_preparee> lignes = m_lecture.future();
        if (m_suivante == m_lignes || !lignes.isResultReadyAt(m_suivante))
            return false;
        const ligne_preparee ligne = lignes.resultAt(m_suivante);
        const bool image = ligne.etat == ligne_preparee::Etat::image;
        if (image && en_vue(ligne, m_parties_visibles)) {
            // Shown as it is placed.
            const qsizetype rang = m_rang.value(m_suivante);
            if (!m_decodages_lances || !m_decodage.future().isResultReadyAt(rang))
                return false;
            const affichage_prepare affichage = m_decodage.future().resultAt(rang);
            montre(m_suivante, pose(m_suivante, ligne.image), ligne.image, affichage);
        } else if (image) {
            m_en_attente.insert(m_suivante, pose(m_suivante, ligne.image));
        } else {
            if (ligne.etat == ligne_preparee::Etat::non_placee)
                m_rapports.non_placee(m_suivante, ligne.raison);
            fait();
        }
        ++m_suivante;
        return true;
    }

    // Gives the next decoded picture to its line when that line was placed out of view: false
    // when it is not decoded or placed yet.
    bool montre_suivante()
    {
        if (!m_decodages_lances || m_montree == m_ordre.size())
            return false;
        const qint32 numero = m_ordre[m_montree];
        if (numero >= m_suivante || !m_decodage.future().isResultReadyAt(m_montree))
            return false;
        // A picture in view was shown as it was placed.
        if (m_en_attente.contains(numero)) {
            const QPointer<PictureItem> control = m_en_attente.take(numero);
            if (control)
                montre(numero, control, m_lues[numero].image, m_decodage.future().resultAt(m_montree));
            else
                fait();
        }
        ++m_montree;
        return true;
    }

    PictureItem *pose(qint32 numero, const image_mur &image)
    {
        etat_mur &mur = m_fenetre.mur;
        mur.compteur_images = numero;
        return m_fenetre.pose_image(image.gauche, image.haut, image.taille.largeur, image.taille.hauteur,
                                    mur.compteur_images);
    }

    void montre(qint32 numero, PictureItem *control, const image_mur &image,
                const affichage_prepare &affichage)
    {
        m_fenetre.montre_image(control, image.chemin, affichage.pixels);
        // Told at the end, with the others: a wall carried to a machine without its pictures
        // would ask for a click for each, every one holding up the load.
        if (affichage.pixels.isNull())
            m_rapports.illisible(numero, affichage.raison);
        if (const QString damage = jpeg_damage(affichage.pixels); !damage.isEmpty())
            m_rapports.endommagee(numero, damage);
        fait();
    }

    void fait()
    {
        ++m_faites;
        // The dialog of a load that has ended stays away.
        if (!m_fini)
            m_progression.setValue(m_faites);
    }

    // The pictures placed out of view that have not come are taken off the wall: nothing of them
    // was shown.
    void annule()
    {
        m_annule = true;
        m_lecture.cancel();
        m_decodage.cancel();
        for (const QPointer<PictureItem> &control : std::as_const(m_en_attente)) {
            if (!control)
                continue;
            if (m_fenetre.selected_picture() == control)
                m_fenetre.cyResizer2->detach();
            delete control.data();
        }
        m_en_attente.clear();
        termine();
    }

    void termine()
    {
        m_fini = true;
        m_tour_suivant.stop();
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
    fenetre.historique_mur->suspend(suspendues);
}

} // namespace

void Tnexpo::garde_la_taille_du_cache()
{
    set_shown_cache_bound(default_shown_cache_bound);
    // Written only when the file held it: a file without it stays as it was.
    FormStorage1->keep_value(
        cle_taille_du_cache, [this] { return m_taille_du_cache; },
        [this](const QString &texte) {
            m_taille_du_cache = texte;
            set_shown_cache_bound(taille_du_cache(texte).value_or(default_shown_cache_bound));
        });
}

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

    // The history starts with the wall loaded.
    historique_mur->clear();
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
    show_information_list(this, {{lignes_non_placees, rapports.non_placees()},
                                 {images_illisibles, rapports.illisibles()},
                                 {images_endommagees, rapports.endommagees()}});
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
