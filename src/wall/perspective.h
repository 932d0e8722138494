#pragma once

#include "toolkit/platform/screen_set.h"

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <array>
#include <optional>

// The perspective correction of a projector that is not square to the wall. A projector tilted
// toward the wall draws a trapezoid where the program draws a rectangle, and the ruler measures
// one line only. The user marks on the wall a rectangle of known size (tape, a sheet), the
// reference; the program draws the reference at `pixels_metre`, centred on the projector's
// screen, and the user brings each of its four corners onto its mark. The projective transform
// that takes the reference as first drawn onto the corners' places, drawn through, puts every
// picture of the wall at its real size wherever it is on the projection area.

// Four places in the order of the corners: top left, top right, bottom right, bottom left.
using quadrilatere = std::array<QPointF, 4>;

// The corners' names, in that order, as the user reads them: "haut gauche", ..., "bas gauche".
QString nom_du_coin(int coin);

quadrilatere coins_du_rectangle(const QRectF &rectangle);

// Why four corners make no quadrilateral that a projector could draw of a rectangle: two at the
// same place, three in a line, one inside the triangle of the others, two sides that cross, or
// corners turned as in a mirror. None when they make a convex quadrilateral in the reference's
// own order.
std::optional<QString> quadrilatere_refuse(const quadrilatere &coins);

// The transform that takes `repere` onto `coins`, or why it is refused: the reasons above, a
// transform that would send part of the projection area `aire` (in the same pixels) to infinity,
// and one that could not draw the wall on every pixel of a screen of `ecran` pixels: each pixel
// of the screen shows the point of the wall the inverse takes it to, and the line the inverse
// sends to infinity may not cross the screen, nor come near it. An empty `aire` or `ecran` is
// not checked.
struct calcul_correction
{
    QTransform transformation;
    QString refus; // empty when the transform is accepted
};
calcul_correction calcule_correction(const QRectF &repere, const quadrilatere &coins, const QRectF &aire,
                                     const QSize &ecran);

// The reference of `centimetres` at `pixels_metre`, centred on a screen of `ecran` pixels: its
// exact place, which the real-size rule does not truncate, so that its width in pixels stands
// for its width in centimetres to the last fraction of a pixel.
QRectF repere_centre(const QSizeF &centimetres, quint16 pixels_metre, const QSize &ecran);

// Why the reference `repere` of `centimetres` at `pixels_metre` cannot be drawn on a screen of
// `ecran` pixels: it does not fit, or it is too small for its corners to be placed. None when it
// can.
std::optional<QString> repere_refuse(const QRectF &repere, const QSizeF &centimetres, quint16 pixels_metre,
                                     const QSize &ecran);

// A correction as the user made it, on one screen: it holds there only.
struct correction_perspective
{
    // The screen it was made on, by its name and resolution.
    QString ecran;
    QSize resolution;
    // The ruler when it was made, and the reference drawn at that ruler.
    quint16 pixels_metre = 0;
    QRectF repere;
    // Where the user brought the reference's corners, in whole pixels of the screen.
    std::array<QPoint, 4> coins;

    friend bool operator==(const correction_perspective &a, const correction_perspective &b)
    {
        return a.ecran == b.ecran && a.resolution == b.resolution && a.pixels_metre == b.pixels_metre &&
               a.repere == b.repere && a.coins == b.coins;
    }
};

// The correction applies to the screen of that name at that resolution, and to no other.
bool s_applique_a(const correction_perspective &correction, const ConnectedScreen &ecran);

// Why `correction` cannot draw the wall on a screen of `ecran` pixels (the place windows take on
// it), as calcule_correction refuses it; none when it can. A correction made before the screen's
// edges were checked may not.
std::optional<QString> correction_refusee_sur(const correction_perspective &correction, const QSize &ecran);

// The wall's pixels as the projector's view draws them. The ruler may have changed since the
// correction was made: the wall's pixels are then as many a metre as the ruler says now, and the
// transform takes that scale back to the correction's, around the reference's centre, so that a
// metre of the wall still lands on a metre of the wall. The identity without a correction.
QTransform transformation_du_mur(const std::optional<correction_perspective> &correction,
                                 quint16 pixels_metre);

// The settings file's texts for a correction, one a key, in the order of `cles_correction()`,
// and back: a text that is not of its key's form, or corners that make no convex quadrilateral,
// give no correction.
QStringList cles_correction();
QStringList textes_correction(const correction_perspective &correction);
std::optional<correction_perspective> correction_des_textes(const QStringList &textes);
