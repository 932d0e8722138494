#pragma once

#include "wallfiles/plan_accrochage.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QImage>
#include <QPageSize>
#include <QRectF>
#include <QSize>
#include <QSizeF>

// The hanging plan as a team prints it: the wall drawn to scale on the first sheet, landscape,
// then the table of measurements on A4 landscape sheets. Lengths on paper are in millimetres,
// on the wall in centimetres.

struct mise_en_page
{
    QPageSize::PageSizeId format = QPageSize::A4;
    qreal echelle = 10; // the drawing is at 1:echelle
};

// Where the wall is drawn on a landscape sheet of `format`: what the title and the scale bar
// leave, in millimetres from the sheet's top-left corner.
QRectF cadre_dessin(QPageSize::PageSizeId format);

// The largest usual scale (1:10, 1:20, 1:25, 1:50, 1:100, 1:200 ...) at which the projection
// area `zone` (or, when it is empty, the whole wall) fits the drawing of an A4 sheet. The sheet
// is A4 when the whole wall, `etendue`, fits there at that scale too; else A3, at the largest
// scale, no larger, at which it fits.
mise_en_page choisit_mise_en_page(const QSizeF &zone, const QRectF &etendue);

// What the drawing holds: the projection area and every picture whose place and size are
// known, in centimetres from the area's top-left corner.
QRectF etendue_plan(const mesures_plan &mesures);

// How many pixels a picture's small picture needs, `taille` centimetres drawn at 1:`echelle`:
// its printed size at 150 dots per inch.
QSize taille_vignette(const QSizeF &taille, qreal echelle);

// The length of the scale bar in centimetres, the largest of 1, 2, 2,5 and 5 times a power of
// ten that is at most 8 cm on paper at 1:`echelle`, and its parts.
struct barre_echelle
{
    qreal longueur = 0;
    int parts = 0;
};
barre_echelle choisit_barre(qreal echelle);

struct plan_accrochage
{
    QString nom_mur; // the wall file's name; empty for a wall that has none yet
    QDate date;
    mesures_plan mesures;
    mise_en_page page;
    // By picture number, at taille_vignette; a picture whose file cannot be read has none.
    QHash<qint32, QImage> vignettes;
};

// "31 décembre 2026", "1er mai 2027".
QString date_en_francais(const QDate &date);

// The PDF document, whole. Its texts are text, which a reader can select and copy.
QByteArray plan_pdf(const plan_accrochage &plan);
