#pragma once

#include "wall/mesures_mur.h"
#include "wall/wall_state.h"

#include <QList>
#include <QPoint>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

// The hanging plan: where each picture of the wall hangs, in centimetres, measured on the
// projection area. The area is the projector's size in wall pixels (the fields of "Calibrage"),
// from the wall's top-left corner, which is where "Ajouter " centres the pictures. A picture's
// place comes from its wall line, in pixels turned into centimetres by `pixels_metre`; its size
// is the artwork's real size, as its description gives it.

// What the wall and its description tell of one picture line.
struct oeuvre_plan
{
    qint32 numero = 0;
    QString chemin;                         // the picture file, as the wall loader finds it
    std::optional<QPoint> place;            // left and top in wall pixels
    std::optional<QStringList> description; // the lines of its description file
    QStringList raisons;                    // why the place or the description is missing
};

// The picture lines of the wall, in number order, their descriptions read; blank lines have
// none. A line whose top or left is not a whole number, or whose description cannot be read,
// is there all the same, with its reasons.
QList<oeuvre_plan> oeuvres_plan(const QStringList &liste_mur, const QString &dossier_mur);

// One picture's row of the plan, in centimetres. What cannot be known is absent.
struct mesure_oeuvre
{
    qint32 numero = 0;
    QString chemin;
    QString titre; // its file name when the description gives no title
    QString artiste;
    std::optional<QSizeF> taille; // width and height
    std::optional<QPointF> coin;  // its top-left corner from the area's top-left corner
    std::optional<qreal> centre;  // height of its centre above the area's bottom
    // Its right edge to the left edge of the nearest picture on its right whose height range
    // meets its own (voisine_la_plus_proche); negative when they overlap. Absent without such a
    // picture, and when the picture's own place or size is unknown.
    std::optional<qreal> ecart_droite;
    QStringList raisons;

    // Where it hangs, when both its place and its size are known.
    std::optional<QRectF> cadre() const;
};

struct mesures_plan
{
    QSizeF zone; // the projection area, in centimetres
    QList<mesure_oeuvre> oeuvres;
};

// The rows of `oeuvres` on a projection area of `zone_pixels` (width, height), at
// `pixels_metre` (not 0). Sizes are read as "Ajouter " reads them (the decimal reading); a size
// that is not a positive number leaves the size unknown.
mesures_plan mesure_plan(const QList<oeuvre_plan> &oeuvres, quint16 pixels_metre, const QSize &zone_pixels);

// The cells of a row: number (counted from 1, as the lines of the wall file), title, artist,
// height × width, left, top, centre and gap; "?" where the value is unknown, "—" for a gap
// without neighbour.
QStringList cellules_plan(const mesure_oeuvre &oeuvre);
