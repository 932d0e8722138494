#include "wallfiles/chargement_mur.h"

#include "artwork/description.h"
#include "toolkit/pictures/shown_picture.h"
#include "toolkit/platform/errors.h"

#include <QDir>
#include <QFileInfo>

#include <new>

namespace {

QString chemin_montre(const QString &chemin)
{
    return QDir::toNativeSeparators(QFileInfo(chemin).absoluteFilePath());
}

// Runs `etape` and gives, whatever it raises, the reason for the user: the program's own
// message, or else what failed, `echec`, and why when the memory was wanting. Empty when it
// ended well.
template <typename Etape> QString raison_d_echec(const Etape &etape, const QString &echec)
{
    try {
        etape();
    } catch (const AppError &raison) {
        return raison.message();
    } catch (const std::bad_alloc &) {
        return echec + QStringLiteral(" : il n'y a pas assez de mémoire.");
    } catch (const std::exception &) {
        return echec + u'.';
    }
    return QString();
}

} // namespace

ligne_preparee prepare_ligne(const QStringList &liste_mur, qint32 numero, const QString &dossier_mur,
                             quint16 pixels_metre, const std::atomic<bool> *annule) noexcept
{
    ligne_preparee ligne;
    const QString &texte = liste_mur.value(numero);
    if (texte.isEmpty())
        return ligne;
    const QString chemin = chemin_image(chemin_ligne(texte), dossier_mur);
    ligne.raison = raison_d_echec(
        [&] {
            ligne.image = lit_image_mur(liste_mur, numero, dossier_mur, pixels_metre);
            refuse_unshowable(ligne.image.chemin,
                              QSize(ligne.image.taille.largeur, ligne.image.taille.hauteur));
        },
        QStringLiteral("La description \"%1\" n'a pas pu être lue")
            .arg(chemin_montre(chemin_description(chemin))));
    if (!ligne.raison.isEmpty()) {
        ligne.etat = ligne_preparee::Etat::non_placee;
        return ligne;
    }
    ligne.etat = ligne_preparee::Etat::image;
    // Told to the user when the line is placed, in the order of the wall.
    ligne.raison_affichage = raison_d_echec(
        [&] {
            ligne.affichage = decode_for_display(
                ligne.image.chemin, QSize(ligne.image.taille.largeur, ligne.image.taille.hauteur), annule);
        },
        QStringLiteral("L'image \"%1\" n'a pas pu être lue").arg(chemin_montre(chemin)));
    return ligne;
}
