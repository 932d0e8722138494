#include "toolkit/rtf_reader.h"

#include "toolkit/text_list.h"

#include <QBuffer>
#include <QImageReader>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Bounds that keep a broken or hostile file from taking unbounded memory or time; real documents
// stay far below them.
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

qreal pixels_of_twips(int twips)
{
    return twips / twips_per_pixel;
}

template <typename Map, typename Key> const typename Map::mapped_type *find_in(const Map &map, const Key &key)
{
    const auto found = map.find(key);
    return found == map.end() ? nullptr : &found->second;
}

template <typename Value> using WordMap = std::unordered_map<std::string_view, Value>;

// ---------------------------------------------------------------------------------------------
// Tokens

enum class TokenKind
{
    End,
    GroupStart,
    GroupEnd,
    Word,
    Symbol,
    Text,
    HexByte,
    Binary
};

struct Token
{
    TokenKind kind = TokenKind::End;
    QByteArrayView bytes; // a word's name, a run of text, the data of \bin
    bool has_parameter = false;
    int parameter = 0; // a word's number, a symbol's character, the value of \'hh
};

Token token_of(TokenKind kind, QByteArrayView bytes = {}, int parameter = 0)
{
    Token token;
    token.kind = kind;
    token.bytes = bytes;
    token.parameter = parameter;
    return token;
}

bool is_letter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

int hex_value(char c)
{
    if (is_digit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool is_control_byte(char c)
{
    return static_cast<unsigned char>(c) < 0x20;
}

// Splits RTF bytes into tokens. Raw line ends carry no text in RTF (writers break long lines
// anywhere); a raw tab byte stands for \tab.
class Tokenizer
{
public:
    explicit Tokenizer(QByteArrayView input) : m_input(input) {}

    Token next();

private:
    bool at_end() const { return m_position >= m_input.size(); }
    char peek() const { return m_input[m_position]; }

    Token read_escape();
    Token read_word();
    Token read_hex_byte();
    Token read_text();

    QByteArrayView m_input;
    qsizetype m_position = 0;
};

Token Tokenizer::next()
{
    while (!at_end() && is_control_byte(peek()) && peek() != '\t')
        ++m_position;
    if (at_end())
        return {};
    switch (m_input[m_position++]) {
    case '{':
        return token_of(TokenKind::GroupStart);
    case '}':
        return token_of(TokenKind::GroupEnd);
    case '\\':
        return read_escape();
    case '\t':
        return token_of(TokenKind::Word, "tab");
    default:
        --m_position;
        return read_text();
    }
}

Token Tokenizer::read_escape()
{
    if (at_end())
        return {};
    const char c = peek();
    if (is_letter(c))
        return read_word();
    ++m_position;
    if (c == '\'')
        return read_hex_byte();
    if (c == '\r' || c == '\n')
        return token_of(TokenKind::Word, "par");
    return token_of(TokenKind::Symbol, {}, static_cast<unsigned char>(c));
}

// A letter sequence, an optional signed number held within the int range, and one space that
// only delimits. \binN takes the next N bytes whatever they are, braces included.
Token Tokenizer::read_word()
{
    const qsizetype start = m_position;
    while (!at_end() && is_letter(peek()))
        ++m_position;
    Token token =
        token_of(TokenKind::Word, m_input.sliced(start, std::min(m_position - start, max_word_length)));

    const bool negative =
        !at_end() && peek() == '-' && m_position + 1 < m_input.size() && is_digit(m_input[m_position + 1]);
    if (negative)
        ++m_position;
    constexpr qint64 beyond_int = qint64(std::numeric_limits<int>::max()) + 1;
    qint64 value = 0;
    while (!at_end() && is_digit(peek())) {
        value = std::min(value * 10 + (peek() - '0'), beyond_int);
        token.has_parameter = true;
        ++m_position;
    }
    token.parameter = int(std::clamp<qint64>(negative ? -value : value, std::numeric_limits<int>::min(),
                                             std::numeric_limits<int>::max()));
    if (!at_end() && peek() == ' ')
        ++m_position;

    if (token.bytes == "bin" && token.parameter > 0) {
        const qsizetype length = std::min<qsizetype>(token.parameter, m_input.size() - m_position);
        token = token_of(TokenKind::Binary, m_input.sliced(m_position, length));
        m_position += length;
    }
    return token;
}

// A broken \' escape gives a symbol that shows nothing.
Token Tokenizer::read_hex_byte()
{
    int value = 0;
    for (int digit = 0; digit < 2; ++digit) {
        const int nibble = at_end() ? -1 : hex_value(peek());
        if (nibble < 0)
            return token_of(TokenKind::Symbol, {}, '\'');
        value = value * 16 + nibble;
        ++m_position;
    }
    return token_of(TokenKind::HexByte, {}, value);
}

Token Tokenizer::read_text()
{
    const qsizetype start = m_position;
    while (!at_end() && peek() != '\\' && peek() != '{' && peek() != '}' && !is_control_byte(peek()))
        ++m_position;
    return token_of(TokenKind::Text, m_input.sliced(start, m_position - start));
}

bool toggle_of(const Token &word)
{
    return !word.has_parameter || word.parameter != 0;
}

int twips_of(const Token &word)
{
    return std::clamp(word.parameter, -max_twips, max_twips);
}

// ---------------------------------------------------------------------------------------------
// Code pages

constexpr int symbol_code_page = 42; // Windows' number for the byte-per-glyph symbol fonts

// \fcharsetN names a Windows character set; 1 is "the system's default", which for a document
// is its own code page.
int code_page_of_charset(int charset, int document_code_page)
{
    static const std::unordered_map<int, int> code_pages = {
        {0, 1252},   {2, symbol_code_page}, {77, 10000}, {128, 932},  {129, 949},  {134, 936},
        {136, 950},  {161, 1253},           {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256},
        {186, 1257}, {204, 1251},           {222, 874},  {238, 1250}, {255, 437}};
    const auto code_page = find_in(code_pages, charset);
    return code_page ? *code_page : document_code_page;
}

// The names Qt's converters know the code pages by.
QByteArray codec_name(int code_page)
{
    static const std::unordered_map<int, const char *> names = {
        {437, "IBM437"},      {850, "IBM850"}, {874, "windows-874"}, {932, "Shift_JIS"}, {936, "GBK"},
        {949, "windows-949"}, {950, "Big5"},   {10000, "macintosh"}, {65001, "UTF-8"}};
    if (code_page >= 1250 && code_page <= 1258)
        return "windows-" + QByteArray::number(code_page);
    const auto name = find_in(names, code_page);
    return name ? QByteArray(*name) : QByteArray();
}

enum class SymbolFont
{
    Other,
    Symbol,
    Wingdings
};

SymbolFont symbol_font_of_name(const QString &name)
{
    if (name.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0)
        return SymbolFont::Symbol;
    if (name.startsWith(QLatin1String("Wingdings"), Qt::CaseInsensitive))
        return SymbolFont::Wingdings;
    return SymbolFont::Other;
}

// The glyphs of the Symbol font that documents use, mostly list bullets, Greek letters and signs
// of measure; its digits and most punctuation sit where ASCII has them.
char16_t symbol_glyph(unsigned char byte)
{
    static constexpr char16_t upper_greek[] = u"ΑΒΧΔΕΦΓΗΙϑΚΛΜΝΟΠΘΡΣΤΥςΩΞΨΖ";
    static constexpr char16_t lower_greek[] = u"αβχδεφγηιϕκλμνοπθρστυϖωξψζ";
    if (byte >= 'A' && byte <= 'Z')
        return upper_greek[byte - 'A'];
    if (byte >= 'a' && byte <= 'z')
        return lower_greek[byte - 'a'];
    static const std::unordered_map<unsigned char, char16_t> signs = {
        {0x22, u'∀'}, {0x24, u'∃'}, {0x27, u'∋'}, {0x2A, u'∗'}, {0x2D, u'−'}, {0x40, u'≅'}, {0x5C, u'∴'},
        {0x5E, u'⊥'}, {0x7E, u'∼'}, {0xA2, u'′'}, {0xA3, u'≤'}, {0xA5, u'∞'}, {0xA7, u'♣'}, {0xA8, u'♦'},
        {0xA9, u'♥'}, {0xAA, u'♠'}, {0xAB, u'↔'}, {0xAC, u'←'}, {0xAD, u'↑'}, {0xAE, u'→'}, {0xAF, u'↓'},
        {0xB0, u'°'}, {0xB1, u'±'}, {0xB2, u'″'}, {0xB3, u'≥'}, {0xB4, u'×'}, {0xB6, u'∂'}, {0xB7, u'•'},
        {0xB8, u'÷'}, {0xB9, u'≠'}, {0xBA, u'≡'}, {0xBB, u'≈'}, {0xBC, u'…'}, {0xC6, u'∅'}, {0xC7, u'∩'},
        {0xC8, u'∪'}, {0xCE, u'∈'}, {0xD2, u'®'}, {0xD3, u'©'}, {0xD4, u'™'}, {0xD6, u'√'}, {0xD7, u'⋅'},
        {0xDB, u'⇔'}, {0xDE, u'⇒'}, {0xE0, u'◊'}, {0xE5, u'∑'}, {0xF2, u'∫'}};
    const auto sign = find_in(signs, byte);
    return sign ? *sign : char16_t(byte);
}

// The Wingdings glyphs that Word offers as list bullets.
char16_t wingdings_glyph(unsigned char byte)
{
    static const std::unordered_map<unsigned char, char16_t> bullets = {
        {0x6C, u'●'}, {0x6E, u'■'}, {0x71, u'❑'}, {0x75, u'◆'},
        {0x76, u'❖'}, {0xA7, u'▪'}, {0xD8, u'➢'}, {0xFC, u'✔'}};
    const auto bullet = find_in(bullets, byte);
    return bullet ? *bullet : char16_t(byte);
}

// Turns runs of bytes into text, each in the code page of the font it is written in.
class ByteDecoder
{
public:
    QString decode(const QByteArray &bytes, int code_page, SymbolFont symbol_font)
    {
        if (code_page == symbol_code_page && symbol_font != SymbolFont::Other)
            return decode_symbols(bytes, symbol_font);
        QStringDecoder *decoder = decoder_for(code_page);
        return decoder ? decoder->decode(bytes) : decode_windows1252(bytes);
    }

private:
    static QString decode_symbols(const QByteArray &bytes, SymbolFont symbol_font)
    {
        QString text;
        text.reserve(bytes.size());
        for (const char byte : bytes) {
            const auto value = static_cast<unsigned char>(byte);
            text += QChar(symbol_font == SymbolFont::Symbol ? symbol_glyph(value) : wingdings_glyph(value));
        }
        return text;
    }

    // Windows-1252, by far the most common page, and unknown pages go through the program's own
    // table; the decoders of the others are made once, stateless so that a lead byte cut off at
    // the end of one run cannot spill into the next.
    QStringDecoder *decoder_for(int code_page)
    {
        const QByteArray name = code_page == 1252 ? QByteArray() : codec_name(code_page);
        if (name.isEmpty())
            return nullptr;
        auto found = m_decoders.find(code_page);
        if (found == m_decoders.end())
            found =
                m_decoders.try_emplace(code_page, name.constData(), QStringDecoder::Flag::Stateless).first;
        return found->second.isValid() ? &found->second : nullptr;
    }

    std::map<int, QStringDecoder> m_decoders;
};

// ---------------------------------------------------------------------------------------------
// Reading state

struct FontEntry
{
    QString name;
    bool name_complete = false;
    int charset = -1;  // -1: not given
    int code_page = 0; // \cpgN; 0: the charset's
    QFont::StyleHint style_hint = QFont::AnyStyle;
};

struct CharacterState
{
    int font = -1; // -1: the document's default font
    int half_points = default_half_points;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    bool hidden = false;
    QTextCharFormat::UnderlineStyle underline = QTextCharFormat::NoUnderline;
    int foreground = -1; // indexes in the colour table; -1: none given
    int background = -1;
    int underline_color = -1;
    QTextCharFormat::VerticalAlignment vertical = QTextCharFormat::AlignNormal;
    QFont::Capitalization capitalization = QFont::MixedCase;
};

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

struct CellDefinition
{
    int right_edge = 0; // twips
    int background = -1;
    bool merges_right = false; // \clmgf: first of cells merged across
    bool merged_left = false;  // \clmrg
    bool merges_down = false;  // \clvmgf: first of cells merged downwards
    bool merged_up = false;    // \clvmrg
};

struct RowDefinition
{
    QList<CellDefinition> cells;
    CellDefinition next_cell; // properties given so far for the next \cellx
    int left = 0;
    int padding = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
    bool borders = false;
    bool border_side_pending = false; // after \clbrdrX, until the border's style is known
};

enum class Destination
{
    Text,
    FontTable,
    ColorTable,
    Picture,
    FieldInstruction,
    Bookmark,
    UnicodeAlternative, // the ANSI part of {\upr ...}, replaced by its \ud part
};

// Everything that "{" saves and "}" restores.
struct GroupState
{
    Destination destination = Destination::Text;
    Destination destination_before_upr = Destination::Text;
    CharacterState character;
    ParagraphState paragraph;
    RowDefinition row;
    int unicode_fallback = 1; // \ucN
    int open_fields = 0;
    QString link_href;
    QString link_tooltip;
    bool starred = false; // after \*: the next word names a destination that may be skipped
};

enum class PictureKind
{
    Unknown,
    Png,
    Jpeg,
    Metafile,
    Bitmap
};

struct PictureState
{
    PictureKind kind = PictureKind::Unknown;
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

// Cells of a column merged from row `first` down to row `last`; -1 when none is open.
struct DownwardMerge
{
    int first = -1;
    int last = -1;
};

// A table being filled, cell after cell.
struct TableBuilder
{
    QTextTable *table = nullptr;
    int row = 0;
    int column = 0;
    bool cell_open = true;
    bool row_ended = false;
    bool formatted = false;
    int width_cells = 0;                  // cell count of the row definition that gave the column widths
    QList<DownwardMerge> downward_merges; // for each column
    int merges = 0;
};

// A piece of a paragraph waiting for the paragraph's end, which decides where it goes.
struct Run
{
    QTextCharFormat format; // an image format for a picture
    QString text;
};

// ---------------------------------------------------------------------------------------------
// Formats

QTextBlockFormat::LineHeightTypes line_height_type(const ParagraphState &paragraph)
{
    if (paragraph.line_spacing == 0)
        return QTextBlockFormat::SingleHeight;
    if (paragraph.line_spacing_multiple)
        return QTextBlockFormat::ProportionalHeight;
    return paragraph.line_spacing > 0 ? QTextBlockFormat::MinimumHeight : QTextBlockFormat::FixedHeight;
}

// \slN with \slmult1 is N/240 lines; otherwise N twips, at least (N > 0) or exactly (N < 0).
void apply_line_spacing(const ParagraphState &paragraph, QTextBlockFormat &format)
{
    const auto type = line_height_type(paragraph);
    if (type == QTextBlockFormat::SingleHeight)
        return;
    const qreal height = type == QTextBlockFormat::ProportionalHeight
                             ? paragraph.line_spacing * 100.0 / 240.0
                             : pixels_of_twips(std::abs(paragraph.line_spacing));
    format.setLineHeight(height, type);
}

// RTF measures tab stops from the left edge of the text, the layout from where the first line
// starts. A hanging indent with no stop of its own before the left indent tabs to that indent,
// which is how list labels line up with their text.
QList<QTextOption::Tab> tab_positions(const ParagraphState &paragraph)
{
    const int line_start = paragraph.left_indent + paragraph.first_line_indent;
    QList<QTextOption::Tab> tabs;
    bool stop_within_hanging_indent = false;
    for (const TabStop &stop : paragraph.tab_stops) {
        if (stop.position <= line_start)
            continue;
        stop_within_hanging_indent |= stop.position <= paragraph.left_indent;
        const QChar delimiter = stop.type == QTextOption::DelimiterTab ? QChar(u'.') : QChar();
        tabs.append(QTextOption::Tab(pixels_of_twips(stop.position - line_start), stop.type, delimiter));
    }
    if (paragraph.first_line_indent < 0 && !stop_within_hanging_indent)
        tabs.append(QTextOption::Tab(pixels_of_twips(-paragraph.first_line_indent), QTextOption::LeftTab));
    std::sort(tabs.begin(), tabs.end(),
              [](const QTextOption::Tab &a, const QTextOption::Tab &b) { return a.position < b.position; });
    return tabs;
}

QTextBlockFormat block_format(const ParagraphState &paragraph)
{
    QTextBlockFormat format;
    format.setAlignment(paragraph.alignment);
    format.setLeftMargin(pixels_of_twips(paragraph.left_indent));
    format.setRightMargin(pixels_of_twips(paragraph.right_indent));
    format.setTextIndent(pixels_of_twips(paragraph.first_line_indent));
    format.setTopMargin(pixels_of_twips(std::max(0, paragraph.space_before)));
    format.setBottomMargin(pixels_of_twips(std::max(0, paragraph.space_after)));
    apply_line_spacing(paragraph, format);
    const QList<QTextOption::Tab> tabs = tab_positions(paragraph);
    if (!tabs.isEmpty())
        format.setTabPositions(tabs);
    return format;
}

QTextTableFormat table_format(const RowDefinition &row, QTextTableFormat format)
{
    format.setAlignment(row.alignment);
    format.setLeftMargin(std::max(0.0, pixels_of_twips(row.left)));
    format.setCellSpacing(0);
    format.setCellPadding(pixels_of_twips(std::max(0, row.padding)));
    format.setBorder(row.borders ? 1 : 0);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(Qt::black);
    format.setBorderCollapse(true);
    return format;
}

// Column widths come from the cells' right edges, each measured from the previous one.
void set_column_widths(QTextTable *table, const RowDefinition &row)
{
    QList<QTextLength> widths;
    int left_edge = row.left;
    for (const CellDefinition &cell : row.cells) {
        const int width = cell.right_edge - left_edge;
        widths.append(width > 0 ? QTextLength(QTextLength::FixedLength, pixels_of_twips(width))
                                : QTextLength());
        left_edge = cell.right_edge;
    }
    QTextTableFormat format = table->format();
    format.setColumnWidthConstraints(widths);
    table->setFormat(format);
}

// Strips the control characters a broken file can put in text; tabs and line breaks stay.
QString printable(const QString &text)
{
    QString shown = text;
    shown.removeIf([](QChar c) {
        return (c.unicode() < 0x20 && c != u'\t') || (c.unicode() >= 0x7F && c.unicode() < 0xA0);
    });
    return shown;
}

void append_within(QString &text, const QString &addition, qsizetype limit)
{
    text += addition.left(std::max<qsizetype>(0, limit - text.size()));
}

// ---------------------------------------------------------------------------------------------
// Fields

struct Hyperlink
{
    QString href;
    QString tooltip;
};

// The words of a field instruction; a quoted argument keeps its spaces, and in it \" and \\ stand
// for the character after the backslash.
QStringList field_arguments(const QString &instruction)
{
    QStringList arguments;
    qsizetype i = 0;
    while (i < instruction.size()) {
        if (instruction[i].isSpace()) {
            ++i;
            continue;
        }
        QString argument;
        if (instruction[i] == u'"') {
            for (++i; i < instruction.size() && instruction[i] != u'"'; ++i) {
                const bool escaped = instruction[i] == u'\\' && i + 1 < instruction.size() &&
                                     (instruction[i + 1] == u'"' || instruction[i + 1] == u'\\');
                if (escaped)
                    ++i;
                argument += instruction[i];
            }
            ++i;
        } else {
            for (; i < instruction.size() && !instruction[i].isSpace(); ++i)
                argument += instruction[i];
        }
        arguments.append(argument);
    }
    return arguments;
}

// HYPERLINK "url" \l "bookmark" \o "tooltip"; WordPad leaves the address unquoted.
std::optional<Hyperlink> hyperlink_of_field(const QString &instruction)
{
    const QStringList arguments = field_arguments(instruction);
    if (arguments.isEmpty() ||
        arguments.first().compare(QLatin1String("HYPERLINK"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    Hyperlink link;
    QString location;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        const bool takes_value = argument == QLatin1String("\\l") || argument == QLatin1String("\\o") ||
                                 argument == QLatin1String("\\t");
        if (takes_value && i + 1 < arguments.size()) {
            const QString &value = arguments[++i];
            if (argument == QLatin1String("\\l"))
                location = value;
            else if (argument == QLatin1String("\\o"))
                link.tooltip = value;
        } else if (!argument.startsWith(u'\\') && link.href.isEmpty()) {
            link.href = argument;
        }
    }
    if (!location.isEmpty())
        link.href += u'#' + location;
    if (link.href.isEmpty())
        return std::nullopt;
    return link;
}

// ---------------------------------------------------------------------------------------------
// Control words that only change a part of the state

// A toggle word without a number, or with any number but 0, switches its property on.
bool apply_character_word(CharacterState &c, std::string_view name, const Token &word)
{
    using C = CharacterState;
    using F = QTextCharFormat;
    static const WordMap<bool C::*> toggles = {{"b", &C::bold},
                                               {"i", &C::italic},
                                               {"strike", &C::strike},
                                               {"striked", &C::strike},
                                               {"v", &C::hidden}};
    static const WordMap<int C::*> colors = {{"cf", &C::foreground},
                                             {"cb", &C::background},
                                             {"highlight", &C::background},
                                             {"chcbpat", &C::background},
                                             {"ulc", &C::underline_color}};
    static const WordMap<F::UnderlineStyle> underlines = {{"ul", F::SingleUnderline},
                                                          {"uldb", F::SingleUnderline},
                                                          {"ulth", F::SingleUnderline},
                                                          {"ulw", F::SingleUnderline},
                                                          {"uld", F::DotLine},
                                                          {"ulthd", F::DotLine},
                                                          {"uldash", F::DashUnderline},
                                                          {"ulldash", F::DashUnderline},
                                                          {"ulthdash", F::DashUnderline},
                                                          {"ulthldash", F::DashUnderline},
                                                          {"uldashd", F::DashDotLine},
                                                          {"ulthdashd", F::DashDotLine},
                                                          {"uldashdd", F::DashDotDotLine},
                                                          {"ulthdashdd", F::DashDotDotLine},
                                                          {"ulwave", F::WaveUnderline},
                                                          {"ulhwave", F::WaveUnderline},
                                                          {"ululdbwave", F::WaveUnderline},
                                                          {"ulnone", F::NoUnderline}};
    static const WordMap<F::VerticalAlignment> positions = {{"super", F::AlignSuperScript},
                                                            {"up", F::AlignSuperScript},
                                                            {"sub", F::AlignSubScript},
                                                            {"dn", F::AlignSubScript},
                                                            {"nosupersub", F::AlignNormal}};
    static const WordMap<QFont::Capitalization> capitals = {{"caps", QFont::AllUppercase},
                                                            {"scaps", QFont::SmallCaps}};

    if (const auto toggle = find_in(toggles, name))
        c.**toggle = toggle_of(word);
    else if (const auto color = find_in(colors, name))
        c.**color = word.parameter;
    else if (const auto underline = find_in(underlines, name))
        c.underline = toggle_of(word) ? *underline : F::NoUnderline;
    else if (const auto position = find_in(positions, name))
        c.vertical = toggle_of(word) ? *position : F::AlignNormal;
    else if (const auto capital = find_in(capitals, name))
        c.capitalization = toggle_of(word) ? *capital : QFont::MixedCase;
    else if (name == "plain")
        c = CharacterState();
    else if (name == "f")
        c.font = word.parameter;
    else if (name == "fs")
        c.half_points = word.parameter > 0 ? std::min(word.parameter, max_half_points) : default_half_points;
    else
        return false;
    return true;
}

bool apply_paragraph_word(ParagraphState &p, std::string_view name, const Token &word)
{
    using P = ParagraphState;
    static const WordMap<Qt::Alignment> alignments = {{"ql", Qt::AlignLeft},
                                                      {"qc", Qt::AlignHCenter},
                                                      {"qr", Qt::AlignRight},
                                                      {"qj", Qt::AlignJustify},
                                                      {"qd", Qt::AlignJustify}};
    static const WordMap<int P::*> lengths = {{"li", &P::left_indent},       {"ri", &P::right_indent},
                                              {"fi", &P::first_line_indent}, {"sb", &P::space_before},
                                              {"sa", &P::space_after},       {"sl", &P::line_spacing}};
    static const WordMap<QTextOption::TabType> tab_types = {{"tqr", QTextOption::RightTab},
                                                            {"tqc", QTextOption::CenterTab},
                                                            {"tqdec", QTextOption::DelimiterTab}};

    if (const auto alignment = find_in(alignments, name)) {
        p.alignment = *alignment;
    } else if (const auto length = find_in(lengths, name)) {
        p.**length = twips_of(word);
    } else if (const auto tab_type = find_in(tab_types, name)) {
        p.next_tab_type = *tab_type;
    } else if (name == "tx") {
        if (p.tab_stops.size() < max_tab_stops)
            p.tab_stops.append({twips_of(word), p.next_tab_type});
        p.next_tab_type = QTextOption::LeftTab;
    } else if (name == "pard") {
        p = ParagraphState();
    } else if (name == "slmult") {
        p.line_spacing_multiple = word.has_parameter && word.parameter == 1;
    } else if (name == "intbl") {
        p.in_table = true;
    } else if (name == "itap") {
        p.nesting = word.parameter;
        p.in_table = word.parameter > 0;
    } else {
        return false;
    }
    return true;
}

// The row definition: \trowd starts it, the properties of a cell come before the \cellx that
// gives its right edge.
bool apply_row_word(RowDefinition &r, std::string_view name, const Token &word)
{
    using R = RowDefinition;
    using C = CellDefinition;
    static const WordMap<int R::*> lengths = {
        {"trleft", &R::left}, {"trgaph", &R::padding}, {"trpaddl", &R::padding}, {"clpadl", &R::padding}};
    static const WordMap<Qt::Alignment> alignments = {
        {"trql", Qt::AlignLeft}, {"trqc", Qt::AlignHCenter}, {"trqr", Qt::AlignRight}};
    static const WordMap<bool C::*> merges = {{"clmgf", &C::merges_right},
                                              {"clmrg", &C::merged_left},
                                              {"clvmgf", &C::merges_down},
                                              {"clvmrg", &C::merged_up}};

    if (const auto length = find_in(lengths, name)) {
        r.**length = twips_of(word);
    } else if (const auto alignment = find_in(alignments, name)) {
        r.alignment = *alignment;
    } else if (const auto merge = find_in(merges, name)) {
        r.next_cell.**merge = true;
    } else if (name == "clcbpat") {
        r.next_cell.background = word.parameter;
    } else if (name == "clbrdrt" || name == "clbrdrl" || name == "clbrdrb" || name == "clbrdrr") {
        r.border_side_pending = true;
    } else if (name == "cellx") {
        r.next_cell.right_edge = twips_of(word);
        if (r.cells.size() < max_table_columns)
            r.cells.append(r.next_cell);
        r.next_cell = CellDefinition();
    } else if (name == "trowd") {
        r = RowDefinition();
    } else {
        return false;
    }
    return true;
}

// The word after \clbrdrX gives the border's style; any style but "none" draws the table's grid.
void note_cell_border_style(RowDefinition &row, std::string_view word)
{
    if (!std::exchange(row.border_side_pending, false))
        return;
    const bool style =
        word.substr(0, 4) == "brdr" && word != "brdrnone" && word != "brdrnil" && word != "brdrtbl";
    row.borders |= style;
}

// Words that stand for one character.
char16_t character_of_word(std::string_view name)
{
    static const WordMap<char16_t> characters = {
        {"tab", u'\t'},      {"line", u'\x2028'},    {"emdash", u'—'},       {"endash", u'–'},
        {"bullet", u'•'},    {"lquote", u'‘'},       {"rquote", u'’'},       {"ldblquote", u'“'},
        {"rdblquote", u'”'}, {"emspace", u'\x2003'}, {"enspace", u'\x2002'}, {"qmspace", u'\x2005'},
        {"zwj", u'\x200D'},  {"zwnj", u'\x200C'},    {"ltrmark", u'\x200E'}, {"rtlmark", u'\x200F'}};
    const auto character = find_in(characters, name);
    return character ? *character : 0;
}

// Groups whose content is never shown, written by old writers without \*.
bool is_skipped_destination(std::string_view name)
{
    static const std::unordered_set<std::string_view> skipped = {
        // tables and data of the header
        "stylesheet", "info", "listtable", "listoverridetable", "revtbl", "themedata", "colorschememapping",
        "datastore", "latentstyles", "objdata",
        // page headers and footers, notes, index and contents entries
        "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr", "footerf", "footnote",
        "annotation", "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc", "aftncn", "xe", "tc", "rxe", "txe",
        // stand-ins for readers that know no pictures, nested tables or list numbering
        "nonshppict", "nonesttables", "pn"};
    return skipped.count(name) > 0;
}

// The destinations after \* that this reader understands; any other starred group is skipped.
bool is_understood_optional_destination(std::string_view name)
{
    return name == "shppict" || name == "fldinst" || name == "bkmkstart" || name == "ud" ||
           name == "nesttableprops";
}

// ---------------------------------------------------------------------------------------------
// The reader: tokens go one by one through a state machine whose state lives on an explicit
// stack of groups. Text is decoded run by run, gathered into the paragraph being read, and placed
// in the document when the paragraph ends, in the table cell its properties then name.

class RtfReader
{
public:
    RtfReader(const QByteArray &rtf, QTextDocument *document);

    void read();

private:
    GroupState &state() { return m_groups.back(); }
    const GroupState &state() const { return m_groups.back(); }

    void handle(Token token);
    bool drop_unicode_fallback(Token &token);
    void open_group();
    void close_group();
    void skip_group();
    void end_destination(Destination closed);
    void handle_symbol(int symbol);
    void handle_text(QByteArrayView bytes);
    void handle_byte(char byte);
    void handle_binary(QByteArrayView data);
    void handle_word(const Token &word);
    bool change_destination(std::string_view name);
    bool handle_font_table_word(std::string_view name, const Token &word);
    void handle_color_table_word(std::string_view name, const Token &word);
    void handle_picture_word(std::string_view name, const Token &word);
    bool handle_document_word(std::string_view name, const Token &word);
    void handle_structure_word(std::string_view name);

    // Text
    const FontEntry *font_entry(int index) const;
    int code_page_of(const FontEntry &font) const;
    int text_code_page() const;
    void flush_bytes();
    void emit_unicode(int value);
    void emit_text(const QString &text);
    void route_text(const QString &text);
    void add_font_name_text(const QString &text);
    void add_color_table_text(const QString &text);
    void add_text_run(const QString &text);
    QColor color(int index) const;
    QTextCharFormat character_state_format() const;
    const QTextCharFormat &current_format();

    // Pictures
    void add_picture_hex(QByteArrayView bytes);
    void add_picture_bytes(QByteArrayView bytes);
    void add_picture();
    QImage decode_picture();
    QSizeF picture_size(QSize decoded) const;
    QString picture_resource(const QImage &image);

    // Paragraphs and tables
    int paragraph_level() const;
    void end_paragraph(int level);
    void insert_run(const Run &run);
    void move_to_level(int level);
    void enter_table();
    void leave_table();
    void finish_table(TableBuilder &builder);
    void drop_spare_rows(TableBuilder &builder);
    void open_cell(TableBuilder &builder);
    void end_cell(int level);
    void end_row(int level);
    void apply_row_definition(TableBuilder &builder, const RowDefinition &row);
    void apply_cell_definition(TableBuilder &builder, int column, const CellDefinition &cell);
    void merge_cells(TableBuilder &builder, const RowDefinition &row);
    void merge_down(TableBuilder &builder, int column);
    void merge(TableBuilder &builder, int first_row, int first_column, int rows, int columns);
    void finish();

    Tokenizer m_tokens;
    QTextDocument *m_document;
    QTextCursor m_cursor;
    bool m_block_available = true; // the cursor's block has received no paragraph yet

    std::vector<GroupState> m_groups;
    int m_groups_beyond_depth = 0;
    int m_unicode_fallback_left = 0;
    char16_t m_high_surrogate = 0;

    int m_document_code_page = 1252;
    int m_default_font = 0;
    std::map<int, FontEntry> m_fonts;
    FontEntry *m_font_being_defined = nullptr;
    QList<QColor> m_colors; // an invalid colour for an entry left empty ("auto")
    QColor m_color_being_defined;

    QByteArray m_bytes; // text bytes not decoded yet
    ByteDecoder m_decoder;
    QList<Run> m_runs;
    QTextCharFormat m_format;
    bool m_format_stale = true;

    std::vector<QString> m_field_instructions; // of the fields open around the current group
    QString m_bookmark;
    QStringList m_pending_anchor_names;

    PictureState m_picture;
    int m_picture_count = 0;
    qint64 m_decoded_picture_bytes = 0;
    QString m_placeholder_name;

    std::vector<TableBuilder> m_tables; // the tables open around the cursor, outermost first
};

RtfReader::RtfReader(const QByteArray &rtf, QTextDocument *document)
    : m_tokens(rtf), m_document(document), m_cursor(document)
{
    m_groups.emplace_back();
}

void RtfReader::read()
{
    for (Token token = m_tokens.next(); token.kind != TokenKind::End; token = m_tokens.next())
        handle(token);
    finish();
}

void RtfReader::handle(Token token)
{
    if (drop_unicode_fallback(token))
        return;
    switch (token.kind) {
    case TokenKind::Text:
        handle_text(token.bytes);
        return;
    case TokenKind::HexByte:
        handle_byte(char(token.parameter));
        return;
    case TokenKind::Symbol:
        if (token.parameter == '\\' || token.parameter == '{' || token.parameter == '}') {
            // Literal bytes: in a double-byte code page they can be the second byte of a character.
            handle_byte(char(token.parameter));
            return;
        }
        break;
    default:
        break;
    }
    flush_bytes();
    switch (token.kind) {
    case TokenKind::GroupStart:
        open_group();
        break;
    case TokenKind::GroupEnd:
        close_group();
        break;
    case TokenKind::Word:
        handle_word(token);
        break;
    case TokenKind::Symbol:
        handle_symbol(token.parameter);
        break;
    case TokenKind::Binary:
        handle_binary(token.bytes);
        break;
    default:
        break;
    }
}

// After \uN come \ucN units meant for readers without Unicode: a byte of text, an escape, a word
// or a \bin block each count as one; a brace ends them early.
bool RtfReader::drop_unicode_fallback(Token &token)
{
    if (m_unicode_fallback_left == 0)
        return false;
    if (token.kind == TokenKind::GroupStart || token.kind == TokenKind::GroupEnd) {
        m_unicode_fallback_left = 0;
        return false;
    }
    if (token.kind == TokenKind::Text) {
        const qsizetype dropped = std::min<qsizetype>(m_unicode_fallback_left, token.bytes.size());
        m_unicode_fallback_left -= int(dropped);
        token.bytes = token.bytes.sliced(dropped);
        return token.bytes.isEmpty();
    }
    --m_unicode_fallback_left;
    return true;
}

void RtfReader::open_group()
{
    if (int(m_groups.size()) >= max_group_depth) {
        ++m_groups_beyond_depth;
        return;
    }
    m_groups.push_back(m_groups.back());
    state().starred = false;
}

void RtfReader::close_group()
{
    if (m_groups_beyond_depth > 0) {
        --m_groups_beyond_depth;
        return;
    }
    if (m_groups.size() == 1)
        return; // a "}" without its "{"
    const Destination closed = state().destination;
    m_groups.pop_back();
    if (closed != state().destination)
        end_destination(closed);
    m_field_instructions.resize(std::min<size_t>(m_field_instructions.size(), size_t(state().open_fields)));
    m_format_stale = true;
}

// Passes over the rest of the current group; the tokenizer steps over \bin data, braces and all.
void RtfReader::skip_group()
{
    for (int depth = 1; depth > 0;) {
        const Token token = m_tokens.next();
        if (token.kind == TokenKind::End)
            return;
        if (token.kind == TokenKind::GroupStart)
            ++depth;
        else if (token.kind == TokenKind::GroupEnd)
            --depth;
    }
    close_group();
}

void RtfReader::end_destination(Destination closed)
{
    if (state().destination != Destination::Text)
        return;
    if (closed == Destination::Picture) {
        add_picture();
    } else if (closed == Destination::Bookmark) {
        const QString name = m_bookmark.trimmed();
        if (!name.isEmpty())
            m_pending_anchor_names.append(name);
    }
}

void RtfReader::handle_symbol(int symbol)
{
    switch (symbol) {
    case '*':
        state().starred = true;
        break;
    case '~':
        emit_text(QString(QChar(0x00A0)));
        break;
    case '-':
        emit_text(QString(QChar(0x00AD)));
        break;
    case '_':
        emit_text(QString(QChar(0x2011)));
        break;
    default:
        break; // \| \: and unknown symbols show nothing
    }
}

void RtfReader::handle_text(QByteArrayView bytes)
{
    if (state().destination == Destination::Picture)
        add_picture_hex(bytes);
    else
        m_bytes.append(bytes);
}

void RtfReader::handle_byte(char byte)
{
    if (state().destination != Destination::Picture)
        m_bytes.append(byte);
}

void RtfReader::handle_binary(QByteArrayView data)
{
    if (state().destination == Destination::Picture)
        add_picture_bytes(data);
}

void RtfReader::handle_word(const Token &word)
{
    const std::string_view name(word.bytes.data(), size_t(word.bytes.size()));
    const bool starred = std::exchange(state().starred, false);
    if ((starred && !is_understood_optional_destination(name)) || is_skipped_destination(name)) {
        skip_group();
        return;
    }
    if (change_destination(name))
        return;
    switch (state().destination) {
    case Destination::FontTable:
        if (handle_font_table_word(name, word))
            return;
        break;
    case Destination::ColorTable:
        handle_color_table_word(name, word);
        return;
    case Destination::Picture:
        handle_picture_word(name, word);
        return;
    default:
        break;
    }
    note_cell_border_style(state().row, name);
    if (apply_character_word(state().character, name, word)) {
        m_format_stale = true;
        return;
    }
    if (apply_paragraph_word(state().paragraph, name, word) || apply_row_word(state().row, name, word) ||
        handle_document_word(name, word))
        return;
    if (const char16_t character = character_of_word(name)) {
        emit_text(QString(QChar(character)));
        return;
    }
    if (state().destination == Destination::Text)
        handle_structure_word(name);
}

bool RtfReader::change_destination(std::string_view name)
{
    GroupState &group = state();
    if (name == "fonttbl") {
        group.destination = Destination::FontTable;
    } else if (name == "colortbl") {
        group.destination = Destination::ColorTable;
        m_color_being_defined = QColor();
    } else if (name == "pict") {
        group.destination = Destination::Picture;
        m_picture = PictureState();
    } else if (name == "field") {
        if (m_field_instructions.size() < size_t(max_group_depth))
            m_field_instructions.emplace_back();
        group.open_fields = int(m_field_instructions.size());
    } else if (name == "fldinst") {
        if (group.open_fields == 0)
            skip_group();
        else
            group.destination = Destination::FieldInstruction;
    } else if (name == "fldrslt") {
        if (group.open_fields > 0) {
            const auto link = hyperlink_of_field(m_field_instructions[size_t(group.open_fields - 1)]);
            group.link_href = link ? link->href : QString();
            group.link_tooltip = link ? link->tooltip : QString();
            m_format_stale = true;
        }
    } else if (name == "bkmkstart") {
        group.destination = Destination::Bookmark;
        m_bookmark.clear();
    } else if (name == "upr") {
        group.destination_before_upr = group.destination;
        group.destination = Destination::UnicodeAlternative;
    } else if (name == "ud") {
        if (group.destination == Destination::UnicodeAlternative)
            group.destination = group.destination_before_upr;
    } else {
        // Groups read as they stand.
        return name == "shppict" || name == "nesttableprops";
    }
    return true;
}

bool RtfReader::handle_font_table_word(std::string_view name, const Token &word)
{
    static const WordMap<QFont::StyleHint> families = {
        {"fnil", QFont::AnyStyle},     {"froman", QFont::Serif},    {"fswiss", QFont::SansSerif},
        {"fmodern", QFont::Monospace}, {"fscript", QFont::Cursive}, {"fdecor", QFont::Decorative},
        {"ftech", QFont::AnyStyle},    {"fbidi", QFont::AnyStyle}};
    if (name == "f") {
        m_font_being_defined = &(m_fonts[word.parameter] = FontEntry());
        return true;
    }
    const auto family = find_in(families, name);
    const bool font_word = family || name == "fcharset" || name == "cpg";
    if (!font_word || !m_font_being_defined)
        return font_word;
    if (family)
        m_font_being_defined->style_hint = *family;
    else if (name == "fcharset")
        m_font_being_defined->charset = word.parameter;
    else
        m_font_being_defined->code_page = word.parameter;
    return true;
}

// A component given makes the entry a colour; the others stay 0.
void RtfReader::handle_color_table_word(std::string_view name, const Token &word)
{
    static const WordMap<void (QColor::*)(int)> components = {
        {"red", &QColor::setRed}, {"green", &QColor::setGreen}, {"blue", &QColor::setBlue}};
    if (const auto set_component = find_in(components, name))
        (m_color_being_defined.**set_component)(std::clamp(word.parameter, 0, 255));
}

void RtfReader::handle_picture_word(std::string_view name, const Token &word)
{
    static const WordMap<PictureKind> kinds = {
        {"pngblip", PictureKind::Png},         {"jpegblip", PictureKind::Jpeg},
        {"emfblip", PictureKind::Metafile},    {"wmetafile", PictureKind::Metafile},
        {"pmmetafile", PictureKind::Metafile}, {"macpict", PictureKind::Metafile},
        {"dibitmap", PictureKind::Bitmap},     {"wbitmap", PictureKind::Bitmap}};
    static const WordMap<int PictureState::*> sizes = {
        {"picw", &PictureState::width},          {"pich", &PictureState::height},
        {"picwgoal", &PictureState::goal_width}, {"pichgoal", &PictureState::goal_height},
        {"picscalex", &PictureState::scale_x},   {"picscaley", &PictureState::scale_y}};
    if (const auto kind = find_in(kinds, name))
        m_picture.kind = *kind;
    else if (const auto size = find_in(sizes, name))
        m_picture.**size = std::max(0, word.parameter);
}

bool RtfReader::handle_document_word(std::string_view name, const Token &word)
{
    if (name == "ansi")
        m_document_code_page = 1252;
    else if (name == "ansicpg" && word.parameter > 0)
        m_document_code_page = word.parameter;
    else if (name == "mac")
        m_document_code_page = 10000;
    else if (name == "pc")
        m_document_code_page = 437;
    else if (name == "pca")
        m_document_code_page = 850;
    else if (name == "deff")
        m_default_font = word.parameter;
    else if (name == "uc")
        state().unicode_fallback = word.has_parameter ? std::max(0, word.parameter) : 1;
    else if (name == "u")
        emit_unicode(word.parameter);
    else
        return false;
    return true;
}

// Words that end a paragraph, a cell or a row: they act on the document itself, so only in its
// text, never inside a table of the header or a field instruction.
void RtfReader::handle_structure_word(std::string_view name)
{
    if (name == "par" || name == "page" || name == "sect") {
        end_paragraph(paragraph_level());
    } else if (name == "cell") {
        end_paragraph(1);
        end_cell(1);
    } else if (name == "nestcell") {
        const int level = std::max(1, paragraph_level());
        end_paragraph(level);
        end_cell(level);
    } else if (name == "row") {
        end_row(1);
    } else if (name == "nestrow") {
        end_row(std::max(1, paragraph_level()));
    }
}

// ---------------------------------------------------------------------------------------------
// Text

const FontEntry *RtfReader::font_entry(int index) const
{
    const auto found = m_fonts.find(index < 0 ? m_default_font : index);
    return found == m_fonts.end() ? nullptr : &found->second;
}

int RtfReader::code_page_of(const FontEntry &font) const
{
    return font.code_page > 0 ? font.code_page : code_page_of_charset(font.charset, m_document_code_page);
}

// Font names are written in their own font's code page, but a symbol font's name is plain text.
int RtfReader::text_code_page() const
{
    if (state().destination == Destination::FontTable) {
        const int code_page =
            m_font_being_defined ? code_page_of(*m_font_being_defined) : m_document_code_page;
        return code_page == symbol_code_page ? m_document_code_page : code_page;
    }
    const FontEntry *font = font_entry(state().character.font);
    return font ? code_page_of(*font) : m_document_code_page;
}

// The bytes of a run decode together, so that both bytes of a double-byte character meet even
// when one is written \'hh and the other as a plain character.
void RtfReader::flush_bytes()
{
    if (m_bytes.isEmpty())
        return;
    const FontEntry *font = font_entry(state().character.font);
    const SymbolFont symbol_font = font ? symbol_font_of_name(font->name) : SymbolFont::Other;
    const QString text = m_decoder.decode(m_bytes, text_code_page(), symbol_font);
    m_bytes.clear();
    emit_text(text);
}

// \uN is a signed 16-bit number, though some writers give it unsigned. A character beyond
// U+FFFF comes as two surrogates, each in its own \uN.
void RtfReader::emit_unicode(int value)
{
    m_unicode_fallback_left = state().unicode_fallback;
    const char32_t code = value >= -32768 && value < 0      ? char32_t(value + 65536)
                          : value >= 0 && value <= 0x10FFFF ? char32_t(value)
                                                            : char32_t(QChar::ReplacementCharacter);
    if (QChar::isLowSurrogate(code) && m_high_surrogate != 0) {
        const QChar pair[2] = {QChar(std::exchange(m_high_surrogate, 0)), QChar(char16_t(code))};
        route_text(QString(pair, 2));
    } else if (QChar::isHighSurrogate(code)) {
        emit_text({});
        m_high_surrogate = char16_t(code);
    } else if (QChar::isSurrogate(code)) {
        emit_text(QString(QChar::ReplacementCharacter));
    } else {
        emit_text(QString::fromUcs4(&code, 1));
    }
}

// A high surrogate still waiting for its partner when other text comes had none.
void RtfReader::emit_text(const QString &text)
{
    if (m_high_surrogate != 0) {
        m_high_surrogate = 0;
        route_text(QString(QChar::ReplacementCharacter));
    }
    if (!text.isEmpty())
        route_text(text);
}

void RtfReader::route_text(const QString &text)
{
    switch (state().destination) {
    case Destination::Text:
        add_text_run(text);
        break;
    case Destination::FontTable:
        add_font_name_text(text);
        break;
    case Destination::ColorTable:
        add_color_table_text(text);
        break;
    case Destination::FieldInstruction:
        append_within(m_field_instructions[size_t(state().open_fields - 1)], text, max_field_instruction);
        break;
    case Destination::Bookmark:
        append_within(m_bookmark, text, max_name_length);
        break;
    case Destination::Picture:
    case Destination::UnicodeAlternative:
        break;
    }
}

// A font's name ends at ";".
void RtfReader::add_font_name_text(const QString &text)
{
    FontEntry *font = m_font_being_defined;
    if (!font || font->name_complete)
        return;
    const qsizetype end = text.indexOf(u';');
    append_within(font->name, end < 0 ? text : text.left(end), max_name_length);
    if (end >= 0) {
        font->name = font->name.trimmed();
        font->name_complete = true;
    }
}

// Each ";" ends an entry; one without any component is the "auto" colour.
void RtfReader::add_color_table_text(const QString &text)
{
    for (qsizetype entries = text.count(u';'); entries > 0; --entries) {
        m_colors.append(m_color_being_defined);
        m_color_being_defined = QColor();
    }
}

void RtfReader::add_text_run(const QString &text)
{
    if (state().character.hidden)
        return;
    const QString shown = printable(text);
    if (shown.isEmpty())
        return;
    QTextCharFormat format = current_format();
    if (!m_pending_anchor_names.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorNames(std::exchange(m_pending_anchor_names, {}));
    }
    if (!m_runs.isEmpty() && m_runs.last().format == format)
        m_runs.last().text += shown;
    else
        m_runs.append({format, shown});
}

QColor RtfReader::color(int index) const
{
    return index >= 0 && index < m_colors.size() ? m_colors[index] : QColor();
}

// The format that the character state gives, without the link it may be part of.
QTextCharFormat RtfReader::character_state_format() const
{
    const CharacterState &character = state().character;
    QTextCharFormat format;
    if (const FontEntry *font = font_entry(character.font); font && !font->name.isEmpty()) {
        format.setFontFamilies({font->name});
        format.setFontStyleHint(font->style_hint);
    }
    format.setFontPointSize(character.half_points / 2.0);
    format.setFontWeight(character.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(character.italic);
    format.setUnderlineStyle(character.underline);
    format.setFontStrikeOut(character.strike);
    format.setVerticalAlignment(character.vertical);
    format.setFontCapitalization(character.capitalization);
    if (const QColor foreground = color(character.foreground); foreground.isValid())
        format.setForeground(foreground);
    if (const QColor background = color(character.background); background.isValid())
        format.setBackground(background);
    if (const QColor underline = color(character.underline_color); underline.isValid())
        format.setUnderlineColor(underline);
    return format;
}

// The format of text read now, kept until a word or a group changes the state.
const QTextCharFormat &RtfReader::current_format()
{
    if (m_format_stale) {
        m_format = character_state_format();
        if (!state().link_href.isEmpty()) {
            m_format.setAnchor(true);
            m_format.setAnchorHref(state().link_href);
            if (!state().link_tooltip.isEmpty())
                m_format.setToolTip(state().link_tooltip);
        }
        m_format_stale = false;
    }
    return m_format;
}

// ---------------------------------------------------------------------------------------------
// Pictures

// Hex digits, with white space or line ends anywhere between them.
void RtfReader::add_picture_hex(QByteArrayView bytes)
{
    for (const char byte : bytes) {
        const int nibble = hex_value(byte);
        if (nibble < 0)
            continue;
        if (m_picture.high_nibble < 0) {
            m_picture.high_nibble = nibble;
            continue;
        }
        const char value = char(m_picture.high_nibble << 4 | nibble);
        m_picture.high_nibble = -1;
        add_picture_bytes(QByteArrayView(&value, 1));
    }
}

void RtfReader::add_picture_bytes(QByteArrayView bytes)
{
    const qsizetype room = max_picture_bytes - m_picture.data.size();
    m_picture.truncated |= bytes.size() > room;
    m_picture.data.append(bytes.first(std::min(room, bytes.size())));
}

// PNG and JPEG pictures are shown; the others, and pictures that cannot be decoded, leave a grey
// box of the intended size so that the text around them keeps its layout.
void RtfReader::add_picture()
{
    const QImage image = decode_picture();
    const QSizeF size = picture_size(image.size());
    if (size.width() < 1 || size.height() < 1)
        return;
    QTextImageFormat format;
    format.merge(current_format());
    format.setName(picture_resource(image));
    format.setWidth(size.width());
    format.setHeight(size.height());
    m_runs.append({format, {}});
}

QImage RtfReader::decode_picture()
{
    const bool decodable = m_picture.kind == PictureKind::Png || m_picture.kind == PictureKind::Jpeg;
    const qint64 budget_megabytes = (max_decoded_picture_bytes - m_decoded_picture_bytes) / (1024 * 1024);
    if (!decodable || m_picture.truncated || budget_megabytes < 1)
        return {};
    QBuffer buffer;
    buffer.setData(m_picture.data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, m_picture.kind == PictureKind::Png ? "png" : "jpeg");
    // The header tells the size, so a picture too large for what is left is not even started.
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > budget_megabytes * 1024 * 1024)
        return {};
    reader.setAllocationLimit(int(budget_megabytes));
    const QImage image = reader.read();
    m_decoded_picture_bytes += image.sizeInBytes();
    return image;
}

// \picwgoal and \pichgoal give the intended size in twips, \picscalex and \picscaley scale it;
// without them a picture has its own size: its pixels, or for a metafile \picw and \pich.
QSizeF RtfReader::picture_size(QSize decoded) const
{
    const qreal unit = m_picture.kind == PictureKind::Metafile ? himetric_per_pixel : 1.0;
    const QSizeF own =
        decoded.isEmpty() ? QSizeF(m_picture.width / unit, m_picture.height / unit) : QSizeF(decoded);
    const auto side = [](int goal, qreal own_side, int scale) {
        const qreal unscaled = goal > 0 ? goal / twips_per_pixel : own_side;
        return std::min(unscaled * (scale > 0 ? scale : 100) / 100.0, max_picture_side);
    };
    return {side(m_picture.goal_width, own.width(), m_picture.scale_x),
            side(m_picture.goal_height, own.height(), m_picture.scale_y)};
}

QString RtfReader::picture_resource(const QImage &image)
{
    if (!image.isNull()) {
        const QString name = QStringLiteral("rtf-picture:%1").arg(++m_picture_count);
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

// ---------------------------------------------------------------------------------------------
// Paragraphs and tables

int RtfReader::paragraph_level() const
{
    const ParagraphState &paragraph = state().paragraph;
    return paragraph.in_table ? std::clamp(paragraph.nesting, 1, max_table_nesting) : 0;
}

// A paragraph is placed when it ends: its properties then, \intbl and \itap included, decide its
// format and the table cell it goes into.
void RtfReader::end_paragraph(int level)
{
    move_to_level(level);
    if (!m_block_available)
        m_cursor.insertBlock();
    for (const Run &run : std::as_const(m_runs))
        insert_run(run);
    m_runs.clear();
    m_cursor.setBlockFormat(block_format(state().paragraph));
    m_cursor.setBlockCharFormat(character_state_format());
    m_block_available = false;
}

void RtfReader::insert_run(const Run &run)
{
    if (run.format.isImageFormat())
        m_cursor.insertImage(run.format.toImageFormat());
    else
        m_cursor.insertText(run.text, run.format);
}

void RtfReader::move_to_level(int level)
{
    while (int(m_tables.size()) > level)
        leave_table();
    while (int(m_tables.size()) < level)
        enter_table();
    if (level > 0)
        open_cell(m_tables.back());
}

// A nested table goes into the current cell of the table around it.
void RtfReader::enter_table()
{
    if (!m_tables.empty())
        open_cell(m_tables.back());
    QTextTable *table = m_cursor.insertTable(1, 1, table_format(state().row, QTextTableFormat()));
    m_tables.emplace_back().table = table;
    m_block_available = true;
}

void RtfReader::leave_table()
{
    finish_table(m_tables.back());
    m_cursor.setPosition(m_tables.back().table->lastPosition() + 1);
    m_tables.pop_back();
    m_block_available = true;
}

void RtfReader::finish_table(TableBuilder &builder)
{
    for (int column = 0; column < builder.downward_merges.size(); ++column)
        merge_down(builder, column);
    drop_spare_rows(builder);
}

// Adding rows makes the table rebuild its whole grid, so rows are added in batches that double
// up to a bound, and the ones left unused are removed when the table ends.
void RtfReader::drop_spare_rows(TableBuilder &builder)
{
    const int spare = builder.table->rows() - builder.row - 1;
    if (spare > 0)
        builder.table->removeRows(builder.row + 1, spare);
}

// Rows and columns grow as cells come, so rows of different widths share one grid, the shorter
// ones padded with empty cells. Past the column limit, text goes into the last cell.
void RtfReader::open_cell(TableBuilder &builder)
{
    if (builder.cell_open)
        return;
    QTextTable *table = builder.table;
    if (builder.row_ended) {
        ++builder.row;
        builder.row_ended = false;
        if (builder.row >= table->rows())
            table->appendRows(std::min(table->rows(), max_row_batch));
    }
    if (builder.column >= table->columns()) {
        if (table->columns() < max_table_columns)
            table->appendColumns(1);
        builder.column = table->columns() - 1;
    }
    const QTextTableCell cell = table->cellAt(builder.row, builder.column);
    m_cursor = cell.lastCursorPosition();
    m_block_available = cell.firstPosition() == cell.lastPosition();
    builder.cell_open = true;
}

void RtfReader::end_cell(int level)
{
    TableBuilder &builder = m_tables[size_t(level - 1)];
    builder.cell_open = false;
    ++builder.column;
}

// The row definition in force at \row shapes the row: Word repeats it just before \row.
void RtfReader::end_row(int level)
{
    if (!m_runs.isEmpty())
        end_paragraph(level);
    if (int(m_tables.size()) < level)
        return;
    while (int(m_tables.size()) > level)
        leave_table();
    TableBuilder &builder = m_tables.back();
    if (builder.row_ended)
        return;
    apply_row_definition(builder, state().row);
    builder.row_ended = true;
    builder.cell_open = false;
    builder.column = 0;
}

// The first row gives the table its format; the row with the most cells its column widths.
void RtfReader::apply_row_definition(TableBuilder &builder, const RowDefinition &row)
{
    QTextTable *table = builder.table;
    const int defined = int(row.cells.size());
    if (table->columns() < defined)
        table->appendColumns(defined - table->columns());
    if (!builder.formatted) {
        table->setFormat(table_format(row, table->format()));
        builder.formatted = true;
    }
    if (defined > builder.width_cells) {
        set_column_widths(table, row);
        builder.width_cells = defined;
    }
    for (int column = 0; column < defined; ++column)
        apply_cell_definition(builder, column, row.cells[column]);
    merge_cells(builder, row);
}

void RtfReader::apply_cell_definition(TableBuilder &builder, int column, const CellDefinition &cell)
{
    const QColor background = color(cell.background);
    if (!background.isValid())
        return;
    QTextTableCell table_cell = builder.table->cellAt(builder.row, column);
    QTextCharFormat format = table_cell.format();
    format.setBackground(background);
    table_cell.setFormat(format);
}

// \clmgf/\clmrg merge cells across the row. \clvmgf/\clvmrg merge a column's cells down; such a
// merge is made once its last row is known.
void RtfReader::merge_cells(TableBuilder &builder, const RowDefinition &row)
{
    const int defined = int(row.cells.size());
    for (int first = 0; first < defined; ++first) {
        if (!row.cells[first].merges_right)
            continue;
        int span = 1;
        while (first + span < defined && row.cells[first + span].merged_left)
            ++span;
        merge(builder, builder.row, first, 1, span);
    }
    builder.downward_merges.resize(std::max<qsizetype>(builder.downward_merges.size(), defined));
    for (int column = 0; column < defined; ++column) {
        DownwardMerge &open = builder.downward_merges[column];
        if (row.cells[column].merged_up && open.first >= 0) {
            open.last = builder.row;
            continue;
        }
        merge_down(builder, column);
        if (row.cells[column].merges_down)
            open = {builder.row, builder.row};
    }
}

void RtfReader::merge_down(TableBuilder &builder, int column)
{
    DownwardMerge &open = builder.downward_merges[column];
    if (open.first >= 0)
        merge(builder, open.first, column, open.last - open.first + 1, 1);
    open = DownwardMerge();
}

// Each merge makes the table rebuild its whole grid; past the merge limit, cells stay apart.
void RtfReader::merge(TableBuilder &builder, int first_row, int first_column, int rows, int columns)
{
    if (builder.merges < max_table_merges && rows * columns > 1) {
        builder.table->mergeCells(first_row, first_column, rows, columns);
        ++builder.merges;
    }
}

// Text after the last \par is a paragraph of its own.
void RtfReader::finish()
{
    flush_bytes();
    emit_text({});
    if (!m_runs.isEmpty())
        end_paragraph(paragraph_level());
    for (TableBuilder &builder : m_tables)
        finish_table(builder);
}

} // namespace

void read_rtf(const QByteArray &rtf, QTextDocument *document)
{
    // Reading is not an edit the user could undo.
    const bool undo_redo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    document->clear();
    QTextCursor batch(document);
    batch.beginEditBlock();
    RtfReader(rtf, document).read();
    batch.endEditBlock();
    document->setUndoRedoEnabled(undo_redo);
}
