/*
 * Undoes or redoes a change by putting one recorded line back into the wall list: undo passes its
 * text from before, redo its text from after, through the same function. Changes have to be
 * replayed in order, since lines are added and removed only at the end of the list.
 */
#include "wall/historique_mur.h"

#include "toolkit/platform/system_messages.h"

void remet_ligne(etat_mur &mur, qint32 numero, const std::optional<QString> &ligne)
{
    QStringList &lignes = mur.liste_mur;
    const qsizetype dernier = lignes.size() - 1;
    if (ligne && numero >= 0 && numero <= dernier) {
        lignes[numero] = *ligne;
        return;
    }
    if (ligne && numero == dernier + 1)
        lignes.append(*ligne);
    else if (!ligne && numero == dernier && numero >= 0)
        lignes.removeLast();
    else
        throw list_index_error(numero);
    // A replacement has already returned, its count unchanged; an error leaves both list and
    // counter untouched.
    mur.compteur_images = qint32(lignes.size());
}

void defait(etat_mur &mur, const changement_ligne &changement)
{
    remet_ligne(mur, changement.numero, changement.avant);
}

void refait(etat_mur &mur, const changement_ligne &changement)
{
    remet_ligne(mur, changement.numero, changement.apres);
}

sorte_changement changement_de_place(const QRect &avant, const QRect &apres)
{
    return avant.size() == apres.size() ? sorte_changement::deplacement : sorte_changement::redimensionnement;
}

QString libelle_changement(sorte_changement sorte)
{
    switch (sorte) {
    case sorte_changement::ajout:
        return QStringLiteral("l'ajout");
    case sorte_changement::deplacement:
        return QStringLiteral("le déplacement");
    case sorte_changement::redimensionnement:
        return QStringLiteral("le redimensionnement");
    case sorte_changement::suppression:
        return QStringLiteral("la suppression");
    case sorte_changement::premier_plan:
        return QStringLiteral("la mise au premier plan");
    }
    return {};
}
