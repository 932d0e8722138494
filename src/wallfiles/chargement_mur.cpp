/*
 * Makes one wall line ready in two stages, placement then decoding, and returns an AppError from
 * either as text in the result.
 */
#include "wallfiles/chargement_mur.h"

#include "toolkit/errors.h"
#include "toolkit/shown_picture.h"

ligne_preparee prepare_ligne(const QStringList &liste_mur, qint32 numero, const QString &dossier_mur,
                             quint16 pixels_metre)
{
    ligne_preparee ligne;
    // QStringList::value gives an empty string for an index out of range, so such a number also
    // yields `vide`.
    if (liste_mur.value(numero).isEmpty())
        return ligne;
    try {
        ligne.image = lit_image_mur(liste_mur, numero, dossier_mur, pixels_metre);
    } catch (const AppError &raison) {
        ligne.etat = ligne_preparee::Etat::non_placee;
        ligne.raison = raison.message();
        return ligne;
    }
    // Set before decoding, so a picture that fails to decode still counts as one to place.
    ligne.etat = ligne_preparee::Etat::image;
    try {
        ligne.affichage = decode_for_display(ligne.image.chemin,
                                             QSize(ligne.image.taille.largeur, ligne.image.taille.hauteur));
    } catch (const AppError &raison) {
        // Told to the user when the line is placed, in the order of the wall.
        ligne.raison_affichage = raison.message();
    }
    return ligne;
}
