#pragma once

// How tall a paragraph can be once laid out, told from its characters, its font sizes, its
// spacing and its pictures before Qt lays it out, and told on the high side: Qt's layout never
// ends on a document taller than about 8.4 million pixels.
//
// A character is taken as wide as its font's size and a line as high as one and a half times that
// size, more than a face gives its letters and lines. Where a line holds four of the paragraph's
// largest letters, Qt breaks a line before a word that does not fit on it, or inside a word longer
// than a line: each line but the last is more than half full, or the word after it would have
// fitted on it, so that the lines hold half their width each at the least. Where it may not
// (large letters, a table cell, whose width a row definition read later may still change, and
// which can be narrower than a letter), each character may be a line of its own.

#include "toolkit/formats/rtf/document_builder.h"

#include <optional>

namespace rtf {

// The width of a paragraph's lines at the narrowest: the narrowest text a window shows, less the
// paragraph's indents. None in a table cell.
std::optional<qreal> narrowest_line(int level, const QTextBlockFormat &format);

// Whether a line holds four of the paragraph's largest letters, so that none is wider than the line.
bool letters_fit(const Paragraph &paragraph, std::optional<qreal> line);

// The height of the paragraph cut after its first `characters`, a picture counting as one, at the
// most.
qreal height_of(const Paragraph &paragraph, std::optional<qreal> line, qsizetype characters);

// The most characters of the paragraph's start that are no taller than `height`; -1 when not
// even the paragraph without its characters is.
qsizetype characters_within(const Paragraph &paragraph, std::optional<qreal> line, qreal height);

// The paragraph cut after its first `characters`; the two halves of a character beyond U+FFFF
// stay together.
void keep_characters(QList<Run> &runs, qsizetype characters);

// The height of a line of text in the default size, as a table cell without text has.
qreal default_line_height();

} // namespace rtf
