#pragma once

#include "toolkit/formats/conversions.h"

#include <QString>
#include <QStringList>
#include <optional>

// The description file beside each picture: eight lines of Windows-1252 text, the picture path,
// the real height and width in centimetres, then title, artist, technique, date and localisation.

// The characters of `texte` in reverse order.
QString inverse_texte(const QString &texte);

// `chemin` without its last extension: everything before the last "." of the whole text, even
// when that "." stands in a folder name; a text without "." comes back unchanged.
QString sans_extension(const QString &chemin);

// The description file of a picture, formed from the text of its path alone.
QString chemin_description(const QString &chemin_image);

// The three readings of the size lines, one for each reader; the same line may give three
// different values.

// Loading a wall: leading spaces, an optional sign and digits, up to the first other character;
// no digit there reads as 0, and a number beyond the 32-bit range is held at its bound.
qint32 lecture_entiere(const QString &ligne);

// "Ajouter": leading spaces, an optional sign, digits, optionally "." and digits, optionally an
// exponent, up to the first character that does not fit; the separator is "." whatever the
// regional settings; no number there reads as 0.
long double lecture_decimale(const QString &ligne);

// "Ouvrir": the line must be a whole number and nothing else, or the conversion error is raised.
inline qint32 lecture_stricte(const QString &ligne)
{
    return str_to_int(ligne);
}

// The most a description file holds. One the program writes is a path and seven short lines, a
// few hundred bytes, a few tens of kilobytes with a whole notice pasted into a field; a file of
// more than 1 MB is no description (a picture or a log under its name) and is refused before it
// is read, so that a wall of such files does not fill the memory of the load's threads.
constexpr qint64 plus_grande_description = qint64(1) << 20;

// The lines of the description file of `chemin_image`, as many as the file holds; raises the
// French "cannot open" message when it cannot be read, is no ordinary file or holds more than
// plus_grande_description.
QStringList lit_description(const QString &chemin_image);

// Line n of a description, or the list index error "Indice de liste hors limites (n)" when the
// file is shorter.
const QString &ligne_description(const QStringList &lignes, qint32 n);

// The fields of the editing tab as "Ouvrir" takes them from the lines of a description file:
// the sizes by the strict whole-number reading, the five texts as they stand. What the file cannot
// give is absent, and `problemes` tells the user why, one reason each.
struct fiche_oeuvre
{
    std::optional<qint32> hauteur;
    std::optional<qint32> largeur;
    QStringList textes; // title, artist, technique, date, localisation: as many as the file has
    QStringList problemes;

    // Both sizes were read: the fields then hold what the file holds.
    bool tailles_lues() const { return hauteur && largeur; }
};
fiche_oeuvre lit_fiche(const QStringList &lignes);

struct description_oeuvre
{
    QString chemin_image;
    qint32 hauteur = 0; // centimetres
    qint32 largeur = 0; // centimetres
    QString titre;
    QString artiste;
    QString technique;
    QString date_;
    QString localisation;
};

// The eight lines of the file, in order.
QStringList lignes_description(const description_oeuvre &description);

// Creates or replaces the description file of `description.chemin_image` with its eight lines;
// raises the French "cannot create" message when it cannot be written, or when its fields are
// too long for the file to be read again.
void ecrit_description(const description_oeuvre &description);
