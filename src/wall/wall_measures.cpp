// "Projection" → "Mesures": while it is on, the tab's view of the wall shows the distances of the
// selected picture in centimetres as it is dragged or moved by the keyboard (wall/mesures_mur.h):
// to the nearest picture on each side, to the projection area's edges, and the height of its
// centre. Only the tab's view draws them, never the projector's, which the audience sees; a screen
// reader reads them in the selection frame's description.

#include "app/nexpo_window.h"
#include "toolkit/controls/picture_item.h"
#include "toolkit/controls/resizer_item.h"
#include "toolkit/controls/shape.h"
#include "toolkit/platform/errors.h"
#include "wall/mesures_mur.h"
#include "wall/wall_scene.h"
#include "wall/wall_scene_view.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>

namespace {

// Dark ink over a white edge, and dark text on white plates: read over any picture and any wall
// colour.
const QColor ink(32, 32, 32);
const QColor edge(Qt::white);
constexpr qreal ink_width = 1.5;
constexpr qreal edge_width = 4;
constexpr qreal tick = 5;  // half the stroke across each end of a gap
constexpr qreal cross = 6; // half the cross at the centre
constexpr int plate_padding = 3;

void draw_stroke(QPainter &painter, const QLineF &line, Qt::PenStyle style)
{
    painter.setPen(QPen(edge, edge_width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(line);
    painter.setPen(QPen(ink, ink_width, style, Qt::FlatCap));
    painter.drawLine(line);
}

// The strokes across both ends of `line`, which show where a gap stops.
QList<QLineF> ends_of(const QLineF &line)
{
    if (line.length() == 0)
        return {};
    const QLineF across = line.normalVector().unitVector();
    const QPointF half = (across.p2() - across.p1()) * tick;
    return {QLineF(line.p1() - half, line.p1() + half), QLineF(line.p2() - half, line.p2() + half)};
}

void draw_plate(QPainter &painter, const QString &text, const QPointF &at, bool beside)
{
    const QFontMetrics metrics(painter.font());
    QRectF plate = QRectF(metrics.boundingRect(text))
                       .adjusted(-plate_padding, -plate_padding, plate_padding, plate_padding);
    plate.moveCenter(at);
    // The centre's plate stands beside its cross, below and to the right.
    if (beside)
        plate.moveTopLeft(at + QPointF(cross + 2, cross + 2));
    painter.setPen(QPen(ink, 1));
    painter.setBrush(edge);
    painter.drawRect(plate);
    painter.drawText(plate, Qt::AlignCenter, text);
}

} // namespace

void Tnexpo::make_measures()
{
    Mesures1 = new QAction(QStringLiteral("Mesures"), this);
    Mesures1->setObjectName(QStringLiteral("Mesures1"));
    Mesures1->setCheckable(true);
    Mesures1->setToolTip(QStringLiteral("Pour voir sur l'onglet, en centimètres, les distances de l'image "
                                        "sélectionnée à ses voisines et aux bords de la projection"));
    Mesures1->setStatusTip(Mesures1->toolTip());
    Projection1->addAction(Mesures1);
    connect(Mesures1, &QAction::toggled, this, [this](bool on) {
        vue_mur->set_drawn_over(
            on ? std::function<void(QPainter &)>([this](QPainter &painter) { dessine_mesures(painter); })
               : nullptr);
    });
    // The measures follow the picture, the selection, the other pictures, the projection area
    // and the calibration.
    connect(cyResizer2, &ResizerItem::bounds_changed, this, &Tnexpo::oublie_les_mesures);
    connect(cyResizer2, &ResizerItem::selection_changed, this, &Tnexpo::oublie_les_mesures);
    connect(scene_mur, &WallScene::picture_added, this, [this](PictureItem *picture) {
        oublie_les_mesures();
        connect(picture, &PictureItem::bounds_changed, this, &Tnexpo::oublie_les_mesures);
        connect(picture, &QObject::destroyed, this, &Tnexpo::oublie_les_mesures);
    });
    for (QLineEdit *field : {Edit5, Edit6})
        connect(field, &QLineEdit::textChanged, this, &Tnexpo::oublie_les_mesures);
    connect(JvShape1, &Shape::width_changed, this, &Tnexpo::oublie_les_mesures);
}

void Tnexpo::oublie_les_mesures()
{
    m_mesures_a_jour = false;
    if (Mesures1->isChecked())
        vue_mur->viewport()->update();
}

// Computed once for each change, not at each paint: the other pictures are sorted and walked
// through, thousands on a large wall.
std::optional<mesures_image> Tnexpo::mesures_de_la_selection() const
{
    if (!Mesures1 || !Mesures1->isChecked())
        return std::nullopt;
    if (m_mesures_a_jour)
        return m_mesures;
    m_mesures_a_jour = true;
    m_mesures.reset();
    const PictureItem *selected = selected_picture();
    if (!selected || mur.pixels_metre == 0)
        return m_mesures;
    QList<QRect> others;
    for (const PictureItem *picture : wall_pictures())
        if (picture != selected)
            others << picture->bounds();
    // Without a whole number in Hauteur or Largeur, the gaps between pictures alone, as for an
    // area of no size.
    std::optional<QSize> area;
    try {
        area = aire_du_projecteur();
    } catch (const AppError &) {
    }
    m_mesures = mesure_image(selected->bounds(), others, area, mur.pixels_metre);
    return m_mesures;
}

QString Tnexpo::texte_des_mesures() const
{
    const std::optional<mesures_image> mesures = mesures_de_la_selection();
    return mesures ? texte_mesures(*mesures) : QString();
}

// Lines through the view's transform, as the wall is shown; strokes and plates at the screen's
// own size, so that they read whatever the view's scale.
void Tnexpo::dessine_mesures(QPainter &painter) const
{
    const std::optional<mesures_image> mesures = mesures_de_la_selection();
    if (!mesures)
        return;
    const QTransform shown = vue_mur->transform();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const trait_mesure &trait : mesures->traits) {
        const QLineF line = shown.map(trait.ligne);
        switch (trait.sorte) {
        case trait_mesure::Sorte::voisine:
            draw_stroke(painter, line, Qt::SolidLine);
            for (const QLineF &end : ends_of(line))
                draw_stroke(painter, end, Qt::SolidLine);
            break;
        case trait_mesure::Sorte::bord:
            draw_stroke(painter, line, Qt::DashLine);
            break;
        case trait_mesure::Sorte::centre:
            draw_stroke(painter, QLineF(line.p1() - QPointF(cross, 0), line.p1() + QPointF(cross, 0)),
                        Qt::SolidLine);
            draw_stroke(painter, QLineF(line.p1() - QPointF(0, cross), line.p1() + QPointF(0, cross)),
                        Qt::SolidLine);
            break;
        case trait_mesure::Sorte::sans_zone:
            break;
        }
    }
    QFont font = vue_mur->font();
    font.setBold(true);
    painter.setFont(font);
    for (const trait_mesure &trait : mesures->traits) {
        const QLineF line = shown.map(trait.ligne);
        draw_plate(painter, trait.texte, line.center(),
                   trait.sorte == trait_mesure::Sorte::centre ||
                       trait.sorte == trait_mesure::Sorte::sans_zone);
    }
}
