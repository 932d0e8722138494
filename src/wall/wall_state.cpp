#include "wall/wall_state.h"

#include "toolkit/formats/conversions.h"
#include "toolkit/formats/text_list.h"
#include "toolkit/platform/system_messages.h"

#include <cmath>
#include <limits>

namespace {

constexpr QLatin1Char separateur(';');
constexpr QLatin1String prefixe_image("jvimage");

void verifie_indice(const QStringList &liste_mur, qint32 n)
{
    if (n < 0 || n >= liste_mur.size())
        throw list_index_error(n);
}

qint32 tronque_en_pixels(long double pixels)
{
    // 0 pixels per metre times a size read as infinite.
    if (std::isnan(pixels))
        return 0;
    if (pixels >= std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (pixels <= std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return qint32(pixels); // the conversion drops the fraction, toward zero
}

} // namespace

QString chemin_ligne(const QString &ligne)
{
    return ligne.section(separateur, 0, 0);
}

QString haut_ligne(const QString &ligne)
{
    return ligne.section(separateur, 1, 1);
}

QString gauche_ligne(const QString &ligne)
{
    return ligne.section(separateur, 2);
}

QString compose_ligne(const QString &chemin, qint32 haut, qint32 gauche)
{
    return chemin + separateur + QString::number(haut) + separateur + QString::number(gauche);
}

bool chemin_enregistrable(const QString &chemin)
{
    return !chemin.contains(separateur) && decode_windows1252(encode_windows1252(chemin)) == chemin;
}

const QString &ligne_image(const QStringList &liste_mur, qint32 n)
{
    verifie_indice(liste_mur, n);
    return liste_mur[n];
}

std::optional<place_ligne> lit_place(const QString &ligne)
{
    try {
        return place_ligne{str_to_int(haut_ligne(ligne)), str_to_int(gauche_ligne(ligne))};
    } catch (const AppError &) {
        return std::nullopt;
    }
}

void place_image(QStringList &liste_mur, qint32 n, qint32 haut, qint32 gauche)
{
    verifie_indice(liste_mur, n);
    QString &ligne = liste_mur[n];
    const std::optional<place_ligne> lue = lit_place(ligne);
    if (!lue || lue->haut != haut || lue->gauche != gauche)
        ligne = compose_ligne(chemin_ligne(ligne), haut, gauche);
}

void efface_image(QStringList &liste_mur, qint32 n)
{
    verifie_indice(liste_mur, n);
    liste_mur[n].clear();
}

void ajoute_ligne(QStringList &liste_mur, const QString &chemin, qint32 haut, qint32 gauche)
{
    liste_mur += compose_ligne(chemin, haut, gauche);
}

QString nom_image(qint32 n)
{
    return prefixe_image + QString::number(n);
}

qint32 numero_image(const QString &nom_controle)
{
    const QString suffixe = nom_controle.mid(prefixe_image.size());
    // The strict reading forgives leading spaces, but no name made by nom_image has one.
    if (suffixe.startsWith(u' '))
        throw convert_error(suffixe);
    return str_to_int(suffixe);
}

qint32 pixels_reels(quint16 pixels_metre, long double centimetres)
{
    return tronque_en_pixels(pixels_metre * centimetres / 100);
}

qint32 pixels_reels_entiers(quint16 pixels_metre, qint32 centimetres)
{
    // In 64 bits the product of any ruler width and any size line is exact, where a 32-bit one
    // would wrap to a wrong, even negative, size.
    const qint64 produit = qint64(pixels_metre) * centimetres;
    return tronque_en_pixels(produit / 100.0);
}

qint32 decalage_centre(qint32 projecteur, qint32 taille)
{
    // Half the difference of two 32-bit values always fits in 32 bits.
    return qint32((qint64(projecteur) - taille) / 2);
}
