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
constexpr int max_name_length = 256; // font and bookmark names
constexpr int max_field_instruction = 4096;
constexpr qsizetype max_word_length = 32;
constexpr qsizetype max_picture_bytes = 16 * 1024 * 1024;
constexpr qint64 max_decoded_picture_bytes = 256 * 1024 * 1024; // all the pictures of a document
constexpr qreal max_picture_side = 20000;                       // pixels
constexpr int max_twips = 31680;                                // 22 inches, the widest page Word allows
constexpr int max_half_points = 3276;                           // 1638 points, Word's largest font size
constexpr int default_half_points = 24;

// 1440 twips make an inch, which the text layout draws as 96 pixels.
constexpr qreal twips_per_pixel = 15.0;
constexpr qreal himetric_per_pixel = 2540.0 / 96.0;

constexpr qreal pixels_of_twips(int twips)
{
    return twips / twips_per_pixel;
}

} // namespace rtf
