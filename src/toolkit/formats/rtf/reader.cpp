// The reader behind read_rtf: tokens go one by one through a state machine whose state lives on
// an explicit stack of groups. Text is decoded run by run, gathered into the paragraph being
// read, and placed in the document when the paragraph ends, in the table cell its properties
// then name. Reading stops at the first text, paragraph or cell beyond the bounds on the
// document's content.

#include "toolkit/formats/rtf/rtf_reader.h"

#include "toolkit/formats/rtf/character_state.h"
#include "toolkit/formats/rtf/code_pages.h"
#include "toolkit/formats/rtf/content_bounds.h"
#include "toolkit/formats/rtf/destinations.h"
#include "toolkit/formats/rtf/document_builder.h"
#include "toolkit/formats/rtf/fields.h"
#include "toolkit/formats/rtf/header_tables.h"
#include "toolkit/formats/rtf/limits.h"
#include "toolkit/formats/rtf/paragraph_state.h"
#include "toolkit/formats/rtf/pictures.h"
#include "toolkit/formats/rtf/table_definition.h"
#include "toolkit/formats/rtf/text.h"
#include "toolkit/formats/rtf/tokenizer.h"
#include "toolkit/formats/rtf/words.h"

#include <QTextCursor>
#include <QTextDocument>

#include <utility>
#include <vector>

namespace rtf {

namespace {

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

class RtfReader
{
public:
    RtfReader(const QByteArray &rtf, QTextDocument *document)
        : m_tokens(rtf), m_builder(document, m_bounds), m_pictures(document)
    {
        m_groups.emplace_back();
    }

    RtfOmissions read();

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
    bool handle_destination_word(std::string_view name, const Token &word);
    bool handle_document_word(std::string_view name, const Token &word);
    bool handle_unicode_word(std::string_view name, const Token &word);
    void handle_structure_word(std::string_view name);

    // Text
    void flush_bytes();
    void emit_text(const QString &text);
    void route_text(const QString &text);
    void add_text_run(const QString &text);
    void add_run(Run run);
    void update_formats();
    const QTextCharFormat &current_format();
    const QTextCharFormat &paragraph_mark_format();
    const QTextBlockFormat &current_block_format(bool with_tabs);

    void end_paragraph(int level);
    void end_row(int level);
    void finish();

    Tokenizer m_tokens;
    ContentBounds m_bounds;
    bool m_end_left_out = false; // a piece did not fit: the rest of the file is not read
    DocumentBuilder m_builder;
    PictureReader m_pictures;

    std::vector<GroupState> m_groups;
    int m_groups_beyond_depth = 0;
    int m_unicode_fallback_left = 0;
    SurrogatePairs m_surrogates;

    FontTable m_fonts;
    ColorTable m_colors;
    int m_default_tab = default_tab_twips;

    QByteArray m_bytes; // text bytes not decoded yet
    ByteDecoder m_decoder;
    QList<Run> m_runs;
    int m_paragraph_tabs = 0;
    QTextCharFormat m_format_in_link;
    QTextCharFormat m_format; // the same, without the link
    bool m_format_stale = true;
    QTextBlockFormat m_block_format;
    QTextBlockFormat m_block_format_without_tabs;
    bool m_block_format_stale = true;

    std::vector<QString> m_field_instructions; // of the fields open around the current group
    QString m_bookmark;
    int m_bookmarks = 0;
    QStringList m_pending_anchor_names;
};

RtfOmissions RtfReader::read()
{
    for (Token token = m_tokens.next(); token.kind != TokenKind::End && !m_end_left_out;
         token = m_tokens.next())
        handle(token);
    finish();
    return {m_end_left_out, m_pictures.too_large(), m_pictures.beyond_the_others()};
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
    m_block_format_stale = true;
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
        if (const std::optional<QTextImageFormat> picture = m_pictures.finish(current_format()))
            add_run({*picture, {}});
    } else if (closed == Destination::Bookmark) {
        const QString name = m_bookmark.trimmed();
        if (!name.isEmpty() && m_bookmarks < max_bookmarks) {
            ++m_bookmarks;
            m_pending_anchor_names.append(name);
        }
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
        m_pictures.add_hex(bytes);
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
        m_pictures.add_bytes(data);
}

void RtfReader::handle_word(const Token &word)
{
    const std::string_view name = name_of(word);
    const bool starred = std::exchange(state().starred, false);
    if ((starred && !is_understood_optional_destination(name)) || is_skipped_destination(name)) {
        skip_group();
        return;
    }
    if (change_destination(name) || handle_destination_word(name, word))
        return;
    note_cell_border_style(state().row, name);
    if (apply_character_word(state().character, name, word)) {
        m_format_stale = true;
        return;
    }
    if (apply_paragraph_word(state().paragraph, name, word)) {
        m_block_format_stale = true;
        return;
    }
    if (apply_row_word(state().row, name, word) || handle_document_word(name, word) ||
        handle_unicode_word(name, word))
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
        m_colors.begin();
    } else if (name == "pict") {
        group.destination = Destination::Picture;
        m_pictures.begin();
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

// The words that only the header's tables and pictures know; in them, any other word but the
// font table's is passed over.
bool RtfReader::handle_destination_word(std::string_view name, const Token &word)
{
    switch (state().destination) {
    case Destination::FontTable:
        return m_fonts.apply_table_word(name, word);
    case Destination::ColorTable:
        m_colors.apply_word(name, word);
        return true;
    case Destination::Picture:
        m_pictures.apply_word(name, word);
        return true;
    default:
        return false;
    }
}

bool RtfReader::handle_document_word(std::string_view name, const Token &word)
{
    if (name != "deftab")
        return m_fonts.apply_document_word(name, word);
    m_default_tab = default_tab_of(word);
    m_block_format_stale = true;
    return true;
}

bool RtfReader::handle_unicode_word(std::string_view name, const Token &word)
{
    if (name == "uc") {
        state().unicode_fallback = word.has_parameter ? std::max(0, word.parameter) : 1;
    } else if (name == "u") {
        m_unicode_fallback_left = state().unicode_fallback;
        route_text(m_surrogates.unicode(code_of_unicode_word(word.parameter)));
    } else {
        return false;
    }
    return true;
}

// Words that end a paragraph, a cell or a row: they act on the document itself, so only in its
// text, never inside a table of the header or a field instruction.
void RtfReader::handle_structure_word(std::string_view name)
{
    if (name == "par" || name == "page" || name == "sect") {
        end_paragraph(table_level(state().paragraph));
    } else if (name == "cell" || name == "nestcell") {
        const int level = name == "cell" ? 1 : std::max(1, table_level(state().paragraph));
        end_paragraph(level);
        if (!m_end_left_out)
            m_builder.end_cell(level);
    } else if (name == "row" || name == "nestrow") {
        end_row(name == "row" ? 1 : std::max(1, table_level(state().paragraph)));
    }
}

// The bytes of a run decode together, so that both bytes of a double-byte character meet even
// when one is written \'hh and the other as a plain character.
void RtfReader::flush_bytes()
{
    if (m_bytes.isEmpty())
        return;
    const int font = state().character.font;
    const int code_page = state().destination == Destination::FontTable ? m_fonts.table_text_code_page()
                                                                        : m_fonts.text_code_page(font);
    const QString text = m_decoder.decode(m_bytes, code_page, m_fonts.symbol_font(font));
    m_bytes.clear();
    emit_text(text);
}

void RtfReader::emit_text(const QString &text)
{
    route_text(m_surrogates.text(text));
}

void RtfReader::route_text(const QString &text)
{
    if (text.isEmpty())
        return;
    switch (state().destination) {
    case Destination::Text:
        add_text_run(text);
        break;
    case Destination::FontTable:
        m_fonts.add_table_text(text);
        break;
    case Destination::ColorTable:
        m_colors.add_text(text);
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
    add_run({format, shown});
}

// A run of text, or a picture, as far as the document has room for it.
void RtfReader::add_run(Run run)
{
    const bool picture = run.format.isImageFormat();
    const qsizetype length = picture ? 1 : run.text.size();
    const qsizetype room = m_bounds.take_characters(length);
    if (room < length) {
        m_end_left_out = true;
        // The pair of surrogates of a character beyond U+FFFF goes whole, or not at all.
        run.text.truncate(room > 0 && run.text[room - 1].isHighSurrogate() ? room - 1 : room);
        if (run.text.isEmpty())
            return;
    }
    // The first run of a paragraph takes the paragraph's piece too.
    const bool continued = !picture && !m_runs.isEmpty() && m_runs.last().format == run.format;
    const int tabs = int(run.text.count(u'\t'));
    if (!m_bounds.take_pieces(int(m_runs.isEmpty()) + int(!continued) + tabs +
                              int(run.text.count(QChar::LineSeparator)))) {
        m_end_left_out = true;
        return;
    }
    m_paragraph_tabs += tabs;
    if (continued)
        m_runs.last().text += run.text;
    else
        m_runs.append(std::move(run));
}

// The formats of text read now are kept until a word or a group changes the state.
void RtfReader::update_formats()
{
    if (!m_format_stale)
        return;
    m_format = character_format(state().character, m_fonts, m_colors);
    m_format_in_link = m_format;
    if (!state().link_href.isEmpty()) {
        m_format_in_link.setAnchor(true);
        m_format_in_link.setAnchorHref(state().link_href);
        if (!state().link_tooltip.isEmpty())
            m_format_in_link.setToolTip(state().link_tooltip);
    }
    m_format_stale = false;
}

// The format of text read now, the link it may be part of included.
const QTextCharFormat &RtfReader::current_format()
{
    update_formats();
    return m_format_in_link;
}

// The format of a paragraph's end, which is no part of a link.
const QTextCharFormat &RtfReader::paragraph_mark_format()
{
    update_formats();
    return m_format;
}

// The format of a paragraph ending now, kept until a word or a group changes the state. The
// layout reads a paragraph's tab stops whenever it lays the paragraph out, so only a paragraph
// with a tab has them.
const QTextBlockFormat &RtfReader::current_block_format(bool with_tabs)
{
    if (m_block_format_stale) {
        m_block_format = block_format(state().paragraph, m_default_tab);
        m_block_format_without_tabs = m_block_format;
        m_block_format_without_tabs.clearProperty(QTextFormat::TabPositions);
        m_block_format_stale = false;
    }
    return with_tabs ? m_block_format : m_block_format_without_tabs;
}

// A paragraph is placed when it ends: its properties then, \intbl and \itap included, decide its
// format and the table cell it goes into. A high surrogate still waiting for its partner stays in
// the paragraph it was written in.
void RtfReader::end_paragraph(int level)
{
    route_text(m_surrogates.end());
    if (m_runs.isEmpty() && !m_bounds.take_pieces(1)) {
        m_end_left_out = true;
        return;
    }
    const bool with_tabs =
        m_paragraph_tabs > 0 && m_bounds.take_tab_stops(m_paragraph_tabs, characters_of(m_runs));
    m_paragraph_tabs = 0;
    if (!m_builder.end_paragraph(
            level, state().row,
            {std::exchange(m_runs, {}), current_block_format(with_tabs), paragraph_mark_format()}))
        m_end_left_out = true;
}

void RtfReader::end_row(int level)
{
    route_text(m_surrogates.end());
    if (!m_runs.isEmpty())
        end_paragraph(level);
    if (!m_end_left_out && !m_builder.end_row(level, state().row, m_colors))
        m_end_left_out = true;
}

// Text after the last \par is a paragraph of its own.
void RtfReader::finish()
{
    flush_bytes();
    route_text(m_surrogates.end());
    if (!m_runs.isEmpty())
        end_paragraph(table_level(state().paragraph));
    m_builder.finish();
}

} // namespace

} // namespace rtf

RtfOmissions read_rtf(const QByteArray &rtf, QTextDocument *document)
{
    // Reading is not an edit the user could undo.
    const bool undo_redo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    document->clear();
    QTextCursor batch(document);
    batch.beginEditBlock();
    const RtfOmissions omissions = rtf::RtfReader(rtf, document).read();
    batch.endEditBlock();
    document->setUndoRedoEnabled(undo_redo);
    return omissions;
}
