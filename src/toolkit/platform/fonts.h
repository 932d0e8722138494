#pragma once

#include <QFont>
#include <QString>

class QTextDocument;

// The faces the program draws with are chosen among the fonts installed with it (the Liberation
// faces, and Carlito and Caladea for the Office ones), so that what it lays out is the same on
// every machine, whatever else the machine has: the windows, the keys and the documents name faces
// of another system, whose metric twins keep their widths.

// The face the program draws `family` with: its metric twin when it has one, else `family` itself
// when it is installed, else the program's own serif, monospaced or sans-serif face after `hint`.
QString chosen_face(const QString &family, QFont::StyleHint hint = QFont::AnyStyle);

// From now on, text asking for a face that has a metric twin and is not installed is drawn with
// the twin, whoever asks for it.
void choose_fonts();

// The families `document` names that are not installed are drawn with the face `chosen_face`
// gives them, after the kind of face the document says each is.
void choose_document_fonts(const QTextDocument &document);
