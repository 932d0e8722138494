// A note written as RTF and read again: any bytes read as RTF give a document; written by the
// notebook's writer and read back, each paragraph keeps its text and, character by character,
// what the writer carries (bold, italic, underline, size, colour).

#include "fuzz_support.h"
#include "toolkit/rtf_reader.h"
#include "toolkit/rtf_writer.h"

#include <QTextBlock>
#include <QTextDocument>

namespace {

// How a character looks, as far as the writer carries it.
struct Look
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int half_points = 0;
    QRgb color = 0; // 0: the default colour

    bool operator==(const Look &other) const
    {
        return bold == other.bold && italic == other.italic && underline == other.underline &&
               half_points == other.half_points && color == other.color;
    }
};

Look look_of(const QTextCharFormat &format)
{
    Look look;
    look.bold = format.fontWeight() >= QFont::DemiBold;
    look.italic = format.fontItalic();
    look.underline = format.fontUnderline();
    look.half_points =
        format.hasProperty(QTextFormat::FontPointSize) ? qRound(format.fontPointSize() * 2) : 0;
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        look.color = format.foreground().color().rgba();
    return look;
}

// The characters the writer writes: pictures and control characters have no place in a note.
bool carried(QChar character)
{
    return character == u'\t' ||
           (character != QChar::ObjectReplacementCharacter && character.category() != QChar::Other_Control);
}

struct Character
{
    char16_t unit;
    Look look;
    bool operator==(const Character &other) const { return unit == other.unit && look == other.look; }
};

// Each paragraph's characters as the writer carries them.
QList<QList<Character>> paragraphs_of(const QTextDocument &document)
{
    QList<QList<Character>> paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QList<Character> characters;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const Look look = look_of(it.fragment().charFormat());
            for (const QChar character : it.fragment().text()) {
                if (carried(character))
                    characters.append({character.unicode(), look});
            }
        }
        paragraphs.append(characters);
    }
    return paragraphs;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    start_gui_application();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTextDocument read;
    read_rtf(input_bytes(data, size), &read);
    QTextDocument read_again;
    read_rtf(write_rtf(read), &read_again);
    FUZZ_CHECK(paragraphs_of(read_again) == paragraphs_of(read));
    return 0;
}
