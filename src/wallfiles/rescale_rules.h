#pragma once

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

// The picture resized to `cible` by taking for each pixel the one of the natural picture under its
// centre: rows and columns are dropped or repeated, never blended, and the same ones are taken
// whatever the decode's scale. The picture, of natural size `naturelle`, is decoded at
// `huitiemes`/8 to `decodee` (jpeg_scaled_size); each pixel taken is read there, from the decoded
// pixel that covers it. The resized picture is made a row at a time, from the decoded row it
// takes, so that neither picture is ever held whole.
class Echantillonnage
{
public:
    Echantillonnage(const QSize &naturelle, int huitiemes, const QSize &decodee, const QSize &cible);

    // The decoded row that row `y` of the resized picture takes; it never decreases as y grows.
    int ligne_prise(int y) const { return m_lignes[size_t(y)]; }
    // Row `y`'s pixels, R, G, B, from the decoded row it takes (Format_RGB888 pixels).
    void echantillonne_ligne(const uchar *ligne_decodee, uchar *rgb) const;

private:
    std::vector<int> m_lignes;
    // The byte offset, in a decoded row, of each pixel taken; none when the row is taken whole.
    std::vector<qsizetype> m_colonnes;
    qsizetype m_longueur;
};
