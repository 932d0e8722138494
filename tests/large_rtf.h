#pragma once

// RTF documents beyond what the help window shows whole, made on the spot rather than kept as large
// files: a word without a space, a font table of many faces, tables nested deep, a table of many
// rows, many paragraphs, documents too tall, large pictures; and ordinary text of the same length
// to compare them with.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>

inline QByteArray rtf_document(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n" + body + "}";
}

// The alphabet over and over, `letters` long.
inline QByteArray word_of(qsizetype letters)
{
    QByteArray word(letters, Qt::Uninitialized);
    for (qsizetype i = 0; i < letters; ++i)
        word[i] = char('a' + i % 26);
    return word;
}

// A font table of `faces` faces that no machine has, of the serif kind, each then writing a word
// of its own: "F1 F2 F3 ...".
inline QByteArray font_table_rtf(int faces)
{
    QByteArray table = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}";
    QByteArray text;
    for (int face = 1; face <= faces; ++face) {
        const QByteArray number = QByteArray::number(face);
        table += "{\\f" + number + "\\froman Police inconnue " + number + ";}";
        text += "{\\f" + number + " F" + number + " }";
    }
    return table + "}\n" + text + "}";
}

inline QString font_table_text(int faces)
{
    QStringList words;
    for (int face = 1; face <= faces; ++face)
        words << QStringLiteral("F%1").arg(face);
    return words.join(u' ') + u' ';
}

// Tables nested `levels` deep, as Word nests them, one cell "x" at each level.
inline QByteArray nested_tables_rtf(int levels)
{
    QByteArray body;
    for (int level = 1; level < levels; ++level)
        body += "\\pard\\intbl\\itap" + QByteArray::number(level) +
                " x\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\nestrow}";
    return rtf_document(body + "\\cell\\row");
}

// A table of `rows` rows of two cells: "a0" "b0", "a1" "b1" and so on; its cells padded by
// `padding` twips.
inline QByteArray table_rows_rtf(int rows, int padding = 0)
{
    const QByteArray definition = "\\trowd\\trgaph" + QByteArray::number(padding) + "\\cellx2000\\cellx4000";
    QByteArray body;
    for (int row = 0; row < rows; ++row) {
        const QByteArray number = QByteArray::number(row);
        body += definition + "\\pard\\intbl a" + number + "\\cell b" + number + "\\cell\\row\n";
    }
    return rtf_document(body);
}

inline QString table_rows_text(int rows)
{
    QStringList cells;
    for (int row = 0; row < rows; ++row)
        cells << QStringLiteral("a%1").arg(row) << QStringLiteral("b%1").arg(row);
    return cells.join(u'\n');
}

inline QString paragraph_text(int number)
{
    return QStringLiteral("Paragraphe %1").arg(number);
}

// `count` paragraphs: "Paragraphe 0", "Paragraphe 1" and so on.
inline QByteArray paragraphs_rtf(int count)
{
    QByteArray body;
    for (int number = 0; number < count; ++number)
        body += paragraph_text(number).toLatin1() + "\\par\n";
    return rtf_document(body);
}

// Documents of a few kilobytes that the layout would make taller than Qt can lay out: paragraphs
// after the largest spacing a paragraph can have, paragraphs in the largest font, a word in the
// largest font, a word in a table cell a tenth of an inch wide; and table_rows_rtf() with the
// largest padding.
inline QByteArray spaced_paragraphs_rtf(int count)
{
    return rtf_document(QByteArray("\\pard\\sb31680 a\\par\n").repeated(count));
}

inline QByteArray large_font_paragraphs_rtf(int count)
{
    return rtf_document(QByteArray("\\fs3276 a\\par\n").repeated(count));
}

inline QByteArray large_font_word_rtf(qsizetype letters)
{
    return rtf_document("\\fs3276 " + word_of(letters));
}

inline QByteArray word_in_narrow_cell_rtf(qsizetype letters)
{
    return rtf_document("\\trowd\\cellx150\\pard\\intbl " + word_of(letters) + "\\cell\\row");
}

inline QByteArray png_of(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "png");
    return png;
}

// A PNG of one colour, as LibreOffice puts it in a document, at its own size.
inline QByteArray picture_rtf(const QByteArray &png)
{
    return "{\\pict\\pngblip " + png.toHex() + "}";
}

// A screenshot of a window, as a guide shows them: a light background, panels, and lines of short
// dark strokes standing for text; at 1920 × 1080, a PNG of a few hundred kilobytes.
inline QImage screenshot(QSize size, int seed)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(236, 236, 236));
    QPainter painter(&image);
    quint32 state = quint32(seed) * 2654435761u + 1;
    const auto next = [&state](int bound) {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % quint32(bound));
    };
    for (int panel = 0; panel < 12; ++panel)
        painter.fillRect(next(size.width()), next(size.height()), 100 + next(600), 60 + next(400),
                         QColor(200 + next(56), 200 + next(56), 200 + next(56)));
    painter.setPen(QColor(30, 30, 30));
    for (int y = 12; y < size.height(); y += 18) {
        for (int x = 8 + next(40); x < size.width() - 40; x += 4 + next(12))
            painter.drawLine(x, y + next(3), x + 1 + next(6), y + 6 + next(4));
    }
    return image;
}

// Words of two to ten letters, paragraphs of about a thousand characters, `characters` in all.
inline QByteArray ordinary_text_rtf(qsizetype characters)
{
    QByteArray body;
    body.reserve(characters + characters / 100);
    qsizetype paragraph = 0;
    for (qsizetype n = 0; body.size() < characters; ++n) {
        const qsizetype length = 2 + (n * 7919) % 9;
        body += word_of(length) + ' ';
        paragraph += length + 1;
        if (paragraph > 1000) {
            body += "\\par\n";
            paragraph = 0;
        }
    }
    return rtf_document(body);
}
