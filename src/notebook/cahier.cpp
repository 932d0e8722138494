#include "notebook/cahier.h"

#include "notebook/keyboard_controls.h"
#include "toolkit/controls/controls.h"
#include "toolkit/dialogs/error_handler.h"
#include "toolkit/formats/rtf/rtf_writer.h"
#include "toolkit/formats/text_list.h"
#include "toolkit/platform/ui_style.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextEdit>

namespace {

// The note's lines as a plain-text file holds them: a line break within a paragraph ends a line
// as the end of a paragraph does, and the break after the last line makes no line of its own.
QStringList lignes_note(const QTextDocument &note)
{
    QStringList lignes;
    for (QTextBlock block = note.begin(); block.isValid(); block = block.next())
        lignes += block.text().split(QChar::LineSeparator);
    if (lignes.last().isEmpty())
        lignes.removeLast();
    return lignes;
}

bool extension_texte(const QString &nom)
{
    return QFileInfo(nom).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0;
}

QTextCursor fin_de(QTextEdit *editeur)
{
    QTextCursor fin(editeur->document());
    fin.movePosition(QTextCursor::End);
    return fin;
}

} // namespace

Tcahier::Tcahier()
    : RichEdit1(new QTextEdit(this)),
      Panel1(new CaptionPanel(this, QStringLiteral("Utiliser bouton droit. Maintenir enfoncé. Relâcher."))),
      StaticText1(new GridText(this, GridText::Kind::KeyArea)),
      StaticText2(new GridText(this, GridText::Kind::PopUp)),
      Panel2(new CaptionPanel(this, QStringLiteral("Retour   Barre d'espacement   Tout effacer"))),
      GroupBox1(new QGroupBox(QStringLiteral("Type de clavier"), this)),
      RadioButton1(new QRadioButton(QStringLiteral("AZERTY"), GroupBox1)),
      RadioButton2(new QRadioButton(QStringLiteral("QWERTY"), GroupBox1)),
      ProButton1(make_button(this, "ProButton1", QStringLiteral("Enregistrer"), QRect(264, 408, 97, 33))),
      ProButton2(make_button(this, "ProButton2", QStringLiteral("Cacher  "), QRect(368, 408, 97, 33)))
{
    setObjectName(QStringLiteral("cahier"));
    setWindowTitle(QStringLiteral("cahier"));
    setFont(ui_font());
    setAttribute(Qt::WA_QuitOnClose, false);
    set_outer_geometry(this, QRect(188, 115, 779, 596));
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    Panel1->setObjectName(QStringLiteral("Panel1"));
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText2->setObjectName(QStringLiteral("StaticText2"));
    Panel2->setObjectName(QStringLiteral("Panel2"));
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));

    RichEdit1->setGeometry(0, 0, 761, 401);
    RichEdit1->setAccessibleName(QStringLiteral("Note"));
    // Tab leaves the note for the keys, as the platform's rich edits do: a note that kept it
    // would hold the keyboard for good.
    RichEdit1->setTabChangesFocus(true);
    name_scroll_bars(RichEdit1);
    Panel1->setGeometry(4, 408, 253, 21);
    StaticText1->setGeometry(4, 432, 253, 97);
    StaticText1->setAccessibleName(QStringLiteral("Clavier à l'écran"));
    StaticText1->set_caption(legende_initiale.toString());
    StaticText2->setAccessibleName(QStringLiteral("Caractères de la touche"));
    StaticText2->hide();
    Panel2->setGeometry(4, 536, 253, 17);
    Panel2->set_part_ends({fin_retour, fin_espace});
    GroupBox1->setGeometry(260, 464, 101, 89);
    RadioButton1->move(4, 32);
    RadioButton1->adjustSize();
    RadioButton1->setChecked(true);
    RadioButton2->move(4, 56);
    RadioButton2->adjustSize();

    // Tab reaches the keys and the editing bar; a click leaves the focus where the mouse always
    // left it.
    StaticText1->setFocusPolicy(Qt::TabFocus);
    Panel2->setFocusPolicy(Qt::TabFocus);
    // Tab follows the screen: the note, the keys and their bar, the two buttons beside the keys,
    // then the layouts below the buttons.
    QWidget *const order[] = {RichEdit1,  StaticText1,  Panel2,      ProButton1,
                              ProButton2, RadioButton1, RadioButton2};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    connect(StaticText1, &MouseControl::pressed, this,
            [this](Qt::MouseButton, QPoint position) { StaticText1MouseDown(position.x(), position.y()); });
    connect(StaticText2, &MouseControl::released, this,
            [this](Qt::MouseButton, QPoint position) { StaticText2MouseUp(position.x()); });
    connect(Panel2, &MouseControl::pressed, this, &Tcahier::Panel2MouseDown);
    connect(StaticText1, &MouseControl::part_activated, this, &Tcahier::tape_touche);
    connect(StaticText1, &MouseControl::part_menu_requested, this, [this](int touche) {
        ouvre_touche(touche);
        StaticText2->set_current_part(0);
    });
    connect(StaticText2, &MouseControl::part_activated, this, &Tcahier::tape_caractere);
    connect(StaticText2, &MouseControl::dismissed, this, &Tcahier::ferme_caracteres);
    connect(Panel2, &MouseControl::part_activated, this, &Tcahier::agit_zone);
    connect(Panel2, &MouseControl::released, this,
            [this](Qt::MouseButton, QPoint position) { Panel2MouseUp(position.x()); });
    // Only a change of choice chooses a layout: a click on the checked button does nothing.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            RadioButton1Click();
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            RadioButton2Click();
    });
    connect(ProButton1, &QPushButton::clicked, this, guarded(this, &Tcahier::ProButton1Click));
    connect(ProButton2, &QPushButton::clicked, this, &Tcahier::ProButton2Click);

    FormCreate();
}

void Tcahier::FormCreate()
{
    RichEdit1->clear();
    clavier.choisit(disposition::azerty);
}

void Tcahier::RadioButton1Click()
{
    choisit_disposition(legende_azerty, disposition::azerty);
}

void Tcahier::RadioButton2Click()
{
    choisit_disposition(legende_qwerty, disposition::qwerty);
}

void Tcahier::choisit_disposition(QStringView legende, disposition choisie)
{
    StaticText1->set_caption(legende.toString());
    clavier.choisit(choisie);
}

void Tcahier::StaticText1MouseDown(int x, int y)
{
    if (!clavier.appuie(x, y))
        return;
    StaticText2->move(
        place_fenetre_caracteres(StaticText1->pos(), clavier.ligne_touche, clavier.colonne_touche));
    StaticText2->set_caption(clavier.entree_touche().toString());
    StaticText2->show();
    StaticText2->raise();
    // A press on another key while the pop-up is open keeps the focus it came from.
    if (focusWidget() != StaticText2)
        focus_avant_caracteres = focusWidget();
    StaticText2->setFocus();
}

void Tcahier::StaticText2MouseUp(int x)
{
    ajoute_a_la_note(clavier.relache(x));
    ferme_caracteres();
}

// The focus goes back first: a pop-up hidden with the focus would hand it to the next control
// of the Tab order.
void Tcahier::ferme_caracteres()
{
    if (focusWidget() == StaticText2) {
        if (focus_avant_caracteres)
            focus_avant_caracteres->setFocus(Qt::OtherFocusReason);
        else
            StaticText2->clearFocus();
    }
    focus_avant_caracteres = nullptr;
    StaticText2->hide();
}

void Tcahier::tape_touche(int touche)
{
    ouvre_touche(touche);
    tape_caractere(0);
}

// A press in the middle of the key's label.
void Tcahier::ouvre_touche(int touche)
{
    StaticText1MouseDown(touche % colonnes_clavier * pas_colonne_touche + largeur_caractere / 2,
                         touche / colonnes_clavier * hauteur_ligne_touche + hauteur_ligne_touche / 2);
}

void Tcahier::tape_caractere(int rang)
{
    StaticText2MouseUp(rang * pas_colonne_touche);
}

// A press, then a release on the zone's first pixel.
void Tcahier::agit_zone(int zone)
{
    Panel2MouseDown();
    Panel2MouseUp(Panel2->part_area(zone).left());
}

// The keys act at the end of the note whatever the caret or the selection, and through a cursor
// of their own: the text already there keeps its formats.
void Tcahier::ajoute_a_la_note(const QString &texte)
{
    fin_de(RichEdit1).insertText(texte);
}

void Tcahier::Panel2MouseDown()
{
    set_bar_bold(true);
}

void Tcahier::Panel2MouseUp(int x)
{
    set_bar_bold(false);
    switch (action_barre_edition(x)) {
    case action_barre::retour:
        fin_de(RichEdit1).deletePreviousChar();
        break;
    case action_barre::espace:
        ajoute_a_la_note(QStringLiteral(" "));
        break;
    case action_barre::tout_effacer: {
        // Removed as an edit, the note can still be brought back with "Annuler".
        QTextCursor tout(RichEdit1->document());
        tout.select(QTextCursor::Document);
        tout.removeSelectedText();
        break;
    }
    }
}

void Tcahier::set_bar_bold(bool bold)
{
    QFont font = Panel2->font();
    font.setBold(bold);
    Panel2->setFont(font);
}

void Tcahier::ProButton1Click()
{
    if (!JvSaveDialog1.execute(this))
        return;
    const QString &nom = JvSaveDialog1.file_name;
    if (!extension_texte(nom)) {
        save_rtf(nom, *RichEdit1->document());
        return;
    }
    // Plain text is Windows-1252: the user is told which characters it could not keep.
    const QStringList lignes = lignes_note(*RichEdit1->document());
    save_text_lines(nom, lignes, WriteFailure::StreamError);
    if (const QString remplaces = replaced_characters_report(nom, lignes); !remplaces.isEmpty())
        show_information(this, remplaces);
}

void Tcahier::ProButton2Click()
{
    hide();
}
