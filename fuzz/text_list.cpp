// The program's text files (descriptions, walls, plain-text notes, settings): any bytes read
// as Windows-1252 lines; each byte comes back unchanged when written again, and lines saved are
// the lines read back.

#include "toolkit/formats/text_list.h"
#include "fuzz_support.h"
#include "toolkit/platform/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = input_bytes(data, size);
    const QString text = decode_windows1252(bytes);
    FUZZ_CHECK(text.size() == bytes.size());
    FUZZ_CHECK(encode_windows1252(text) == bytes);

    const QStringList lines = split_text_lines(bytes);
    for (const QString &line : lines)
        FUZZ_CHECK(!line.contains(u'\r') && !line.contains(u'\n') && !line.contains(QChar(0)));

    const QString saved = scratch_path(QStringLiteral("saved.txt"));
    save_text_lines(saved, lines);
    FUZZ_CHECK(load_text_lines(saved, encode_text_lines(lines).size()) == lines);

    // The same bytes taken as UTF-16 text: one byte for each character, a surrogate pair counting
    // as one.
    const QString any_text =
        QString::fromUtf16(reinterpret_cast<const char16_t *>(data), qsizetype(size / 2));
    FUZZ_CHECK(encode_windows1252(any_text).size() == any_text.toUcs4().size());
    return 0;
}
