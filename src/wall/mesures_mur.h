#pragma once

#include <QLineF>
#include <QList>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <array>
#include <optional>

// Distances on the wall in centimetres, as a hanging team measures them: from a picture to the
// nearest picture on each side, to the edges of the projection area, and the height of its centre.
// The projection area is the projector's size in wall pixels (the fields of "Calibrage"), from the
// wall's top-left corner; the wall's pixels become centimetres by `pixels_metre`. The hanging plan
// and the measures shown while a picture moves both measure by these rules.

enum class cote_mur
{
    gauche,
    droite,
    haut,
    bas
};

inline constexpr std::array<cote_mur, 4> cotes_mur{cote_mur::gauche, cote_mur::droite, cote_mur::haut,
                                                   cote_mur::bas};

// A length of the wall in pixels, in centimetres at `pixels_metre` (not 0).
qreal centimetres_de_pixels(qreal pixels, quint16 pixels_metre);

// A length in centimetres to the millimetre, with the decimal comma: "12,5", "-3,0", "0,0".
QString centimetres_decimale(qreal centimetres);

// The nearest of `autres` on side `cote` of `cadre`, and the gap between them, in the units of the
// rectangles: of those whose extent across that side meets `cadre`'s (edges that only touch do not
// meet) and whose near edge lies further that way than `cadre`'s own on that side (on the right:
// a left edge further right than `cadre`'s left edge), the one whose near edge is the closest, the
// first of `autres` on a tie. The gap runs from `cadre`'s edge on that side to the other's near
// edge, negative when they overlap. None without such a picture.
struct voisine_mur
{
    qsizetype indice = -1;
    qreal ecart = 0;
};
std::optional<voisine_mur> voisine_la_plus_proche(const QRectF &cadre, const QList<QRectF> &autres,
                                                  cote_mur cote);

// The height of the centre of `cadre` above the bottom of an area `hauteur_zone` high that starts
// at 0.
qreal hauteur_du_centre(const QRectF &cadre, qreal hauteur_zone);

// What the wall tells of a picture while it moves: on each side the gap to the nearest picture
// and to the projection area's edge (positive inside the area), and the height of its centre, in
// centimetres; and how a view draws them, in wall pixels.
struct mesure_cote
{
    std::optional<qreal> voisine;
    std::optional<qreal> bord; // without a known area, none
};

struct trait_mesure
{
    enum class Sorte
    {
        voisine,  // from the picture's edge to its neighbour's, across the middle of what they share
        bord,     // from the picture's edge to the area's, through the picture's centre
        centre,   // the picture's centre, a point
        sans_zone // the picture's centre, a point, beside which the area is said to be of no size
    };
    Sorte sorte;
    QLineF ligne;
    QString texte; // "12,5 cm"
};

struct mesures_image
{
    std::array<mesure_cote, 4> cotes; // in the order of cotes_mur
    std::optional<qreal> centre;
    QList<trait_mesure> traits;
};

// What a command that needs the projection area tells when it has no size: `ce_qu_elle_sert`,
// what the area serves there ("La vue d'ensemble montre la zone de projection"), then how to give
// it one.
QString zone_sans_taille(const QString &ce_qu_elle_sert);

// The measures of the picture at `image` among the other pictures `autres`, on a projection area
// of `zone` (width, height) when it is known, at `pixels_metre` (not 0). An area 0 or fewer pixels
// high or wide is none: its edges and its bottom would be measured from nowhere.
mesures_image mesure_image(const QRect &image, const QList<QRect> &autres, const std::optional<QSize> &zone,
                           quint16 pixels_metre);

// The same for a screen reader: "À gauche : 12,5 cm jusqu'à l'image voisine, 30,0 cm jusqu'au bord
// de la projection. À droite : … Centre à 120,0 cm du bas de la projection.", and without an area,
// that its edges and the centre's height are not measured, and why.
QString texte_mesures(const mesures_image &mesures);
