/*
 * Checks the four places to which a reference rectangle's corners were moved, and builds the
 * projective transform that takes the rectangle there. Corners first pass a test of shape, then
 * the transform is solved, then its homogeneous weight is compared across the projection area and
 * the screen to keep both clear of the line sent to infinity. Refusals travel as French sentences
 * for the user, and an empty one means success, so the transform counts only when there is none.
 * The same calculation serves a new correction, a stored one tried on a screen, the drawing of the
 * wall and the reading of settings, with an empty area or screen where that check is not wanted.
 */
#include "wall/perspective.h"

#include "toolkit/formats/centimetres.h"
#include "wall/ecran_projecteur.h"
#include "wall/perspective_drawing.h"

#include <QPolygonF>
#include <cmath>

namespace {

// The index is the corner's place in a quadrilatere, so this order must stay that of
// coins_du_rectangle.
const char *const noms_des_coins[] = {"haut gauche", "haut droit", "bas droit", "bas gauche"};

// The cross product: positive when b turns clockwise from a on the screen, where y grows downward,
// and zero when they are parallel. Its size is the product of the two lengths and the sine of the
// angle between them.
double vectoriel(const QPointF &a, const QPointF &b)
{
    return a.x() * b.y() - a.y() * b.x();
}

// Which way the path turns at corner `i`, coming from the one before and going to the next:
// positive where the reference, drawn on the screen, turns (rightward, then down).
double tournant(const quadrilatere &coins, int i)
{
    // Adding 3 modulo 4 steps back one corner without a negative index: corner 0 is reached from
    // corner 3.
    const QPointF arrivee = coins[i] - coins[(i + 3) % 4];
    const QPointF depart = coins[(i + 1) % 4] - coins[i];
    return vectoriel(arrivee, depart);
}

// The segments ab and cd cross each other.
bool se_croisent(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d)
{
    const auto de_part_et_d_autre = [](const QPointF &p, const QPointF &q, const QPointF &r,
                                       const QPointF &s) {
        // The product is negative only when r and s lie strictly on opposite sides of the line
        // through p and q. An end that lies on the line gives zero, and so no crossing.
        return vectoriel(q - p, r - p) * vectoriel(q - p, s - p) < 0;
    };
    // Both tests are needed: c and d can stand on either side of the line through a and b, yet
    // beyond the segment's ends.
    return de_part_et_d_autre(a, b, c, d) && de_part_et_d_autre(c, d, a, b);
}

// A corner whose two sides make less than a degree with each other is three corners in a line to
// the eye, and its transform would stretch a part of the wall without end.
const double plus_petit_tournant = std::sin(M_PI / 180);

// Where the transform enlarges ten times what it does at the reference, it comes near to the
// line it sends to infinity: no projector needs that.
const double plus_petit_rapport_au_repere = 0.1;

// The homogeneous weight the transform gives the point: it passes zero where the transform
// sends the plane to infinity.
double poids(const QTransform &transformation, const QPointF &point)
{
    // QTransform divides the mapped x and y by this value. It varies linearly over the plane, so
    // over a rectangle its smallest and largest values are at corners, and four points are enough
    // to check the whole.
    return transformation.m13() * point.x() + transformation.m23() * point.y() + transformation.m33();
}

QString refus_d_ecran(int coin)
{
    return QStringLiteral("Avec ces coins, le coin %1 de l'écran du vidéoprojecteur serait au-delà de "
                          "l'horizon que la correction donne au mur : l'écran n'y montrerait plus le mur. "
                          "Rapprochez les coins de leur place de départ.")
        .arg(nom_du_coin(coin));
}

// The stored corners are whole pixels; the calculation works on floating-point places.
quadrilatere places_des_coins(const correction_perspective &correction)
{
    quadrilatere places;
    std::copy(correction.coins.begin(), correction.coins.end(), places.begin());
    return places;
}

// Below this many pixels a side, half a pixel at each corner is already a fortieth of the
// reference.
const double plus_petit_repere = 20;

std::optional<QList<double>> nombres(const QString &texte, qsizetype combien)
{
    // Empty parts are kept by the split, so a trailing comma makes one part too many and the text
    // is refused.
    const QStringList mots = texte.split(QLatin1Char(','));
    if (mots.size() != combien)
        return std::nullopt;
    QList<double> lus;
    for (const QString &mot : mots) {
        bool ok = false;
        // The conversion also accepts "inf" and "nan", which is why the result must be finite as
        // well as read.
        const double nombre = mot.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(nombre))
            return std::nullopt;
        lus << nombre;
    }
    return lus;
}

QString texte_nombres(const QList<double> &nombres)
{
    QStringList mots;
    // This always writes a point for decimals, whatever the locale, so the comma can separate the
    // numbers. With 12 significant digits, corner coordinates up to a million come back whole, as
    // correction_des_textes requires.
    for (const double nombre : nombres)
        mots << QString::number(nombre, 'g', 12);
    return mots.join(QLatin1Char(','));
}

} // namespace

// The index must be from 0 to 3; it is not checked.
QString nom_du_coin(int coin)
{
    return QString::fromUtf8(noms_des_coins[coin]);
}

quadrilatere coins_du_rectangle(const QRectF &rectangle)
{
    return {rectangle.topLeft(), rectangle.topRight(), rectangle.bottomRight(), rectangle.bottomLeft()};
}

std::optional<QString> quadrilatere_refuse(const quadrilatere &coins)
{
    // Equal corners are looked for first: a side of no length makes both the turn and its limit
    // zero below, and the strict comparison would not catch it.
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            if (coins[i] == coins[j])
                return QStringLiteral(
                           "Les coins %1 et %2 sont au même endroit : le repère n'a plus quatre coins.")
                    .arg(nom_du_coin(i), nom_du_coin(j));
    int tournants_du_repere = 0;
    for (int i = 0; i < 4; ++i) {
        const QPointF arrivee = coins[i] - coins[(i + 3) % 4];
        const QPointF depart = coins[(i + 1) % 4] - coins[i];
        const double longueurs = std::hypot(arrivee.x(), arrivee.y()) * std::hypot(depart.x(), depart.y());
        // Dividing the turn by both lengths would give the sine of the angle; multiplying the
        // limit instead avoids a division. With sides (100, 0) and (200, 1), the turn is 100 and
        // the limit about 349, so the corner is refused.
        if (std::abs(tournant(coins, i)) < plus_petit_tournant * longueurs)
            return QStringLiteral(
                       "Le coin %1 est aligné avec ses deux voisins : le repère n'a plus que trois coins.")
                .arg(nom_du_coin(i));
        if (tournant(coins, i) > 0)
            ++tournants_du_repere;
    }
    // No turn is near zero here, so the count of positive ones settles the shape. Four mean convex
    // in the reference's order, none the same mirrored, two a crossed outline, one or three a
    // corner pushed inside.
    switch (tournants_du_repere) {
    case 4:
        return std::nullopt;
    case 0:
        return QStringLiteral(
            "Les coins tournent à l'envers, comme dans un miroir : chaque coin doit rester du "
            "côté que dit son nom.");
    case 2:
        // One pair of opposite sides crosses in this case, so testing top against bottom tells
        // which. Exchanging the two right corners of a square crosses top and bottom; exchanging
        // the two top ones crosses left and right.
        return se_croisent(coins[0], coins[1], coins[2], coins[3])
                   ? QStringLiteral(
                         "Les côtés haut et bas du repère se croisent : deux coins ont pris la place l'un "
                         "de l'autre.")
                   : QStringLiteral(
                         "Les côtés gauche et droit du repère se croisent : deux coins ont pris la place "
                         "l'un de l'autre.");
    default:
        // A quadrilateral that turns one way at three corners and the other way at the fourth:
        // that one is inside the triangle of the others.
        for (int i = 0; i < 4; ++i)
            if ((tournant(coins, i) > 0) == (tournants_du_repere == 1))
                return QStringLiteral("Le coin %1 est à l'intérieur du triangle des trois autres : le repère "
                                      "n'est plus convexe.")
                    .arg(nom_du_coin(i));
        return std::nullopt;
    }
}

namespace {

// Of the screen's corners, the one where the inverse of `transformation` comes nearest to the
// line it sends to infinity, or beyond it, against the reference's middle as the screen shows it;
// none when every corner is far enough on the reference's side.
std::optional<int> coin_d_ecran_refuse(const QTransform &transformation, const QPointF &milieu_montre,
                                       const QSize &ecran)
{
    const QTransform inverse = transformation.inverted();
    // Weights are compared as ratios to this one, since a projective transform is defined only up
    // to a factor, sign included.
    const double au_repere = poids(inverse, milieu_montre);
    const quadrilatere coins = coins_du_rectangle(QRectF(QPointF(), QSizeF(ecran)));
    std::optional<int> pire;
    double plus_petit = plus_petit_rapport_au_repere;
    for (int i = 0; i < 4; ++i) {
        const double rapport = poids(inverse, coins[i]) / au_repere;
        // The limit tightens with each corner found, so the worst one is named. With ratios 0.05,
        // 0.4, -0.2 and 0.9, the first is kept, then replaced by the third, which lies beyond the
        // line.
        if (rapport < plus_petit) {
            plus_petit = rapport;
            pire = i;
        }
    }
    return pire;
}

} // namespace

calcul_correction calcule_correction(const QRectF &repere, const quadrilatere &coins, const QRectF &aire,
                                     const QSize &ecran)
{
    // The shape is checked before solving, because a crossed or mirrored outline can still have a
    // transform.
    if (const std::optional<QString> refus = quadrilatere_refuse(coins))
        return {QTransform(), *refus};
    QTransform transformation;
    const quadrilatere depart = coins_du_rectangle(repere);
    if (repere.isEmpty() || !QTransform::quadToQuad(QPolygonF(depart.begin(), depart.end()),
                                                    QPolygonF(coins.begin(), coins.end()), transformation))
        return {QTransform(), QStringLiteral("Le repère n'a pas de taille à l'écran.")};
    if (!aire.isEmpty()) {
        const double au_repere = poids(transformation, repere.center());
        // A ratio of zero or less puts the area's corner on the line sent to infinity or past it.
        for (const QPointF &coin : coins_du_rectangle(aire))
            if (poids(transformation, coin) / au_repere < plus_petit_rapport_au_repere)
                return {QTransform(),
                        QStringLiteral("Avec ces coins, un bord de la zone de projection partirait à "
                                       "l'infini : rapprochez les coins de leur place de départ.")};
    }
    if (!ecran.isEmpty()) {
        if (const std::optional<int> coin =
                coin_d_ecran_refuse(transformation, transformation.map(repere.center()), ecran))
            return {QTransform(), refus_d_ecran(*coin)};
        if (!dessin_corrige::peut_dessiner(transformation, ecran))
            return {QTransform(),
                    QStringLiteral("Avec ces coins, l'écran du vidéoprojecteur montrerait une partie du "
                                   "mur plus de %1 fois plus grande que lui : rapprochez les coins "
                                   "de leur place de départ.")
                        .arg(dessin_corrige::plus_grand_rapport)};
    }
    return {transformation, QString()};
}

QRectF repere_centre(const QSizeF &centimetres, quint16 pixels_metre, const QSize &ecran)
{
    // Dividing by 100.0 keeps the fraction: 250 pixels a metre is 2.5 a centimetre. A reference of
    // 100 by 50 cm at 200 pixels a metre takes 200 by 100 pixels, with its corner at (860, 490) on
    // a 1920 by 1080 screen.
    const QSizeF pixels = centimetres * (pixels_metre / 100.0);
    return QRectF(QPointF((ecran.width() - pixels.width()) / 2, (ecran.height() - pixels.height()) / 2),
                  pixels);
}

std::optional<QString> repere_refuse(const QRectF &repere, const QSizeF &centimetres, quint16 pixels_metre,
                                     const QSize &ecran)
{
    const QString dit =
        QStringLiteral("Un repère de %1 de large et %2 de haut")
            .arg(centimetres_text(centimetres.width()), centimetres_text(centimetres.height()));
    const QString taille =
        QStringLiteral("%1 × %2 pixels").arg(qRound(repere.width())).arg(qRound(repere.height()));
    // Edges may touch: a reference exactly as large as the screen is accepted.
    if (!QRectF(QPointF(), QSizeF(ecran)).contains(repere))
        return QStringLiteral(
                   "%1 ne tient pas sur l'écran du vidéoprojecteur : à %2 pixels par mètre, il y ferait "
                   "%3, pour %4 × %5. Choisissez un repère plus petit.")
            .arg(dit)
            .arg(pixels_metre)
            .arg(taille)
            .arg(ecran.width())
            .arg(ecran.height());
    if (repere.width() < plus_petit_repere || repere.height() < plus_petit_repere)
        return QStringLiteral(
                   "%1 ne ferait que %2 sur l'écran du vidéoprojecteur, trop peu pour placer ses coins. "
                   "Choisissez un repère plus grand.")
            .arg(dit, taille);
    return std::nullopt;
}

bool s_applique_a(const correction_perspective &correction, const ConnectedScreen &ecran)
{
    return ecran.name == correction.ecran && ecran.pixels == correction.resolution;
}

std::optional<QString> correction_refusee_sur(const correction_perspective &correction, const QSize &ecran)
{
    // The projection area is left empty, so only the corners' shape, the reference and the screen
    // are judged.
    const calcul_correction calcul =
        calcule_correction(correction.repere, places_des_coins(correction), QRectF(), ecran);
    return calcul.refus.isEmpty() ? std::nullopt : std::optional(calcul.refus);
}

QTransform transformation_du_mur(const std::optional<correction_perspective> &correction,
                                 quint16 pixels_metre)
{
    if (!correction)
        return QTransform();
    // Neither area nor screen is checked here: a correction that correction_refusee_sur refuses
    // for its screen may still give its transform.
    const calcul_correction calcul =
        calcule_correction(correction->repere, places_des_coins(*correction), QRectF(), QSize());
    if (!calcul.refus.isEmpty())
        return QTransform();
    QTransform echelle;
    // A ruler of zero leaves the scale out, which also avoids dividing by it.
    if (pixels_metre > 0 && pixels_metre != correction->pixels_metre) {
        const QPointF centre = correction->repere.center();
        // Made at 200 pixels a metre and drawn at 100, the correction gives 2: a point 50 pixels
        // from the centre goes to 100 pixels from it before the projection.
        const double rapport = double(correction->pixels_metre) / pixels_metre;
        echelle.translate(centre.x(), centre.y());
        echelle.scale(rapport, rapport);
        echelle.translate(-centre.x(), -centre.y());
    }
    // QTransform applies the left factor first: the wall is rescaled in the reference's plane,
    // then projected. The other order would scale the already distorted picture.
    return echelle * calcul.transformation;
}

QStringList cles_correction()
{
    // textes_correction writes in this order and correction_des_textes reads by index, so the
    // three must change together.
    return {QStringLiteral("CorrectionPerspective_Ecran"), QStringLiteral("CorrectionPerspective_Resolution"),
            QStringLiteral("CorrectionPerspective_Regle"), QStringLiteral("CorrectionPerspective_Repere"),
            QStringLiteral("CorrectionPerspective_Coins")};
}

// The reference as its left, top, right and bottom; the corners as their x and y in order.
QStringList textes_correction(const correction_perspective &correction)
{
    QList<double> coins;
    for (const QPoint &coin : correction.coins)
        coins << coin.x() << coin.y();
    const QRectF &repere = correction.repere;
    return {
        correction.ecran, texte_resolution(correction.resolution), QString::number(correction.pixels_metre),
        texte_nombres({repere.left(), repere.top(), repere.right(), repere.bottom()}), texte_nombres(coins)};
}

std::optional<correction_perspective> correction_des_textes(const QStringList &textes)
{
    if (textes.size() != cles_correction().size())
        return std::nullopt;
    const std::optional<QSize> resolution = resolution_du_texte(textes[1]);
    bool regle_lue = false;
    const uint regle = textes[2].trimmed().toUInt(&regle_lue);
    const std::optional<QList<double>> repere = nombres(textes[3], 4);
    const std::optional<QList<double>> coins = nombres(textes[4], 8);
    // The limit of 65535 lets the ruler fit in its 16 bits, and zero is refused because it gives
    // the reference no scale.
    if (!resolution || !regle_lue || regle == 0 || regle > 65535 || !repere || !coins)
        return std::nullopt;
    correction_perspective correction{
        textes[0],
        *resolution,
        quint16(regle),
        QRectF(QPointF((*repere)[0], (*repere)[1]), QPointF((*repere)[2], (*repere)[3])),
        {}};
    quadrilatere places;
    for (int i = 0; i < 4; ++i) {
        const double x = (*coins)[2 * i];
        const double y = (*coins)[2 * i + 1];
        // The bound of a million also keeps the conversion to int from overflowing.
        if (x != std::trunc(x) || y != std::trunc(y) || std::abs(x) > 1e6 || std::abs(y) > 1e6)
            return std::nullopt;
        correction.coins[i] = QPoint(int(x), int(y));
        places[i] = correction.coins[i];
    }
    if (correction.repere.isEmpty() ||
        !calcule_correction(correction.repere, places, QRectF(), QSize()).refus.isEmpty())
        return std::nullopt;
    return correction;
}
