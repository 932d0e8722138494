// The perspective correction of the projector's screen: "Projection" → "Correction de
// perspective…", the correction kept in the settings file for the screen it was made on, and the
// "Calibrage" tab telling whether it applies to the projector's screen.

#include "app/form_storage.h"
#include "app/nexpo_window.h"
#include "toolkit/controls/controls.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/shape.h"
#include "toolkit/dialogs/error_handler.h"
#include "wall/full_screen_wall.h"
#include "wall/perspective.h"
#include "wall/perspective_window.h"

#include "toolkit/platform/screen.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>

namespace {

// The screen a correction was made on, as "Écran du vidéoprojecteur" lists it.
QString ecran_dit(const correction_perspective &correction)
{
    const QString nom = correction.ecran.isEmpty() ? QStringLiteral("Écran") : correction.ecran;
    return QStringLiteral("%1 — %2 × %3")
        .arg(nom)
        .arg(correction.resolution.width())
        .arg(correction.resolution.height());
}

// The corners where the window puts them first: where the correction in force draws the
// reference's corners, so that the user starts from it; else the reference as it is drawn.
std::array<QPoint, 4> coins_de_depart(const QRectF &repere,
                                      const std::optional<correction_perspective> &en_place,
                                      quint16 pixels_metre, const QRectF &aire, const QSize &ecran)
{
    const quadrilatere dessine = coins_du_rectangle(repere);
    const QTransform transformation = transformation_du_mur(en_place, pixels_metre);
    std::array<QPoint, 4> coins;
    quadrilatere places;
    for (int i = 0; i < 4; ++i) {
        coins[i] = transformation.map(dessine[i]).toPoint();
        places[i] = coins[i];
    }
    if (!calcule_correction(repere, places, aire, ecran).refus.isEmpty())
        for (int i = 0; i < 4; ++i)
            coins[i] = dessine[i].toPoint();
    return coins;
}

} // namespace

void Tnexpo::make_perspective()
{
    Correctiondeperspective1 = new QAction(QStringLiteral("Correction de perspective…"), this);
    Correctiondeperspective1->setObjectName(QStringLiteral("Correctiondeperspective1"));
    const QString hint =
        QStringLiteral("Pour un vidéoprojecteur qui n'est pas face au mur : amener les quatre coins "
                       "d'un repère sur leurs marques, pour la taille réelle partout sur le mur");
    Correctiondeperspective1->setToolTip(hint);
    Correctiondeperspective1->setStatusTip(hint);
    Projection1->addAction(Correctiondeperspective1);
    connect(Correctiondeperspective1, &QAction::triggered, this,
            guarded(this, &Tnexpo::Correctiondeperspective1Click));

    correction_form = new Tcorrection_perspective(this);
    connect(correction_form, &QDialog::finished, this,
            [this](int choix) { run_guarded(this, [&] { correction_formClose(choix); }); });

    // Below the projector's screen, which it tells of.
    Label13 = make_label(TabSheet2, "Label13", QString(), {8, 232});
    Label13->hide();

    // After the list and the resolution have followed the change.
    connect(&screen_events(), &ScreenEvents::screens_changed, this,
            guarded(this, &Tnexpo::suit_la_correction), Qt::QueuedConnection);
    connect(ComboBox1, &QComboBox::activated, this, guarded(this, &Tnexpo::suit_la_correction));
    // A metre of the wall stays a metre on the projector when the ruler changes.
    connect(JvShape1, &Shape::width_changed, this, guarded(this, &Tnexpo::suit_la_correction));

    FormStorage1->keep_values(
        cles_correction(), [this] { return correction ? textes_correction(*correction) : QStringList(); },
        [this](const QStringList &textes) {
            correction = correction_des_textes(textes);
            suit_la_correction();
        });
}

void Tnexpo::Correctiondeperspective1Click()
{
    const ConnectedScreen ecran = ecran_projecteur();
    const QRectF aire{QPointF(), QSizeF(aire_du_projecteur())};
    SizeRequest question{QStringLiteral("Correction de perspective"), {}, QSizeF(100, 100)};
    question.width_name = QStringLiteral("Largeur du repère");
    question.height_name = QStringLiteral("Hauteur du repère");
    question.width_first = true;
    const std::optional<QSizeF> taille = dialogs().choose_size(this, question);
    if (!taille)
        return;
    const QRectF repere = repere_centre(*taille, mur.pixels_metre, ecran.geometry.size());
    if (const std::optional<QString> refus =
            repere_refuse(repere, *taille, mur.pixels_metre, ecran.geometry.size())) {
        show_information(this, *refus);
        return;
    }
    const std::optional<correction_perspective> en_place =
        correction && s_applique_a(*correction, ecran) ? correction : std::nullopt;
    correction_form->commence(
        ecran, *taille, mur.pixels_metre, repere,
        coins_de_depart(repere, en_place, mur.pixels_metre, aire, ecran.geometry.size()), aire);
}

void Tnexpo::correction_formClose(int choix)
{
    switch (choix) {
    case Tcorrection_perspective::valide:
        correction = correction_form->correction();
        break;
    case Tcorrection_perspective::sans_correction:
        correction.reset();
        break;
    default:
        return;
    }
    suit_la_correction();
}

// The projector's view draws the wall through the correction where it applies, and "Calibrage"
// tells whether it does.
void Tnexpo::suit_la_correction()
{
    const ConnectedScreen ecran = ecran_projecteur();
    const bool pour_cet_ecran = correction && s_applique_a(*correction, ecran);
    const std::optional<QString> refus =
        pour_cet_ecran ? correction_refusee_sur(*correction, ecran.geometry.size()) : std::nullopt;
    const bool s_applique = pour_cet_ecran && !refus;
    mur_plein_ecran->view()->set_correction(s_applique ? transformation_du_mur(correction, mur.pixels_metre)
                                                       : QTransform());
    if (!correction) {
        Label13->hide();
        return;
    }
    if (refus)
        Label13->setText(
            QStringLiteral("La correction de perspective de cet écran ne peut pas y dessiner tout "
                           "le mur : le mur est projeté sans correction.\nRefaites-la avec "
                           "« Correction de perspective… » (menu « Projection »)."));
    else if (s_applique)
        Label13->setText(
            QStringLiteral("Correction de perspective en place pour cet écran : le mur plein écran y "
                           "est projeté corrigé."));
    else
        Label13->setText(
            QStringLiteral("La correction de perspective a été faite sur « %1 » :\nsur cet écran, le "
                           "mur est projeté sans correction.")
                .arg(ecran_dit(*correction)));
    Label13->adjustSize();
    Label13->show();
}
