/*
 * Cuts the input into tokens, one for each call to next(), with `m_position` as the only place
 * kept between calls. next() picks a reader by the first byte, and each reader leaves the position
 * just past what it took. Braces come out as plain tokens without any check that they match. Once
 * the input is used up, next() returns a default Token.
 */
#include "toolkit/formats/rtf/tokenizer.h"

#include "toolkit/formats/rtf/limits.h"

#include <algorithm>
#include <limits>

namespace rtf {

namespace {

Token token_of(TokenKind kind, QByteArrayView bytes = {}, int parameter = 0)
{
    Token token;
    token.kind = kind;
    token.bytes = bytes;
    token.parameter = parameter;
    return token;
}

bool is_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool is_control_byte(char c)
{
    // Where char is signed, bytes from 0x80 up are negative and would pass for control bytes
    // without the cast.
    return static_cast<unsigned char>(c) < 0x20;
}

} // namespace

int hex_value(char c)
{
    if (is_digit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

Token Tokenizer::next()
{
    // Line breaks in the file are no text, so a sentence broken over two lines comes as two Text
    // tokens. A raw tab is kept, to be given as \tab.
    while (!at_end() && is_control_byte(peek()) && peek() != '\t')
        ++m_position;
    if (at_end())
        return {};
    switch (m_input[m_position++]) {
    case '{':
        return token_of(TokenKind::GroupStart);
    case '}':
        return token_of(TokenKind::GroupEnd);
    case '\\':
        return read_escape();
    case '\t':
        return token_of(TokenKind::Word, "tab");
    default:
        // The byte belongs to the text. It is no brace, backslash or control byte, so read_text
        // takes at least this one and the position always advances.
        --m_position;
        return read_text();
    }
}

Token Tokenizer::read_escape()
{
    if (at_end())
        return {};
    const char c = peek();
    if (is_letter(c))
        return read_word();
    ++m_position;
    if (c == '\'')
        return read_hex_byte();
    // After a backslash before "\r\n", the "\n" is left for next() to skip, so the pair makes one
    // paragraph end.
    if (c == '\r' || c == '\n')
        return token_of(TokenKind::Word, "par");
    return token_of(TokenKind::Symbol, {}, static_cast<unsigned char>(c));
}

// A letter sequence, an optional signed number held within the int range, and one space that
// only delimits. \binN takes the next N bytes whatever they are, braces included.
Token Tokenizer::read_word()
{
    const qsizetype start = m_position;
    while (!at_end() && is_letter(peek()))
        ++m_position;
    // A name that is too long is cut, yet all its letters are consumed, so the rest does not show
    // up as text.
    Token token =
        token_of(TokenKind::Word, m_input.sliced(start, std::min(m_position - start, max_word_length)));

    // A minus sign counts only before a digit; in "\b-x" it stays behind as text.
    const bool negative =
        !at_end() && peek() == '-' && m_position + 1 < m_input.size() && is_digit(m_input[m_position + 1]);
    if (negative)
        ++m_position;
    constexpr qint64 beyond_int = qint64(std::numeric_limits<int>::max()) + 1;
    qint64 value = 0;
    while (!at_end() && is_digit(peek())) {
        // Capping at 2147483648 keeps the product far from overflow however many digits come, and
        // lets the negated value still reach the lowest int.
        value = std::min(value * 10 + (peek() - '0'), beyond_int);
        token.has_parameter = true;
        ++m_position;
    }
    token.parameter = int(std::clamp<qint64>(negative ? -value : value, std::numeric_limits<int>::min(),
                                             std::numeric_limits<int>::max()));
    if (!at_end() && peek() == ' ')
        ++m_position;

    if (token.bytes == "bin" && token.parameter > 0) {
        // A length beyond the end of the input is cut to the bytes that remain.
        const qsizetype length = std::min<qsizetype>(token.parameter, m_input.size() - m_position);
        token = token_of(TokenKind::Binary, m_input.sliced(m_position, length));
        m_position += length;
    }
    return token;
}

// A broken \' escape gives a symbol that shows nothing.
Token Tokenizer::read_hex_byte()
{
    int value = 0;
    for (int digit = 0; digit < 2; ++digit) {
        const int nibble = at_end() ? -1 : hex_value(peek());
        // The offending byte is not consumed: "\'4g" loses the 4, and "g" is read as text.
        if (nibble < 0)
            return token_of(TokenKind::Symbol, {}, '\'');
        value = value * 16 + nibble;
        ++m_position;
    }
    return token_of(TokenKind::HexByte, {}, value);
}

Token Tokenizer::read_text()
{
    const qsizetype start = m_position;
    while (!at_end() && peek() != '\\' && peek() != '{' && peek() != '}' && !is_control_byte(peek()))
        ++m_position;
    return token_of(TokenKind::Text, m_input.sliced(start, m_position - start));
}

} // namespace rtf
