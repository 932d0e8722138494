#pragma once

// Bounds that keep a broken or hostile file from taking unbounded memory or time; real documents
// stay far below them. And the units RTF measures in.

#include <QtGlobal>

namespace rtf {

constexpr int max_group_depth = 256; // deeper groups share the state of the deepest one kept
constexpr int max_table_nesting = 8;
constexpr int max_table_columns = 63; // Word's own limit
constexpr int max_table_merges = 512;
constexpr int max_row_batch = 1024;
constexpr int max_tab_stops = 64;
constexpr int max_fonts = 512;       // Qt looks each face up on its own; text in the others takes the default
constexpr int max_name_length = 256; // font and bookmark names
constexpr int max_bookmarks = 1024;  // Qt compares a format with a bookmark to every other one such
constexpr int max_field_instruction = 4096;
constexpr qsizetype max_word_length = 32;
constexpr int max_twips = 31680;      // 22 inches, the widest page Word allows
constexpr int max_half_points = 3276; // 1638 points, Word's largest font size
constexpr int default_half_points = 24;

// Pictures. The pictures of a document that are decoded have so many pixels of their own at the
// most, all together, which keeps the time they take to read within a second or so; and they hold
// so many bytes, the one being read included: beside the most that the text of a document takes
// (some 160 MB for a word of 1.5 million letters), the window stays within 300 MB. A picture
// beyond what they have left is not decoded, and stays a grey box. Qt reads a JPEG reduced, but a
// PNG whole, which it then reduces: a PNG has fewer pixels at the most. Each picture is kept at no
// more than the size it is shown at, within what the pictures have left of the bytes (see
// PictureReader::bytes_while_read).
constexpr qint64 max_picture_pixels = 8192 * 8192;
constexpr qint64 max_png_pixels = 4096 * 4096;
constexpr int max_picture_reading_megabytes = 256;
constexpr qint64 max_decoded_picture_bytes = 128 * 1024 * 1024;
constexpr qsizetype max_picture_bytes = 16 * 1024 * 1024; // of its file, in the document

// The content of the document: most of the time it takes goes into its layout, which Qt does
// once the reader is done, and these keep that within a second or so. Past any of them, the rest
// of the file is left out.
constexpr qsizetype max_characters = 1'500'000;
// Paragraphs, runs of text in a format of their own, pictures, tabs and line breaks: Qt lays each
// out on its own.
constexpr int max_pieces = 50'000;
// At each tab of a paragraph with tab stops of its own, Qt measures the paragraph from the tab to
// its end: the tabs of a paragraph times its characters. Past this, paragraphs take Qt's default
// stops, which it finds without measuring.
constexpr qint64 max_tab_measures = 32'000'000;
// A cell counts once, and twice as much for each table around its table: Qt lays a nested table
// out once to learn its width, and again to place it.
constexpr int max_table_cells = 20'000;
// Qt measures a word up to its end for each line the word fills: past this many characters, a word
// gets break opportunities, as if it went on in other words.
constexpr qsizetype max_unbroken_run = 256;
// Where a letter may be wider than the line, the breaks in such a word come after so many
// characters, so that a line holds that many at least.
constexpr qsizetype characters_between_breaks = 16;
// Qt's layout never ends on a document taller than about 8.4 million pixels: the paragraphs, as
// tall as they can be at the narrowest the window lays them out (see paragraph_height.h), take
// half of that at the most.
constexpr qreal max_document_height = 4'000'000;

// 1440 twips make an inch, which the text layout draws as 96 pixels.
constexpr qreal twips_per_pixel = 15.0;
constexpr qreal himetric_per_pixel = 2540.0 / 96.0;

constexpr qreal pixels_of_twips(int twips)
{
    return twips / twips_per_pixel;
}

constexpr qreal max_picture_side = pixels_of_twips(max_twips); // pixels, as shown

} // namespace rtf
