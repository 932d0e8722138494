#pragma once

#include "toolkit/pictures/decode_budget.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <memory>

// JPEG pictures as the wall shows them: upright (the EXIF orientation is
// applied), in 24-bit sRGB whatever the colour space of the file. A file's ICC
// profile is honoured; a file without one is taken as sRGB, and so is one whose
// profile cannot be used.
//
// Every function throws AppError with the French text for the user: the
// system's message when the file cannot be opened, "n'est pas une image JPEG
// lisible" for a file libjpeg refuses, "trop grande pour être affichée" for a
// picture of more than max_jpeg_pixels or whose decode would take more than
// max_jpeg_decode_bytes, "pas assez de mémoire" when the system has none left.
// A damaged file is not refused: the part that decodes is there, the rest comes
// out grey, and jpeg_damage tells it on the picture. A file is read as far as its
// header before anything else of it: a file that is no JPEG is known from its
// first bytes, whatever its size.
//
// The functions share nothing but the memory budget: they may run on several
// threads at once.

// Beyond this many pixels a picture is refused from its header, before
// anything is allocated: 600 MB of RGB, twice a 100-megapixel photograph.
// Decoding a picture takes time in proportion to its pixels, however few
// bytes its file holds: past this, a small file could hold up the program for
// seconds.
constexpr qint64 max_jpeg_pixels = 200'000'000;

// The memory that the decodes running at the same time share (decode_budget()), reserved by
// each before libjpeg allocates it: the picture made, and for a progressive file (or one in
// several scans) the coefficients of the whole picture that libjpeg keeps, 128 bytes a block,
// whatever the scale of the output. A decode that needs more than all of it is refused; one
// that needs less waits until the decodes before it leave it room, so that eight small files
// that each make libjpeg keep a gigabyte take one gigabyte, not eight, on eight cores. 1 GiB
// holds a 100-megapixel progressive photograph decoded at full size with colours at full
// resolution (4:4:4, 900 MB; 600 MB in the usual 4:2:0), and any 24-megapixel one many times.
constexpr qint64 max_jpeg_decode_bytes = qint64(1) << 30;

// The budget that every decode of the program reserves from, of max_jpeg_decode_bytes.
DecodeBudget &decode_budget();

// The largest JPEG file opened, refused before anything of it is read. A
// picture of max_jpeg_pixels takes at the very most about its 600 MB of raw
// pixels (noise at the highest quality), a photograph far less: past 1 GiB a
// file is no picture the program could show.
constexpr qint64 max_jpeg_file_bytes = qint64(1) << 30;

// The size of the picture as it is displayed (orientations 5 to 8 swap width
// and height), read from the header without decoding.
QSize jpeg_size(const QString &path);

// The whole picture at full size, upright, in QImage::Format_RGB888.
QImage decode_jpeg(const QString &path);

// The smallest of libjpeg's DCT scales 1/8, 2/8 ... 8/8, in eighths, at which a picture of size
// `natural` decodes to at least `wanted` both ways; 8 for an enlargement.
int jpeg_eighths_covering(const QSize &natural, const QSize &wanted);
// The size libjpeg decodes `natural` to at `eighths`/8: each extent rounded up.
QSize jpeg_scaled_size(const QSize &natural, int eighths);

// The picture reduced by libjpeg's DCT scaling to the smallest of 1/8, 2/8 ...
// 8/8 whose size is at least `wanted` both ways; `wanted` is a displayed size,
// as jpeg_size gives. Never larger than full size. Upright, Format_RGB888.
QImage decode_jpeg_at_least(const QString &path, const QSize &wanted);

// Memory for the pixels of one large picture after another, kept from one to the next, so that a
// view that shows them in turn (the details) has its pixels written over: new memory would have
// the system find and zero 75,000 pages for a 100-megapixel picture, at every picture.
class PictureMemory
{
public:
    PictureMemory();
    ~PictureMemory();
    PictureMemory(const PictureMemory &) = delete;
    PictureMemory &operator=(const PictureMemory &) = delete;

    // A picture of `size` in Format_RGB888 over the memory kept, when no picture made over it
    // before is left and it holds the new one without being more than twice its size; otherwise
    // over new memory, which is kept in its place. Its pixels are not set. A null picture when
    // the system has no memory left.
    QImage picture(const QSize &size);
    // Gives the memory kept back to the system; a picture made over it keeps it until it goes.
    void release() { m_mapping.reset(); }

private:
    struct Mapping;
    std::shared_ptr<Mapping> m_mapping;
};

// The whole picture at full size, as decode_jpeg gives it, made in `memory`.
QImage decode_jpeg(const QString &path, PictureMemory &memory);

// Why a picture decoded from a damaged file (cut short, or whose data libjpeg
// found corrupt and decoded past) is not all there, for the user, naming the
// file; empty for a picture decoded whole. The decoders leave it on the
// picture they give, as its text, which QImage keeps through its conversions.
QString jpeg_damage(const QImage &picture);

// One JPEG file, opened and its header read when the decoder is made, decoded once. What the
// decode reserved of decode_budget() is held until the decoder is destroyed, so that what the
// caller makes of the picture meanwhile is counted with it.
class JpegDecoder
{
public:
    // Once `cancelled` is set, the decode stops, while it waits for memory or while it runs,
    // with an error; without it the decode runs to its end.
    explicit JpegDecoder(const QString &path, const std::atomic<bool> *cancelled = nullptr);
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder &) = delete;
    JpegDecoder &operator=(const JpegDecoder &) = delete;

    // The displayed size, as jpeg_size gives it.
    QSize size() const;
    // The size decode_at_least(wanted) gives.
    QSize size_at_least(const QSize &wanted) const;
    // The picture as decode_jpeg_at_least gives it, made in `memory` when there is one.
    // `then_bytes` is what the caller will allocate while it makes something of the picture: it
    // is reserved with the picture, in the place of the decode's own memory, which libjpeg gives
    // back before this returns.
    QImage decode_at_least(const QSize &wanted, qint64 then_bytes = 0, PictureMemory *memory = nullptr);

    // The picture decode_at_least(wanted) gives, read a row at a time from its top with
    // next_row: its size. A picture whose stored rows stand upright (as most do, or mirrored left
    // to right) is decoded as its rows are asked for, a band of rows held at a time, and only
    // that is reserved; one that is turned or upside down in its file is decoded whole first,
    // since its first row comes from the last stored row or from a stored column.
    QSize start_rows_at_least(const QSize &wanted);
    // The next row of the picture, width × 3 bytes of sRGB, good until the next call; one call
    // for each of its rows. Raises the decode's errors, as decode_at_least does.
    const uchar *next_row();

private:
    struct Decompressor;
    friend QSize jpeg_size(const QString &path);

    std::unique_ptr<Decompressor> m_decompressor;
};
