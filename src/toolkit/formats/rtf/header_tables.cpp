/*
 * Collects a document's fonts and colours while its header is read, then answers lookups by index.
 * In the font table, \f starts an entry that the following words and text fill, up to the
 * semicolon after its name; text then takes its code page from that entry, or from the document
 * when the font is unknown. In the colour table, words set components of a pending colour, which a
 * semicolon stores.
 */
#include "toolkit/formats/rtf/header_tables.h"

#include "toolkit/formats/rtf/limits.h"
#include "toolkit/formats/rtf/text.h"
#include "toolkit/formats/rtf/words.h"

namespace rtf {

bool FontTable::apply_document_word(std::string_view name, const Token &word)
{
    // \ansicpg without a positive parameter matches no branch: the code page stays and the result
    // is false.
    if (name == "ansi")
        m_document_code_page = 1252;
    else if (name == "ansicpg" && word.parameter > 0)
        m_document_code_page = word.parameter;
    else if (name == "mac")
        m_document_code_page = 10000;
    else if (name == "pc")
        m_document_code_page = 437;
    else if (name == "pca")
        m_document_code_page = 850;
    else if (name == "deff")
        m_default_font = word.parameter;
    else
        return false;
    return true;
}

bool FontTable::apply_table_word(std::string_view name, const Token &word)
{
    static const WordMap<QFont::StyleHint> families = {
        {"fnil", QFont::AnyStyle},     {"froman", QFont::Serif},    {"fswiss", QFont::SansSerif},
        {"fmodern", QFont::Monospace}, {"fscript", QFont::Cursive}, {"fdecor", QFont::Decorative},
        {"ftech", QFont::AnyStyle},    {"fbidi", QFont::AnyStyle}};
    if (name == "f") {
        // A full table still lets a font it already has be defined again, which resets that entry.
        // For a new one the pointer becomes null, so the words and text that follow are dropped.
        // The pointer stays valid as fonts are added, because std::map does not move its entries.
        const bool room = m_fonts.size() < size_t(max_fonts) || m_fonts.count(word.parameter) > 0;
        m_being_defined = room ? &(m_fonts[word.parameter] = FontEntry()) : nullptr;
        return true;
    }
    const auto family = find_in(families, name);
    const bool font_word = family || name == "fcharset" || name == "cpg";
    // A font word with no entry to fill is still reported as recognised.
    if (!font_word || !m_being_defined)
        return font_word;
    if (family)
        m_being_defined->style_hint = *family;
    else if (name == "fcharset")
        m_being_defined->charset = word.parameter;
    else
        m_being_defined->code_page = word.parameter;
    return true;
}

void FontTable::add_table_text(const QString &text)
{
    FontEntry *font = m_being_defined;
    if (!font || font->name_complete)
        return;
    // A name may come in several pieces: "Ari" and then "al;" give "Arial". Text after the
    // semicolon is ignored until the next \f.
    const qsizetype end = text.indexOf(u';');
    append_within(font->name, end < 0 ? text : text.left(end), max_name_length);
    if (end >= 0) {
        font->name = font->name.trimmed();
        font->name_complete = true;
    }
}

const FontEntry *FontTable::font(int index) const
{
    const auto found = m_fonts.find(index < 0 ? m_default_font : index);
    return found == m_fonts.end() ? nullptr : &found->second;
}

int FontTable::text_code_page(int index) const
{
    const FontEntry *entry = font(index);
    return entry ? code_page_of(*entry) : m_document_code_page;
}

int FontTable::table_text_code_page() const
{
    const int code_page = m_being_defined ? code_page_of(*m_being_defined) : m_document_code_page;
    return code_page == symbol_code_page ? m_document_code_page : code_page;
}

SymbolFont FontTable::symbol_font(int index) const
{
    const FontEntry *entry = font(index);
    return entry ? symbol_font_of_name(entry->name) : SymbolFont::Other;
}

int FontTable::code_page_of(const FontEntry &font) const
{
    // An explicit \cpg wins over the charset.
    return font.code_page > 0 ? font.code_page : code_page_of_charset(font.charset, m_document_code_page);
}

void ColorTable::begin()
{
    m_being_defined = QColor();
}

// A component given makes the entry a colour; the others stay 0.
void ColorTable::apply_word(std::string_view name, const Token &word)
{
    static const WordMap<void (QColor::*)(int)> components = {
        {"red", &QColor::setRed}, {"green", &QColor::setGreen}, {"blue", &QColor::setBlue}};
    // The first star takes the member pointer out of the lookup's result, the second calls it. A
    // component of 300 becomes 255.
    if (const auto set_component = find_in(components, name))
        (m_being_defined.**set_component)(std::clamp(word.parameter, 0, 255));
}

void ColorTable::add_text(const QString &text)
{
    // With red pending, ";;" stores red and then an invalid colour, as each entry starts afresh.
    for (qsizetype entries = text.count(u';'); entries > 0; --entries) {
        m_colors.append(m_being_defined);
        m_being_defined = QColor();
    }
}

QColor ColorTable::color(int index) const
{
    return index >= 0 && index < m_colors.size() ? m_colors[index] : QColor();
}

} // namespace rtf
