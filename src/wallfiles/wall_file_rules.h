#pragma once

#include "wall/wall_state.h"

#include <QList>
#include <QString>
#include <QStringList>

// Wall files: `liste_mur` written as text lines, one per picture number, a blank line for a
// removed picture. A picture's path is either a full path or, in a transportable wall, a bare
// file name that stands for a file in `dossier_mur`, the folder of the wall file loaded last.
// Walls written on Windows carry "\" and drive letters: both count as directory parts here.

// The most a wall file holds: a line of some hundred bytes for each picture, and a wall of a
// hundred pictures is a large one. A file of more than 64 MB, hundreds of thousands of pictures,
// is no wall, and is refused before it is read.
constexpr qint64 plus_grand_mur = qint64(64) << 20;

// True when `chemin` holds no "/", "\" or drive ":".
bool nom_nu(const QString &chemin);

// The folder of a wall file: its path up to its last "/" or "\", which a root keeps ("/",
// "D:\"); empty for a name without any folder.
QString dossier_de(const QString &chemin_fichier_mur);

// What follows the last "/", "\" or ":" of `chemin`.
QString nom_fichier(const QString &chemin);

// The picture file a path of the wall stands for: a bare name is in `dossier_mur`, any other
// path is used as written.
QString chemin_image(const QString &chemin, const QString &dossier_mur);

// The lines of `liste_mur` as a wall file in `dossier_fichier` must hold them to name the same
// pictures. A bare name stands for a file in the folder of its wall file: written into another
// folder than `dossier_mur`, the bare name of a picture line "path;top;left" becomes the full
// path of its picture; written into its own, every line stays as it is. A line of any other form,
// which a load keeps as it stands, is written as it stands. Raises the reason, for the user, when
// such a full path cannot be held by a wall line (a ";" or a character outside Windows-1252 in
// the folder's path).
QStringList lignes_pour_dossier(const QStringList &liste_mur, const QString &dossier_mur,
                                const QString &dossier_fichier);

// The picture file of the picture numbered `numero`: the path of its line through chemin_image.
// Raises the list index error when the wall has no such line.
QString chemin_image_numero(const etat_mur &mur, qint32 numero);

// How the size lines of a description are read: by the whole-number reading when a wall is
// loaded, by the decimal reading for "Ajouter ".
enum class lecture_tailles
{
    entiere,
    decimale
};

// The size in pixels at which the artwork of `chemin_image` stands on the wall: the height and
// width lines of its description through the real-size rule. Raises the reason, for the user,
// when the description cannot be read or has no size lines, and when a size would leave nothing
// on the wall to see, select or reach with the keyboard: a line empty, 0 or negative, or an
// artwork under one pixel at `pixels_metre`.
taille_pixels taille_au_mur(const QString &chemin_image, quint16 pixels_metre, lecture_tailles lecture);

// A picture line of the wall, read for placing.
struct image_mur
{
    QString chemin; // the picture file, through chemin_image
    qint32 haut = 0;
    qint32 gauche = 0;
    taille_pixels taille; // from its description by the whole-number reading, at real size
};

// Reads line `numero` of `liste_mur`, a picture line. Raises the reason, for the user, when the
// top or the left is not a whole number (which is also the case of a line with fewer or more
// than two ";"), or when taille_au_mur cannot give the picture a size.
image_mur lit_image_mur(const QStringList &liste_mur, qint32 numero, const QString &dossier_mur,
                        quint16 pixels_metre);

// The line number, counted from 1 as an editor shows it, and the reason, for the user.
QString rapport_ligne(qint32 numero, const QString &raison);

// One picture of a wall in a transportable export.
struct entree_export
{
    QString source; // the picture file, found as the wall loader finds it
    QString nom;    // its file name, under which it is copied
    QString ligne;  // its line in the new wall file: the name, ";", the top and the left as they stand
};

// The pictures of `liste_mur` in order; blank lines have none.
QList<entree_export> entrees_export(const QStringList &liste_mur, const QString &dossier_mur);
