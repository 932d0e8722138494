#include "toolkit/pictures/jpeg_encoder.h"

#include "toolkit/pictures/jpeg_errors.h"
#include "toolkit/platform/errors.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

namespace {

// Everything libjpeg holds for one picture, released on every path out, the failing ones
// included: the compressor's memory, and the output buffer that jpeg_mem_dest allocates and
// grows with malloc.
struct Compressor
{
    jpeg_compress_struct info{};
    JpegErrorManager errors{};
    unsigned char *output = nullptr;
    unsigned long output_length = 0;

    // Safe on a structure that jpeg_create_compress never reached: it is zeroed.
    ~Compressor()
    {
        jpeg_destroy_compress(&info);
        std::free(output);
    }
};

} // namespace

QByteArray encode_jpeg(const QSize &size, int quality, const JpegRowSource &rows)
{
    Compressor compressor;
    compressor.errors.install(compressor.info);
    std::vector<JSAMPLE> row(size_t(qMax(size.width(), 0)) * 3);
    JSAMPROW row_pointer = row.data();

    // longjmp skips destructors: from here to jpeg_finish_compress nothing with a destructor is
    // made, and the row source has returned before libjpeg is called again.
    if (setjmp(compressor.errors.failure))
        throw AppError(QStringLiteral("L'image de %1 × %2 pixels ne peut pas être codée en JPEG.")
                           .arg(size.width())
                           .arg(size.height()));
    jpeg_compress_struct &info = compressor.info;
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &compressor.output, &compressor.output_length);
    info.image_width = JDIMENSION(qMax(size.width(), 0));
    info.image_height = JDIMENSION(qMax(size.height(), 0));
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        rows(int(info.next_scanline), row_pointer);
        jpeg_write_scanlines(&info, &row_pointer, 1);
    }
    jpeg_finish_compress(&info);

    return QByteArray(reinterpret_cast<const char *>(compressor.output), qsizetype(compressor.output_length));
}
