#include "wallfiles/chargement_mur.h"

#include "artwork/description.h"
#include "toolkit/pictures/shown_cache.h"
#include "toolkit/pictures/shown_picture.h"
#include "toolkit/platform/errors.h"
#include "toolkit/platform/system_messages.h"

#include <new>

namespace {

// What a reason says when even the text of what failed finds no memory. Made once: a copy of it
// takes none.
const QString manque_de_memoire = QStringLiteral("Il n'y a pas assez de mémoire.");

// The text of what failed, as `echec` makes it, followed by `fin`.
template <typename Echec> QString texte_d_echec(const Echec &echec, const QString &fin) noexcept
{
    try {
        return echec() + fin;
    } catch (const std::bad_alloc &) {
        return manque_de_memoire;
    }
}

// Runs `etape` and gives, whatever it raises, the reason for the user: the program's own
// message, or else what failed, as `echec` tells it, and why when the memory was wanting. Empty
// when it ended well. What failed is told only for a failure: the text is made then, and not
// for every line; a want of memory that meets it there leaves the reason without it.
template <typename Etape, typename Echec>
QString raison_d_echec(const Etape &etape, const Echec &echec) noexcept
{
    try {
        etape();
    } catch (const AppError &raison) {
        return raison.message();
    } catch (const std::bad_alloc &) {
        return texte_d_echec(echec, QStringLiteral(" : il n'y a pas assez de mémoire."));
    } catch (const std::exception &) {
        return texte_d_echec(echec, QStringLiteral("."));
    }
    return QString();
}

} // namespace

ligne_preparee prepare_ligne(const QStringList &liste_mur, qint32 numero, const QString &dossier_mur,
                             quint16 pixels_metre) noexcept
{
    ligne_preparee ligne;
    const QString &texte = liste_mur.value(numero);
    if (texte.isEmpty())
        return ligne;
    ligne.raison = raison_d_echec(
        [&] {
            ligne.image = lit_image_mur(liste_mur, numero, dossier_mur, pixels_metre);
            refuse_unshowable(ligne.image.chemin,
                              QSize(ligne.image.taille.largeur, ligne.image.taille.hauteur));
        },
        [&] {
            const QString description = chemin_description(chemin_image(chemin_ligne(texte), dossier_mur));
            return QStringLiteral("La description \"%1\" n'a pas pu être lue").arg(shown_path(description));
        });
    ligne.etat = ligne.raison.isEmpty() ? ligne_preparee::Etat::image : ligne_preparee::Etat::non_placee;
    return ligne;
}

affichage_prepare decode_ligne(const image_mur &image, const std::atomic<bool> *annule) noexcept
{
    affichage_prepare affichage;
    // Told to the user when the picture is shown.
    affichage.raison = raison_d_echec(
        [&] {
            affichage.pixels =
                cached_for_display(image.chemin, QSize(image.taille.largeur, image.taille.hauteur), annule);
        },
        [&] { return QStringLiteral("L'image \"%1\" n'a pas pu être lue").arg(shown_path(image.chemin)); });
    return affichage;
}

const QString cle_taille_du_cache = QStringLiteral("CacheImages_Mo");

std::optional<qint64> taille_du_cache(const QString &texte)
{
    constexpr qint64 plus_grande = 1'000'000;
    bool nombre = false;
    const qint64 megaoctets = texte.trimmed().toLongLong(&nombre);
    if (!nombre || megaoctets < 0 || megaoctets > plus_grande)
        return std::nullopt;
    return megaoctets << 20;
}

bool en_vue(const ligne_preparee &ligne, const QRegion &parties_visibles)
{
    const image_mur &image = ligne.image;
    return parties_visibles.intersects(
        QRect(image.gauche, image.haut, image.taille.largeur, image.taille.hauteur));
}

QList<qint32> ordre_de_decodage(const QList<ligne_preparee> &lignes, const QRegion &parties_visibles)
{
    QList<qint32> en_vue_d_abord, ensuite;
    for (qint32 numero = 0; numero < lignes.size(); ++numero) {
        const ligne_preparee &ligne = lignes[numero];
        if (ligne.etat == ligne_preparee::Etat::image)
            (en_vue(ligne, parties_visibles) ? en_vue_d_abord : ensuite).append(numero);
    }
    return en_vue_d_abord + ensuite;
}
