#include "wallfiles/wall_file_rules.h"

#include "artwork/description.h"
#include "toolkit/conversions.h"
#include "toolkit/errors.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace {

bool separe_dossier(QChar c)
{
    return c == u'/' || c == u'\\';
}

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
    return canonical.isEmpty() ? QDir::cleanPath(folder.absolutePath()) : canonical;
}

} // namespace

bool nom_nu(const QString &chemin)
{
    return !chemin.contains(u'/') && !chemin.contains(u'\\') && !chemin.contains(u':');
}

QString dossier_de(const QString &chemin_fichier_mur)
{
    const qsizetype separateur = dernier_separateur(chemin_fichier_mur);
    if (separateur < 0)
        return QString();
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
    if (dossier_reel(dossier_mur) == dossier_reel(dossier_fichier))
        return liste_mur;
    QStringList lignes;
    for (const QString &ligne : liste_mur) {
        const QString chemin = chemin_ligne(ligne);
        if (chemin.isEmpty() || !nom_nu(chemin)) {
            lignes += ligne;
            continue;
        }
        const QString complet = QFileInfo(chemin_image(chemin, dossier_mur)).absoluteFilePath();
        if (!chemin_enregistrable(complet))
            throw AppError(
                QStringLiteral("Le mur ne peut pas être enregistré hors de son dossier « %1 » : "
                               "l'image « %2 » y est nommée sans son dossier, et le chemin de ce "
                               "dossier contient un point-virgule (;) ou un caractère que le fichier "
                               "du mur ne peut pas enregistrer. Enregistrez le mur dans son dossier, "
                               "ou renommez ce dossier.")
                    .arg(QDir::toNativeSeparators(dossier_reel(dossier_mur)), chemin));
        lignes += complet + ligne.mid(chemin.size());
    }
    return lignes;
}

image_mur lit_image_mur(const QStringList &liste_mur, qint32 numero, const QString &dossier_mur,
                        quint16 pixels_metre)
{
    const QString &ligne = ligne_image(liste_mur, numero);
    image_mur image;
    try {
        image.haut = str_to_int(haut_ligne(ligne));
        image.gauche = str_to_int(gauche_ligne(ligne));
    } catch (const AppError &) {
        throw AppError(QStringLiteral("« %1 » n'est pas de la forme chemin;haut;gauche, le haut et la "
                                      "gauche en nombres entiers.")
                           .arg(ligne));
    }
    image.chemin = chemin_image(chemin_ligne(ligne), dossier_mur);
    const QStringList description = lit_description(image.chemin);
    if (description.size() < 3)
        throw description_sans_tailles(image.chemin);
    image.taille = {pixels_reels_entiers(pixels_metre, lecture_entiere(description[2])),
                    pixels_reels_entiers(pixels_metre, lecture_entiere(description[1]))};
    return image;
}

QString rapport_ligne(qint32 numero, const QString &raison)
{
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
        entrees += entree_export{chemin_image(chemin, dossier_mur), nom, nom + u';' + ligne.section(u';', 1)};
    }
    return entrees;
}
