#pragma once

#include <QString>
#include <QStringList>

// The three texts of the notice panel, from the lines of a description file. Each takes its
// lines in the order given and raises the list index error for the first one that is missing:
// the texts taken before it stay good.

// The lines as the notice reads them: two lines of one space are added at the end, so that a
// file without a date or a localisation shows one space in their place.
QStringList lignes_notice(QStringList description);

// Artist, " :  ", title, four spaces, date (lines 4, 3 and 6).
QString notice_auteur(const QStringList &lignes);

// The real height and width as the file writes them, not converted (lines 1 and 2).
QString notice_dimensions(const QStringList &lignes);

// Line 7.
QString notice_localisation(const QStringList &lignes);
