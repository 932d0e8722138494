#pragma once

// Characters of the text: the words that stand for one, \uN and its surrogates, and what a
// broken file may put in text that must not show.

#include <QString>

#include <string_view>

namespace rtf {

// The character of \tab, \line, \emdash and the like; 0 for any other word.
char16_t character_of_word(std::string_view name);

// The control characters a broken file can put in text removed; tabs and line breaks stay.
QString printable(const QString &text);

// `addition` appended to `text` as far as `text` stays within `limit` characters.
void append_within(QString &text, const QString &addition, qsizetype limit);

// \uN is a signed 16-bit number, though some writers give it unsigned; a value that is no
// character gives U+FFFD.
char32_t code_of_unicode_word(int value);

// Text as it comes, a character beyond U+FFFF in two \uN, one for each surrogate. Each call gives
// the text that is ready; a high surrogate waits for the low one that must follow it, and turns
// into U+FFFD when anything else comes, or when the text it is part of ends.
class SurrogatePairs
{
public:
    QString unicode(char32_t code);
    QString text(const QString &text);
    // What is left of the text now ending: a high surrogate still waiting had no partner.
    QString end();

private:
    char16_t m_high_surrogate = 0;
};

} // namespace rtf
