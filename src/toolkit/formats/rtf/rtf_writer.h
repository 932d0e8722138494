#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

class QTextCharFormat;
class QTextDocument;

// How a run of text looks, as far as the RTF of a note carries it.
struct RtfLook
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int half_points = 0;
    QColor color; // invalid for the reader's default colour

    bool operator==(const RtfLook &other) const
    {
        return bold == other.bold && italic == other.italic && underline == other.underline &&
               half_points == other.half_points && color == other.color;
    }
};

// `default_half_points` stands for a format without a size of its own.
RtfLook rtf_look_of(const QTextCharFormat &format, int default_half_points);

// Writes a QTextDocument as RTF that WordPad, Word and LibreOffice read: one paragraph for each
// block, with the text's bold, italic, underline, font size and colour. The bytes are 7-bit ASCII
// without a byte-order mark: Windows-1252 characters are written as \'hh and any other as \uN?.
QByteArray write_rtf(const QTextDocument &document);

// Creates or replaces the file at `path` whole with the RTF of `document`. When the file cannot
// be made, the French "cannot create" message with the system's reason is raised; when writing
// fails part-way, the stream's own write error. Either way the file that was there stays as it
// was.
void save_rtf(const QString &path, const QTextDocument &document);
