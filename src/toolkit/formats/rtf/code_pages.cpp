#include "toolkit/formats/rtf/code_pages.h"

#include "toolkit/formats/rtf/words.h"
#include "toolkit/formats/text_list.h"

namespace rtf {

namespace {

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

QString decode_symbols(const QByteArray &bytes, SymbolFont symbol_font)
{
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        text += QChar(symbol_font == SymbolFont::Symbol ? symbol_glyph(value) : wingdings_glyph(value));
    }
    return text;
}

} // namespace

int code_page_of_charset(int charset, int document_code_page)
{
    static const std::unordered_map<int, int> code_pages = {
        {0, 1252},   {2, symbol_code_page}, {77, 10000}, {128, 932},  {129, 949},  {134, 936},
        {136, 950},  {161, 1253},           {162, 1254}, {163, 1258}, {177, 1255}, {178, 1256},
        {186, 1257}, {204, 1251},           {222, 874},  {238, 1250}, {255, 437}};
    const auto code_page = find_in(code_pages, charset);
    return code_page ? *code_page : document_code_page;
}

SymbolFont symbol_font_of_name(const QString &name)
{
    if (name.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0)
        return SymbolFont::Symbol;
    if (name.startsWith(QLatin1String("Wingdings"), Qt::CaseInsensitive))
        return SymbolFont::Wingdings;
    return SymbolFont::Other;
}

QString ByteDecoder::decode(const QByteArray &bytes, int code_page, SymbolFont symbol_font)
{
    if (code_page == symbol_code_page && symbol_font != SymbolFont::Other)
        return decode_symbols(bytes, symbol_font);
    QStringDecoder *decoder = decoder_for(code_page);
    return decoder ? decoder->decode(bytes) : decode_windows1252(bytes);
}

// Windows-1252, by far the most common page, and unknown pages go through the program's own
// table; the decoders of the others are made once, stateless so that a lead byte cut off at the
// end of one run cannot spill into the next.
QStringDecoder *ByteDecoder::decoder_for(int code_page)
{
    const QByteArray name = code_page == 1252 ? QByteArray() : codec_name(code_page);
    if (name.isEmpty())
        return nullptr;
    auto found = m_decoders.find(code_page);
    if (found == m_decoders.end())
        found = m_decoders.try_emplace(code_page, name.constData(), QStringDecoder::Flag::Stateless).first;
    return found->second.isValid() ? &found->second : nullptr;
}

} // namespace rtf
