#include "toolkit/jpeg.h"

#include "toolkit/band_workers.h"
#include "toolkit/errors.h"
#include "toolkit/file_io.h"
#include "toolkit/jpeg_errors.h"
#include "toolkit/srgb_conversion.h"
#include "toolkit/system_messages.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>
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

// The key of a picture's text under which the decoder leaves jpeg_damage.
const QString damage_key = QStringLiteral("nexpo-damage");

QString damage_text(const QString &path, int first_warning)
{
    if (first_warning == JWRN_JPEG_EOF)
        return QStringLiteral(
                   "Le fichier \"%1\" est coupé avant sa fin : ce qui manque de l'image est montré "
                   "en gris.")
            .arg(shown_path(path));
    return QStringLiteral("Le fichier \"%1\" est endommagé : des données de l'image sont corrompues, elle "
                          "peut être montrée en partie grise ou brouillée.")
        .arg(shown_path(path));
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

// Only an ordinary file, which neither waits for a writer nor goes on for ever.
File open_file(const QString &path)
{
    OrdinaryFile ordinary(path, max_jpeg_file_bytes);
    File file(::fdopen(ordinary.descriptor(), "rb"));
    if (!file)
        throw file_open_error(path, errno);
    ordinary.release();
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

// The bytes of a picture of width × height in QImage::Format_RGB888, whose rows are padded to
// four bytes.
qint64 picture_bytes(JDIMENSION width, JDIMENSION height)
{
    return (qint64(width) * 3 + 3) / 4 * 4 * height;
}

// What libjpeg keeps of a progressive file, or of one whose components come in scans of their
// own, while it decodes: every coefficient of every block of the whole picture, whatever the
// scale of the output, each component rounded up to whole groups of its sampling.
qint64 whole_image_coefficient_bytes(const jpeg_decompress_struct &info)
{
    const auto rounded_up = [](qint64 length, qint64 multiple) {
        return (length + multiple - 1) / multiple * multiple;
    };
    qint64 bytes = 0;
    for (int c = 0; c < info.num_components; ++c) {
        const jpeg_component_info &component = info.comp_info[c];
        bytes += rounded_up(component.width_in_blocks, component.h_samp_factor) *
                 rounded_up(component.height_in_blocks, component.v_samp_factor) * qint64(sizeof(JBLOCK));
    }
    return bytes;
}

DecodedPixels decoded_pixels(const jpeg_decompress_struct &info)
{
    switch (info.jpeg_color_space) {
    case JCS_CMYK:
    case JCS_YCCK:
        // Read as inverted whether or not Adobe's marker says so, as libjpeg's own tools and
        // the colour-managed viewers do: CMYK JPEGs come from Adobe's programs, which store the
        // inks inverted, and a tool that strips the metadata takes the marker with it.
        return DecodedPixels::inverted_cmyk;
    case JCS_GRAYSCALE:
        return DecodedPixels::grey_as_rgb;
    default:
        return DecodedPixels::rgb;
    }
}

constexpr int band_height = 32;

// A band of decoded rows, and for pixels of four bytes the room for their colours.
struct Band
{
    std::vector<JSAMPLE> samples;
    std::vector<JSAMPROW> rows;
    std::vector<uchar> rgb;

    Band(int width, int components)
        : samples(size_t(width) * size_t(components) * band_height), rows(band_height),
          rgb(components == 3 ? 0 : size_t(width) * 3 * band_height)
    {
        for (int r = 0; r < band_height; ++r)
            rows[size_t(r)] = samples.data() + size_t(r) * size_t(width) * size_t(components);
    }
    // Its rows point into its own samples.
    Band(const Band &) = delete;
    Band(Band &&) = default;

    // The band's first `count` rows, stored rows from `first_row` on, in sRGB and upright in
    // the picture.
    void place(const SrgbConversion &colours, int count, int first_row, int width, uchar *picture,
               const Placement &where)
    {
        const JSAMPLE *rgb_rows = samples.data();
        if (colours.changes_pixels()) {
            uchar *converted = rgb.empty() ? samples.data() : rgb.data();
            colours.convert(samples.data(), converted, qsizetype(count) * width);
            rgb_rows = converted;
        }
        place_band(rgb_rows, qsizetype(width) * 3, count, first_row, width, picture, where);
    }
};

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
            // The colour profile matters to a decode only.
            if (m_contents.bytes)
                jpeg_save_markers(&m_libjpeg.info, JPEG_APP0 + 2, 0xFFFF);
            jpeg_read_header(&m_libjpeg.info, TRUE);
        });
        m_orientation = exif_orientation(m_libjpeg.info);
        const jpeg_decompress_struct &info = m_libjpeg.info;
        if (qint64(info.image_width) * info.image_height > max_jpeg_pixels)
            throw too_large_error(path, displayed(stored_size()));
        if (m_contents.bytes)
            m_icc_profile = icc_profile();
    }

    QSize stored_size() const
    {
        return QSize(int(m_libjpeg.info.image_width), int(m_libjpeg.info.image_height));
    }

    // A size in the stored orientation turned as the picture is displayed, or back.
    QSize displayed(const QSize &size) const { return m_orientation >= 5 ? size.transposed() : size; }

    // The picture at eighths/8 of its size, upright, in sRGB.
    QImage decode(int eighths)
    {
        jpeg_decompress_struct &info = m_libjpeg.info;
        info.scale_num = unsigned(eighths);
        info.scale_denom = 8;
        const DecodedPixels pixels = decoded_pixels(info);
        info.out_color_space = pixels == DecodedPixels::inverted_cmyk ? JCS_CMYK : JCS_RGB;
        keep_within_budget();
        // What the header's markers warned of leaves the pixels whole.
        m_libjpeg.errors.forget_warnings();
        run([&info] { jpeg_start_decompress(&info); });

        QImage image(displayed(QSize(int(info.output_width), int(info.output_height))),
                     QImage::Format_RGB888);
        if (image.isNull())
            throw too_large_error(m_path, displayed(stored_size()));
        ask_huge_pages(image);
        const SrgbConversion colours(pixels, m_icc_profile);
        if (m_orientation == 1 && !colours.changes_pixels())
            read_in_place(image);
        else
            read_in_bands(image, colours);
        // jpeg_finish_decompress is left out: it would only read on to the
        // end marker, and the destructor releases everything anyway.
        if (m_libjpeg.errors.base.num_warnings > 0)
            image.setText(damage_key, damage_text(m_path, m_libjpeg.errors.first_warning));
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

    // A failure of libjpeg's for want of memory means a picture too large for the budget.
    template <typename Step> void run(const Step &step)
    {
        if (run_guarded(m_libjpeg.errors, step))
            return;
        const int error = m_libjpeg.errors.base.msg_code;
        if ((error == JERR_OUT_OF_MEMORY || error == JERR_NO_BACKING_STORE) && m_libjpeg.info.image_width > 0)
            throw too_large_error(m_path, displayed(stored_size()));
        throw unreadable_error(m_path);
    }

    // The ICC profile of the file's APP2 blocks, put together again in the order of their
    // numbers; empty when there is none, or when a block of it is missing or repeated.
    QByteArray icc_profile()
    {
        JOCTET *data = nullptr;
        unsigned int length = 0;
        boolean found = FALSE;
        run([&] { found = jpeg_read_icc_profile(&m_libjpeg.info, &data, &length); });
        const std::unique_ptr<JOCTET, decltype(&std::free)> owned(data, &std::free);
        return found ? QByteArray(reinterpret_cast<const char *>(data), qsizetype(length)) : QByteArray();
    }

    // Refuses a decode that would take more than max_jpeg_decode_bytes, before libjpeg
    // allocates anything large, and holds libjpeg to what the picture leaves of the budget.
    void keep_within_budget()
    {
        jpeg_decompress_struct &info = m_libjpeg.info;
        boolean whole_image_buffered = FALSE;
        run([&] {
            jpeg_calc_output_dimensions(&info);
            whole_image_buffered = jpeg_has_multiple_scans(&info);
        });
        const qint64 picture = picture_bytes(info.output_width, info.output_height);
        const qint64 coefficients = whole_image_buffered ? whole_image_coefficient_bytes(info) : 0;
        if (picture + coefficients > max_jpeg_decode_bytes)
            throw too_large_error(m_path, displayed(stored_size()));
        info.mem->max_memory_to_use = long(max_jpeg_decode_bytes - picture);
    }

    // All the rows at once: libjpeg then writes straight into the image, through its own
    // buffer for none of them.
    void read_in_place(QImage &image)
    {
        jpeg_decompress_struct &info = m_libjpeg.info;
        uchar *const pixels = image.bits();
        const qsizetype stride = image.bytesPerLine();
        std::vector<JSAMPROW> rows(static_cast<size_t>(image.height()));
        for (int y = 0; y < image.height(); ++y)
            rows[size_t(y)] = pixels + y * stride;
        run([&] {
            while (info.output_scanline < info.output_height)
                jpeg_read_scanlines(&info, rows.data() + info.output_scanline,
                                    info.output_height - info.output_scanline);
        });
    }

    // A band of rows at a time, kept in the cache while its colours are converted and its
    // pixels set upright in the image: turning the whole picture afterwards would cost a
    // second picture's memory and, for a photograph, more than the decode, and so would
    // converting its colours after libjpeg wrote them into the image. Helpers finish the bands
    // of a large picture while the next ones are decoded.
    void read_in_bands(QImage &image, const SrgbConversion &colours)
    {
        jpeg_decompress_struct &info = m_libjpeg.info;
        const int width = int(info.output_width), height = int(info.output_height);
        const int helpers = BandWorkers::helpers_for(qint64(width) * height);
        // One band for each helper, one being decoded and one waiting.
        const size_t band_count = helpers == 0 ? 1 : size_t(helpers) + 2;
        std::vector<Band> bands;
        bands.reserve(band_count);
        while (bands.size() < band_count)
            bands.emplace_back(width, info.output_components);
        const Placement where = placement(m_orientation, width, height, image.bytesPerLine());
        uchar *const pixels = image.bits();
        BandWorkers workers(helpers, int(bands.size()));
        run([&] {
            while (info.output_scanline < info.output_height) {
                const int slot = workers.free_slot();
                Band &band = bands[size_t(slot)];
                const int first_row = int(info.output_scanline);
                int count = 0;
                while (count < band_height && info.output_scanline < info.output_height)
                    count += int(jpeg_read_scanlines(&info, band.rows.data() + count,
                                                     JDIMENSION(band_height - count)));
                workers.give([&band, &colours, &where, pixels, width, first_row,
                              count] { band.place(colours, count, first_row, width, pixels, where); },
                             slot);
            }
        });
        workers.finish();
    }

    QString m_path;
    File m_file;
    Contents m_contents;
    Libjpeg m_libjpeg;
    int m_orientation = 1;
    QByteArray m_icc_profile;
};

} // namespace

int jpeg_eighths_covering(const QSize &natural, const QSize &wanted)
{
    int eighths = 1;
    for (QSize decoded = jpeg_scaled_size(natural, eighths);
         eighths < 8 && (decoded.width() < wanted.width() || decoded.height() < wanted.height());
         decoded = jpeg_scaled_size(natural, eighths))
        ++eighths;
    return eighths;
}

// libjpeg rounds a scaled length up, as here.
QSize jpeg_scaled_size(const QSize &natural, int eighths)
{
    return QSize(int((qint64(natural.width()) * eighths + 7) / 8),
                 int((qint64(natural.height()) * eighths + 7) / 8));
}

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
    return decompressor.decode(jpeg_eighths_covering(stored, wanted_stored));
}

QString jpeg_damage(const QImage &picture)
{
    return picture.text(damage_key);
}
