#include "toolkit/formats/rtf/destinations.h"

#include <unordered_set>

namespace rtf {

bool is_skipped_destination(std::string_view name)
{
    static const std::unordered_set<std::string_view> skipped = {
        // tables and data of the header
        "stylesheet", "info", "listtable", "listoverridetable", "revtbl", "themedata", "colorschememapping",
        "datastore", "latentstyles", "objdata",
        // page headers and footers, notes, index and contents entries
        "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr", "footerf", "footnote",
        "annotation", "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc", "aftncn", "xe", "tc", "rxe", "txe",
        // stand-ins for readers that know no pictures, nested tables or list numbering
        "nonshppict", "nonesttables", "pn"};
    return skipped.count(name) > 0;
}

bool is_understood_optional_destination(std::string_view name)
{
    return name == "shppict" || name == "fldinst" || name == "bkmkstart" || name == "ud" ||
           name == "nesttableprops";
}

} // namespace rtf
