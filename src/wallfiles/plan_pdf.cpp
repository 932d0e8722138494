/*
 * Chooses the sheet and scale of the hanging plan, then draws it as a PDF held in memory. The
 * caller takes the layout from choisit_mise_en_page first, because taille_vignette needs its scale
 * to size the small pictures that plan_pdf draws. Positions go through two conversions: Dessin
 * turns wall centimetres into sheet millimetres, Feuille turns these into the writer's dots.
 * Tableau measures and pages the table before anything is drawn, since the first footer already
 * gives the page count. The helpers share one painter and its current pen, brush and font.
 */
#include "wallfiles/plan_pdf.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <cmath>

namespace {

// Millimetres on the sheet.
constexpr qreal marge = 10;
// Kept free above the drawing for the two lines of heading that premiere_page writes, 8 and 6 mm
// high.
constexpr qreal bandeau_titre = 16;
// Kept free under the drawing for the scale bar, its labels and the footer. On A4 the bar starts
// at 189 mm, its labels at 192 and the footer at 196, which ends on the margin at 200.
constexpr qreal bandeau_barre = 14;
// Room that the table leaves above the bottom margin; the footer's 4 mm box starts 2 mm into it.
constexpr qreal pied_de_page = 6;
constexpr qreal longueur_barre_max = 80;
constexpr qreal hauteur_barre = 2.5;

// Feuille reads this back from the device, so one millimetre is 1200 / 25.4, about 47.24 dots.
constexpr int points_par_pouce = 1200;
// Density of the small pictures on paper, apart from the writer's resolution: drawImage stretches
// them to their place.
constexpr qreal vignette_points_par_pouce = 150;
constexpr qreal millimetres_par_pouce = 25.4;
// Past this the scale would be smaller than any wall could need: a wall line's place is
// at most 2^31 pixels, at one pixel a metre.
constexpr qreal echelle_la_plus_petite = 1e12;
// Bound on each side of a small picture, in pixels, which limits the memory a very large artwork
// can take.
constexpr int vignette_la_plus_grande = 4000;

// The heading of the first page tells the reader that the area is drawn in blue, so the text must
// follow a change of this colour.
const QColor bleu_zone(0, 90, 200);
const QColor gris_filet(160, 160, 160);
const QColor gris_entete(225, 225, 225);
const QColor gris_sans_image(235, 235, 235);

// French writes the decimals with a comma; without the group separator a label reads 1000 and not
// 1 000.
QLocale francais()
{
    QLocale locale(QLocale::French);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QSizeF taille_feuille(QPageSize::PageSizeId format)
{
    // QPageSize gives the upright sheet, the plan is printed on its side: A4 becomes 297 by 210
    // mm.
    return QPageSize(format).size(QPageSize::Millimeter).transposed();
}

// 1:10, 1:20, 1:25, 1:50, then the same ten times smaller, and so on.
qreal echelle_usuelle(int rang)
{
    static const qreal pas[] = {1, 2, 2.5, 5};
    // The remainder picks the step and the whole quotient the power of ten: rank 3 gives 5 × 10 =
    // 50, rank 4 gives 1 × 100 = 100. The values grow with the rank, which the search in
    // rang_qui_tient relies on.
    return pas[rang % 4] * std::pow(10.0, 1 + rang / 4);
}

bool tient(const QSizeF &centimetres, QPageSize::PageSizeId format, qreal echelle)
{
    const QSizeF dessin = cadre_dessin(format).size();
    // A hundredth of a millimetre spares an area that fits exactly from the rounding.
    constexpr qreal jeu = 0.01;
    // Centimetres times 10 are millimetres, divided by the scale they are millimetres on paper. On
    // A4, with 277 by 160 mm to draw in, 1000 by 500 cm needs 400 by 200 mm at 1:25 and does not
    // fit; at 1:50 it needs 200 by 100 mm and does.
    return centimetres.width() * 10 / echelle <= dessin.width() + jeu &&
           centimetres.height() * 10 / echelle <= dessin.height() + jeu;
}

// The first scale from `rang` on at which `centimetres` fits a sheet of `format`.
int rang_qui_tient(const QSizeF &centimetres, QPageSize::PageSizeId format, int rang)
{
    // The bound on the scale ends the search even for a size that fits at no rank, an infinite one
    // for instance; the rank returned is then the first to reach the bound.
    while (echelle_usuelle(rang) < echelle_la_plus_petite &&
           !tient(centimetres, format, echelle_usuelle(rang)))
        ++rang;
    return rang;
}

QString nombre(qreal valeur)
{
    // Six significant digits, without trailing zeros: 2.5 gives "2,5" and 50 gives "50".
    return francais().toString(valeur, 'g', 6);
}

QFont police(qreal points, bool gras = false)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(points);
    font.setBold(gras);
    return font;
}

// A sheet drawn in millimetres, the painter working in the writer's dots.
class Feuille
{
public:
    // The painter must already be active on its device, whose resolution is read here once. The
    // horizontal one serves both axes.
    explicit Feuille(QPainter &peintre)
        : m_peintre(peintre), m_points_mm(peintre.device()->logicalDpiX() / millimetres_par_pouce)
    {}

    QPainter &peintre() { return m_peintre; }
    qreal points(qreal millimetres) const { return millimetres * m_points_mm; }
    QPointF points(const QPointF &millimetres) const { return millimetres * m_points_mm; }
    QRectF points(const QRectF &millimetres) const
    {
        // The corner and the size are scaled alike, as the origin of both units is the sheet's
        // top-left corner.
        return QRectF(points(millimetres.topLeft()), millimetres.size() * m_points_mm);
    }

    // Drawn with the pen in place, so trait has to be called first: texte and rectangle both
    // change the pen.
    void ligne(const QPointF &de, const QPointF &a) { m_peintre.drawLine(points(de), points(a)); }

    // Leaves the pen set for what follows. The mitre join keeps the corners of the frames square.
    void trait(const QColor &couleur, qreal epaisseur)
    {
        QPen pen(couleur, points(epaisseur));
        pen.setJoinStyle(Qt::MiterJoin);
        m_peintre.setPen(pen);
    }

    // Leaves its pen and its brush on the painter. Without `fond` the inside is not painted, which
    // lets an outline go over a picture without hiding it.
    void rectangle(const QRectF &millimetres, const QColor &couleur, qreal epaisseur,
                   const QBrush &fond = Qt::NoBrush)
    {
        trait(couleur, epaisseur);
        m_peintre.setBrush(fond);
        m_peintre.drawRect(points(millimetres));
    }

    // Puts the pen back to black, whatever colour the last line had; a line drawn afterwards needs
    // its own trait.
    void texte(const QRectF &millimetres, int drapeaux, const QString &texte, const QFont &font)
    {
        m_peintre.setFont(font);
        m_peintre.setPen(Qt::black);
        m_peintre.drawText(points(millimetres), drapeaux, texte);
    }

    // The height that `texte` takes, wrapped within `largeur` millimetres.
    qreal hauteur(const QString &texte, const QFont &font, qreal largeur) const
    {
        const QFontMetricsF mesure(font, m_peintre.device());
        // The huge height leaves the width alone to decide where the text wraps. The metrics are
        // taken for the writer's device, so they are in the same dots as the drawing.
        const QRectF place = mesure.boundingRect(QRectF(0, 0, points(largeur), 1e9), Qt::TextWordWrap, texte);
        return place.height() / m_points_mm;
    }

    qreal largeur(const QString &texte, const QFont &font) const
    {
        return QFontMetricsF(font, m_peintre.device()).horizontalAdvance(texte) / m_points_mm;
    }

private:
    // Held by reference: the painter must outlive the sheet.
    QPainter &m_peintre;
    qreal m_points_mm;
};

QString titre_plan(const plan_accrochage &plan)
{
    if (plan.nom_mur.isEmpty())
        return QStringLiteral("Plan d'accrochage");
    return QStringLiteral("Plan d'accrochage du mur «\u00a0%1\u00a0»").arg(plan.nom_mur);
}

QString texte_zone(const QSizeF &zone)
{
    // Height before width, as in the table's column of sizes.
    return QStringLiteral("zone de projection de %1 cm de haut sur %2 cm de large")
        .arg(centimetres_decimale(zone.height()), centimetres_decimale(zone.width()));
}

QString pagination(int page, int pages)
{
    return QStringLiteral("Page %1 sur %2").arg(page).arg(pages);
}

void pied(Feuille &feuille, const QSizeF &taille, const plan_accrochage &plan, int page, int pages)
{
    // On A4 the box goes from 196 to 200 mm, just above the margin. Both texts share it, one on
    // each side.
    const QRectF bas(marge, taille.height() - marge - pied_de_page + 2, taille.width() - 2 * marge, 4);
    feuille.texte(bas, Qt::AlignLeft | Qt::AlignBottom,
                  titre_plan(plan) + QStringLiteral(", ") + date_en_francais(plan.date), police(7));
    feuille.texte(bas, Qt::AlignRight | Qt::AlignBottom, pagination(page, pages), police(7));
}

// The wall's drawing: centimetres on the wall to millimetres on the sheet.
class Dessin
{
public:
    Dessin(const QRectF &cadre, const QRectF &etendue, qreal echelle)
        : m_echelle(echelle), m_etendue(etendue),
          m_origine(cadre.center() - QPointF(etendue.width(), etendue.height()) * 10 / echelle / 2)
    {}

    QPointF point(const QPointF &centimetres) const
    {
        // The extent's own corner is taken off first, as it is negative when a picture sticks out
        // to the left or above. With a corner at (0, 0) and the origin at (48.5, 56), the point
        // (300, 100) cm at 1:50 falls at (108.5, 76) mm.
        return m_origine + (centimetres - m_etendue.topLeft()) * 10 / m_echelle;
    }
    QRectF rect(const QRectF &centimetres) const
    {
        return QRectF(point(centimetres.topLeft()), centimetres.size() * 10 / m_echelle);
    }

private:
    qreal m_echelle;
    QRectF m_etendue;
    QPointF m_origine;
};

void numero(Feuille &feuille, const QPointF &coin, qint32 numero_image)
{
    const QFont font = police(7, true);
    const QString texte = QString::number(qint64(numero_image) + 1);
    // Half a millimetre inside the corner, and as wide as the digits need. The white ground keeps
    // the number readable over a picture.
    const QRectF boite(coin + QPointF(0.5, 0.5), QSizeF(feuille.largeur(texte, font) + 1.2, 3.6));
    feuille.rectangle(boite, Qt::black, 0.1, Qt::white);
    feuille.texte(boite, Qt::AlignCenter, texte, font);
}

void dessine_oeuvres(Feuille &feuille, const Dessin &dessin, const plan_accrochage &plan)
{
    QPainter &peintre = feuille.peintre();
    const QList<mesure_oeuvre> &oeuvres = plan.mesures.oeuvres;
    // The small pictures first, then every outline over them: where pictures overlap, each
    // outline shows whole.
    for (const mesure_oeuvre &oeuvre : oeuvres) {
        const std::optional<QRectF> cadre = oeuvre.cadre();
        if (!cadre)
            continue;
        const QRectF place = feuille.points(dessin.rect(*cadre));
        const auto vignette = plan.vignettes.constFind(oeuvre.numero);
        // A picture that could not be decoded has no entry in the map, so the cross is drawn from
        // that absence.
        if (vignette != plan.vignettes.constEnd() && !vignette->isNull()) {
            peintre.drawImage(place, *vignette);
        } else {
            // No picture to show: a cross says so.
            feuille.rectangle(dessin.rect(*cadre), gris_filet, 0.2, gris_sans_image);
            // The diagonals use the grey pen that the rectangle has just left.
            peintre.drawLine(place.topLeft(), place.bottomRight());
            peintre.drawLine(place.topRight(), place.bottomLeft());
        }
    }
    for (const mesure_oeuvre &oeuvre : oeuvres) {
        // A row with neither frame nor corner gets no mark on the drawing; it still has its row in
        // the table.
        if (const std::optional<QRectF> cadre = oeuvre.cadre()) {
            feuille.rectangle(dessin.rect(*cadre), Qt::black, 0.3);
            numero(feuille, dessin.point(cadre->topLeft()), oeuvre.numero);
        } else if (oeuvre.coin) {
            // Its size unknown, only its top-left corner is marked.
            const QPointF coin = dessin.point(*oeuvre.coin);
            // Two strokes of 4 mm, to the right and down, form the corner. The pen is set anew
            // because numero, called for an earlier picture, leaves its thinner one.
            feuille.trait(Qt::black, 0.3);
            feuille.ligne(coin, coin + QPointF(4, 0));
            feuille.ligne(coin, coin + QPointF(0, 4));
            numero(feuille, coin, oeuvre.numero);
        }
    }
}

void dessine_barre(Feuille &feuille, const QPointF &depart, qreal echelle)
{
    // At 1:50 the bar stands for 250 cm in 5 parts: each part is 50 cm, or 10 mm on paper, and the
    // labels run from 0 to "250 cm".
    const barre_echelle barre = choisit_barre(echelle);
    const qreal part = barre.longueur / barre.parts;
    const qreal part_mm = part * 10 / echelle;
    for (int i = 0; i < barre.parts; ++i)
        feuille.rectangle(QRectF(depart + QPointF(i * part_mm, 0), QSizeF(part_mm, hauteur_barre)), Qt::black,
                          0.2, i % 2 == 0 ? Qt::black : Qt::white);
    // One label more than there are parts, since both ends of the bar are labelled.
    for (int i = 0; i <= barre.parts; ++i) {
        QString etiquette = nombre(i * part);
        if (i == barre.parts)
            etiquette += QStringLiteral(" cm");
        const qreal x = depart.x() + i * part_mm;
        // The last label starts at its tick, so that its unit does not run under the others.
        const QRectF place = i == barre.parts ? QRectF(x - 2, depart.y() + hauteur_barre + 0.5, 30, 4)
                                              : QRectF(x - 10, depart.y() + hauteur_barre + 0.5, 20, 4);
        feuille.texte(place, (i == barre.parts ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignTop, etiquette,
                      police(7));
    }
}

void premiere_page(Feuille &feuille, const plan_accrochage &plan, int pages)
{
    const QSizeF taille = taille_feuille(plan.page.format);
    const qreal largeur = taille.width() - 2 * marge;
    feuille.texte(QRectF(marge, marge, largeur, 8), Qt::AlignLeft | Qt::AlignTop, titre_plan(plan),
                  police(15, true));
    // The usual scales are whole numbers from 10 up, so the conversion drops nothing.
    const QString echelle = QString::number(qint64(plan.page.echelle));
    feuille.texte(QRectF(marge, marge + 8, largeur, 6), Qt::AlignLeft | Qt::AlignTop,
                  QStringLiteral("%1 — Échelle 1:%2 — %3, en bleu")
                      .arg(date_en_francais(plan.date), echelle, texte_zone(plan.mesures.zone)),
                  police(9));

    const QRectF cadre = cadre_dessin(plan.page.format);
    // The extent, not the area, is what gets centred, so pictures that hang outside the area are
    // drawn as well.
    const Dessin dessin(cadre, etendue_plan(plan.mesures), plan.page.echelle);
    QPainter &peintre = feuille.peintre();
    // The clip keeps strokes and numbers out of the heading and the bar's strip; it has to be
    // lifted before the bar and the footer, which lie outside the frame.
    peintre.save();
    peintre.setClipRect(feuille.points(cadre));
    const QSizeF zone = plan.mesures.zone;
    // With an area of no size there is no outline to draw.
    if (zone.width() > 0 && zone.height() > 0)
        feuille.rectangle(dessin.rect(QRectF(QPointF(0, 0), zone)), bleu_zone, 0.5);
    dessine_oeuvres(feuille, dessin, plan);
    peintre.restore();

    // 3 mm under the drawing's frame, measured from the bottom of the chosen sheet, so it holds
    // for A3 as for A4.
    const qreal haut_barre = taille.height() - marge - bandeau_barre + 3;
    dessine_barre(feuille, QPointF(marge, haut_barre), plan.page.echelle);
    feuille.texte(QRectF(marge, haut_barre, largeur, 8), Qt::AlignRight | Qt::AlignTop,
                  QStringLiteral("Les mesures de chaque œuvre suivent, en centimètres, page 2."), police(8));
    pied(feuille, taille, plan, 1, pages);
}

// The table of measurements.

struct colonne
{
    // The title of the column, repeated at the top of each page that starts with rows.
    QString titre;
    qreal largeur; // millimetres; 0 for the title, which takes what the others leave
    Qt::Alignment alignement;
};

const QList<colonne> &colonnes()
{
    // Same number and order as the cells of cellules_plan: a column added or moved on one side
    // must be so on the other, as rangee and hauteur_rangee use one index for both.
    static const QList<colonne> liste{
        {QStringLiteral("N°"), 10, Qt::AlignRight},
        {QStringLiteral("Titre"), 0, Qt::AlignLeft},
        {QStringLiteral("Artiste"), 48, Qt::AlignLeft},
        {QStringLiteral("Hauteur × largeur"), 32, Qt::AlignRight},
        {QStringLiteral("Gauche"), 18, Qt::AlignRight},
        {QStringLiteral("Haut"), 18, Qt::AlignRight},
        {QStringLiteral("Centre depuis le bas"), 24, Qt::AlignRight},
        {QStringLiteral("Écart à droite"), 22, Qt::AlignRight},
    };
    return liste;
}

constexpr qreal marge_cellule = 1.2;

// On an A4 sheet 277 mm are left between the margins; the fixed columns take 172, which leaves 105
// to the title. One column at 0 is expected: a second would be given the same rest and pass the
// margin.
QList<qreal> largeurs_colonnes(qreal largeur)
{
    QList<qreal> largeurs;
    qreal prises = 0;
    for (const colonne &c : colonnes())
        prises += c.largeur;
    for (const colonne &c : colonnes())
        largeurs += c.largeur > 0 ? c.largeur : largeur - prises;
    return largeurs;
}

// The constructor of Tableau measures this text and dessine draws it on each page, so both must
// pass the same area and the same font size.
QString explication(const QSizeF &zone)
{
    return QStringLiteral(
               "Mesures en centimètres, prises sur la %1. «\u00a0Gauche\u00a0» et «\u00a0Haut\u00a0»\u00a0: "
               "le coin haut "
               "gauche de l'œuvre, depuis le coin haut gauche de la zone. «\u00a0Centre depuis le "
               "bas\u00a0»\u00a0: la hauteur du centre de l'œuvre au-dessus du bas de la zone. «\u00a0Écart "
               "à "
               "droite\u00a0»\u00a0: du bord droit de l'œuvre au bord gauche de la plus proche à sa droite "
               "qui partage une part de sa hauteur (—\u00a0: aucune\u00a0; négatif\u00a0: elles se "
               "couvrent). "
               "«\u00a0?\u00a0»\u00a0: inconnu, voir la fin du tableau.")
        .arg(texte_zone(zone));
}

// What repartit places on a page: a row of cells or a paragraph. `hauteur` includes the space
// around the text, so heights can simply be added up.
struct element_tableau
{
    QStringList cellules; // a row; empty for a paragraph
    QString texte;        // a paragraph after the rows
    bool gras = false;
    qreal hauteur = 0;
};

// The constructor lays out the whole table without drawing: it measures the head, the rows and the
// notes, then shares them among the pages. dessine afterwards draws one page from these heights,
// so a font or a margin changed in one place must be changed in the other. The sheet and the plan
// are held by reference and must outlive the table.
class Tableau
{
public:
    Tableau(Feuille &feuille, const plan_accrochage &plan)
        : m_feuille(feuille), m_plan(plan), m_taille(taille_feuille(QPageSize::A4)),
          m_largeur(m_taille.width() - 2 * marge), m_largeurs(largeurs_colonnes(m_largeur))
    {
        // 8 mm for the page's title, then the explanation at its wrapped height, then 3 mm of
        // space.
        m_haut = marge + 8 + m_feuille.hauteur(explication(plan.mesures.zone), police(8), m_largeur) + 3;
        m_entete = hauteur_rangee(titres(), police(8, true));
        for (const mesure_oeuvre &oeuvre : plan.mesures.oeuvres) {
            const QStringList cellules = cellules_plan(oeuvre);
            // Measured at 9 points, the size at which dessine writes the rows; a larger one there
            // would cut or overlap the text.
            m_elements += {cellules, {}, false, hauteur_rangee(cellules, police(9))};
        }
        // The notes come after the last row, so no row follows a paragraph. The choice of a page
        // with or without column titles depends on this.
        QStringList notes;
        for (const mesure_oeuvre &oeuvre : plan.mesures.oeuvres)
            if (!oeuvre.raisons.isEmpty())
                notes += QStringLiteral("N°\u00a0%1, %2\u00a0: %3")
                             .arg(qint64(oeuvre.numero) + 1)
                             .arg(oeuvre.chemin, oeuvre.raisons.join(u' '));
        if (!notes.isEmpty()) {
            const QString titre = QStringLiteral("Ce que le plan ne sait pas de certaines œuvres\u00a0:");
            // The 3 mm are the space above this title: dessine starts its text that much lower.
            m_elements += {{}, titre, true, m_feuille.hauteur(titre, police(9, true), m_largeur) + 3};
            // Here the extra 1.5 mm stay under the text and part one note from the next.
            for (const QString &note : notes)
                m_elements += {{}, note, false, m_feuille.hauteur(note, police(8), m_largeur) + 1.5};
        }
        // Comes last, as it needs the table's start, the height of the titles and the height of
        // each element.
        repartit();
    }

    // At least 1, even for a table without rows, because repartit then adds an empty page.
    int pages() const { return int(m_pages.size()); }

    // Draws the table's page `n`, counted from 0, numbered after the first sheet.
    void dessine(int n, int pages_du_plan)
    {
        const qreal largeur = m_largeur;
        m_feuille.texte(QRectF(marge, marge, largeur, 7), Qt::AlignLeft | Qt::AlignTop,
                        titre_plan(m_plan) + QStringLiteral("\u00a0: mesures"), police(12, true));
        m_feuille.texte(QRectF(marge, marge + 8, largeur, m_haut),
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, explication(m_plan.mesures.zone),
                        police(8));
        qreal y = m_haut;
        const QList<qsizetype> &indices = m_pages[n];
        // Column titles head a page that starts with a row; one that starts with a note has none.
        // repartit reserves their height by the same test.
        if (!indices.isEmpty() && !m_elements[indices.first()].cellules.isEmpty()) {
            m_feuille.rectangle(QRectF(marge, y, largeur, m_entete), gris_entete, 0.1, gris_entete);
            rangee(y, titres(), police(8, true), m_entete);
            y += m_entete;
        }
        for (qsizetype i : indices) {
            const element_tableau &element = m_elements[i];
            if (element.cellules.isEmpty()) {
                m_feuille.texte(QRectF(marge, y + (element.gras ? 3 : 0), largeur, element.hauteur),
                                Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, element.texte,
                                police(element.gras ? 9 : 8, element.gras));
            } else {
                rangee(y, element.cellules, police(9), element.hauteur);
                m_feuille.trait(gris_filet, 0.1);
                const qreal bas = y + element.hauteur;
                m_feuille.ligne(QPointF(marge, bas), QPointF(marge + largeur, bas));
            }
            y += element.hauteur;
        }
        // The table's page 0 is the second sheet of the plan, hence 2.
        pied(m_feuille, m_taille, m_plan, n + 2, pages_du_plan);
    }

private:
    Feuille &m_feuille;
    const plan_accrochage &m_plan;
    QSizeF m_taille;
    qreal m_largeur;
    QList<qreal> m_largeurs;
    qreal m_haut = 0;   // where the table starts on each page
    qreal m_entete = 0; // the height of the row of column titles
    QList<element_tableau> m_elements;
    QList<QList<qsizetype>> m_pages;

    static QStringList titres()
    {
        QStringList liste;
        for (const colonne &c : colonnes())
            liste += c.titre;
        return liste;
    }

    qreal hauteur_rangee(const QStringList &cellules, const QFont &font) const
    {
        qreal hauteur = 0;
        // The tallest cell, wrapped in its column less both side margins, sets the height of the
        // row. rangee must wrap at the same width.
        for (qsizetype i = 0; i < cellules.size(); ++i)
            hauteur =
                std::max(hauteur, m_feuille.hauteur(cellules[i], font, m_largeurs[i] - 2 * marge_cellule));
        return hauteur + 2 * marge_cellule;
    }

    void rangee(qreal y, const QStringList &cellules, const QFont &font, qreal hauteur)
    {
        qreal x = marge;
        for (qsizetype i = 0; i < cellules.size(); ++i) {
            // The margin is taken off on the four sides, which leaves the text the height that
            // hauteur_rangee measured.
            const QRectF cellule(x + marge_cellule, y + marge_cellule, m_largeurs[i] - 2 * marge_cellule,
                                 hauteur - 2 * marge_cellule);
            m_feuille.texte(cellule, int(colonnes()[i].alignement) | Qt::AlignTop | Qt::TextWordWrap,
                            cellules[i], font);
            x += m_largeurs[i];
        }
    }

    // Elements to pages, in order: a page ends where the next element would pass the footer; an
    // element taller than a page has one of its own.
    void repartit()
    {
        // On A4, 210 - 10 - 6 = 194 mm. If the table starts at 30 mm with titles of 8 mm, the rows
        // start at 38, and 26 rows of 6 mm end exactly at 194: they fit, and the 27th opens a new
        // page.
        const qreal bas = m_taille.height() - marge - pied_de_page;
        qreal y = 0;
        for (qsizetype i = 0; i < m_elements.size(); ++i) {
            const qreal hauteur = m_elements[i].hauteur;
            if (m_pages.isEmpty() || (y + hauteur > bas && !m_pages.last().isEmpty())) {
                m_pages.append(QList<qsizetype>());
                // A page that opens on a paragraph has no column titles, so nothing is kept for
                // them.
                y = m_haut + (m_elements[i].cellules.isEmpty() ? 0 : m_entete);
            }
            m_pages.last().append(i);
            y += hauteur;
        }
        // Without elements the table still has one page, so that the "page 2" announced on the
        // first sheet exists.
        if (m_pages.isEmpty())
            m_pages.append(QList<qsizetype>());
    }
};

void feuille_suivante(QPdfWriter &ecrivain, QPageSize::PageSizeId format)
{
    // The layout counts for the page begun next, so this goes before the painter starts or before
    // newPage. With margins of 0 the origin is the paper's corner, and `marge` alone keeps the
    // edges free.
    ecrivain.setPageLayout(QPageLayout(QPageSize(format), QPageLayout::Landscape, QMarginsF()));
}

} // namespace

QRectF cadre_dessin(QPageSize::PageSizeId format)
{
    const QSizeF taille = taille_feuille(format);
    // On A4 the frame starts at (10, 26) and measures 277 by 160 mm; on A3 it measures 400 by 247.
    return QRectF(marge, marge + bandeau_titre, taille.width() - 2 * marge,
                  taille.height() - 2 * marge - bandeau_titre - bandeau_barre);
}

mise_en_page choisit_mise_en_page(const QSizeF &zone, const QRectF &etendue)
{
    // Without an area (a resolution of 0), the pictures alone give the scale.
    const QSizeF reference = zone.width() > 0 && zone.height() > 0 ? zone : etendue.size();
    // The area decides the scale on A4, and that sheet is kept if the pictures around it fit too.
    // Otherwise A3 is tried from the same rank on, so the scale does not get larger. An area of
    // 1000 by 500 cm gives 1:50; if a picture takes the extent to 1800 cm, that is 360 mm, too
    // wide for A4 but not for the 400 mm of A3.
    const int rang = rang_qui_tient(reference, QPageSize::A4, 0);
    if (tient(etendue.size(), QPageSize::A4, echelle_usuelle(rang)))
        return {QPageSize::A4, echelle_usuelle(rang)};
    return {QPageSize::A3, echelle_usuelle(rang_qui_tient(etendue.size(), QPageSize::A3, rang))};
}

QRectF etendue_plan(const mesures_plan &mesures)
{
    // Starts from the area itself, so the extent covers it even when the pictures are all on one
    // side. With an area of 400 by 300 cm and a picture of 100 by 80 at (-20, 250), it runs from
    // (-20, 0) to (400, 330).
    qreal gauche = 0, haut = 0;
    qreal droite = std::max<qreal>(mesures.zone.width(), 0);
    qreal bas = std::max<qreal>(mesures.zone.height(), 0);
    const auto couvre = [&](const QPointF &point) {
        gauche = std::min(gauche, point.x());
        haut = std::min(haut, point.y());
        droite = std::max(droite, point.x());
        bas = std::max(bas, point.y());
    };
    for (const mesure_oeuvre &oeuvre : mesures.oeuvres) {
        if (const std::optional<QRectF> cadre = oeuvre.cadre()) {
            couvre(cadre->topLeft());
            couvre(cadre->bottomRight());
        } else if (oeuvre.coin) {
            // A picture of unknown size counts by its corner, which is where dessine_oeuvres puts
            // its mark.
            couvre(*oeuvre.coin);
        }
    }
    return QRectF(QPointF(gauche, haut), QPointF(droite, bas));
}

QSize taille_vignette(const QSizeF &taille, qreal echelle)
{
    const auto pixels = [echelle](qreal centimetres) {
        // At 1:20, 80 by 60 cm are 40 by 30 mm on paper, or 236.2 by 177.2 dots, which gives 237
        // by 178 pixels.
        const qreal pouces = centimetres * 10 / echelle / millimetres_par_pouce;
        // What the rounding of the product leaves past a whole number of dots is no dot more.
        const qreal points = std::ceil(pouces * vignette_points_par_pouce - 1e-6);
        // Bounded before the conversion to int, which a huge value would overflow. The least is 1,
        // so a tiny artwork still gets a picture.
        return int(std::clamp(points, 1.0, qreal(vignette_la_plus_grande)));
    };
    return QSize(pixels(taille.width()), pixels(taille.height()));
}

barre_echelle choisit_barre(qreal echelle)
{
    static const qreal pas[] = {1, 2, 2.5, 5};
    // How many parts each step is cut into, so that the labels stay short: 2 in 4 and 2.5 in 5
    // both give parts of 0.5.
    static const int parts[] = {5, 4, 5, 5};
    barre_echelle barre{1, 5};
    // Lengths are tried in growing order and the last one that fits in 80 mm stays. At 1:25, 200
    // cm takes exactly 80 mm and is kept, in 4 parts of 50 cm, while 250 cm would take 100 mm.
    for (qreal puissance = 1; puissance * 10 / echelle <= longueur_barre_max; puissance *= 10)
        for (int i = 0; i < 4; ++i)
            if (pas[i] * puissance * 10 / echelle <= longueur_barre_max)
                barre = {pas[i] * puissance, parts[i]};
    return barre;
}

QString date_en_francais(const QDate &date)
{
    // French writes the first of the month as an ordinal and the other days as plain numbers.
    const QString jour = date.day() == 1 ? QStringLiteral("1er") : QString::number(date.day());
    return jour + u' ' + QLocale(QLocale::French).toString(date, QStringLiteral("MMMM yyyy"));
}

QByteArray plan_pdf(const plan_accrochage &plan)
{
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    {
        QPdfWriter ecrivain(&tampon);
        // Set before the painter and the sheet are made, since Feuille takes its dots per
        // millimetre from it.
        ecrivain.setResolution(points_par_pouce);
        ecrivain.setTitle(titre_plan(plan));
        ecrivain.setCreator(QStringLiteral("nexpo"));
        feuille_suivante(ecrivain, plan.page.format);
        QPainter peintre(&ecrivain);
        Feuille feuille(peintre);
        // Made before the first page is drawn: it gives the number of pages that each footer
        // prints. It needs the active painter for its measurements but draws nothing yet.
        Tableau tableau(feuille, plan);
        const int pages = 1 + tableau.pages();
        premiere_page(feuille, plan, pages);
        for (int n = 0; n < tableau.pages(); ++n) {
            // The table is on A4 even when the drawing took an A3 sheet, and the format must be
            // set before newPage to count for that page.
            feuille_suivante(ecrivain, QPageSize::A4);
            ecrivain.newPage();
            tableau.dessine(n, pages);
        }
    }
    // The inner block has ended by now: the painter goes first, then the writer, which completes
    // the document in the buffer. Returned from inside the block, the bytes could lack the end of
    // the PDF.
    return octets;
}
