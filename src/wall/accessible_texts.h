#pragma once

#include <QString>
#include <QStringList>

// What a screen reader says of an artwork, from the lines of its description file (path, height,
// width, title, artist, ...).
struct textes_oeuvre
{
    QString nom;         // the title
    QString description; // the artist and the real size as the file writes them
};

// The title names the artwork; without one, `nom_sans_titre` (its file name) does. The
// description reads "Artiste, 60 cm de haut sur 80 cm de large"; a line the file lacks or leaves
// blank is left out of it.
textes_oeuvre textes_accessibles(const QStringList &description, const QString &nom_sans_titre);

// What it says of the empty frame left by a picture whose file could not be read, which shows
// `fichier`, its file name: the name holds that caption, and both say the frame is empty.
textes_oeuvre textes_cadre_vide(const textes_oeuvre &oeuvre, const QString &fichier);
