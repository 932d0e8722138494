#pragma once

// The paragraph format that the words of a group set: alignment, indents, spacing, tab stops,
// and the table the paragraph belongs to.

#include "toolkit/formats/rtf/tokenizer.h"

#include <QList>
#include <QTextBlockFormat>
#include <QTextOption>

#include <string_view>

namespace rtf {

struct TabStop
{
    int position = 0; // twips from the left edge of the text
    QTextOption::TabType type = QTextOption::LeftTab;
};

struct ParagraphState
{
    Qt::Alignment alignment = Qt::AlignLeft;
    int left_indent = 0; // twips
    int right_indent = 0;
    int first_line_indent = 0;
    int space_before = 0;
    int space_after = 0;
    int line_spacing = 0; // \slN: 0 single, else see line_spacing_multiple
    bool line_spacing_multiple = false;
    QList<TabStop> tab_stops;
    QTextOption::TabType next_tab_type = QTextOption::LeftTab;
    bool in_table = false;
    int nesting = 1; // \itapN
};

// False when the word is not a paragraph word.
bool apply_paragraph_word(ParagraphState &paragraph, std::string_view name, const Token &word);

// The table nesting level of the paragraph: 0 outside any table.
int table_level(const ParagraphState &paragraph);

// \deftabN: the distance between the default tab stops, in twips.
constexpr int default_tab_twips = 720;
int default_tab_of(const Token &word);

QTextBlockFormat block_format(const ParagraphState &paragraph, int default_tab);

} // namespace rtf
