#pragma once

// Words too long for Qt to lay out quickly. Qt breaks a line at its last break opportunity that
// fits, and a word longer than the line is measured up to its end again for each line it fills: a
// word of a million letters takes half a minute. Past its first max_unbroken_run characters, such
// a word gets zero-width spaces, so that a line is measured once.
//
// Where a line holds several of the word's letters, a zero-width space goes between each of its
// characters: Qt breaks such a word between any two of them anyway, and the lines stay the same.
// Where a letter may be wider than the line, Qt lays the rest of the word out as one line, as
// wide as it is; one zero-width space between each of its characters would make it one letter a
// line, and the document many times taller. There, the word gets one every
// characters_between_breaks characters: a line holds that many at least.

#include "toolkit/formats/rtf/document_builder.h"

namespace rtf {

// The runs of a paragraph, a word running from one into the next; a break after every
// `characters_apart` characters of a long word.
void break_long_words(QList<Run> &runs, qsizetype characters_apart);

} // namespace rtf
