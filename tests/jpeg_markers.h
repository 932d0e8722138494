#pragma once

// What a JPEG file's markers say of how it was coded, read from its bytes: the tests of the
// encoder and of the picture export check what they write with it. And markers changed, to make
// a small file that a reader takes for a large picture, or one that stands turned.

#include <QByteArray>
#include <QList>
#include <QtEndian>

struct JpegMarkers
{
    int frame_marker = -1; // 0xC0 for baseline, 0xC2 for progressive...
    int components = 0;
    int precision = 0;
    QList<int> table_precisions; // 0: 8-bit values, 1: 16-bit
    QList<int> first_quantizers; // the DC value of each quantization table
};

// The markers up to the start of the scan; a file that does not hold together leaves the
// fields it did not reach as they are.
inline JpegMarkers read_jpeg_markers(const QByteArray &jpeg)
{
    JpegMarkers markers;
    const auto byte = [&](qsizetype at) {
        return at < jpeg.size() ? int(uchar(jpeg[at])) : -1;
    };
    qsizetype at = 2; // after SOI
    while (byte(at) == 0xFF) {
        const int marker = byte(at + 1);
        const qsizetype length = byte(at + 2) << 8 | byte(at + 3);
        const qsizetype payload = at + 4;
        if (marker == 0xDA || length < 2)
            break;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            markers.frame_marker = marker;
            markers.precision = byte(payload);
            markers.components = byte(payload + 5);
        } else if (marker == 0xDB) {
            for (qsizetype table = payload; table < at + 2 + length;) {
                const int table_precision = byte(table) >> 4;
                markers.table_precisions << table_precision;
                markers.first_quantizers
                    << (table_precision == 0 ? byte(table + 1) : byte(table + 1) << 8 | byte(table + 2));
                table += 1 + 64 * (table_precision + 1);
            }
        }
        at += 2 + length;
    }
    return markers;
}

inline QByteArray patched(QByteArray bytes, qsizetype at, const QByteArray &replacement)
{
    return bytes.replace(at, replacement.size(), replacement);
}

// The JPEG with other dimensions in its frame header. The fixtures' tables
// hold no 0xFF byte, so the first FF C0 (baseline) or FF C2 (progressive) is
// the frame marker.
inline QByteArray with_frame_size(const QByteArray &jpeg, quint16 width, quint16 height)
{
    qsizetype frame = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (frame < 0)
        frame = jpeg.indexOf(QByteArray("\xFF\xC2", 2));
    Q_ASSERT(frame > 0);
    QByteArray size(4, '\0');
    qToBigEndian(height, size.data());
    qToBigEndian(width, size.data() + 2);
    return patched(jpeg, frame + 5, size);
}

// Exif blocks, as cameras write them to tell how a picture stands.

struct IfdEntry
{
    quint16 tag;
    quint16 type;
    quint32 count;
    quint16 value;
};

constexpr quint16 orientation_tag = 0x0112;
constexpr quint16 short_type = 3;

// The payload of an APP1 Exif block: "Exif\0\0", a TIFF header, and IFD0 with
// the entries given. With one entry, the payload's bytes are: 6 byte order,
// 8 the number 42, 10 the offset of IFD0, 14 the number of entries, 16 the
// entry's tag, 18 its type, 20 its count, 24 its value, 28 the next IFD.
inline QByteArray exif_block(const QList<IfdEntry> &entries, bool big_endian = false)
{
    QByteArray tiff(8 + 2 + 12 * entries.size() + 4, '\0');
    uchar *bytes = reinterpret_cast<uchar *>(tiff.data());
    const auto put16 = [&](qsizetype at, quint16 value) {
        big_endian ? qToBigEndian(value, bytes + at) : qToLittleEndian(value, bytes + at);
    };
    const auto put32 = [&](qsizetype at, quint32 value) {
        big_endian ? qToBigEndian(value, bytes + at) : qToLittleEndian(value, bytes + at);
    };
    tiff[0] = tiff[1] = big_endian ? 'M' : 'I';
    put16(2, 42);
    put32(4, 8);
    put16(8, quint16(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const qsizetype entry = 10 + 12 * i;
        put16(entry, entries[i].tag);
        put16(entry + 2, entries[i].type);
        put32(entry + 4, entries[i].count);
        put16(entry + 8, entries[i].value);
    }
    return QByteArrayLiteral("Exif\0\0") + tiff;
}

inline QByteArray orientation_block(quint16 orientation, bool big_endian = false)
{
    return exif_block({{orientation_tag, short_type, 1, orientation}}, big_endian);
}

// The JPEG with an APP1 block right after its start marker.
inline QByteArray with_app1(const QByteArray &jpeg, const QByteArray &payload)
{
    QByteArray marker("\xFF\xE1", 2);
    marker += char((payload.size() + 2) >> 8);
    marker += char((payload.size() + 2) & 0xFF);
    return jpeg.left(2) + marker + payload + jpeg.mid(2);
}
