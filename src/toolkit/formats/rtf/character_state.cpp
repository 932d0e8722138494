/*
 * Turns RTF character words into fields of a CharacterState, and a state into the QTextCharFormat
 * that Qt lays text out with. apply_character_word looks a word up in one table for each kind of
 * effect and changes the state in place; character_format then resolves the state's font and
 * colour numbers against the header's tables. Those numbers are stored unchecked until that point.
 * The hidden flag is not carried into the format, so it has to be read from the state itself.
 */
#include "toolkit/formats/rtf/character_state.h"

#include "toolkit/formats/rtf/header_tables.h"
#include "toolkit/formats/rtf/words.h"

namespace rtf {

// The word is tried in each table in turn, then against the single names; when none matches, the
// state is left untouched. "plain" puts every field back to its default, colours and hidden
// included. A size of zero or less falls back to default_half_points, and a larger one than
// max_half_points is cut to it.
bool apply_character_word(CharacterState &c, std::string_view name, const Token &word)
{
    using C = CharacterState;
    using F = QTextCharFormat;
    // Each name maps to the member it sets, so one assignment serves them all; both strike words
    // share one flag.
    static const WordMap<bool C::*> toggles = {{"b", &C::bold},
                                               {"i", &C::italic},
                                               {"strike", &C::strike},
                                               {"striked", &C::strike},
                                               {"v", &C::hidden}};
    // Three words write the same background field, so the last one read wins.
    static const WordMap<int C::*> colors = {{"cf", &C::foreground},
                                             {"cb", &C::background},
                                             {"highlight", &C::background},
                                             {"chcbpat", &C::background},
                                             {"ulc", &C::underline_color}};
    // Qt has fewer line styles than RTF, so double, thick and word-by-word underlines all become a
    // single line, and thick dashes plain ones. "ulnone" gives no underline whatever its
    // parameter.
    static const WordMap<F::UnderlineStyle> underlines = {{"ul", F::SingleUnderline},
                                                          {"uldb", F::SingleUnderline},
                                                          {"ulth", F::SingleUnderline},
                                                          {"ulw", F::SingleUnderline},
                                                          {"uld", F::DotLine},
                                                          {"ulthd", F::DotLine},
                                                          {"uldash", F::DashUnderline},
                                                          {"ulldash", F::DashUnderline},
                                                          {"ulthdash", F::DashUnderline},
                                                          {"ulthldash", F::DashUnderline},
                                                          {"uldashd", F::DashDotLine},
                                                          {"ulthdashd", F::DashDotLine},
                                                          {"uldashdd", F::DashDotDotLine},
                                                          {"ulthdashdd", F::DashDotDotLine},
                                                          {"ulwave", F::WaveUnderline},
                                                          {"ulhwave", F::WaveUnderline},
                                                          {"ululdbwave", F::WaveUnderline},
                                                          {"ulnone", F::NoUnderline}};
    // The distance given with "up" or "dn" is not kept, only the direction of the shift.
    static const WordMap<F::VerticalAlignment> positions = {{"super", F::AlignSuperScript},
                                                            {"up", F::AlignSuperScript},
                                                            {"sub", F::AlignSubScript},
                                                            {"dn", F::AlignSubScript},
                                                            {"nosupersub", F::AlignNormal}};
    // Both words share one field, so turning either off also ends the other.
    static const WordMap<QFont::Capitalization> capitals = {{"caps", QFont::AllUppercase},
                                                            {"scaps", QFont::SmallCaps}};

    if (const auto toggle = find_in(toggles, name))
        c.**toggle = toggle_of(word);
    else if (const auto color = find_in(colors, name))
        c.**color = word.parameter;
    else if (const auto underline = find_in(underlines, name))
        c.underline = toggle_of(word) ? *underline : F::NoUnderline;
    else if (const auto position = find_in(positions, name))
        c.vertical = toggle_of(word) ? *position : F::AlignNormal;
    else if (const auto capital = find_in(capitals, name))
        c.capitalization = toggle_of(word) ? *capital : QFont::MixedCase;
    else if (name == "plain")
        c = CharacterState();
    else if (name == "f")
        c.font = word.parameter;
    else if (name == "fs")
        c.half_points = word.parameter > 0 ? std::min(word.parameter, max_half_points) : default_half_points;
    else
        return false;
    return true;
}

QTextCharFormat character_format(const CharacterState &character, const FontTable &fonts,
                                 const ColorTable &colors)
{
    QTextCharFormat format;
    // Text in a face the table does not have, or no longer keeps, takes the document's default face.
    const FontEntry *font = fonts.font(character.font);
    // The default font can be missing too, hence the second test of the pointer below; the format
    // then names no face.
    if (!font)
        font = fonts.font(-1);
    if (font && !font->name.isEmpty()) {
        format.setFontFamilies({font->name});
        format.setFontStyleHint(font->style_hint);
    }
    // RTF counts sizes in half points: 23 gives 11.5 points, and dividing by 2.0 rather than 2
    // keeps the half.
    format.setFontPointSize(character.half_points / 2.0);
    format.setFontWeight(character.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(character.italic);
    format.setUnderlineStyle(character.underline);
    format.setFontStrikeOut(character.strike);
    format.setVerticalAlignment(character.vertical);
    format.setFontCapitalization(character.capitalization);
    // A colour that does not resolve is left out of the format, so the text takes the one it would
    // have by default; background and underline colours are treated alike.
    if (const QColor foreground = colors.color(character.foreground); foreground.isValid())
        format.setForeground(foreground);
    if (const QColor background = colors.color(character.background); background.isValid())
        format.setBackground(background);
    if (const QColor underline = colors.color(character.underline_color); underline.isValid())
        format.setUnderlineColor(underline);
    return format;
}

} // namespace rtf
