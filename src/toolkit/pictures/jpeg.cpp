#include "toolkit/pictures/jpeg.h"

#include "toolkit/formats/file_io.h"
#include "toolkit/pictures/band_workers.h"
#include "toolkit/pictures/jpeg_errors.h"
#include "toolkit/pictures/srgb_conversion.h"
#include "toolkit/platform/errors.h"
#include "toolkit/platform/system_messages.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include <jpeglib.h>
// After jpeglib.h, which it needs.
#include <jerror.h>
#include <sys/mman.h>
#include <sys/stat.h>

namespace {

// The texts the user reads about a picture.

AppError unreadable_error(const QString &path)
{
    return AppError(
        QStringLiteral("Le fichier \"%1\" n'est pas une image JPEG lisible.").arg(shown_path(path)));
}

AppError out_of_memory_error(const QString &path)
{
    return AppError(
        QStringLiteral("Il n'y a pas assez de mémoire pour lire l'image \"%1\".").arg(shown_path(path)));
}

// Never shown: only a load that the user stopped stops its decodes.
AppError stopped_error(const QString &path)
{
    return AppError(QStringLiteral("La lecture de l'image \"%1\" a été arrêtée.").arg(shown_path(path)));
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

// The bytes of the marker that libjpeg is reading, `count` of them, handed to `take` as the
// buffer holds them. The file's source never suspends: it fills its buffer, or ends the decode
// through libjpeg's error exit, which jumps over the caller's frames; nothing with a destructor
// may be alive in them.
template <typename Take> void read_marker_bytes(j_decompress_ptr info, size_t count, const Take &take)
{
    jpeg_source_mgr &source = *info->src;
    while (count > 0) {
        if (source.bytes_in_buffer == 0)
            (*source.fill_input_buffer)(info);
        const size_t taken = std::min(count, source.bytes_in_buffer);
        take(source.next_input_byte, taken);
        source.next_input_byte += taken;
        source.bytes_in_buffer -= taken;
        count -= taken;
    }
}

// The length of the marker's data, after the two bytes of the length, which count themselves.
// A length of less than two, which holds nothing, is taken as none, as libjpeg takes it.
size_t marker_data_length(j_decompress_ptr info)
{
    size_t length = 0;
    read_marker_bytes(info, 2, [&length](const JOCTET *bytes, size_t count) {
        for (size_t i = 0; i < count; ++i)
            length = length << 8 | bytes[i];
    });
    return length < 2 ? 0 : length - 2;
}

void skip_marker_bytes(j_decompress_ptr info, size_t count)
{
    if (count > 0)
        (*info->src->skip_input_data)(info, long(count));
}

// The first `count` bytes of the marker's data, at most `head_length`, copied to `head`: how
// many there were.
size_t read_marker_head(j_decompress_ptr info, size_t count, JOCTET *head, size_t head_length)
{
    const size_t read = std::min(count, head_length);
    read_marker_bytes(info, read, [&head](const JOCTET *bytes, size_t taken) {
        std::memcpy(head, bytes, taken);
        head += taken;
    });
    return read;
}

void append_marker_bytes(j_decompress_ptr info, size_t count, QByteArray &to)
{
    to.reserve(to.size() + qsizetype(count));
    read_marker_bytes(info, count, [&to](const JOCTET *bytes, size_t taken) {
        to.append(reinterpret_cast<const char *>(bytes), qsizetype(taken));
    });
}

// What a decode keeps of the APP1 and APP2 blocks as the header is read: the first Exif block,
// for the orientation, and the pieces of the ICC profile. Every other block is skipped as it is
// read, kept nowhere: a file may hold thousands of them, of 64 KB each, before its picture, and
// the header is read before anything is reserved from the budget. The pieces are numbered 1 to
// 255, each number once, so that they hold no more than 255 blocks, 16 MB; a profile whose
// pieces do not hold together (a number repeated or out of range, counts that differ) is none,
// as libjpeg's own reader of the profile has it, and its pieces go as soon as that is known.
class HeaderBlocks
{
public:
    void read_app1(j_decompress_ptr info)
    {
        static const JOCTET exif_header[] = "Exif\0"; // "Exif" and two NULs
        constexpr size_t exif_header_length = sizeof exif_header;
        size_t left = marker_data_length(info);
        if (m_exif_found) {
            skip_marker_bytes(info, left);
            return;
        }
        JOCTET head[exif_header_length];
        const size_t head_length = read_marker_head(info, left, head, exif_header_length);
        left -= head_length;
        if (head_length < exif_header_length || std::memcmp(head, exif_header, exif_header_length) != 0) {
            skip_marker_bytes(info, left);
            return;
        }
        m_exif_found = true;
        append_marker_bytes(info, left, m_exif);
    }

    void read_app2(j_decompress_ptr info)
    {
        static const JOCTET icc_header[] = "ICC_PROFILE"; // and its NUL
        constexpr size_t icc_header_length = sizeof icc_header;
        // The piece's number and the number of pieces follow the header.
        constexpr size_t head_length = icc_header_length + 2;
        size_t left = marker_data_length(info);
        JOCTET head[head_length];
        const size_t read = read_marker_head(info, left, head, head_length);
        left -= read;
        if (read < head_length || std::memcmp(head, icc_header, icc_header_length) != 0 ||
            !takes_icc_piece(head[icc_header_length], head[icc_header_length + 1])) {
            skip_marker_bytes(info, left);
            return;
        }
        append_marker_bytes(info, left, m_icc_pieces[head[icc_header_length]]);
    }

    // The orientation of the first Exif block; 1 without one.
    int orientation() const
    {
        return exif_orientation(reinterpret_cast<const uchar *>(m_exif.constData()), size_t(m_exif.size()));
    }

    // The ICC profile, its pieces put together in the order of their numbers, which go; empty
    // when there is none, when a piece is missing, or when they hold nothing.
    QByteArray take_icc_profile()
    {
        if (m_icc_broken || m_icc_count == 0)
            return QByteArray();
        qsizetype length = 0;
        for (int number = 1; number <= m_icc_count; ++number) {
            if (!m_icc_present[size_t(number)])
                return QByteArray();
            length += m_icc_pieces[size_t(number)].size();
        }
        QByteArray profile;
        profile.reserve(length);
        for (int number = 1; number <= m_icc_count; ++number)
            profile += m_icc_pieces[size_t(number)];
        m_icc_pieces = {};
        return profile;
    }

    // What the blocks kept hold.
    qint64 bytes() const
    {
        qint64 bytes = m_exif.size();
        for (const QByteArray &piece : m_icc_pieces)
            bytes += piece.size();
        return bytes;
    }

private:
    // Whether the piece numbered `number` of `count` is kept.
    bool takes_icc_piece(int number, int count)
    {
        if (m_icc_broken)
            return false;
        if (m_icc_count == 0)
            m_icc_count = count;
        if (count != m_icc_count || number < 1 || number > count || m_icc_present[size_t(number)]) {
            m_icc_broken = true;
            m_icc_pieces = {};
            return false;
        }
        m_icc_present[size_t(number)] = true;
        return true;
    }

    bool m_exif_found = false;
    QByteArray m_exif; // after its header: the TIFF structure
    int m_icc_count = 0;
    bool m_icc_broken = false;
    std::array<bool, 256> m_icc_present{};
    std::array<QByteArray, 256> m_icc_pieces;
};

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

// libjpeg's input, read from the file as the decode asks for it: the header from the start of
// the file in a small read, then the body in large ones. libjpeg's own stdio source reads 4 KiB
// at a time, which makes a decode 3 to 10 % slower than from memory; reading the whole file
// first would read a large file that is no JPEG at all before its first bytes say so.
struct FileSource
{
    static constexpr size_t header_read = size_t(64) << 10;
    static constexpr size_t body_read = size_t(1) << 20;

    jpeg_source_mgr base;
    std::FILE *file;
    // Set once the caller gives the decode up: the next read stops it, in the header as in the
    // body.
    const std::atomic<bool> *cancelled;
    std::vector<JOCTET> buffer;
    size_t read_size = header_read;
    bool read_before = false;
    int read_error = 0;

    FileSource(std::FILE *from, const std::atomic<bool> *cancel_flag)
        : base{}, file(from), cancelled(cancel_flag)
    {
        base.init_source = nothing_to_do;
        base.fill_input_buffer = fill;
        base.skip_input_data = skip;
        base.resync_to_restart = jpeg_resync_to_restart;
        base.term_source = nothing_to_do;
    }

    // The file is opened and closed by its owner.
    static void nothing_to_do(j_decompress_ptr) {}

    static FileSource &of(j_decompress_ptr info) { return *reinterpret_cast<FileSource *>(info->src); }

    // Called only once libjpeg has taken every byte given before: the buffer is free.
    static boolean fill(j_decompress_ptr info)
    {
        FileSource &source = of(info);
        if (source.cancelled && source.cancelled->load(std::memory_order_relaxed))
            (*info->err->error_exit)(reinterpret_cast<j_common_ptr>(info));
        source.buffer.resize(source.read_size);
        size_t length = std::fread(source.buffer.data(), 1, source.buffer.size(), source.file);
        if (length == 0) {
            if (std::ferror(source.file)) {
                source.read_error = errno;
                ERREXIT(info, JERR_FILE_READ);
            }
            if (!source.read_before)
                ERREXIT(info, JERR_INPUT_EMPTY);
            // As libjpeg's own sources do, an end marker in place of what is missing, so that
            // what is there is decoded.
            WARNMS(info, JWRN_JPEG_EOF);
            source.buffer[0] = 0xFF;
            source.buffer[1] = JPEG_EOI;
            length = 2;
        }
        source.read_before = true;
        source.base.next_input_byte = source.buffer.data();
        source.base.bytes_in_buffer = length;
        return TRUE;
    }

    static void skip(j_decompress_ptr info, long count)
    {
        FileSource &source = of(info);
        if (count <= 0)
            return;
        while (size_t(count) > source.base.bytes_in_buffer) {
            count -= long(source.base.bytes_in_buffer);
            fill(info);
        }
        source.base.next_input_byte += count;
        source.base.bytes_in_buffer -= size_t(count);
    }
};
static_assert(std::is_standard_layout_v<FileSource>, "libjpeg reaches the source through its first member");

// Stops a decode, from inside libjpeg, once its caller has given it up. libjpeg calls it many
// times a second: once for each row of blocks it reads or gives out.
struct CancelWatch
{
    jpeg_progress_mgr base;
    const std::atomic<bool> *cancelled;

    explicit CancelWatch(const std::atomic<bool> *flag) : base{}, cancelled(flag)
    {
        base.progress_monitor = look;
    }

    bool is_set() const { return cancelled && cancelled->load(std::memory_order_relaxed); }

    static void look(j_common_ptr info)
    {
        if (reinterpret_cast<const CancelWatch *>(info->progress)->is_set())
            (*info->err->error_exit)(info);
    }
};
static_assert(std::is_standard_layout_v<CancelWatch>, "libjpeg reaches the watch through its first member");

constexpr quintptr huge_page = 2 << 20;

// A fresh buffer is mapped by the kernel 4 KiB at a time, one fault each: for
// a 24-megapixel picture that costs half as much again as the decode itself.
// Transparent huge pages, which the kernel gives only on request, cut it to a
// few dozen faults.
void ask_huge_pages(QImage &image)
{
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

    // The band's first `count` rows in sRGB, width × 3 bytes each, one after the other.
    const JSAMPLE *srgb_rows(const SrgbConversion &colours, int count, int width)
    {
        if (!colours.changes_pixels())
            return samples.data();
        uchar *converted = rgb.empty() ? samples.data() : rgb.data();
        colours.convert(samples.data(), converted, qsizetype(count) * width);
        return converted;
    }

    // The band's first `count` rows, stored rows from `first_row` on, in sRGB and upright in
    // the picture.
    void place(const SrgbConversion &colours, int count, int first_row, int width, uchar *picture,
               const Placement &where)
    {
        place_band(srgb_rows(colours, count, width), qsizetype(width) * 3, count, first_row, width, picture,
                   where);
    }
};

// The orientations whose stored rows are the upright rows in their order: as stored, and
// mirrored left to right.
bool keeps_rows_in_order(int orientation)
{
    return orientation == 1 || orientation == 2;
}

// What a decode takes beside the picture and the coefficients: libjpeg's rows of samples, a few
// dozen rows of each component at most; the bands of rows whose colours are converted on the
// side; what was kept of the header's blocks and the buffer the file is read into.
qint64 working_bytes(const jpeg_decompress_struct &info, qint64 header_bytes)
{
    constexpr qint64 libjpeg_rows = 64;
    constexpr qint64 most_bands = BandWorkers::most_helpers + 2;
    const qint64 band_pixel = info.out_color_components + (info.out_color_components == 3 ? 0 : 3);
    return libjpeg_rows * info.image_width * info.num_components +
           most_bands * band_height * qint64(info.output_width) * band_pixel + header_bytes +
           qint64(FileSource::body_read);
}

} // namespace

// One libjpeg decompressor reading one file. Members are destroyed in reverse
// order, so libjpeg's memory is released before the buffer it reads and the
// file go, and the reservation of the budget after both, on every path out, the
// failing ones included.
struct JpegDecoder::Decompressor
{
    // The size alone is read from the header; a decode also keeps the colour profile.
    enum class Purpose
    {
        size,
        decode
    };

    // Opens the file and reads its header; refuses a picture too large.
    Decompressor(const QString &path, Purpose purpose, const std::atomic<bool> *cancelled)
        : m_path(path), m_file(open_file(path)), m_source(m_file.get(), cancelled), m_cancel(cancelled)
    {
        jpeg_decompress_struct &info = m_libjpeg.info;
        m_libjpeg.errors.install(info);
        run([&] {
            jpeg_create_decompress(&info);
            info.src = &m_source.base;
            info.client_data = this;
            if (cancelled)
                info.progress = &m_cancel.base;
            m_libjpeg_sample_rows = info.mem->alloc_sarray;
            info.mem->alloc_sarray = zeroed_sample_rows;
            jpeg_set_marker_processor(&info, JPEG_APP0 + 1, read_app1);
            if (purpose == Purpose::decode)
                jpeg_set_marker_processor(&info, JPEG_APP0 + 2, read_app2);
            jpeg_read_header(&info, TRUE);
        });
        m_orientation = m_blocks.orientation();
        if (qint64(info.image_width) * info.image_height > max_jpeg_pixels)
            throw too_large_error(path, displayed(stored_size()));
        m_icc_profile = m_blocks.take_icc_profile();
    }

    const QString &path() const { return m_path; }

    QSize stored_size() const
    {
        return QSize(int(m_libjpeg.info.image_width), int(m_libjpeg.info.image_height));
    }

    // A size in the stored orientation turned as the picture is displayed, or back.
    QSize displayed(const QSize &size) const { return m_orientation >= 5 ? size.transposed() : size; }

    // The eighths at which the stored picture covers `wanted`, a displayed size.
    int eighths_covering(const QSize &wanted) const
    {
        return jpeg_eighths_covering(stored_size(), displayed(wanted));
    }

    // The picture at eighths/8 of its size, upright, in sRGB, made in `memory` when there is one.
    QImage decode(int eighths, qint64 then_bytes, PictureMemory *memory = nullptr)
    {
        const DecodedPixels pixels = start(eighths, Output::whole_picture, then_bytes);
        jpeg_decompress_struct &info = m_libjpeg.info;
        const QSize size = displayed(QSize(int(info.output_width), int(info.output_height)));
        QImage image = memory ? memory->picture(size) : QImage(size, QImage::Format_RGB888);
        if (image.isNull())
            throw out_of_memory_error(m_path);
        if (!memory)
            ask_huge_pages(image);
        const SrgbConversion colours(pixels, m_icc_profile);
        if (m_orientation == 1 && !colours.changes_pixels())
            read_in_place(image);
        else
            read_in_bands(image, colours);
        if (m_libjpeg.errors.base.num_warnings > 0)
            image.setText(damage_key, damage_text(m_path, m_libjpeg.errors.first_warning));
        // jpeg_finish_decompress is left out: it would only read on to the end marker. What
        // libjpeg holds for this picture goes back now, for what the caller makes of it.
        jpeg_abort_decompress(&info);
        return image;
    }

    // The decode of decode(eighths), started for next_row: its size, upright.
    QSize start_rows(int eighths)
    {
        if (!keeps_rows_in_order(m_orientation)) {
            m_whole = decode(eighths, 0);
            return m_whole.size();
        }
        const DecodedPixels pixels = start(eighths, Output::rows, 0);
        const jpeg_decompress_struct &info = m_libjpeg.info;
        m_rows = std::make_unique<RowBand>(int(info.output_width), info.output_components, pixels,
                                           m_icc_profile, m_orientation);
        return QSize(int(info.output_width), int(info.output_height));
    }

    const uchar *next_row()
    {
        if (!m_whole.isNull())
            return m_whole.constScanLine(m_whole_rows_given++);
        RowBand &rows = *m_rows;
        if (rows.next == rows.count)
            read_band(rows);
        return rows.first + qsizetype(rows.next++) * rows.width * 3;
    }

private:
    // What a decode gives out: the whole picture, or its rows a band at a time.
    enum class Output
    {
        whole_picture,
        rows
    };

    // The band of rows that next_row hands out, in sRGB and mirrored as the picture stands.
    struct RowBand
    {
        RowBand(int band_width, int components, DecodedPixels pixels, const QByteArray &profile,
                int orientation)
            : width(band_width), band(band_width, components), colours(pixels, profile),
              mirrored(orientation == 2 ? size_t(band_width) * 3 * band_height : 0)
        {}

        int width;
        Band band;
        SrgbConversion colours;
        std::vector<uchar> mirrored;
        const uchar *first = nullptr;
        int count = 0;
        int next = 0;
    };

    // Starts libjpeg's decode at eighths/8, once the budget holds what it takes: the picture or
    // a band of its rows, then what the caller makes of it.
    DecodedPixels start(int eighths, Output output, qint64 then_bytes)
    {
        jpeg_decompress_struct &info = m_libjpeg.info;
        info.scale_num = unsigned(eighths);
        info.scale_denom = 8;
        const DecodedPixels pixels = decoded_pixels(info);
        info.out_color_space = pixels == DecodedPixels::inverted_cmyk ? JCS_CMYK : JCS_RGB;
        reserve_memory(output, then_bytes);
        m_source.read_size = FileSource::body_read;
        // What the header's markers warned of leaves the pixels whole.
        m_libjpeg.errors.forget_warnings();
        run([&info] { jpeg_start_decompress(&info); });
        return pixels;
    }

    void read_band(RowBand &rows)
    {
        jpeg_decompress_struct &info = m_libjpeg.info;
        int count = 0;
        run([&] {
            while (count < band_height && info.output_scanline < info.output_height)
                count += int(jpeg_read_scanlines(&info, rows.band.rows.data() + count,
                                                 JDIMENSION(band_height - count)));
        });
        if (count == 0)
            throw unreadable_error(m_path);
        rows.first = rows.band.srgb_rows(rows.colours, count, rows.width);
        if (!rows.mirrored.empty()) {
            const qsizetype line = qsizetype(rows.width) * 3;
            place_band(rows.first, line, count, 0, rows.width, rows.mirrored.data(),
                       placement(m_orientation, rows.width, count, line));
            rows.first = rows.mirrored.data();
        }
        rows.count = count;
        rows.next = 0;
    }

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
        if (m_cancel.is_set())
            throw stopped_error(m_path);
        if (m_source.read_error)
            throw file_open_error(m_path, m_source.read_error);
        const int error = m_libjpeg.errors.base.msg_code;
        if ((error == JERR_OUT_OF_MEMORY || error == JERR_NO_BACKING_STORE) && m_libjpeg.info.image_width > 0)
            throw too_large_error(m_path, displayed(stored_size()));
        throw unreadable_error(m_path);
    }

    // libjpeg-turbo's vector code reads its rows of samples past their last pixel, to the end
    // of a whole vector, where nothing was written. What it gives does not depend on those
    // bytes, but a memory checker cannot tell, and reports every pixel of the edge as made of
    // memory never set. Each row is asked for a whole number of 64 bytes long, libjpeg's own
    // rounding, and zeroed.
    static JSAMPARRAY zeroed_sample_rows(j_common_ptr info, int pool, JDIMENSION width, JDIMENSION rows)
    {
        const auto *self = static_cast<const Decompressor *>(info->client_data);
        const JDIMENSION padded = (width + 63) / 64 * 64;
        const JSAMPARRAY array = self->m_libjpeg_sample_rows(info, pool, padded, rows);
        for (JDIMENSION r = 0; r < rows; ++r)
            std::memset(array[r], 0, padded * sizeof(JSAMPLE));
        return array;
    }

    static HeaderBlocks &blocks_of(j_decompress_ptr info)
    {
        return static_cast<Decompressor *>(info->client_data)->m_blocks;
    }

    static boolean read_app1(j_decompress_ptr info)
    {
        blocks_of(info).read_app1(info);
        return TRUE;
    }

    static boolean read_app2(j_decompress_ptr info)
    {
        blocks_of(info).read_app2(info);
        return TRUE;
    }

    // Reserves from the budget, before libjpeg allocates anything large, what the decode and
    // then the caller will take; refuses a decode that could never fit, and holds libjpeg to
    // what the picture leaves of the budget.
    void reserve_memory(Output output, qint64 then_bytes)
    {
        jpeg_decompress_struct &info = m_libjpeg.info;
        boolean whole_image_buffered = FALSE;
        run([&] {
            jpeg_calc_output_dimensions(&info);
            whole_image_buffered = jpeg_has_multiple_scans(&info);
        });
        // A band of rows given out, and its mirror, beside those working_bytes counts.
        const qint64 picture = output == Output::whole_picture
                                   ? picture_bytes(info.output_width, info.output_height)
                                   : 2 * picture_bytes(info.output_width, band_height);
        const qint64 coefficients = whole_image_buffered ? whole_image_coefficient_bytes(info) : 0;
        const qint64 needed =
            picture +
            std::max(coefficients + working_bytes(info, m_blocks.bytes() + m_icc_profile.size()), then_bytes);
        std::optional<DecodeBudget::Reservation> reserved =
            decode_budget().reserve(needed, m_cancel.cancelled);
        if (!reserved && m_cancel.is_set())
            throw stopped_error(m_path);
        if (!reserved)
            throw too_large_error(m_path, displayed(stored_size()));
        m_reservation = std::move(*reserved);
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
    // of a large picture while the next ones are decoded, on the cores that the other decodes
    // running leave idle.
    void read_in_bands(QImage &image, const SrgbConversion &colours)
    {
        jpeg_decompress_struct &info = m_libjpeg.info;
        const int width = int(info.output_width), height = int(info.output_height);
        const int helpers =
            BandWorkers::helpers_for(qint64(width) * height, decode_budget().decodes_running());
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

    DecodeBudget::Reservation m_reservation;
    QString m_path;
    File m_file;
    FileSource m_source;
    CancelWatch m_cancel;
    HeaderBlocks m_blocks;
    Libjpeg m_libjpeg;
    decltype(jpeg_memory_mgr::alloc_sarray) m_libjpeg_sample_rows = nullptr;
    int m_orientation = 1;
    QByteArray m_icc_profile;
    // What next_row hands out: the picture decoded whole, or a band of its rows.
    QImage m_whole;
    int m_whole_rows_given = 0;
    std::unique_ptr<RowBand> m_rows;
};

namespace {

// The French message in place of the system's want of memory, which says nothing to the user.
template <typename Step> auto telling_memory_out(const QString &path, const Step &step) -> decltype(step())
{
    try {
        return step();
    } catch (const std::bad_alloc &) {
        throw out_of_memory_error(path);
    }
}

} // namespace

DecodeBudget &decode_budget()
{
    static DecodeBudget budget(max_jpeg_decode_bytes);
    return budget;
}

JpegDecoder::JpegDecoder(const QString &path, const std::atomic<bool> *cancelled)
    : m_decompressor(telling_memory_out(path, [&] {
          return std::make_unique<Decompressor>(path, Decompressor::Purpose::decode, cancelled);
      }))
{}

JpegDecoder::~JpegDecoder() = default;

QSize JpegDecoder::size() const
{
    return m_decompressor->displayed(m_decompressor->stored_size());
}

QSize JpegDecoder::size_at_least(const QSize &wanted) const
{
    const int eighths = m_decompressor->eighths_covering(wanted);
    return m_decompressor->displayed(jpeg_scaled_size(m_decompressor->stored_size(), eighths));
}

QImage JpegDecoder::decode_at_least(const QSize &wanted, qint64 then_bytes, PictureMemory *memory)
{
    return telling_memory_out(m_decompressor->path(), [&] {
        return m_decompressor->decode(m_decompressor->eighths_covering(wanted), then_bytes, memory);
    });
}

QSize JpegDecoder::start_rows_at_least(const QSize &wanted)
{
    return telling_memory_out(m_decompressor->path(), [&] {
        return m_decompressor->start_rows(m_decompressor->eighths_covering(wanted));
    });
}

const uchar *JpegDecoder::next_row()
{
    return telling_memory_out(m_decompressor->path(), [&] { return m_decompressor->next_row(); });
}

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
    return telling_memory_out(path, [&] {
        JpegDecoder::Decompressor decompressor(path, JpegDecoder::Decompressor::Purpose::size, nullptr);
        return decompressor.displayed(decompressor.stored_size());
    });
}

QImage decode_jpeg(const QString &path)
{
    JpegDecoder decoder(path);
    return decoder.decode_at_least(decoder.size());
}

QImage decode_jpeg(const QString &path, PictureMemory &memory)
{
    JpegDecoder decoder(path);
    return decoder.decode_at_least(decoder.size(), 0, &memory);
}

// Memory mapped whole from the system, in huge pages where it gives them.
struct PictureMemory::Mapping
{
    explicit Mapping(size_t bytes) : length((bytes + huge_page - 1) & ~(huge_page - 1))
    {
        start = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (start != MAP_FAILED)
            ::madvise(start, length, MADV_HUGEPAGE);
    }
    ~Mapping()
    {
        if (start != MAP_FAILED)
            ::munmap(start, length);
    }
    Mapping(const Mapping &) = delete;
    Mapping &operator=(const Mapping &) = delete;

    size_t length;
    void *start;
};

PictureMemory::PictureMemory() = default;
PictureMemory::~PictureMemory() = default;

QImage PictureMemory::picture(const QSize &size)
{
    const qsizetype stride = (qsizetype(size.width()) * 3 + 3) / 4 * 4;
    const size_t bytes = size_t(stride) * size_t(qMax(size.height(), 0));
    if (bytes == 0)
        return QImage(size, QImage::Format_RGB888);
    // A picture made over the memory before holds it: it is not written over while it lives.
    const size_t wanted = (bytes + huge_page - 1) & ~(huge_page - 1);
    if (!m_mapping || m_mapping.use_count() > 1 || m_mapping->length < wanted ||
        m_mapping->length > 2 * wanted) {
        m_mapping.reset();
        m_mapping = std::make_shared<Mapping>(bytes);
        if (m_mapping->start == MAP_FAILED) {
            m_mapping.reset();
            return QImage();
        }
    }
    // Each picture holds the memory until it goes, its copies with it.
    auto *held = new std::shared_ptr<Mapping>(m_mapping);
    QImage image(
        static_cast<uchar *>(m_mapping->start), size.width(), size.height(), stride, QImage::Format_RGB888,
        [](void *memory) { delete static_cast<std::shared_ptr<Mapping> *>(memory); }, held);
    if (image.isNull())
        delete held;
    return image;
}

QImage decode_jpeg_at_least(const QString &path, const QSize &wanted)
{
    return JpegDecoder(path).decode_at_least(wanted);
}

QString jpeg_damage(const QImage &picture)
{
    return picture.text(damage_key);
}
