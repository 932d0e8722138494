#pragma once

// Pictures: {\pict ...} with its kind, its sizes and its data in hexadecimal or after \bin. PNG
// and JPEG pictures are shown, decoded at no more than the size they are shown at; the others,
// pictures that cannot be decoded and pictures too large for the bounds leave a grey box of the
// intended size so that the text around them keeps its layout.

#include "toolkit/formats/rtf/tokenizer.h"

#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QSizeF>
#include <QString>
#include <QTextImageFormat>

#include <optional>
#include <string_view>

class QTextDocument;

namespace rtf {

class PictureReader
{
public:
    explicit PictureReader(QTextDocument *document) : m_document(document) {}

    // At \pict: a new picture starts.
    void begin();
    void apply_word(std::string_view name, const Token &word);
    // Hex digits, with white space or line ends anywhere between them.
    void add_hex(QByteArrayView text);
    void add_bytes(QByteArrayView bytes);
    // At the picture's end: its image in `format`, or none when it would have no size.
    std::optional<QTextImageFormat> finish(const QTextCharFormat &format);

    // The pictures left as grey boxes: too large for the bounds on a picture, or beyond what the
    // pictures before them left of the bounds on all.
    int too_large() const { return m_too_large; }
    int beyond_the_others() const { return m_beyond_the_others; }

private:
    enum class Kind
    {
        Unknown,
        Png,
        Jpeg,
        Metafile,
        Bitmap
    };

    QImage decode(QImageReader &reader, QSize own, QSizeF shown);
    qint64 bytes_while_read(QImageReader &reader, QSize own, QSize size) const;
    QSizeF shown_size(QSize own) const;
    QString resource_name(QImage image);

    QTextDocument *m_document;

    // The picture being read.
    struct Picture
    {
        Kind kind = Kind::Unknown;
        int width = 0; // \picw \pich: pixels, for metafiles hundredths of a millimetre
        int height = 0;
        int goal_width = 0; // twips
        int goal_height = 0;
        int scale_x = 100; // percent
        int scale_y = 100;
        QByteArray data;
        bool truncated = false;
        int high_nibble = -1;
    };
    Picture m_picture;

    // All the pictures of the document.
    int m_count = 0;
    qint64 m_read_pixels = 0;
    qint64 m_decoded_bytes = 0;
    int m_too_large = 0;
    int m_beyond_the_others = 0;
    QString m_placeholder_name;
};

} // namespace rtf
