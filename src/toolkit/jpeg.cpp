#include "toolkit/jpeg.h"

#include "toolkit/errors.h"
#include "toolkit/jpeg_errors.h"
#include "toolkit/system_messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>
#include <sys/mman.h>
#include <sys/stat.h>

namespace {

// The texts the user reads about a picture.

QString shown_path(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

AppError unreadable_error(const QString &path)
{
    return AppError(
        QStringLiteral("Le fichier \"%1\" n'est pas une image JPEG lisible.").arg(shown_path(path)));
}

AppError too_large_error(const QString &path, const QSize &size)
{
    return AppError(QStringLiteral("L'image \"%1\" est trop grande pour être affichée (%2 × %3 pixels).")
                        .arg(shown_path(path))
                        .arg(size.width())
                        .arg(size.height()));
}

// The orientation tag (0x0112) of IFD0 in the TIFF structure of an Exif block;
// 1 when it is missing or when the block does not hold together. Every offset
// read from the block is checked against its length before it is followed.
int exif_orientation(const uchar *tiff, size_t length)
{
    if (length < 8)
        return 1;
    bool little_endian;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        little_endian = true;
    else if (tiff[0] == 'M' && tiff[1] == 'M')
        little_endian = false;
    else
        return 1;
    const auto u16 = [&](size_t at) {
        return little_endian ? qFromLittleEndian<quint16>(tiff + at) : qFromBigEndian<quint16>(tiff + at);
    };
    const auto u32 = [&](size_t at) {
        return little_endian ? qFromLittleEndian<quint32>(tiff + at) : qFromBigEndian<quint32>(tiff + at);
    };
    if (u16(2) != 42)
        return 1;
    const size_t ifd = u32(4);
    if (ifd > length - 2)
        return 1;
    constexpr size_t entry_length = 12;
    constexpr quint16 orientation_tag = 0x0112;
    constexpr quint16 short_type = 3;
    const size_t entry_count = u16(ifd);
    for (size_t i = 0; i < entry_count; ++i) {
        const size_t entry = ifd + 2 + i * entry_length;
        if (entry + entry_length > length)
            return 1;
        if (u16(entry) != orientation_tag)
            continue;
        if (u16(entry + 2) != short_type || u32(entry + 4) != 1)
            return 1;
        const int value = u16(entry + 8);
        return value >= 1 && value <= 8 ? value : 1;
    }
    return 1;
}

int exif_orientation(const jpeg_decompress_struct &info)
{
    static const char exif_header[] = "Exif\0";
    constexpr size_t exif_header_length = sizeof exif_header; // "Exif" and two NULs
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        if (marker->marker == JPEG_APP0 + 1 && marker->data_length >= exif_header_length &&
            std::memcmp(marker->data, exif_header, exif_header_length) == 0)
            return exif_orientation(marker->data + exif_header_length,
                                    marker->data_length - exif_header_length);
    }
    return 1;
}

// longjmp skips destructors, so between this setjmp and the jump nothing with
// a destructor may be alive: the steps given here only call libjpeg and write
// into objects made before.
template <typename Step> bool run_guarded(JpegErrorManager &errors, const Step &step)
{
    if (setjmp(errors.failure))
        return false;
    step();
    return true;
}

struct FileCloser
{
    void operator()(std::FILE *file) const { std::fclose(file); }
};

using File = std::unique_ptr<std::FILE, FileCloser>;

File open_file(const QString &path)
{
    File file(std::fopen(QFile::encodeName(path).constData(), "rb"));
    if (!file)
        throw file_open_error(path, errno);
    // A folder opens like a file here and only fails at the first read.
    struct stat status;
    if (fstat(fileno(file.get()), &status) == 0 && S_ISDIR(status.st_mode))
        throw file_open_error(path, EISDIR);
    return file;
}

struct Contents
{
    std::unique_ptr<JOCTET[]> bytes;
    size_t length = 0;
};

// The whole file in one read: libjpeg's stdio source goes through it 4 KiB at
// a time, which makes a decode 3 to 10 % slower than from memory.
Contents read_contents(const QString &path, std::FILE *file)
{
    struct stat status;
    if (fstat(fileno(file), &status) != 0)
        throw file_open_error(path, errno);
    Contents contents;
    contents.bytes.reset(new JOCTET[size_t(status.st_size)]);
    contents.length = std::fread(contents.bytes.get(), 1, size_t(status.st_size), file);
    if (std::ferror(file))
        throw file_open_error(path, errno);
    return contents;
}

// A fresh buffer is mapped by the kernel 4 KiB at a time, one fault each: for
// a 24-megapixel picture that costs half as much again as the decode itself.
// Transparent huge pages, which the kernel gives only on request, cut it to a
// few dozen faults.
void ask_huge_pages(QImage &image)
{
    constexpr quintptr huge_page = 2 << 20;
    const quintptr start = quintptr(image.bits());
    const quintptr begin = (start + huge_page - 1) & ~(huge_page - 1);
    const quintptr end = (start + quintptr(image.sizeInBytes())) & ~(huge_page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}

// Adobe's programs, the only common writers of CMYK JPEGs, store the inks
// inverted (255 for no ink) and mark their files with an Adobe APP14 block.
// Writes RGB over the CMYK row from its start: each pixel's three bytes land
// at or before its four, which are read first.
void cmyk_to_rgb(JSAMPLE *row, int width, bool inverted)
{
    const int flip = inverted ? 0 : 255;
    const JSAMPLE *cmyk = row;
    uchar *rgb = row;
    for (int x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        const int white = cmyk[3] ^ flip;
        const int red = cmyk[0] ^ flip, green = cmyk[1] ^ flip, blue = cmyk[2] ^ flip;
        rgb[0] = uchar((red * white + 127) / 255);
        rgb[1] = uchar((green * white + 127) / 255);
        rgb[2] = uchar((blue * white + 127) / 255);
    }
}

// Where the stored pixels go in the upright picture: the offset of stored
// pixel (0, 0) and the steps, in bytes, of one stored column and one stored row.
struct Placement
{
    qsizetype origin;
    qsizetype column_step;
    qsizetype row_step;
};

Placement placement(int orientation, int stored_width, int stored_height, qsizetype upright_stride)
{
    constexpr qsizetype pixel = 3;
    const qsizetype line = upright_stride;
    const qsizetype last_column = stored_width - 1, last_row = stored_height - 1;
    switch (orientation) {
    case 2: // mirrored left to right
        return {last_column * pixel, -pixel, line};
    case 3: // turned half a turn
        return {last_row * line + last_column * pixel, -pixel, -line};
    case 4: // mirrored top to bottom
        return {last_row * line, pixel, -line};
    case 5: // stored rows are the upright columns, from the left
        return {0, line, pixel};
    case 6: // stored rows are the upright columns, from the right
        return {last_row * pixel, line, -pixel};
    case 7: // stored rows are the upright columns from the right, bottom up
        return {last_column * line + last_row * pixel, -line, -pixel};
    case 8: // stored rows are the upright columns from the left, bottom up
        return {last_column * line, -line, pixel};
    default:
        return {0, pixel, line};
    }
}

// Each pixel of a band of stored rows copied to its upright place. A turned
// picture is walked column by column, so that each of its rows gets the band's
// pixels of one stored column as a run instead of one pixel at a time; any
// other walks the band row by row, as it lies in memory.
void place_band(const JSAMPLE *band, qsizetype band_stride, int band_height, int first_row, int width,
                uchar *upright, const Placement &placement)
{
    constexpr qsizetype pixel = 3;
    uchar *const band_origin = upright + placement.origin + first_row * placement.row_step;
    const bool turned = placement.column_step != pixel && placement.column_step != -pixel;
    if (turned) {
        for (int x = 0; x < width; ++x) {
            const JSAMPLE *from = band + x * pixel;
            uchar *to = band_origin + x * placement.column_step;
            for (int r = 0; r < band_height; ++r, from += band_stride, to += placement.row_step)
                std::memcpy(to, from, pixel);
        }
    } else {
        for (int r = 0; r < band_height; ++r) {
            const JSAMPLE *from = band + r * band_stride;
            uchar *to = band_origin + r * placement.row_step;
            for (int x = 0; x < width; ++x, from += pixel, to += placement.column_step)
                std::memcpy(to, from, pixel);
        }
    }
}

// One libjpeg decompressor reading one file. Members are destroyed in reverse
// order, so libjpeg's memory is released before the bytes it reads and the
// file go, on every path out, the failing ones included.
class Decompressor
{
public:
    // The size alone is read from the start of the file; a decode reads all of it.
    enum class Reading
    {
        header,
        whole_file
    };

    // Opens the file and reads its header; refuses a picture too large.
    Decompressor(const QString &path, Reading reading) : m_path(path), m_file(open_file(path))
    {
        if (reading == Reading::whole_file)
            m_contents = read_contents(path, m_file.get());
        m_libjpeg.errors.install(m_libjpeg.info);
        run([this] {
            jpeg_create_decompress(&m_libjpeg.info);
            if (m_contents.bytes)
                jpeg_mem_src(&m_libjpeg.info, m_contents.bytes.get(), m_contents.length);
            else
                jpeg_stdio_src(&m_libjpeg.info, m_file.get());
            jpeg_save_markers(&m_libjpeg.info, JPEG_APP0 + 1, 0xFFFF);
            jpeg_read_header(&m_libjpeg.info, TRUE);
        });
        m_orientation = exif_orientation(m_libjpeg.info);
        const jpeg_decompress_struct &info = m_libjpeg.info;
        if (qint64(info.image_width) * info.image_height > max_jpeg_pixels)
            throw too_large_error(path, displayed(stored_size()));
    }

    QSize stored_size() const
    {
        return QSize(int(m_libjpeg.info.image_width), int(m_libjpeg.info.image_height));
    }

    // A size in the stored orientation turned as the picture is displayed, or back.
    QSize displayed(const QSize &size) const { return m_orientation >= 5 ? size.transposed() : size; }

    // The picture at eighths/8 of its size, upright.
    QImage decode(int eighths)
    {
        jpeg_decompress_struct &info = m_libjpeg.info;
        info.scale_num = unsigned(eighths);
        info.scale_denom = 8;
        const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
        info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
        run([&info] { jpeg_start_decompress(&info); });

        const int width = int(info.output_width), height = int(info.output_height);
        QImage image(displayed(QSize(width, height)), QImage::Format_RGB888);
        if (image.isNull())
            throw too_large_error(m_path, displayed(stored_size()));
        ask_huge_pages(image);
        uchar *const pixels = image.bits();
        const qsizetype stride = image.bytesPerLine();

        if (m_orientation == 1 && !cmyk) {
            // All the rows at once: libjpeg then writes straight into the
            // image, through its own buffer for none of them.
            std::vector<JSAMPROW> rows(static_cast<size_t>(height));
            for (int y = 0; y < height; ++y)
                rows[size_t(y)] = pixels + y * stride;
            run([&] {
                while (info.output_scanline < info.output_height)
                    jpeg_read_scanlines(&info, rows.data() + info.output_scanline,
                                        info.output_height - info.output_scanline);
            });
        } else {
            // A band of rows at a time, kept in the cache while its pixels are
            // converted and set upright in the image: turning the whole
            // picture afterwards would cost a second picture's memory and,
            // for a photograph, more than the decode.
            constexpr int band_height = 32;
            const qsizetype row_length = qsizetype(width) * info.output_components;
            std::vector<JSAMPLE> band(size_t(row_length) * band_height);
            std::vector<JSAMPROW> band_rows(band_height);
            for (int r = 0; r < band_height; ++r)
                band_rows[size_t(r)] = band.data() + r * row_length;
            const Placement where = placement(m_orientation, width, height, stride);
            const bool inverted = info.saw_Adobe_marker;
            run([&] {
                while (info.output_scanline < info.output_height) {
                    const int first_row = int(info.output_scanline);
                    int count = 0;
                    while (count < band_height && info.output_scanline < info.output_height)
                        count += int(jpeg_read_scanlines(&info, band_rows.data() + count,
                                                         JDIMENSION(band_height - count)));
                    if (cmyk) {
                        for (int r = 0; r < count; ++r)
                            cmyk_to_rgb(band_rows[size_t(r)], width, inverted);
                    }
                    place_band(band.data(), row_length, count, first_row, width, pixels, where);
                }
            });
        }
        // jpeg_finish_decompress is left out: it would only read on to the
        // end marker, and the destructor releases everything anyway.
        return image;
    }

private:
    struct Libjpeg
    {
        jpeg_decompress_struct info{};
        JpegErrorManager errors{};
        // Safe on a structure that jpeg_create_decompress never reached: it is zeroed.
        ~Libjpeg() { jpeg_destroy_decompress(&info); }
    };

    template <typename Step> void run(const Step &step)
    {
        if (!run_guarded(m_libjpeg.errors, step))
            throw unreadable_error(m_path);
    }

    QString m_path;
    File m_file;
    Contents m_contents;
    Libjpeg m_libjpeg;
    int m_orientation = 1;
};

// libjpeg rounds a scaled length up, as here.
int scaled_length(int length, int eighths)
{
    return (length * eighths + 7) / 8;
}

} // namespace

QSize jpeg_size(const QString &path)
{
    Decompressor decompressor(path, Decompressor::Reading::header);
    return decompressor.displayed(decompressor.stored_size());
}

QImage decode_jpeg(const QString &path)
{
    return Decompressor(path, Decompressor::Reading::whole_file).decode(8);
}

QImage decode_jpeg_at_least(const QString &path, const QSize &wanted)
{
    Decompressor decompressor(path, Decompressor::Reading::whole_file);
    const QSize stored = decompressor.stored_size();
    const QSize wanted_stored = decompressor.displayed(wanted);
    int eighths = 1;
    while (eighths < 8 && (scaled_length(stored.width(), eighths) < wanted_stored.width() ||
                           scaled_length(stored.height(), eighths) < wanted_stored.height()))
        ++eighths;
    return decompressor.decode(eighths);
}
