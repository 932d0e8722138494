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
    // The picture as decode_jpeg_at_least gives it. `then_bytes` is what the caller will
    // allocate while it makes something of the picture: it is reserved with the picture, in
    // the place of the decode's own memory, which libjpeg gives back before this returns.
    QImage decode_at_least(const QSize &wanted, qint64 then_bytes = 0);

private:
    struct Decompressor;
    friend QSize jpeg_size(const QString &path);

    std::unique_ptr<Decompressor> m_decompressor;
};
