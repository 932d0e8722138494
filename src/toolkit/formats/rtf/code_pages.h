#pragma once

// How the bytes of a document become text: the code page of each font, and the symbol fonts whose
// bytes stand for glyphs rather than characters.

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <map>

namespace rtf {

constexpr int symbol_code_page = 42; // Windows' number for the byte-per-glyph symbol fonts

// \fcharsetN names a Windows character set; 1 is "the system's default", which for a document
// is its own code page.
int code_page_of_charset(int charset, int document_code_page);

enum class SymbolFont
{
    Other,
    Symbol,
    Wingdings
};

SymbolFont symbol_font_of_name(const QString &name);

// Turns runs of bytes into text, each in the code page of the font it is written in.
class ByteDecoder
{
public:
    QString decode(const QByteArray &bytes, int code_page, SymbolFont symbol_font);

private:
    QStringDecoder *decoder_for(int code_page);

    std::map<int, QStringDecoder> m_decoders;
};

} // namespace rtf
