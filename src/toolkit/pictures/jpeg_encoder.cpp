#include "toolkit/pictures/jpeg_encoder.h"

#include "toolkit/pictures/jpeg_errors.h"
#include "toolkit/platform/errors.h"

#include <csetjmp>
#include <cstdio>
#include <exception>
#include <type_traits>
#include <vector>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>

namespace {

// libjpeg's output, handed to the sink a buffer at a time. What the sink raises cannot cross
// libjpeg's own code: it is kept, and libjpeg is stopped through its error exit, after which
// the encoder raises it again.
struct SinkDestination
{
    static constexpr size_t buffer_size = size_t(64) << 10;

    jpeg_destination_mgr base;
    const JpegByteSink *sink;
    std::vector<JOCTET> buffer;
    std::exception_ptr failure;

    explicit SinkDestination(const JpegByteSink &to) : base{}, sink(&to), buffer(buffer_size)
    {
        base.init_destination = start;
        base.empty_output_buffer = empty;
        base.term_destination = end;
    }

    static SinkDestination &of(j_compress_ptr info)
    {
        return *reinterpret_cast<SinkDestination *>(info->dest);
    }

    static void start(j_compress_ptr info)
    {
        SinkDestination &destination = of(info);
        destination.base.next_output_byte = destination.buffer.data();
        destination.base.free_in_buffer = destination.buffer.size();
    }

    // libjpeg asks for room only once the whole buffer is full.
    static boolean empty(j_compress_ptr info)
    {
        SinkDestination &destination = of(info);
        destination.hand(info, destination.buffer.size());
        start(info);
        return TRUE;
    }

    static void end(j_compress_ptr info)
    {
        SinkDestination &destination = of(info);
        destination.hand(info, destination.buffer.size() - destination.base.free_in_buffer);
    }

    void hand(j_compress_ptr info, size_t length)
    {
        try {
            (*sink)(reinterpret_cast<const char *>(buffer.data()), qsizetype(length));
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            info->err->msg_code = JERR_FILE_WRITE;
            (*info->err->error_exit)(reinterpret_cast<j_common_ptr>(info));
        }
    }
};
static_assert(std::is_standard_layout_v<SinkDestination>,
              "libjpeg reaches the destination through its first member");

// Everything libjpeg holds for one picture, released on every path out, the failing ones
// included.
struct Compressor
{
    jpeg_compress_struct info{};
    JpegErrorManager errors{};

    // Safe on a structure that jpeg_create_compress never reached: it is zeroed.
    ~Compressor() { jpeg_destroy_compress(&info); }
};

} // namespace

void encode_jpeg(const QSize &size, int quality, const JpegRowSource &rows, const JpegByteSink &sink)
{
    Compressor compressor;
    compressor.errors.install(compressor.info);
    SinkDestination destination(sink);
    std::vector<JSAMPLE> row(size_t(qMax(size.width(), 0)) * 3);
    JSAMPROW row_pointer = row.data();

    // longjmp skips destructors: from here to jpeg_finish_compress nothing with a destructor is
    // made, and the row source has returned before libjpeg is called again.
    if (setjmp(compressor.errors.failure)) {
        if (destination.failure)
            std::rethrow_exception(destination.failure);
        throw AppError(QStringLiteral("L'image de %1 × %2 pixels ne peut pas être codée en JPEG.")
                           .arg(size.width())
                           .arg(size.height()));
    }
    jpeg_compress_struct &info = compressor.info;
    jpeg_create_compress(&info);
    info.dest = &destination.base;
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
}

QByteArray encode_jpeg(const QSize &size, int quality, const JpegRowSource &rows)
{
    QByteArray jpeg;
    encode_jpeg(size, quality, rows,
                [&jpeg](const char *bytes, qsizetype length) { jpeg.append(bytes, length); });
    return jpeg;
}
