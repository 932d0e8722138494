#pragma once

#include <QPoint>
#include <QString>
#include <QStringView>
#include <array>

// The notebook's on-screen keyboard: 40 keys in 4 rows of 10. A key's entry lists the characters
// it offers separated by single spaces ("e é è ê E"), so that its k-th character stands at
// position 2k - 1, counted from 1. A press on a key opens a pop-up that shows the entry over the
// key; the release over one of its characters appends that character to the note.
//
// Every place is in pixels inside the bevels, where the labels are drawn on a grid of character
// cells 13 pixels wide and 23 high: a label and its space span one key.

constexpr int lignes_clavier = 4;
constexpr int colonnes_clavier = 10;
constexpr int hauteur_ligne_touche = 23;
constexpr int pas_colonne_touche = 26;
constexpr int largeur_caractere = pas_colonne_touche / 2;

using table_touches = std::array<QStringView, lignes_clavier * colonnes_clavier>;

// clang-format off
inline constexpr table_touches touches_azerty = {
    u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"0",
    u"a à â A", u"z Z", u"e é è ê E", u"r R", u"t T", u"y Y", u"u ù U", u"i ï I", u"o ô O", u"p P",
    u"q Q", u"s S", u"d D", u"f F", u"g G", u"h H", u"j J", u"k K", u"l L", u"m M",
    u"w W", u"x X", u"c C", u"v V", u"b B", u"n N", u". , ; : ? ! ", u"€ $ £", u"+ - x / = %", u"¬",
};

inline constexpr table_touches touches_qwerty = {
    u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9", u"0",
    u"q Q", u"w W", u"e E", u"r R", u"t T", u"y Y", u"u U", u"i I", u"o O", u"p P",
    u"a A", u"s S", u"d D", u"f F", u"g G", u"h H", u"j J", u"k K", u"l L", u"¬",
    u"z Z", u"x X", u"c C", u"v V", u"b B", u"n N", u"m M", u". , ; : ? ! ", u"$ £ €", u"+ - x / = %",
};

// The key area's captions: each key's label followed by a space, in table order. The first one is
// shown from the window's creation until a layout is chosen; it has "$" where the AZERTY one has
// "€", on the same key.
inline constexpr QStringView legende_initiale =
    u"1 2 3 4 5 6 7 8 9 0 A Z E R T Y U I O P Q S D F G H J K L M W X C V B N . $ + ¬ ";
inline constexpr QStringView legende_azerty =
    u"1 2 3 4 5 6 7 8 9 0 A Z E R T Y U I O P Q S D F G H J K L M W X C V B N . € + ¬ ";
inline constexpr QStringView legende_qwerty =
    u"1 2 3 4 5 6 7 8 9 0 Q W E R T Y U I O P A S D F G H J K L ¬ Z X C V B N M . $ + ";
// clang-format on

enum class disposition
{
    azerty,
    qwerty
};

// The 0-based place in a table of the key at `ligne` and `colonne`, both counted from 1.
int indice_touche(int ligne, int colonne);

// Rows are bands of 23 pixels from the top; column boundaries fall 7 pixels left of each multiple
// of 26, so that a press just left of a label still selects it. Both count from 1; a press out
// of the 4 x 10 grid gives a number out of it.
int ligne_pressee(int y);
int colonne_pressee(int x);

// Where the pop-up goes, in the window, for the key at `ligne` and `colonne`: one pixel within the
// top left corner of the key area's outer rectangle, whose top left is `zone`, plus the key's
// place.
QPoint place_fenetre_caracteres(QPoint zone, int ligne, int colonne);

// The parts of the editing bar's caption "Retour   Barre d'espacement   Tout effacer".
enum class action_barre
{
    retour,
    espace,
    tout_effacer
};

// "Retour" spans X 0 to 62 of the bar, "Barre d'espacement" 63 to 165.
constexpr int fin_retour = 62;
constexpr int fin_espace = 165;

// The part under a release at `x` in the bar; any place right of the space bar, or left of the
// bar itself, clears the note.
action_barre action_barre_edition(int x);

// The keyboard's state, kept by its window between events.
struct etat_clavier
{
    disposition choisie = disposition::azerty;
    table_touches touches_actives = touches_azerty;
    int ligne_touche = 0;
    int colonne_touche = 0;
    int rang_caractere = 0;

    void choisit(disposition nouvelle);

    // A press at `x`, `y` in the key area: true when it selects a key of the grid, which then
    // becomes the key last pressed. A press elsewhere changes nothing.
    bool appuie(int x, int y);

    // The entry of the key last pressed.
    QStringView entree_touche() const;

    // What a release at `x` in the pop-up appends: the k-th character of the key last pressed,
    // CR LF for the new-line key of the layout, or nothing past the end of the entry.
    QString relache(int x);
};
