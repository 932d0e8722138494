/*
 * Converts text between QString and Windows-1252 bytes, and lists of lines to and from whole
 * files. Loading reads the file's bytes, cuts them into lines and decodes each line by itself;
 * saving encodes the lines into one buffer before the file is written. Both directions share one
 * table for bytes 0x80 to 0x9F, so they stay inverses of each other. Encoding replaces characters
 * silently, so the report for the user is worked out separately from the same lines.
 */
#include "toolkit/formats/text_list.h"

#include "toolkit/formats/file_io.h"
#include "toolkit/platform/system_messages.h"

namespace {

// Windows-1252 differs from Latin-1 between 0x80 and 0x9F only. The five bytes it leaves
// undefined keep their Latin-1 control characters, so that any byte read comes back unchanged
// when the text is written again.
constexpr char16_t windows1252_high[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr char unrepresentable = '?';

char encode_character(char16_t character)
{
    const bool latin1_outside_high_range = character < 0x80 || (character >= 0xA0 && character <= 0xFF);
    if (latin1_outside_high_range)
        return char(character);
    // The table's index is the byte less 0x80: U+0153 stands at offset 28 and gives 0x9C. U+0080
    // is not in the table, so it falls through to "?".
    for (int offset = 0; offset < 32; ++offset) {
        if (windows1252_high[offset] == character)
            return char(0x80 + offset);
    }
    return unrepresentable;
}

} // namespace

QString decode_windows1252(const QByteArray &bytes)
{
    // One byte gives exactly one UTF-16 unit, so the loop fills every position left uninitialized
    // here.
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text[i] = (byte >= 0x80 && byte < 0xA0) ? QChar(windows1252_high[byte - 0x80]) : QChar(byte);
    }
    return text;
}

QByteArray encode_windows1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar character = text[i];
        // An unpaired surrogate is not skipped over with its neighbour; it goes through
        // encode_character alone and gives its own "?".
        const bool surrogate_pair =
            character.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (surrogate_pair) {
            bytes += unrepresentable;
            ++i;
        } else {
            bytes += encode_character(character.unicode());
        }
    }
    return bytes;
}

QStringList unrepresentable_characters(const QStringList &lines)
{
    QStringList characters;
    for (const QString &line : lines) {
        for (qsizetype i = 0; i < line.size(); ++i) {
            const bool surrogate_pair =
                line[i].isHighSurrogate() && i + 1 < line.size() && line[i + 1].isLowSurrogate();
            const QString character = line.mid(i, surrogate_pair ? 2 : 1);
            if (surrogate_pair)
                ++i;
            // A result of "?" also comes from a real question mark, which has to be ruled out by
            // the second test.
            if (encode_windows1252(character) == QByteArray(1, unrepresentable) && character != u'?' &&
                !characters.contains(character))
                characters += character;
        }
    }
    return characters;
}

QString replaced_characters_report(const QString &path, const QStringList &lines)
{
    const QStringList characters = unrepresentable_characters(lines);
    if (characters.isEmpty())
        return QString();
    // Both values go in through a single arg call, so a "%2" inside the path is not taken for a
    // placeholder.
    return QStringLiteral("Le fichier « %1 » est enregistré, mais en Windows-1252, qui n'a pas ces "
                          "caractères : chacun y est remplacé par « ? ».\n%2")
        .arg(shown_path(path), characters.join(QStringLiteral(" ")));
}

QStringList split_text_lines(const QByteArray &bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    const QByteArray text = nul < 0 ? bytes : bytes.left(nul);

    QStringList lines;
    qsizetype line_start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines += decode_windows1252(text.mid(line_start, i - line_start));
        // CR LF is stepped over as one line end: "a\r\n\nb" gives "a", an empty line and "b".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        line_start = i + 1;
    }
    // Text that finishes with a line end adds no empty line here, and empty input gives an empty
    // list.
    if (line_start < text.size())
        lines += decode_windows1252(text.mid(line_start));
    return lines;
}

QStringList load_text_lines(const QString &path, qint64 max_bytes)
{
    return split_text_lines(read_whole_file(path, max_bytes));
}

QByteArray encode_text_lines(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += encode_windows1252(line);
        bytes += "\r\n";
    }
    return bytes;
}

void save_text_lines(const QString &path, const QStringList &lines, WriteFailure on_write)
{
    save_whole_file(path, encode_text_lines(lines), on_write);
}
