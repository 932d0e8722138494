#pragma once

// Words too long for Qt to lay out quickly. Qt breaks a line at its last break opportunity that
// fits, and a word longer than the line is measured up to its end again for each line it fills: a
// word of a million letters takes half a minute. Past its first max_unbroken_run characters, such
// a word gets a zero-width space between each of its characters, where Qt breaks it anyway: what
// the window shows stays the same, and a line is measured once.

#include "toolkit/formats/rtf/document_builder.h"

namespace rtf {

// The runs of a paragraph, a word running from one into the next.
void break_long_words(QList<Run> &runs);

} // namespace rtf
