// The JPEG reader: any bytes as a picture file, its size read from the header, then decoded at
// full size and reduced by DCT scaling, as the wall, the artwork tab and the details show it,
// and read a row at a time, as the picture export reads it. What comes out has the size the
// header promised, and the rows read one by one are the picture's.

#include "toolkit/pictures/jpeg.h"
#include "fuzz_support.h"
#include "toolkit/platform/errors.h"

#include <QImage>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = write_scratch_file(QStringLiteral("image.jpg"), input_bytes(data, size));
    QSize header_size;
    try {
        header_size = jpeg_size(path);
    } catch (const AppError &) {
        return 0;
    }
    FUZZ_CHECK(header_size.width() > 0 && header_size.height() > 0);
    try {
        const QImage full = decode_jpeg(path);
        FUZZ_CHECK(full.size() == header_size && full.format() == QImage::Format_RGB888);
    } catch (const AppError &) {
    }
    try {
        const QSize wanted = header_size / 3;
        const QImage reduced = decode_jpeg_at_least(path, wanted);
        FUZZ_CHECK(reduced.width() >= wanted.width() && reduced.height() >= wanted.height());
        FUZZ_CHECK(reduced.width() <= header_size.width() && reduced.height() <= header_size.height());
        JpegDecoder rows(path);
        FUZZ_CHECK(rows.start_rows_at_least(wanted) == reduced.size());
        for (int y = 0; y < reduced.height(); ++y)
            FUZZ_CHECK(std::memcmp(rows.next_row(), reduced.constScanLine(y), size_t(reduced.width()) * 3) ==
                       0);
    } catch (const AppError &) {
    }
    return 0;
}
