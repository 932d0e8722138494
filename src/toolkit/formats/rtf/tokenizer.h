#pragma once

// RTF bytes as tokens: braces, control words with their number, control symbols, runs of text,
// \'hh bytes and the data of \bin.

#include <QByteArrayView>

namespace rtf {

enum class TokenKind
{
    End,
    GroupStart,
    GroupEnd,
    Word,
    Symbol,
    Text,
    HexByte,
    Binary
};

struct Token
{
    TokenKind kind = TokenKind::End;
    QByteArrayView bytes; // a word's name, a run of text, the data of \bin
    bool has_parameter = false;
    int parameter = 0; // a word's number, a symbol's character, the value of \'hh
};

// The value of a hexadecimal digit, -1 for any other character.
int hex_value(char c);

// Raw line ends carry no text in RTF (writers break long lines anywhere); a raw tab byte stands
// for \tab.
class Tokenizer
{
public:
    explicit Tokenizer(QByteArrayView input) : m_input(input) {}

    // A token of kind End once the input is over.
    Token next();

private:
    bool at_end() const { return m_position >= m_input.size(); }
    char peek() const { return m_input[m_position]; }

    Token read_escape();
    Token read_word();
    Token read_hex_byte();
    Token read_text();

    QByteArrayView m_input;
    qsizetype m_position = 0;
};

} // namespace rtf
