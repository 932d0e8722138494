#include "toolkit/formats/rtf/pictures.h"

#include "toolkit/formats/rtf/limits.h"
#include "toolkit/formats/rtf/words.h"

#include <QBuffer>
#include <QColor>
#include <QImageReader>
#include <QTextDocument>
#include <QUrl>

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
    const QImage image = decode();
    const QSizeF size = shown_size(image.size());
    if (size.width() < 1 || size.height() < 1)
        return std::nullopt;
    QTextImageFormat picture;
    picture.merge(format);
    picture.setName(resource_name(image));
    picture.setWidth(size.width());
    picture.setHeight(size.height());
    return picture;
}

QImage PictureReader::decode()
{
    const bool decodable = m_picture.kind == Kind::Png || m_picture.kind == Kind::Jpeg;
    const qint64 budget_megabytes = (max_decoded_picture_bytes - m_decoded_bytes) / (1024 * 1024);
    if (!decodable || m_picture.truncated || budget_megabytes < 1)
        return {};
    QBuffer buffer;
    buffer.setData(m_picture.data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, m_picture.kind == Kind::Png ? "png" : "jpeg");
    // The header tells the size, so a picture too large for what is left is not even started.
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > budget_megabytes * 1024 * 1024)
        return {};
    reader.setAllocationLimit(int(budget_megabytes));
    const QImage image = reader.read();
    m_decoded_bytes += image.sizeInBytes();
    return image;
}

// \picwgoal and \pichgoal give the intended size in twips, \picscalex and \picscaley scale it;
// without them a picture has its own size: its pixels, or for a metafile \picw and \pich.
QSizeF PictureReader::shown_size(QSize decoded) const
{
    const qreal unit = m_picture.kind == Kind::Metafile ? himetric_per_pixel : 1.0;
    const QSizeF own =
        decoded.isEmpty() ? QSizeF(m_picture.width / unit, m_picture.height / unit) : QSizeF(decoded);
    const auto side = [](int goal, qreal own_side, int scale) {
        const qreal unscaled = goal > 0 ? goal / twips_per_pixel : own_side;
        return std::min(unscaled * (scale > 0 ? scale : 100) / 100.0, max_picture_side);
    };
    return {side(m_picture.goal_width, own.width(), m_picture.scale_x),
            side(m_picture.goal_height, own.height(), m_picture.scale_y)};
}

QString PictureReader::resource_name(const QImage &image)
{
    if (!image.isNull()) {
        const QString name = QStringLiteral("rtf-picture:%1").arg(++m_count);
        m_document->addResource(QTextDocument::ImageResource, QUrl(name), image);
        return name;
    }
    if (m_placeholder_name.isEmpty()) {
        QImage placeholder(16, 16, QImage::Format_RGB32);
        placeholder.fill(QColor(0xC0, 0xC0, 0xC0));
        m_placeholder_name = QStringLiteral("rtf-picture:placeholder");
        m_document->addResource(QTextDocument::ImageResource, QUrl(m_placeholder_name), placeholder);
    }
    return m_placeholder_name;
}

} // namespace rtf
