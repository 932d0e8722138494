/*
 * Turns the lines of a wall into rows measured in centimetres, and a row into the texts of its
 * table cells. oeuvres_plan gathers the raw facts of a picture line and turns a failed reading
 * into a sentence in `raisons` instead of stopping. mesure_plan then converts these facts into
 * sizes, corners and centres, and fills in the gaps in a second pass. A fact that could not be had
 * stays an empty optional until cellules_plan writes a mark in its stead.
 */
#include "wallfiles/plan_accrochage.h"

#include "artwork/description.h"
#include "toolkit/platform/errors.h"
#include "wallfiles/wall_file_rules.h"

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
    // NaN is not caught by `<= 0`, since a comparison with it is false, so isfinite has to be
    // tested too.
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
    // The description gives the height before the width, QSizeF takes the width first.
    return QSizeF(*largeur, *hauteur);
}

// The gap from `oeuvre` to the nearest picture on its right, by the wall's rule of neighbours.
std::optional<qreal> ecart_a_droite(const mesure_oeuvre &oeuvre, const QList<mesure_oeuvre> &oeuvres)
{
    const std::optional<QRectF> cadre = oeuvre.cadre();
    if (!cadre)
        return std::nullopt;
    // The frames of all the rows go in, the picture's own included; rows without a place or a size
    // have none to give.
    QList<QRectF> cadres;
    for (const mesure_oeuvre &autre : oeuvres)
        if (const std::optional<QRectF> voisin = autre.cadre())
            cadres << *voisin;
    const std::optional<voisine_mur> voisine = voisine_la_plus_proche(*cadre, cadres, cote_mur::droite);
    if (!voisine)
        return std::nullopt;
    return voisine->ecart;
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
        // `place` is set once both numbers have converted, so a bad line leaves no half place. The
        // description has a try of its own: a line without a place can still give a title and a
        // size.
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
    mesures_plan plan;
    plan.zone = QSizeF(centimetres_de_pixels(zone_pixels.width(), pixels_metre),
                       centimetres_de_pixels(zone_pixels.height(), pixels_metre));
    for (const oeuvre_plan &oeuvre : oeuvres) {
        mesure_oeuvre mesure;
        mesure.numero = oeuvre.numero;
        mesure.chemin = oeuvre.chemin;
        mesure.raisons = oeuvre.raisons;
        // An unread description becomes an empty list, which gives no title, artist or size and
        // lets the title fall back on the file name.
        const QStringList description = oeuvre.description.value_or(QStringList());
        mesure.titre = ligne_ou_rien(description, 3);
        if (mesure.titre.isEmpty())
            mesure.titre = nom_fichier(oeuvre.chemin);
        mesure.artiste = ligne_ou_rien(description, 4);
        mesure.taille = taille_reelle(description);
        // When the description could not be read, its own error is already among the reasons, so
        // this one is kept for a description that was read.
        if (oeuvre.description && !mesure.taille)
            mesure.raisons += QStringLiteral("sa description ne donne pas sa hauteur et sa largeur.");
        if (oeuvre.place)
            mesure.coin = QPointF(centimetres_de_pixels(oeuvre.place->x(), pixels_metre),
                                  centimetres_de_pixels(oeuvre.place->y(), pixels_metre));
        if (const std::optional<QRectF> cadre = mesure.cadre())
            mesure.centre = hauteur_du_centre(*cadre, plan.zone.height());
        plan.oeuvres += mesure;
    }
    // The gaps wait for a second pass because a neighbour may come later in the wall's list, and
    // its frame must be known by then.
    for (mesure_oeuvre &mesure : plan.oeuvres)
        mesure.ecart_droite = ecart_a_droite(mesure, plan.oeuvres);
    return plan;
}

QStringList cellules_plan(const mesure_oeuvre &oeuvre)
{
    const auto ou_inconnu = [](const std::optional<qreal> &valeur) {
        return valeur ? centimetres_decimale(*valeur) : inconnu;
    };
    const std::optional<QPointF> &coin = oeuvre.coin;
    QString ecart = ou_inconnu(oeuvre.ecart_droite);
    // An absent gap has two meanings: with a known frame the picture has no neighbour on its
    // right, without one the gap is unknown.
    if (!oeuvre.ecart_droite && oeuvre.cadre())
        ecart = sans_voisine;
    // The order of the cells is that of colonnes() in plan_pdf.cpp, which pairs them by index. The
    // number is widened before 1 is added, so that the largest qint32 does not overflow.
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
