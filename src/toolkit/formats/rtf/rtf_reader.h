#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// What the reader left out of a document too large to be laid out and shown within a second or
// so.
struct RtfOmissions
{
    bool end = false; // the document goes on beyond the text, paragraphs or table cells shown
    // Pictures each shown as a grey box of its size: too large for the reader, or beyond what the
    // pictures of a document may take together.
    int large_pictures = 0;
    int pictures_beyond_the_others = 0;

    bool any() const { return end || large_pictures > 0 || pictures_beyond_the_others > 0; }
};

// The reader keeps a document short enough for Qt to lay it out at this width of text or wider,
// in pixels: a window that shows it lets its text be no narrower.
constexpr qreal narrowest_rtf_text_width = 400;

// Reads RTF bytes, as WordPad, Word and LibreOffice write them, into `document` (cleared first)
// with their formatting: fonts, sizes, styles and colours of the text; alignment, indents and
// spacing of the paragraphs; list labels as their text; tables; PNG and JPEG pictures at their
// intended size (other kinds of picture as a grey box of that size); hyperlinks as anchors.
// Malformed input never crashes and never hangs: whatever can be read is shown, and what is left
// out to keep within the reader's bounds is told.
RtfOmissions read_rtf(const QByteArray &rtf, QTextDocument *document);

// Text of a document read, as its file wrote it: without the zero-width spaces that the reader
// puts into long words so that Qt lays them out quickly (with any of the file's own, which show
// nothing either). What is copied out of the document.
QString rtf_text_as_written(QString text);
