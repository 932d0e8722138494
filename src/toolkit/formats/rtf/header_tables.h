#pragma once

// The tables of a document's header: its fonts, with the code pages their text is written in,
// and its colours.

#include "toolkit/formats/rtf/code_pages.h"
#include "toolkit/formats/rtf/tokenizer.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

#include <map>
#include <string_view>

namespace rtf {

struct FontEntry
{
    QString name;
    bool name_complete = false;
    int charset = -1;  // -1: not given
    int code_page = 0; // \cpgN; 0: the charset's
    QFont::StyleHint style_hint = QFont::AnyStyle;
};

class FontTable
{
public:
    // \ansi, \ansicpgN, \mac, \pc, \pca and \deffN; false for any other word.
    bool apply_document_word(std::string_view name, const Token &word);
    // A word inside {\fonttbl ...}; false when it is not one of the table's.
    bool apply_table_word(std::string_view name, const Token &word);
    // Text inside {\fonttbl ...}: a font's name, up to its ";".
    void add_table_text(const QString &text);

    // Font `index` of the table, -1 standing for the document's default font; none when the
    // table does not have it.
    const FontEntry *font(int index) const;
    // The code page of text written in font `index`.
    int text_code_page(int index) const;
    // The code page of the font table's own text: font names are written in their own font's
    // code page, but a symbol font's name is plain text.
    int table_text_code_page() const;
    SymbolFont symbol_font(int index) const;

private:
    int code_page_of(const FontEntry &font) const;

    int m_document_code_page = 1252;
    int m_default_font = 0;
    std::map<int, FontEntry> m_fonts;
    FontEntry *m_being_defined = nullptr;
};

class ColorTable
{
public:
    // At {\colortbl: the first entry starts.
    void begin();
    // \redN, \greenN, \blueN.
    void apply_word(std::string_view name, const Token &word);
    // Each ";" ends an entry; one without any component is the "auto" colour.
    void add_text(const QString &text);

    // An invalid colour for an entry left "auto" and for an index the table does not have.
    QColor color(int index) const;

private:
    QList<QColor> m_colors;
    QColor m_being_defined;
};

} // namespace rtf
