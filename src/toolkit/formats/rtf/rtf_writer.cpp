#include "toolkit/formats/rtf/rtf_writer.h"

#include "toolkit/formats/file_save.h"

#include "toolkit/formats/text_list.h"
#include "toolkit/platform/errors.h"

#include <QTextBlock>
#include <QTextDocument>
#include <optional>

namespace {

// A font sized in pixels has the size in whole points that the platform gives it at 96 dots per
// inch, rounded to the nearest: the windows' 11-pixel face is 8 points.
int half_points_of_pixels(int pixels)
{
    return 2 * ((pixels * 72 + 48) / 96);
}

int half_points_of(const QFont &font)
{
    return font.pointSizeF() > 0 ? qRound(font.pointSizeF() * 2) : half_points_of_pixels(font.pixelSize());
}

// Entry 0 of the colour table stays empty, for the default colour.
QList<QColor> colors_used(const QTextDocument &document)
{
    QList<QColor> colors;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QColor color = rtf_look_of(it.fragment().charFormat(), 0).color;
            if (color.isValid() && !colors.contains(color))
                colors.append(color);
        }
    }
    return colors;
}

std::optional<unsigned char> windows1252_high_byte(QChar character)
{
    const QByteArray encoded = encode_windows1252(QString(character));
    const auto byte = static_cast<unsigned char>(encoded.at(0));
    if (byte < 0x80)
        return std::nullopt; // only "?", which stands for a character the code page lacks
    return byte;
}

void append_hex_byte(QByteArray &rtf, unsigned char byte)
{
    static const char digits[] = "0123456789abcdef";
    rtf += "\\'";
    rtf += digits[byte >> 4];
    rtf += digits[byte & 0xF];
}

// RTF numbers are signed 16-bit. The fallback "?" follows at once: a reader that skips it must
// not meet a line break instead.
void append_unicode(QByteArray &rtf, char16_t unit)
{
    rtf += "\\u";
    rtf += QByteArray::number(static_cast<qint16>(unit));
    rtf += '?';
}

// A character beyond U+FFFF is two units of UTF-16, and each is written on its own, as WordPad
// writes them.
void append_text(QByteArray &rtf, QStringView text)
{
    for (const QChar character : text) {
        const char16_t unit = character.unicode();
        if (unit == u'\\' || unit == u'{' || unit == u'}') {
            rtf += '\\';
            rtf += char(unit);
        } else if (unit == u'\t') {
            rtf += "\\tab ";
        } else if (unit == QChar::LineSeparator) {
            rtf += "\\line ";
        } else if (unit == QChar::ObjectReplacementCharacter ||
                   character.category() == QChar::Other_Control) {
            // An embedded object, which a note's RTF does not carry, or a control character.
        } else if (unit < 0x80) {
            rtf += char(unit);
        } else if (const auto byte = windows1252_high_byte(character)) {
            append_hex_byte(rtf, *byte);
        } else {
            append_unicode(rtf, unit);
        }
    }
}

// Every run that differs from the paragraph's plain look is a group of its own, so that no state
// needs undoing after it.
void append_fragment(QByteArray &rtf, const QTextFragment &fragment, const RtfLook &plain,
                     const QList<QColor> &colors)
{
    const RtfLook look = rtf_look_of(fragment.charFormat(), plain.half_points);
    if (look == plain) {
        append_text(rtf, fragment.text());
        return;
    }
    rtf += '{';
    if (look.bold)
        rtf += "\\b";
    if (look.italic)
        rtf += "\\i";
    if (look.underline)
        rtf += "\\ul";
    if (look.half_points != plain.half_points)
        rtf += "\\fs" + QByteArray::number(look.half_points);
    if (look.color.isValid())
        rtf += "\\cf" + QByteArray::number(colors.indexOf(look.color) + 1);
    rtf += ' ';
    append_text(rtf, fragment.text());
    rtf += '}';
}

QByteArray header(const QTextDocument &document, const QList<QColor> &colors)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss\\fcharset0 ";
    append_text(rtf, document.defaultFont().family());
    rtf += ";}}{\\colortbl ;";
    for (const QColor &color : colors) {
        rtf += "\\red" + QByteArray::number(color.red()) + "\\green" + QByteArray::number(color.green()) +
               "\\blue" + QByteArray::number(color.blue()) + ';';
    }
    rtf += "}\r\n";
    return rtf;
}

} // namespace

RtfLook rtf_look_of(const QTextCharFormat &format, int default_half_points)
{
    RtfLook look;
    look.bold = format.fontWeight() >= QFont::DemiBold;
    look.italic = format.fontItalic();
    look.underline = format.fontUnderline();
    if (format.hasProperty(QTextFormat::FontPointSize))
        look.half_points = qRound(format.fontPointSize() * 2);
    else if (format.hasProperty(QTextFormat::FontPixelSize))
        look.half_points = half_points_of_pixels(format.intProperty(QTextFormat::FontPixelSize));
    else
        look.half_points = default_half_points;
    if (format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush)
        look.color = format.foreground().color().toRgb();
    return look;
}

QByteArray write_rtf(const QTextDocument &document)
{
    const QList<QColor> colors = colors_used(document);
    RtfLook plain;
    plain.half_points = half_points_of(document.defaultFont());

    QByteArray rtf = header(document, colors);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        rtf += "\\pard\\plain\\f0\\fs" + QByteArray::number(plain.half_points) + ' ';
        for (auto it = block.begin(); !it.atEnd(); ++it)
            append_fragment(rtf, it.fragment(), plain, colors);
        rtf += "\\par\r\n";
    }
    rtf += '}';
    return rtf;
}

void save_rtf(const QString &path, const QTextDocument &document)
{
    save_whole_file(path, write_rtf(document), WriteFailure::StreamError);
}
