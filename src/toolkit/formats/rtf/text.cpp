/*
 * Turns RTF's ways of writing a character into UTF-16 text and keeps that text within what may be
 * shown. code_of_unicode_word yields the code that SurrogatePairs::unicode takes. A waiting high
 * surrogate is the only state, so plain text has to pass through text() and a finished run through
 * end(), or the replacement character comes late or never.
 */
#include "toolkit/formats/rtf/text.h"

#include "toolkit/formats/rtf/words.h"

#include <utility>

namespace rtf {

char16_t character_of_word(std::string_view name)
{
    static const WordMap<char16_t> characters = {
        {"tab", u'\t'},      {"line", u'\x2028'},    {"emdash", u'—'},       {"endash", u'–'},
        {"bullet", u'•'},    {"lquote", u'‘'},       {"rquote", u'’'},       {"ldblquote", u'“'},
        {"rdblquote", u'”'}, {"emspace", u'\x2003'}, {"enspace", u'\x2002'}, {"qmspace", u'\x2005'},
        {"zwj", u'\x200D'},  {"zwnj", u'\x200C'},    {"ltrmark", u'\x200E'}, {"rtlmark", u'\x200F'}};
    const auto character = find_in(characters, name);
    return character ? *character : 0;
}

QString printable(const QString &text)
{
    QString shown = text;
    shown.removeIf([](QChar c) {
        // The line separator U+2028 that \line gives lies above both ranges, so it stays, while a
        // raw "\n" goes.
        return (c.unicode() < 0x20 && c != u'\t') || (c.unicode() >= 0x7F && c.unicode() < 0xA0);
    });
    return shown;
}

void append_within(QString &text, const QString &addition, qsizetype limit)
{
    // A negative count would make left() return the whole addition, hence the floor of 0 for text
    // already past the limit.
    text += addition.left(std::max<qsizetype>(0, limit - text.size()));
}

char32_t code_of_unicode_word(int value)
{
    // For example, -10179 becomes 55357, the high surrogate 0xD83D.
    if (value >= -32768 && value < 0)
        return char32_t(value + 65536);
    if (value >= 0 && value <= 0x10FFFF)
        return char32_t(value);
    return char32_t(QChar::ReplacementCharacter);
}

QString SurrogatePairs::unicode(char32_t code)
{
    if (QChar::isLowSurrogate(code) && m_high_surrogate != 0) {
        const QChar pair[2] = {QChar(std::exchange(m_high_surrogate, 0)), QChar(char16_t(code))};
        return QString(pair, 2);
    }
    // A high surrogate still waiting goes out first as U+FFFD, so two in a row give one U+FFFD
    // while the second waits.
    QString ready = end();
    if (QChar::isHighSurrogate(code))
        m_high_surrogate = char16_t(code);
    else if (QChar::isSurrogate(code))
        ready += QChar(QChar::ReplacementCharacter);
    else
        ready += QString::fromUcs4(&code, 1);
    return ready;
}

QString SurrogatePairs::text(const QString &text)
{
    return end() + text;
}

QString SurrogatePairs::end()
{
    if (std::exchange(m_high_surrogate, 0) == 0)
        return {};
    return QString(QChar(QChar::ReplacementCharacter));
}

} // namespace rtf
