/*
 * Turns mouse positions on the on-screen keyboard into keys, characters and edits. A press stores
 * a row and column, and the later release combines them with its own position to pick one
 * character from the active layout's entry. So appuie must have returned true before entree_touche
 * or relache is called.
 */
#include "notebook/key_tables.h"

namespace {

// The new-line key's place in each layout. Its label "¬" is never appended itself.
struct place_touche
{
    int ligne;
    int colonne;
};

place_touche touche_retour_ligne(disposition d)
{
    return d == disposition::azerty ? place_touche{4, 10} : place_touche{3, 10};
}

// Column boundaries, and the boundaries between a pop-up's characters, fall 7 pixels left of
// each multiple of 26.
int rang_sur_le_pas(int x)
{
    // x = 18 gives 25 / 26 + 1 = 1, x = 19 gives 26 / 26 + 1 = 2.
    return (x + 7) / pas_colonne_touche + 1;
}

} // namespace

int indice_touche(int ligne, int colonne)
{
    // Row 1, column 1 gives 0; row 4, column 10 gives 40 + 10 - 11 = 39.
    return ligne * colonnes_clavier + colonne - (colonnes_clavier + 1);
}

int ligne_pressee(int y)
{
    return y / hauteur_ligne_touche + 1;
}

int colonne_pressee(int x)
{
    return rang_sur_le_pas(x);
}

QPoint place_fenetre_caracteres(QPoint zone, int ligne, int colonne)
{
    return zone + QPoint(1 + pas_colonne_touche * (colonne - 1), 1 + hauteur_ligne_touche * (ligne - 1));
}

action_barre action_barre_edition(int x)
{
    if (x >= 0 && x <= fin_retour)
        return action_barre::retour;
    if (x > fin_retour && x <= fin_espace)
        return action_barre::espace;
    return action_barre::tout_effacer;
}

void etat_clavier::choisit(disposition nouvelle)
{
    // The key last pressed is kept, so a later release reads the same place in the new table.
    choisie = nouvelle;
    touches_actives = nouvelle == disposition::azerty ? touches_azerty : touches_qwerty;
}

bool etat_clavier::appuie(int x, int y)
{
    const int ligne = ligne_pressee(y);
    const int colonne = colonne_pressee(x);
    if (ligne < 1 || ligne > lignes_clavier || colonne < 1 || colonne > colonnes_clavier)
        return false;
    ligne_touche = ligne;
    colonne_touche = colonne;
    return true;
}

QStringView etat_clavier::entree_touche() const
{
    return touches_actives[indice_touche(ligne_touche, colonne_touche)];
}

QString etat_clavier::relache(int x)
{
    rang_caractere = rang_sur_le_pas(x);
    const place_touche retour_ligne = touche_retour_ligne(choisie);
    // Tested before the lookup, which would return the label itself.
    if (rang_caractere == 1 && ligne_touche == retour_ligne.ligne && colonne_touche == retour_ligne.colonne)
        return QStringLiteral("\r\n");
    const QStringView entree = entree_touche();
    // For "e é è ê E", x = 30 gives rank 2 and position 2, "é".
    const qsizetype position = 2 * qsizetype(rang_caractere) - 2; // 2k - 1 counted from 1
    if (position < 0 || position >= entree.size())
        return {};
    return entree.mid(position, 1).toString();
}
