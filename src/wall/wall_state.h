#pragma once

#include "toolkit/formats/color_value.h"

#include <QString>
#include <QStringList>
#include <optional>

// The wall as the main window keeps it. Line n of `liste_mur` belongs to the picture numbered n,
// whose control on the wall is named "jvimage" followed by n. A picture line is
// "path;top;left" (pixels in the wall panel, top first); a blank line is the place of a removed
// picture, whose number is never given again.

struct taille_pixels
{
    qint32 largeur = 0;
    qint32 hauteur = 0;
};

// The main window fills `pixels_metre` and `couleur_mur` from the ruler and the colour panel
// when it is created.
struct etat_mur
{
    QStringList liste_mur;
    qint32 compteur_images = 0; // the number the next picture will get
    QString dossier_mur;        // folder of the wall file loaded last
    QString fichier_mur;        // the wall file loaded or saved last, which names the wall
    quint16 pixels_metre = 0;
    taille_pixels taille_verrou; // the selected picture's size when it was selected
    ColorValue couleur_mur;
};

// The fields of a picture line: the path ends at the first ";", the top at the second, the left
// is all that follows. A missing field is empty.
QString chemin_ligne(const QString &ligne);
QString haut_ligne(const QString &ligne);
QString gauche_ligne(const QString &ligne);

QString compose_ligne(const QString &chemin, qint32 haut, qint32 gauche);

struct place_ligne
{
    qint32 haut;
    qint32 gauche;
};

// The top and left of a picture line "path;top;left", both whole numbers by the strict reading, as
// a load places its picture; nothing for a line of any other form.
std::optional<place_ligne> lit_place(const QString &ligne);

// The line format has no escape: a path holding ";" would be cut short on reading. Wall files
// are Windows-1252: a path with a character outside it would come back as another path.
bool chemin_enregistrable(const QString &chemin);

// Line n, or the list index error "Indice de liste hors limites (n)" when there is none; so do
// the two operations that change line n.
const QString &ligne_image(const QStringList &liste_mur, qint32 n);

// Rewrites the top and left of picture n; its path stays. A line whose top and left read as that
// place already keeps its text: a wall file written by hand ("+0354", " 12") is saved again as it
// was read until its picture really moves.
void place_image(QStringList &liste_mur, qint32 n, qint32 haut, qint32 gauche);

// Leaves a blank line in the place of picture n; no other line moves.
void efface_image(QStringList &liste_mur, qint32 n);

void ajoute_ligne(QStringList &liste_mur, const QString &chemin, qint32 haut, qint32 gauche);

QString nom_image(qint32 n);

// The number in a control name after the "jvimage" prefix, by the strict whole-number reading;
// a name that holds anything else raises the conversion error.
qint32 numero_image(const QString &nom_controle);

// Where a picture of `taille` pixels starts so as to be centred on a projection
// area of `projecteur` pixels that starts at the wall's edge; the halving
// truncates toward zero, so a picture larger than the area gets a negative place.
qint32 decalage_centre(qint32 projecteur, qint32 taille);

// The real-size rule: pixels_metre × centimetres / 100, truncated toward zero, held within the
// 32-bit range. From the decimal reading of a size line ("Ajouter"), in extended floating point:
qint32 pixels_reels(quint16 pixels_metre, long double centimetres);
// From the whole-number reading (loading a wall); same results for whole centimetres:
qint32 pixels_reels_entiers(quint16 pixels_metre, qint32 centimetres);
