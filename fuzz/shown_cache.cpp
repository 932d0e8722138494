// An entry of the cache of shown pictures, as the cache reads it back for a picture of the wall:
// any bytes under the entry's name. What it accepts is a picture no larger than the size it was
// kept for, in the format the wall draws; kept again, it reads back the same.

#include "toolkit/pictures/shown_cache.h"
#include "fuzz_support.h"
#include "toolkit/formats/file_io.h"
#include "toolkit/pictures/shown_picture.h"

#include <QImage>

#include <exception>
#include <optional>

namespace {

// The key the seeds were kept for.
ShownCacheKey fuzzed_key()
{
    ShownCacheKey key;
    key.path = QStringLiteral("/expositions/printemps/vase.jpg");
    key.shown = QSize(40, 30);
    key.file_bytes = 123456;
    key.modified_ns = 1'717'171'717'123'456'789;
    key.changed_ns = 1'717'171'718'987'654'321;
    key.inode = 4242;
    key.device = 2049;
    return key;
}

std::optional<QImage> read_entry(const QString &path, const ShownCacheKey &key)
{
    try {
        OrdinaryFile entry(path, qint64(1) << 30);
        return read_shown_cache_entry(entry, key);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const ShownCacheKey key = fuzzed_key();
    const std::optional<QImage> picture =
        read_entry(write_scratch_file(QStringLiteral("entree.shown"), input_bytes(data, size)), key);
    if (!picture)
        return 0;
    FUZZ_CHECK(!picture->isNull() && picture->format() == shown_format);
    FUZZ_CHECK(picture->width() <= key.shown.width() && picture->height() <= key.shown.height());
    const std::optional<QImage> again =
        read_entry(write_scratch_file(QStringLiteral("encore.shown"), shown_cache_entry(key, *picture)), key);
    FUZZ_CHECK(again && *again == *picture);
    for (const QString &text : picture->textKeys())
        FUZZ_CHECK(again->text(text) == picture->text(text));
    return 0;
}
