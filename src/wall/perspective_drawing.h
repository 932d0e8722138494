#pragma once

#include <QImage>
#include <QRect>
#include <QTransform>
#include <memory>
#include <vector>

class BandWorkers;

// How the projector's view draws the wall through a perspective correction. The wall is drawn at
// 1:1 into a picture of its own, as a view without a correction draws it; each pixel of the screen
// is then blended from the four pixels of that picture nearest to the place the correction takes
// it from. Where each picture of the wall drawn through the transform would cost a division and
// more for each of its pixels, a table made once for the correction leaves a look-up and a blend
// for each pixel of the screen; the table is made row by row, the places of a row following one
// another by differences, a few milliseconds for a screen of 1920 × 1080.
class dessin_corrige
{
public:
    dessin_corrige();
    ~dessin_corrige();

    // A screen of `ecran` pixels can show the wall through `correction` (the wall's pixels to the
    // screen's): the screen does not show the line that the correction sends to infinity, nor a
    // part of the wall more than `plus_grand_rapport` times its own area.
    static bool peut_dessiner(const QTransform &correction, const QSize &ecran);

    // For a screen of `ecran` pixels that shows the wall through `correction`. False, and nothing
    // prepared, where it cannot: Qt's own drawing through the transform then serves.
    bool prepare(const QTransform &correction, const QSize &ecran);
    bool pret() const { return !m_table.empty(); }
    // Forgets the table and the wall's picture, which take some 30 MB for a screen of 1920 × 1080.
    void oublie();

    // The wall's picture, which the caller draws the wall into at 1:1, its top-left corner at
    // `origine()` of the wall.
    QImage &mur() { return m_mur; }
    QPoint origine() const { return m_origine; }
    // The part of the wall, in the wall's pixels, that the screen's `zone` is drawn from, within
    // the wall's picture.
    QRect mur_pour(const QRect &zone) const;

    // Draws `zone` of the screen from the wall's picture into `vers`, an opaque picture of 32 bits
    // a pixel (RGB32 or ARGB32_Premultiplied), where the screen's pixel (x, y) is `vers`'s pixel
    // (x, y) + `decalage`.
    void dessine(const QRect &zone, QImage &vers, const QPoint &decalage = QPoint()) const;
    // The same on helper threads, as many as the cores allow, up to BandWorkers::most_helpers, while
    // the caller goes on (drawing the next part of the wall, say). The wall's picture where `zone`
    // comes from, and `vers` where it goes, are the helpers' until `attend` returns.
    void commence(const QRect &zone, QImage &vers, const QPoint &decalage = QPoint()) const;
    void attend() const;

    static constexpr qreal plus_grand_rapport = 9;

private:
    // Where a pixel of the screen is taken from: the top-left one of its four pixels in the wall's
    // picture, and how far toward the next column and row, in 128ths.
    struct source
    {
        qint32 pixel;
        quint8 vers_x;
        quint8 vers_y;
    };

    void remplit_ligne(int y);
    void dessine_lignes(const QRect &zone, QImage &vers, const QPoint &decalage) const;

    std::vector<source> m_table;
    std::unique_ptr<BandWorkers> m_aides;
    QTransform m_inverse;
    QImage m_mur;
    QPoint m_origine;
    QSize m_ecran;
};
