// The calibration tab: the projector's resolution, the one-metre ruler that
// gives the pixels per metre, and the wall and ruler colours.

#include "app/nexpo_window.h"
#include "toolkit/controls/controls.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/panel.h"
#include "toolkit/controls/resizer.h"
#include "toolkit/controls/shape.h"
#include "toolkit/dialogs/error_handler.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// The accessible name is needed because the panel has no text of its own passed here; its heading
// is a separate label.
Panel *make_panel(QWidget *parent, const char *name, const QRect &bounds, const QString &accessible_name)
{
    auto *panel = new Panel(parent);
    panel->setObjectName(QLatin1String(name));
    panel->setGeometry(bounds);
    panel->setAccessibleName(accessible_name);
    return panel;
}

} // namespace

// Builds the widgets first and connects the signals last, so nothing set during construction runs
// a handler. The ruler and the frame must exist before the connections at the end, which use both.
void Tnexpo::make_calibration_tab()
{
    ProPanel2 = make_panel(TabSheet2, "ProPanel2", QRect(8, 8, 169, 145), QStringLiteral("Résolution"));
    ProPanel2->setToolTip(
        QStringLiteral("résolution du vidéo-projecteur en pixels\nde largeur et de hauteur"));
    Label6 = make_label(ProPanel2, "Label6", QStringLiteral("Résolution du videoprojecteur"), {8, 8});
    Label7 = make_label(ProPanel2, "Label7", QStringLiteral("Hauteur"), {8, 24});
    Edit5 = make_edit(ProPanel2, "Edit5", QRect(64, 24, 73, 21), Label7);
    Label8 = make_label(ProPanel2, "Label8", QStringLiteral("Largeur "), {8, 48});
    Edit6 = make_edit(ProPanel2, "Edit6", QRect(64, 48, 73, 21), Label8);
    // Two fields of the tab are captioned "Largeur ": their names say which.
    Edit5->setAccessibleName(QStringLiteral("Hauteur du vidéoprojecteur en pixels"));
    Edit6->setAccessibleName(QStringLiteral("Largeur du vidéoprojecteur en pixels"));
    Label9 = make_label(ProPanel2, "Label9",
                        QStringLiteral("connectez le video-projecteur et\nbasculez la vidéo sur lui "),
                        {8, 72}, QSize(152, 26));
    ProButton6 =
        make_button(ProPanel2, "ProButton6", QStringLiteral("Forcer la détection"), QRect(8, 112, 145, 25),
                    QStringLiteral("Aprés connexion du vidéoprojecteur\net adaptation de la résolution "
                                   "de l'écran du PC\npour un double affichage , utilisez ce bouton pour "
                                   "forcer \nla détection de la résolution"));

    ProPanel1 = make_panel(TabSheet2, "ProPanel1", QRect(200, 8, 217, 145), QStringLiteral("Étalonnage"));
    Label3 = make_label(ProPanel1, "Label3", QStringLiteral("étalonage de la zone de projection"), {16, 8});
    Label2 = make_label(ProPanel1, "Label2", QStringLiteral("Largeur "), {8, 24});
    Edit2 = make_edit(ProPanel1, "Edit2", QRect(56, 24, 121, 21), Label2);
    // Must match the ruler's starting width set below: that first geometry raises no width signal,
    // so JvShape1Resize does not fill this field at the start.
    Edit2->setText(QStringLiteral("200"));
    Edit2->setAccessibleName(QStringLiteral("Largeur de la règle en pixels"));
    Edit2->setAccessibleDescription(QStringLiteral("Suit la règle ; ce qui y est tapé ne la change pas"));
    Label10 =
        make_label(ProPanel1, "Label10",
                   QStringLiteral("étendre la ligne de couleur jusqu'à ce qu'elle\nmesure 1m sur la surface "
                                  "de  projection"),
                   {8, 48}, QSize(209, 26));

    ProPanel3 = make_panel(TabSheet2, "ProPanel3", QRect(472, 8, 217, 145), QStringLiteral("Couleurs"));
    Label1 = make_label(ProPanel3, "Label1", QStringLiteral("Choix des couleurs "), {16, 8});
    ProButton4 = make_button(ProPanel3, "ProButton4", QStringLiteral("Définir la couleur du mur d'affichage"),
                             QRect(8, 32, 185, 25));
    ProButton8 = make_button(ProPanel3, "ProButton8", QStringLiteral("Définir la couleur de la règle "),
                             QRect(8, 72, 185, 25));

    // The ruler is a child of the tab, not of a panel, so it can be stretched across the tab's
    // width and shares its coordinates with the frame.
    JvShape1 = new Shape(TabSheet2);
    JvShape1->setObjectName(QStringLiteral("JvShape1"));
    JvShape1->setAccessibleName(QStringLiteral("Règle d'un mètre"));
    JvShape1->setAccessibleDescription(
        QStringLiteral("Sa largeur en pixels fait les pixels par mètre : l'étendre jusqu'à ce qu'elle mesure "
                       "1 m sur la surface de projection"));
    JvShape1->setGeometry(232, 288, 200, 10);

    // One frame serves the three panels and the ruler; it moves to whichever was clicked last.
    cyResizer1 = new Resizer(TabSheet2);
    cyResizer1->setObjectName(QStringLiteral("cyResizer1"));
    cyResizer1->setAccessibleName(QStringLiteral("Cadre d'étalonnage"));
    cyResizer1->set_border(Resizer::Border::DashDotDot);
    cyResizer1->hide();

    for (Panel *panel : {ProPanel1, ProPanel2, ProPanel3}) {
        // Focused by a click as by Tab, so that the arrow keys move it once its frame is attached.
        panel->setFocusPolicy(Qt::StrongFocus);
        // The lambda captures `panel` by value, since the loop variable is gone by the time a
        // click arrives, and passes it on as the widget to frame.
        connect(panel, &Panel::clicked, this,
                [this, panel] { run_guarded(this, [&] { JvShape1Click(panel); }); });
    }
    connect(JvShape1, &Shape::clicked, this, [this] { run_guarded(this, [&] { JvShape1Click(JvShape1); }); });
    // Connected before the refit below, and Qt runs slots in connection order: the number and the
    // scale are up to date before the frame moves.
    connect(JvShape1, &Shape::width_changed, this, guarded(this, &Tnexpo::JvShape1Resize));
    // A width changed from the keyboard: the frame, when it holds the ruler, is fitted around it
    // again. During a drag the frame leads and the ruler follows it.
    connect(JvShape1, &Shape::width_changed, this, [this] {
        // The frame may be holding a panel instead, which a change of the ruler must not disturb.
        // Refitting during a drag would have the frame and the ruler each adjusting the other.
        if (cyResizer1->control() == JvShape1 && !cyResizer1->is_dragging())
            cyResizer1->fit_to_control();
    });
    connect(ProButton6, &QPushButton::clicked, this, guarded(this, &Tnexpo::ProButton6Click));
    connect(ProButton4, &QPushButton::clicked, this, guarded(this, &Tnexpo::ProButton4Click));
    connect(ProButton8, &QPushButton::clicked, this, guarded(this, &Tnexpo::ProButton8Click));
}

void Tnexpo::JvShape1Click(QWidget *clicked)
{
    cyResizer1->attach(clicked);
}

// Runs on each announced change of the ruler's width, whether by drag or keyboard, and carries it
// to the field and the wall's scale.
void Tnexpo::JvShape1Resize()
{
    Edit2->setText(QString::number(JvShape1->width()));
    // The ruler stands for one metre, so its width is the scale itself: stretched to 250 pixels it
    // gives 250 pixels per metre, at which 80 cm takes 200 pixels.
    mur.pixels_metre = quint16(JvShape1->width());
    suit_le_rectangle();
}

// The projector's screen in device pixels, so that a desktop scaling factor leaves the
// calibration as it is.
void Tnexpo::lit_resolution()
{
    // The reading is kept in the member as well as shown, and both fields are filled from that one
    // reading, so width and height belong to the same screen.
    m_ecran_lu = ecran_projecteur();
    Edit6->setText(QString::number(m_ecran_lu.pixels.width()));
    Edit5->setText(QString::number(m_ecran_lu.pixels.height()));
}

void Tnexpo::TabSheet2Show()
{
    lit_resolution();
}

// Repeats the reading done in TabSheet2Show, for a projector plugged in or a resolution changed
// while the tab is already open.
void Tnexpo::ProButton6Click()
{
    lit_resolution();
}

void Tnexpo::ProButton4Click()
{
    // Cancelling keeps the wall's colour. The two panels are painted either way, from the stored
    // colour rather than the dialog's, so they agree with `mur`.
    if (JvColorDialog1.execute(this))
        mur.couleur_mur = ColorValue::fromQColor(JvColorDialog1.color);
    ProPanel3->set_color(mur.couleur_mur);
    ProPanel4->set_color(mur.couleur_mur);
}

void Tnexpo::ProButton8Click()
{
    // The dialog object is shared with ProButton4Click, so its colour is read only after this call
    // succeeds; on a cancel it may be the one chosen for the wall.
    if (!JvColorDialog1.execute(this))
        return;
    // Works on a copy of the current brush so that the fill style survives and only the colour
    // changes; set_brush then asks for the repaint.
    ShapeBrush brush = JvShape1->brush();
    brush.color = ColorValue::fromQColor(JvColorDialog1.color);
    JvShape1->set_brush(brush);
}
