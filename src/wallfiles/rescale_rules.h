#pragma once

#include <QImage>
#include <QSize>

// The arithmetic of the picture export at display size. Both sizes round to the nearest whole
// number, halves to the even one, from a value computed in extended precision (long double) in
// the order given: results the old program gave, which a value computed otherwise may miss by
// one at a half.

// The export's scale in percent: the frame width divided by the natural width, then multiplied
// by 100. A natural width of 0 (a picture control without an image) raises "Division par zéro en
// virgule flottante".
qint32 pourcentage_affichage(qint32 largeur_cadre, qint32 largeur_naturelle);

// The rescaled size: each extent divided by 100, then multiplied by the percentage.
QSize taille_cible(const QSize &taille, qint32 pourcentage);

// The picture resized to `cible` by taking for each pixel the one of the natural picture under its
// centre: rows and columns are dropped or repeated, never blended, and the same ones are taken
// whatever the decode's scale. `decodee` is the picture of natural size `naturelle` decoded at
// `huitiemes`/8 (Format_RGB888); each pixel taken is read there, from the decoded pixel that
// covers it. Unchanged when `cible` is the natural size decoded whole. Raises the system's
// out-of-memory message when the result cannot be held.
QImage echantillonne(const QImage &decodee, const QSize &naturelle, int huitiemes, const QSize &cible);
