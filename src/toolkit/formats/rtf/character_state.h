#pragma once

// The character format that the words of a group set: font, size, styles and colours.

#include "toolkit/formats/rtf/limits.h"
#include "toolkit/formats/rtf/tokenizer.h"

#include <QFont>
#include <QTextCharFormat>

#include <string_view>

namespace rtf {

class ColorTable;
class FontTable;

struct CharacterState
{
    int font = -1; // -1: the document's default font
    int half_points = default_half_points;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool hidden = false;
    QTextCharFormat::UnderlineStyle underline = QTextCharFormat::NoUnderline;
    int foreground = -1; // indexes in the colour table; -1: none given
    int background = -1;
    int underline_color = -1;
    QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;
    QFont::Capitalization capitalization = QFont::MixedCase;
};

// False when the word is not a character word.
bool apply_character_word(CharacterState &character, std::string_view name, const Token &word);

QTextCharFormat character_format(const CharacterState &character, const FontTable &fonts,
                                 const ColorTable &colors);

} // namespace rtf
