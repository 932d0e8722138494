#pragma once

// Where the text of a group goes: the document's text, a table of the header, a picture's data,
// a field's instruction; and the groups that are not read at all.

#include <string_view>

namespace rtf {

enum class Destination
{
    Text,
    FontTable,
    ColorTable,
    Picture,
    FieldInstruction,
    Bookmark,
    UnicodeAlternative, // the ANSI part of {\upr ...}, replaced by its \ud part
};

// Groups whose content is never shown, written by old writers without \*.
bool is_skipped_destination(std::string_view name);

// The destinations after \* that this reader understands; any other starred group is skipped.
bool is_understood_optional_destination(std::string_view name);

} // namespace rtf
