// A note written as RTF and read again: any bytes read as RTF give a document; written by the
// notebook's writer and read back, each paragraph keeps its text and, character by character,
// what the writer carries (bold, italic, underline, size, colour).

#include "fuzz_support.h"
#include "toolkit/formats/rtf/rtf_reader.h"
#include "toolkit/formats/rtf/rtf_writer.h"

#include <QTextBlock>
#include <QTextDocument>

namespace {

// The characters the writer writes: pictures and control characters have no place in a note.
bool carried(QChar character)
{
    return character == u'\t' ||
           (character != QChar::ObjectReplacementCharacter && character.category() != QChar::Other_Control);
}

struct Character
{
    char16_t unit;
    RtfLook look;
    bool operator==(const Character &other) const { return unit == other.unit && look == other.look; }
};

// Each paragraph's characters as the writer carries them.
QList<QList<Character>> paragraphs_of(const QTextDocument &document)
{
    QList<QList<Character>> paragraphs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QList<Character> characters;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const RtfLook look = rtf_look_of(it.fragment().charFormat(), 0);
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QTextDocument read;
    read_rtf(input_bytes(data, size), &read);
    QTextDocument read_again;
    read_rtf(write_rtf(read), &read_again);
    FUZZ_CHECK(paragraphs_of(read_again) == paragraphs_of(read));
    return 0;
}
