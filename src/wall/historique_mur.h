#pragma once

#include "wall/wall_state.h"

#include <QRect>
#include <QString>
#include <optional>

// The rules of the wall's history: what a change of the wall does to the wall list, so that undoing
// it gives back the list as it was, line for line and byte for byte, and redoing it the list as the
// change left it. The pictures themselves are the scene's (wall/wall_history.cpp).

// The one line of the wall list a change touches: line `numero` as it read before the change and
// as it reads after. A line that did not exist is absent: before "Ajouter ", which appends it.
struct changement_ligne
{
    qint32 numero = 0;
    std::optional<QString> avant;
    std::optional<QString> apres;
};

// Gives line `numero` of the wall the text `ligne`, exactly as it stands. The line after the last
// is appended; no line takes the last one off, which only the last line added can be. The counter
// follows the number of lines, as between any two commands: undoing "Ajouter " gives the next
// picture the number that the undone one had, whose line is gone from the wall. Raises the list
// index error for a line that the wall cannot have so.
void remet_ligne(etat_mur &mur, qint32 numero, const std::optional<QString> &ligne);

void defait(etat_mur &mur, const changement_ligne &changement);
void refait(etat_mur &mur, const changement_ligne &changement);

// What a change is, as "Annuler" and "Rétablir" name it.
enum class sorte_changement
{
    ajout,
    deplacement,
    redimensionnement,
    suppression,
    premier_plan
};

// A picture moved from `avant` to `apres`: resized when its size changed.
sorte_changement changement_de_place(const QRect &avant, const QRect &apres);

// "l'ajout", "le déplacement" ...: what follows "Annuler" or "Rétablir" in the command's caption.
QString libelle_changement(sorte_changement sorte);
