#pragma once

#include "notebook/key_tables.h"
#include "toolkit/dialogs/dialogs.h"

#include <QPointer>
#include <QWidget>

class CaptionPanel;
class GridText;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTextEdit;

// The notebook window: a note typed on the keyboard or, with the mouse alone, on an on-screen
// keyboard, and saved as plain text or RTF. It is only hidden when closed, so the note lasts
// for the whole run.
class Tcahier : public QWidget
{
    Q_OBJECT

public:
    Tcahier();

    QTextEdit *RichEdit1;
    CaptionPanel *Panel1;
    GridText *StaticText1; // the key area
    GridText *StaticText2; // the pop-up of the key pressed
    CaptionPanel *Panel2;  // the editing bar
    QGroupBox *GroupBox1;
    QRadioButton *RadioButton1;
    QRadioButton *RadioButton2;
    QPushButton *ProButton1;
    QPushButton *ProButton2;
    FileDialog JvSaveDialog1{FileDialog::Kind::Save};

    etat_clavier clavier;

    void FormCreate();
    void RadioButton1Click();
    void RadioButton2Click();
    void StaticText1MouseDown(int x, int y);
    void StaticText2MouseUp(int x);
    void Panel2MouseDown();
    void Panel2MouseUp(int x);

    // What the mouse does on a key, a character of the pop-up or a zone of the editing bar, for
    // the keyboard and screen readers: the key's first character typed, the key's pop-up opened,
    // the pop-up's character typed, the zone's edit made. Keys and zones count from 0, in the
    // order of their controls' parts.
    void tape_touche(int touche);
    void ouvre_touche(int touche);
    void tape_caractere(int rang);
    void agit_zone(int zone);
    void ProButton1Click();
    void ProButton2Click();

private:
    void choisit_disposition(QStringView legende, disposition choisie);
    void ajoute_a_la_note(const QString &texte);
    void set_bar_bold(bool bold);
    void ferme_caracteres();

    // Where the focus was when the pop-up took it.
    QPointer<QWidget> focus_avant_caracteres;
};
