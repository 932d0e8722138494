#include "toolkit/formats/rtf/pictures.h"

#include "toolkit/formats/rtf/limits.h"
#include "toolkit/formats/rtf/words.h"

#include <QBuffer>
#include <QColor>
#include <QImageReader>
#include <QPixmap>
#include <QTextDocument>
#include <QUrl>
#include <QtMath>

namespace rtf {

void PictureReader::begin()
{
    m_picture = {};
}

void PictureReader::apply_word(std::string_view name, const Token &word)
{
    using P = PictureReader::Picture;
    static const WordMap<Kind> kinds = {{"pngblip", Kind::Png},         {"jpegblip", Kind::Jpeg},
                                        {"emfblip", Kind::Metafile},    {"wmetafile", Kind::Metafile},
                                        {"pmmetafile", Kind::Metafile}, {"macpict", Kind::Metafile},
                                        {"dibitmap", Kind::Bitmap},     {"wbitmap", Kind::Bitmap}};
    static const WordMap<int P::*> sizes = {{"picw", &P::width},          {"pich", &P::height},
                                            {"picwgoal", &P::goal_width}, {"pichgoal", &P::goal_height},
                                            {"picscalex", &P::scale_x},   {"picscaley", &P::scale_y}};
    if (const auto kind = find_in(kinds, name))
        m_picture.kind = *kind;
    else if (const auto size = find_in(sizes, name))
        m_picture.**size = std::max(0, word.parameter);
}

void PictureReader::add_hex(QByteArrayView text)
{
    for (const char byte : text) {
        const int nibble = hex_value(byte);
        if (nibble < 0)
            continue;
        if (m_picture.high_nibble < 0) {
            m_picture.high_nibble = nibble;
            continue;
        }
        const char value = char(m_picture.high_nibble << 4 | nibble);
        m_picture.high_nibble = -1;
        add_bytes(QByteArrayView(&value, 1));
    }
}

void PictureReader::add_bytes(QByteArrayView bytes)
{
    const qsizetype room = max_picture_bytes - m_picture.data.size();
    m_picture.truncated |= bytes.size() > room;
    m_picture.data.append(bytes.first(std::min(room, bytes.size())));
}

std::optional<QTextImageFormat> PictureReader::finish(const QTextCharFormat &format)
{
    const bool decodable = m_picture.kind == Kind::Png || m_picture.kind == Kind::Jpeg;
    QBuffer buffer(&m_picture.data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, m_picture.kind == Kind::Png ? "png" : "jpeg");
    // The header tells the picture's own size, so a picture too large is not even started.
    const QSize own = decodable && !m_picture.truncated ? reader.size() : QSize();
    const QSizeF size = shown_size(own);
    if (size.width() < 1 || size.height() < 1)
        return std::nullopt;
    QTextImageFormat picture;
    picture.merge(format);
    picture.setName(resource_name(own.isEmpty() ? QImage() : decode(reader, own, size)));
    picture.setWidth(size.width());
    picture.setHeight(size.height());
    return picture;
}

// A picture is read at its own size, or smaller when it is shown much smaller: at twice the size
// it is shown at, which a screen of two device pixels a pixel draws sharp, or when the pictures
// have not that much room left, at the size it is shown at. Drawn, it is stretched to that size.
// A picture that the bounds cannot hold even alone is too large; one that they cannot hold beside
// the pictures before it comes beyond them.
QImage PictureReader::decode(QImageReader &reader, QSize own, QSizeF shown)
{
    const auto read_size = [&](int scale) {
        return QSize(std::min(own.width(), qCeil(scale * shown.width())),
                     std::min(own.height(), qCeil(scale * shown.height())));
    };
    const qint64 own_pixels = qint64(own.width()) * own.height();
    const auto fits = [&](QSize size) {
        return m_decoded_bytes + bytes_while_read(reader, own, size) <= max_decoded_picture_bytes;
    };
    if (own_pixels > (m_picture.kind == Kind::Png ? max_png_pixels : max_picture_pixels) ||
        bytes_while_read(reader, own, read_size(1)) > max_decoded_picture_bytes) {
        ++m_too_large;
        return {};
    }
    const QSize size = fits(read_size(2)) ? read_size(2) : read_size(1);
    if (own_pixels > max_picture_pixels - m_read_pixels || !fits(size)) {
        ++m_beyond_the_others;
        return {};
    }
    m_read_pixels += own_pixels;
    if (size != own)
        reader.setScaledSize(size);
    reader.setAllocationLimit(max_picture_reading_megabytes);
    const QImage image = reader.read();
    m_decoded_bytes += image.sizeInBytes();
    return image;
}

// The bytes a picture of `own` size read at `size` holds at the most while it is read. Qt reads a
// PNG whole, at its own depth, and then reduces it. It reads a JPEG reduced by libjpeg to the
// eighth of its size that is no smaller than `size`, twice `size` at the most or an eighth of
// its own, at four bytes a pixel, and then reduces that to `size`.
qint64 PictureReader::bytes_while_read(QImageReader &reader, QSize own, QSize size) const
{
    const auto pixels = [](QSize of) {
        return qint64(of.width()) * of.height();
    };
    if (m_picture.kind == Kind::Png) {
        const qint64 pixel_bytes =
            std::max(4, QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel() / 8);
        return (pixels(own) + (size == own ? 0 : pixels(size))) * pixel_bytes;
    }
    if (size == own)
        return pixels(own) * 4;
    const auto decoded_side = [](int own_side, int side) {
        return std::min(own_side, std::max(2 * side, (own_side + 7) / 8));
    };
    const QSize decoded(decoded_side(own.width(), size.width()), decoded_side(own.height(), size.height()));
    return (pixels(decoded) + pixels(size)) * 4;
}

// \picwgoal and \pichgoal give the intended size in twips, \picscalex and \picscaley scale it;
// without them a picture has its own size: its pixels, or for a metafile \picw and \pich. A
// picture wider or higher than the widest page is shown smaller, in its proportions, a pixel wide
// or high at the least.
QSizeF PictureReader::shown_size(QSize own) const
{
    const qreal unit = m_picture.kind == Kind::Metafile ? himetric_per_pixel : 1.0;
    const QSizeF own_size =
        own.isEmpty() ? QSizeF(m_picture.width / unit, m_picture.height / unit) : QSizeF(own);
    const auto side = [](int goal, qreal own_side, int scale) {
        const qreal unscaled = goal > 0 ? goal / twips_per_pixel : own_side;
        return unscaled * (scale > 0 ? scale : 100) / 100.0;
    };
    const QSizeF shown(side(m_picture.goal_width, own_size.width(), m_picture.scale_x),
                       side(m_picture.goal_height, own_size.height(), m_picture.scale_y));
    if (shown.isEmpty() || (shown.width() <= max_picture_side && shown.height() <= max_picture_side))
        return shown;
    const QSizeF within = shown.scaled(max_picture_side, max_picture_side, Qt::KeepAspectRatio);
    return {std::max(within.width(), 1.0), std::max(within.height(), 1.0)};
}

// A picture is kept as the pixmap it is drawn from: kept as an image, it would be copied into one
// at every paint.
QString PictureReader::resource_name(QImage image)
{
    if (!image.isNull()) {
        const QString name = QStringLiteral("rtf-picture:%1").arg(++m_count);
        m_document->addResource(QTextDocument::ImageResource, QUrl(name),
                                QPixmap::fromImage(std::move(image)));
        return name;
    }
    if (m_placeholder_name.isEmpty()) {
        QImage placeholder(16, 16, QImage::Format_RGB32);
        placeholder.fill(QColor(0xC0, 0xC0, 0xC0));
        m_placeholder_name = QStringLiteral("rtf-picture:placeholder");
        m_document->addResource(QTextDocument::ImageResource, QUrl(m_placeholder_name),
                                QPixmap::fromImage(std::move(placeholder)));
    }
    return m_placeholder_name;
}

} // namespace rtf
