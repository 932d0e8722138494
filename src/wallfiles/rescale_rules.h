#pragma once

#include <QImage>
#include <QSize>
#include <vector>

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

// A picture resized by taking for each pixel the one of `source` under its centre: rows and
// columns are dropped or repeated, never blended. `source` is Format_RGB888 and outlives this.
class echantillonnage
{
public:
    echantillonnage(const QImage &source, const QSize &cible);

    // Writes row `y` of the resized picture, cible.width() × 3 bytes, into `rgb`. A row that takes
    // the same source row as the row asked just before is left as `rgb` holds it.
    void ligne(int y, uchar *rgb);

private:
    const QImage &m_source;
    QSize m_cible;
    std::vector<qsizetype> m_colonnes; // byte offset in a source row of each target column
    int m_ligne_source = -1;           // the source row written last
};
