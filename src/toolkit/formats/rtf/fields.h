#pragma once

// Fields: {\field{\*\fldinst INSTRUCTION}{\fldrslt TEXT}}. A hyperlink shows its text as an
// anchor; any other field shows its text alone.

#include <QString>

#include <optional>

namespace rtf {

struct Hyperlink
{
    QString href;
    QString tooltip;
};

// HYPERLINK "url" \l "bookmark" \o "tooltip"; WordPad leaves the address unquoted. None for any
// other instruction.
std::optional<Hyperlink> hyperlink_of_field(const QString &instruction);

} // namespace rtf
