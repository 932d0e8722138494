/*
 * Measures a picture against its neighbours and the projection area, in pixels until the last
 * step, where lengths become centimetres. For each side, mesure_image looks for the nearest
 * neighbour, stores the gaps and adds the line and caption that show them; texte_mesures then puts
 * the stored figures into sentences without measuring again. An area without a size leaves out the
 * edges and the centre's height, and both the drawing and the sentences say so.
 */
#include "wall/mesures_mur.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

namespace {

const QString zone_sans_taille_courte = QStringLiteral("zone de projection sans taille");

// `r` as seen from side `cote` turned to the right: the rule for the right side then serves all
// four.
QRectF tourne_a_droite(const QRectF &r, cote_mur cote)
{
    // Left and top are mirrored by negating the far edge, top and bottom also swap the axes. On
    // the left, a picture from x = 10 to 30 becomes -30 to -10, so the edge that faces the frame,
    // 30, is again a left edge.
    switch (cote) {
    case cote_mur::droite:
        return r;
    case cote_mur::gauche:
        return QRectF(-r.right(), r.top(), r.width(), r.height());
    case cote_mur::bas:
        return QRectF(r.top(), r.left(), r.height(), r.width());
    case cote_mur::haut:
        return QRectF(-r.bottom(), r.left(), r.height(), r.width());
    }
    return r;
}

bool se_rencontrent(qreal debut, qreal fin, qreal autre_debut, qreal autre_fin)
{
    // Strict on both sides, so extents 0 to 10 and 10 to 20 do not meet.
    return debut < autre_fin && autre_debut < fin;
}

QString en_centimetres(qreal centimetres)
{
    return centimetres_decimale(centimetres) + QStringLiteral(" cm");
}

// The middle of what two extents share.
qreal milieu_commun(qreal debut, qreal fin, qreal autre_debut, qreal autre_fin)
{
    // For 0 to 100 and 60 to 200, the shared part is 60 to 100 and the middle 80.
    return (std::max(debut, autre_debut) + std::min(fin, autre_fin)) / 2;
}

// From `cadre`'s edge on `cote` to the near edge of `voisin`, across the middle of what they share.
QLineF ligne_vers_voisine(const QRectF &cadre, const QRectF &voisin, cote_mur cote)
{
    // Each side uses only one of the two: y for a horizontal line, x for a vertical one. The other
    // may come from extents that share nothing, and is then meaningless.
    const qreal y = milieu_commun(cadre.top(), cadre.bottom(), voisin.top(), voisin.bottom());
    const qreal x = milieu_commun(cadre.left(), cadre.right(), voisin.left(), voisin.right());
    switch (cote) {
    case cote_mur::gauche:
        return QLineF(cadre.left(), y, voisin.right(), y);
    case cote_mur::droite:
        return QLineF(cadre.right(), y, voisin.left(), y);
    case cote_mur::haut:
        return QLineF(x, cadre.top(), x, voisin.bottom());
    case cote_mur::bas:
        return QLineF(x, cadre.bottom(), x, voisin.top());
    }
    return {};
}

// From `cadre`'s edge on `cote` to the area's, through its centre; its length is positive inside
// the area.
std::pair<QLineF, qreal> ligne_vers_bord(const QRectF &cadre, const QSizeF &zone, cote_mur cote)
{
    // The signed length is returned beside the line because a line's own length loses the sign: a
    // frame whose left edge is at -20 gives -20, that is, 20 pixels outside the area.
    const QPointF c = cadre.center();
    switch (cote) {
    case cote_mur::gauche:
        return {QLineF(cadre.left(), c.y(), 0, c.y()), cadre.left()};
    case cote_mur::droite:
        return {QLineF(cadre.right(), c.y(), zone.width(), c.y()), zone.width() - cadre.right()};
    case cote_mur::haut:
        return {QLineF(c.x(), cadre.top(), c.x(), 0), cadre.top()};
    case cote_mur::bas:
        return {QLineF(c.x(), cadre.bottom(), c.x(), zone.height()), zone.height() - cadre.bottom()};
    }
    return {};
}

QString nom_du_cote(cote_mur cote)
{
    switch (cote) {
    case cote_mur::gauche:
        return QStringLiteral("À gauche");
    case cote_mur::droite:
        return QStringLiteral("À droite");
    case cote_mur::haut:
        return QStringLiteral("En haut");
    case cote_mur::bas:
        return QStringLiteral("En bas");
    }
    return {};
}

} // namespace

qreal centimetres_de_pixels(qreal pixels, quint16 pixels_metre)
{
    return pixels * (100.0 / pixels_metre);
}

QString centimetres_decimale(qreal centimetres)
{
    qreal arrondi = std::round(centimetres * 10) / 10;
    // A gap of -0,04 cm is no gap: "0,0", not "-0,0".
    if (arrondi == 0)
        arrondi = 0;
    // French gives the decimal comma; without group separators, 1234.5 reads "1234,5".
    QLocale francais(QLocale::French);
    francais.setNumberOptions(QLocale::OmitGroupSeparator);
    return francais.toString(arrondi, 'f', 1);
}

std::optional<voisine_mur> voisine_la_plus_proche(const QRectF &cadre, const QList<QRectF> &autres,
                                                  cote_mur cote)
{
    // From here on, "nearest" means the smallest left edge, whichever side was asked for.
    const QRectF vu = tourne_a_droite(cadre, cote);
    std::optional<voisine_mur> plus_proche;
    qreal bord_le_plus_proche = 0;
    for (qsizetype i = 0; i < autres.size(); ++i) {
        const QRectF autre = tourne_a_droite(autres[i], cote);
        // Left edges are compared with each other, not with the frame's right edge, so an
        // overlapping picture still counts: a frame from 0 to 100 and a picture from 80 to 150
        // give a gap of -20. One whose left edge is level with the frame's is passed over.
        if (autre.left() <= vu.left() || !se_rencontrent(vu.top(), vu.bottom(), autre.top(), autre.bottom()))
            continue;
        // Strictly smaller, so the first picture of a tie stays.
        if (!plus_proche || autre.left() < bord_le_plus_proche) {
            bord_le_plus_proche = autre.left();
            plus_proche = voisine_mur{i, autre.left() - vu.right()};
        }
    }
    return plus_proche;
}

qreal hauteur_du_centre(const QRectF &cadre, qreal hauteur_zone)
{
    // Wall y grows downwards: in an area 1000 high, a centre at y = 300 is 700 above the bottom.
    return hauteur_zone - cadre.center().y();
}

mesures_image mesure_image(const QRect &image, const QList<QRect> &autres, const std::optional<QSize> &zone,
                           quint16 pixels_metre)
{
    // QRectF's right and bottom are position plus size, while QRect's are one pixel less. Measured
    // this way, two pictures that stand edge to edge have a gap of exactly 0.
    const QRectF cadre(image);
    // isEmpty is true as soon as one side is 0 or less. Every use of zone below depends on this
    // test.
    const bool a_une_aire = zone && !zone->isEmpty();
    QList<QRectF> voisins;
    voisins.reserve(autres.size());
    for (const QRect &autre : autres)
        voisins << QRectF(autre);
    const auto cm = [pixels_metre](qreal pixels) {
        return centimetres_de_pixels(pixels, pixels_metre);
    };

    mesures_image mesures;
    // The index ties mesures.cotes to cotes_mur; texte_mesures names the sides by the same index,
    // so the order must stay common to both.
    for (std::size_t i = 0; i < cotes_mur.size(); ++i) {
        const cote_mur cote = cotes_mur[i];
        mesure_cote &mesure = mesures.cotes[i];
        // The index returned refers to voisins, which has the order of autres and is not turned,
        // so the line is drawn in wall coordinates.
        if (const std::optional<voisine_mur> voisine = voisine_la_plus_proche(cadre, voisins, cote)) {
            mesure.voisine = cm(voisine->ecart);
            mesures.traits +=
                {trait_mesure::Sorte::voisine, ligne_vers_voisine(cadre, voisins[voisine->indice], cote),
                 en_centimetres(*mesure.voisine)};
        }
        if (a_une_aire) {
            const auto [ligne, pixels] = ligne_vers_bord(cadre, QSizeF(*zone), cote);
            mesure.bord = cm(pixels);
            mesures.traits += {trait_mesure::Sorte::bord, ligne, en_centimetres(*mesure.bord)};
        }
    }
    // Both ends are the same point: the caption is placed by a line of no length.
    const QLineF centre(cadre.center(), cadre.center());
    if (a_une_aire) {
        mesures.centre = cm(hauteur_du_centre(cadre, zone->height()));
        mesures.traits += {trait_mesure::Sorte::centre, centre,
                           QStringLiteral("centre à %1 du bas").arg(en_centimetres(*mesures.centre))};
    } else {
        mesures.traits += {trait_mesure::Sorte::sans_zone, centre, zone_sans_taille_courte};
    }
    return mesures;
}

QString zone_sans_taille(const QString &ce_qu_elle_sert)
{
    return QStringLiteral("%1 : donnez-lui une taille, des nombres entiers plus grands que 0 dans Hauteur et "
                          "Largeur de l'onglet « Calibrage ».")
        .arg(ce_qu_elle_sert);
}

QString texte_mesures(const mesures_image &mesures)
{
    QStringList phrases;
    for (std::size_t i = 0; i < cotes_mur.size(); ++i) {
        const mesure_cote &mesure = mesures.cotes[i];
        QStringList dit;
        dit << (mesure.voisine
                    ? QStringLiteral("%1 jusqu'à l'image voisine").arg(en_centimetres(*mesure.voisine))
                    : QStringLiteral("aucune image voisine"));
        if (mesure.bord)
            dit << QStringLiteral("%1 jusqu'au bord de la projection").arg(en_centimetres(*mesure.bord));
        phrases << QStringLiteral("%1 : %2.").arg(nom_du_cote(cotes_mur[i]), dit.join(QStringLiteral(", ")));
    }
    // The centre is set exactly when mesure_image had a usable area, as the edges are, so its
    // absence also explains the missing edge distances above.
    if (mesures.centre)
        phrases
            << QStringLiteral("Centre à %1 du bas de la projection.").arg(en_centimetres(*mesures.centre));
    else
        phrases << zone_sans_taille(
            QStringLiteral("Les mesures vont jusqu'aux bords de la zone de projection"));
    return phrases.join(u' ');
}
