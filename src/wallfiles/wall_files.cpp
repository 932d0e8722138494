// Saving and loading walls.

#include "app/nexpo_window.h"
#include "toolkit/errors.h"
#include "toolkit/picture_control.h"
#include "toolkit/resizer.h"
#include "toolkit/text_list.h"
#include "wallfiles/wall_file_rules.h"

#include <QAction>
#include <QCoreApplication>
#include <QProgressDialog>
#include <QPushButton>

namespace {

const QString echec_lecture = QStringLiteral("Echec de la lecture du fichier");
const QString lignes_non_placees =
    QStringLiteral("Ces lignes du mur n'ont pas été placées ; le mur les garde telles qu'elles sont, "
                   "et les enregistre avec lui :");

// Past this time a load shows how far it has gone.
constexpr int delai_progression_ms = 500;

// No picture selected, none on the wall, numbering from 0 again.
void vide_mur(Tnexpo &fenetre)
{
    fenetre.cyResizer2->detach();
    qDeleteAll(fenetre.wall_pictures());
    fenetre.mur.compteur_images = 0;
}

// Places the picture of every picture line of `liste_mur` under the number of its line, and
// gives a report for each line it cannot place. Such a line is not given another picture's
// size, and the load goes on without it: it stays in `liste_mur` as it was read, so that saving
// the wall keeps it.
QStringList place_mur(Tnexpo &fenetre)
{
    etat_mur &mur = fenetre.mur;
    QProgressDialog progression(QStringLiteral("Chargement du mur…"), QString(), 0, int(mur.liste_mur.size()),
                                &fenetre);
    progression.setWindowTitle(application_title());
    progression.setMinimumDuration(delai_progression_ms);
    QStringList rapports;
    for (qint32 numero = 0; numero < mur.liste_mur.size(); ++numero) {
        if (!mur.liste_mur[numero].isEmpty()) {
            try {
                const image_mur image =
                    lit_image_mur(mur.liste_mur, numero, mur.dossier_mur, mur.pixels_metre);
                mur.compteur_images = numero;
                fenetre.ajoute_image(image.gauche, image.haut, image.taille.largeur, image.taille.hauteur,
                                     mur.compteur_images, image.chemin);
            } catch (const AppError &raison) {
                rapports += rapport_ligne(numero, raison.message());
            }
        }
        // The window keeps painting while a large wall loads; what the user does meanwhile waits
        // for the end of the load.
        progression.setValue(numero + 1);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    return rapports;
}

} // namespace

void Tnexpo::Chargerunmur2Click()
{
    // The wall in place is cleared only once the new one has been read: a cancelled dialog or
    // a file that cannot be read leaves it, and `dossier_mur` with it, as it was.
    const bool choisi = JvOpenDialog1.execute(this);
    Enregistrerlemur1->setVisible(true);
    Exporterunmur1->setVisible(true);
    if (!choisi)
        return;
    QStringList lignes;
    try {
        lignes = load_text_lines(JvOpenDialog1.file_name);
    } catch (const AppError &) {
        show_information(this, echec_lecture);
        return;
    }

    vide_mur(*this);
    mur.liste_mur = lignes;
    mur.dossier_mur = dossier_de(JvOpenDialog1.file_name);
    const QStringList rapports = place_mur(*this);
    mur.compteur_images = qint32(mur.liste_mur.size());
    if (!mur.liste_mur.isEmpty())
        ProButton13->show();
    if (!rapports.isEmpty())
        show_information(this, (QStringList{lignes_non_placees} + rapports).join(u'\n'));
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
}
