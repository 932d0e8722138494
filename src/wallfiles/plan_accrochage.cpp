#include "wallfiles/plan_accrochage.h"

#include "artwork/description.h"
#include "toolkit/platform/errors.h"
#include "wallfiles/wall_file_rules.h"

#include <QLocale>
#include <cmath>

namespace {

const QString inconnu = QStringLiteral("?");
const QString sans_voisine = QStringLiteral("—");

QString ligne_ou_rien(const QStringList &lignes, qsizetype n)
{
    return n < lignes.size() ? lignes[n].trimmed() : QString();
}

// A real size read as "Ajouter " reads it; none unless it is a positive number.
std::optional<qreal> dimension(const QStringList &description, qsizetype n)
{
    const qreal centimetres = qreal(lecture_decimale(description[n]));
    if (!std::isfinite(centimetres) || centimetres <= 0)
        return std::nullopt;
    return centimetres;
}

std::optional<QSizeF> taille_reelle(const QStringList &description)
{
    if (description.size() < 3)
        return std::nullopt;
    const std::optional<qreal> hauteur = dimension(description, 1);
    const std::optional<qreal> largeur = dimension(description, 2);
    if (!hauteur || !largeur)
        return std::nullopt;
    return QSizeF(*largeur, *hauteur);
}

bool hauteurs_se_rencontrent(const QRectF &a, const QRectF &b)
{
    return a.top() < b.bottom() && b.top() < a.bottom();
}

// The gap from `oeuvre` to the nearest picture on its right (whose left edge lies further
// right) that shares part of its height: the smallest left edge, the lowest number on a tie.
std::optional<qreal> ecart_a_droite(const mesure_oeuvre &oeuvre, const QList<mesure_oeuvre> &oeuvres)
{
    const std::optional<QRectF> cadre = oeuvre.cadre();
    if (!cadre)
        return std::nullopt;
    std::optional<qreal> gauche_voisine;
    for (const mesure_oeuvre &autre : oeuvres) {
        const std::optional<QRectF> voisin = autre.cadre();
        if (!voisin || voisin->left() <= cadre->left() || !hauteurs_se_rencontrent(*cadre, *voisin))
            continue;
        if (!gauche_voisine || voisin->left() < *gauche_voisine)
            gauche_voisine = voisin->left();
    }
    if (!gauche_voisine)
        return std::nullopt;
    return *gauche_voisine - cadre->right();
}

} // namespace

std::optional<QRectF> mesure_oeuvre::cadre() const
{
    if (!coin || !taille)
        return std::nullopt;
    return QRectF(*coin, *taille);
}

QList<oeuvre_plan> oeuvres_plan(const QStringList &liste_mur, const QString &dossier_mur)
{
    QList<oeuvre_plan> oeuvres;
    for (qint32 numero = 0; numero < liste_mur.size(); ++numero) {
        const QString &ligne = liste_mur[numero];
        if (ligne.isEmpty())
            continue;
        oeuvre_plan oeuvre;
        oeuvre.numero = numero;
        oeuvre.chemin = chemin_image(chemin_ligne(ligne), dossier_mur);
        try {
            const qint32 haut = str_to_int(haut_ligne(ligne));
            oeuvre.place = QPoint(str_to_int(gauche_ligne(ligne)), haut);
        } catch (const AppError &) {
            oeuvre.raisons +=
                QStringLiteral("sa ligne du mur, «\u00a0%1\u00a0», ne donne pas sa place.").arg(ligne);
        }
        try {
            oeuvre.description = lit_description(oeuvre.chemin);
        } catch (const AppError &raison) {
            oeuvre.raisons += raison.message();
        }
        oeuvres += oeuvre;
    }
    return oeuvres;
}

mesures_plan mesure_plan(const QList<oeuvre_plan> &oeuvres, quint16 pixels_metre, const QSize &zone_pixels)
{
    const qreal centimetres_pixel = 100.0 / pixels_metre;
    mesures_plan plan;
    plan.zone = QSizeF(zone_pixels) * centimetres_pixel;
    for (const oeuvre_plan &oeuvre : oeuvres) {
        mesure_oeuvre mesure;
        mesure.numero = oeuvre.numero;
        mesure.chemin = oeuvre.chemin;
        mesure.raisons = oeuvre.raisons;
        const QStringList description = oeuvre.description.value_or(QStringList());
        mesure.titre = ligne_ou_rien(description, 3);
        if (mesure.titre.isEmpty())
            mesure.titre = nom_fichier(oeuvre.chemin);
        mesure.artiste = ligne_ou_rien(description, 4);
        mesure.taille = taille_reelle(description);
        if (oeuvre.description && !mesure.taille)
            mesure.raisons += QStringLiteral("sa description ne donne pas sa hauteur et sa largeur.");
        if (oeuvre.place)
            mesure.coin = QPointF(*oeuvre.place) * centimetres_pixel;
        if (const std::optional<QRectF> cadre = mesure.cadre())
            mesure.centre = plan.zone.height() - cadre->center().y();
        plan.oeuvres += mesure;
    }
    for (mesure_oeuvre &mesure : plan.oeuvres)
        mesure.ecart_droite = ecart_a_droite(mesure, plan.oeuvres);
    return plan;
}

QString centimetres_decimale(qreal centimetres)
{
    qreal arrondi = std::round(centimetres * 10) / 10;
    // A gap of -0,04 cm is no gap: "0,0", not "-0,0".
    if (arrondi == 0)
        arrondi = 0;
    QLocale francais(QLocale::French);
    francais.setNumberOptions(QLocale::OmitGroupSeparator);
    return francais.toString(arrondi, 'f', 1);
}

QStringList cellules_plan(const mesure_oeuvre &oeuvre)
{
    const auto ou_inconnu = [](const std::optional<qreal> &valeur) {
        return valeur ? centimetres_decimale(*valeur) : inconnu;
    };
    const std::optional<QPointF> &coin = oeuvre.coin;
    QString ecart = ou_inconnu(oeuvre.ecart_droite);
    if (!oeuvre.ecart_droite && oeuvre.cadre())
        ecart = sans_voisine;
    return {QString::number(qint64(oeuvre.numero) + 1),
            oeuvre.titre,
            oeuvre.artiste,
            oeuvre.taille ? centimetres_decimale(oeuvre.taille->height()) + QStringLiteral(" × ") +
                                centimetres_decimale(oeuvre.taille->width())
                          : inconnu,
            coin ? centimetres_decimale(coin->x()) : inconnu,
            coin ? centimetres_decimale(coin->y()) : inconnu,
            ou_inconnu(oeuvre.centre),
            ecart};
}
