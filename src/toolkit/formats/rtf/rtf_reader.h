#pragma once

#include <QByteArray>

class QTextDocument;

// Reads RTF bytes, as WordPad, Word and LibreOffice write them, into `document` (cleared first)
// with their formatting: fonts, sizes, styles and colours of the text; alignment, indents and
// spacing of the paragraphs; list labels as their text; tables; PNG and JPEG pictures at their
// intended size (other kinds of picture as a grey box of that size); hyperlinks as anchors.
// Malformed input never crashes and never hangs: whatever can be read is shown.
void read_rtf(const QByteArray &rtf, QTextDocument *document);
