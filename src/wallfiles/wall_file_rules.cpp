/*
 * Turns the lines of a wall's list, such as "a.jpg;10;20", into picture paths, positions and pixel
 * sizes, and rewrites them for a wall saved elsewhere or exported. One rule serves reading, saving
 * and exporting: a bare name belongs to the wall's folder, while a path with a folder or drive
 * stands as written. To load a picture, its line is parsed, its path resolved, then its size read
 * from the description beside it. Nothing is kept between calls, and unusable input is refused
 * with an AppError whose text is meant for the user.
 */
#include "wallfiles/wall_file_rules.h"

#include "artwork/description.h"
#include "toolkit/platform/errors.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <optional>

namespace {

// Both separators count on every platform, whereas Qt on Unix takes a backslash for an ordinary
// character.
bool separe_dossier(QChar c)
{
    return c == u'/' || c == u'\\';
}

// Gives -1 when there is no separator, which nom_fichier turns into position 0 by adding 1.
qsizetype dernier_separateur(const QString &chemin)
{
    return std::max(chemin.lastIndexOf(u'/'), chemin.lastIndexOf(u'\\'));
}

// A folder as the system finds it: an empty one is the current folder, and links or "..", when
// the folder exists, do not make it another.
QString dossier_reel(const QString &dossier)
{
    const QDir folder(dossier.isEmpty() ? QStringLiteral(".") : dossier);
    const QString canonical = folder.canonicalPath();
    // canonicalPath is empty for a folder that does not exist; the cleaned absolute path still
    // lets two spellings of it compare equal, though links are not followed.
    return canonical.isEmpty() ? QDir::cleanPath(folder.absolutePath()) : canonical;
}

// One side of an artwork on the wall, from its size line `texte` of the description `fichier`.
// `cote` names the side ("hauteur", "largeur") and `adjectif` its measure ("haute", "large").
qint32 cote_au_mur(const QString &texte, quint16 pixels_metre, lecture_tailles lecture,
                   const QString &fichier, const QString &cote, const QString &adjectif)
{
    // The sign is judged on the centimetres, before conversion, so that a valid but tiny size gets
    // the message about pixels and not the one about numbers.
    bool positif;
    qint32 pixels;
    if (lecture == lecture_tailles::entiere) {
        const qint32 centimetres = lecture_entiere(texte);
        positif = centimetres > 0;
        pixels = pixels_reels_entiers(pixels_metre, centimetres);
    } else {
        const long double centimetres = lecture_decimale(texte);
        positif = centimetres > 0;
        pixels = pixels_reels(pixels_metre, centimetres);
    }
    // Tested before the sign, whose message would otherwise quote an empty text.
    if (texte.trimmed().isEmpty())
        throw AppError(QStringLiteral("La description \"%1\" ne donne pas la %2 de l'oeuvre : sa ligne de %2 "
                                      "est vide.")
                           .arg(fichier, cote));
    if (!positif)
        throw AppError(
            QStringLiteral("La description \"%1\" ne donne pas la %2 de l'oeuvre : sa ligne de %2, "
                           "« %3 », ne se lit pas comme un nombre de centimètres plus grand que 0.")
                .arg(fichier, cote, texte));
    // For instance, 1 cm at 20 pixels per metre covers only 0.2 pixel: positive, yet nothing to
    // draw if it converts to 0.
    if (pixels < 1)
        throw AppError(QStringLiteral("L'oeuvre de la description \"%1\" serait moins %2 qu'un pixel sur le "
                                      "mur (« %3 » cm à %4 pixels par mètre) : elle n'y serait pas visible.")
                           .arg(fichier, adjectif, texte)
                           .arg(pixels_metre));
    return pixels;
}

} // namespace

// The colon excludes drive paths such as "C:a.jpg". An empty path counts as bare, so callers that
// care test for it themselves.
bool nom_nu(const QString &chemin)
{
    return !chemin.contains(u'/') && !chemin.contains(u'\\') && !chemin.contains(u':');
}

QString dossier_de(const QString &chemin_fichier_mur)
{
    const qsizetype separateur = dernier_separateur(chemin_fichier_mur);
    if (separateur < 0)
        return QString();
    // A root keeps its separator: "/x.mur" gives "/" and "C:\x.mur" gives "C:\", since "C:" alone
    // would mean the drive's current folder. Elsewhere it is dropped: "a/x.mur" gives "a".
    const bool racine = separateur == 0 || (separateur == 2 && chemin_fichier_mur[1] == u':');
    return chemin_fichier_mur.left(racine ? separateur + 1 : separateur);
}

QString nom_fichier(const QString &chemin)
{
    return chemin.mid(std::max(dernier_separateur(chemin), chemin.lastIndexOf(u':')) + 1);
}

QString chemin_image(const QString &chemin, const QString &dossier_mur)
{
    if (!nom_nu(chemin) || dossier_mur.isEmpty())
        return chemin;
    // A root from dossier_de already ends in a separator, which must not be doubled.
    if (separe_dossier(dossier_mur.back()))
        return dossier_mur + chemin;
    return dossier_mur + u'/' + chemin;
}

QString chemin_image_numero(const etat_mur &mur, qint32 numero)
{
    return chemin_image(chemin_ligne(ligne_image(mur.liste_mur, numero)), mur.dossier_mur);
}

QStringList lignes_pour_dossier(const QStringList &liste_mur, const QString &dossier_mur,
                                const QString &dossier_fichier)
{
    // Bare names still resolve from the same folder, so the lines stay as they are.
    if (dossier_reel(dossier_mur) == dossier_reel(dossier_fichier))
        return liste_mur;
    QStringList lignes;
    for (const QString &ligne : liste_mur) {
        const QString chemin = chemin_ligne(ligne);
        // Lines that are not a readable bare picture are carried over untouched, not dropped.
        if (chemin.isEmpty() || !nom_nu(chemin) || !lit_place(ligne)) {
            lignes += ligne;
            continue;
        }
        // Made absolute because the wall's folder may be relative or empty, which would lose its
        // meaning from another folder.
        const QString complet = QFileInfo(chemin_image(chemin, dossier_mur)).absoluteFilePath();
        if (!chemin_enregistrable(complet))
            throw AppError(
                QStringLiteral("Le mur ne peut pas être enregistré hors de son dossier « %1 » : "
                               "l'image « %2 » y est nommée sans son dossier, et le chemin de ce "
                               "dossier contient un point-virgule (;) ou un caractère que le fichier "
                               "du mur ne peut pas enregistrer. Enregistrez le mur dans son dossier, "
                               "ou renommez ce dossier.")
                    .arg(QDir::toNativeSeparators(dossier_reel(dossier_mur)), chemin));
        // The rest of the line, from its semicolon on, is kept verbatim: with the folder "/murs",
        // "a.jpg;10;20" becomes "/murs/a.jpg;10;20".
        lignes += complet + ligne.mid(chemin.size());
    }
    return lignes;
}

image_mur lit_image_mur(const QStringList &liste_mur, qint32 numero, const QString &dossier_mur,
                        quint16 pixels_metre)
{
    const QString &ligne = ligne_image(liste_mur, numero);
    const std::optional<place_ligne> place = lit_place(ligne);
    if (!place)
        throw AppError(QStringLiteral("« %1 » n'est pas de la forme chemin;haut;gauche, le haut et la "
                                      "gauche en nombres entiers.")
                           .arg(ligne));
    image_mur image;
    image.haut = place->haut;
    image.gauche = place->gauche;
    image.chemin = chemin_image(chemin_ligne(ligne), dossier_mur);
    image.taille = taille_au_mur(image.chemin, pixels_metre, lecture_tailles::entiere);
    return image;
}

taille_pixels taille_au_mur(const QString &chemin_image, quint16 pixels_metre, lecture_tailles lecture)
{
    const QStringList description = lit_description(chemin_image);
    const QString fichier = QDir::toNativeSeparators(chemin_description(chemin_image));
    // Height is read from the second line and width from the third, so three are needed before
    // indexing.
    if (description.size() < 3)
        throw AppError(
            QStringLiteral("La description \"%1\" n'a pas de lignes de hauteur et de largeur.").arg(fichier));
    taille_pixels taille;
    taille.hauteur = cote_au_mur(description[1], pixels_metre, lecture, fichier, QStringLiteral("hauteur"),
                                 QStringLiteral("haute"));
    taille.largeur = cote_au_mur(description[2], pixels_metre, lecture, fichier, QStringLiteral("largeur"),
                                 QStringLiteral("large"));
    return taille;
}

QString rapport_ligne(qint32 numero, const QString &raison)
{
    // Numbers start at 0 and are shown from 1; widening first keeps the largest qint32 from
    // overflowing.
    return QStringLiteral("ligne %1 : %2").arg(qint64(numero) + 1).arg(raison);
}

QList<entree_export> entrees_export(const QStringList &liste_mur, const QString &dossier_mur)
{
    QList<entree_export> entrees;
    for (const QString &ligne : liste_mur) {
        if (ligne.isEmpty())
            continue;
        const QString chemin = chemin_ligne(ligne);
        const QString nom = nom_fichier(chemin);
        // The source keeps its folder while the new line loses it: "/photos/a.jpg;10;20" is copied
        // as "a.jpg" and listed as "a.jpg;10;20".
        entrees += entree_export{chemin_image(chemin, dossier_mur), nom, nom + u';' + ligne.section(u';', 1)};
    }
    return entrees;
}
