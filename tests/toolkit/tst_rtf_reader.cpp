// The RTF reader of the help window: text, formatting, tables, pictures and links of documents
// written by WordPad, Word and LibreOffice, input that is broken or hostile, and documents beyond
// what the reader shows whole.

#include "large_rtf.h"
#include "testutils.h"
#include "toolkit/formats/rtf/rtf_reader.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <memory>

namespace {

// Reads RTF bytes with read_rtf() into a QTextDocument and checks what comes out: raw or plain
// text, character and block formats, table grids, pictures and the lines Qt lays out. The helpers
// at the top turn a document into plain values such as string lists, grids and image formats,
// which the tests compare with expected ones. Most tests are a pair, where a function ending in
// _data fills a table and its namesake runs once a row. Rows name a file read through
// read_fixture() or carry the RTF itself, some of it built by generators. The later tests also
// check the RtfOmissions that read_rtf() returns. Each test makes its own document, so none
// depends on another having run.
constexpr QChar zero_width_space(0x200B);

// The text as the user reads it, paragraphs and cells on lines of their own: the zero-width
// spaces that the reader gives long words are not seen.
QString text_read(const QTextDocument &document)
{
    // toPlainText() also turns paragraph and line separators into "\n" and no-break spaces into
    // plain ones. Tests that must tell these characters apart compare toRawText() instead.
    return document.toPlainText().remove(zero_width_space);
}

// The lines of `document` laid out `width` wide, as the user reads them.
QStringList lines_of(QTextDocument &document, qreal width)
{
    // This changes the layout of the caller's document, which is why the parameter is not const. A
    // later call with another width lays it out again.
    document.setTextWidth(width);
    // The size is asked for only to make Qt finish its layout, which it otherwise does lazily.
    // Without this, blocks further down could still have no lines to read.
    document.documentLayout()->documentSize();
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        for (int n = 0; n < layout->lineCount(); ++n) {
            const QTextLine line = layout->lineAt(n);
            // Line positions count from the start of the block, not of the document. The
            // zero-width spaces go, so that a document with the reader's breaks and its copy
            // without them give equal lists when their lines break at the same letters.
            lines << block.text().mid(line.textStart(), line.textLength()).remove(zero_width_space);
        }
    }
    // One entry per laid-out line, over all blocks. A paragraph broken into three lines adds three
    // entries, and nothing marks where a paragraph ends.
    return lines;
}

// Qt's layout never ends on a document taller than this, in pixels.
constexpr qreal qt_layout_height_limit = 1 << 23;

// The height of `document` laid out with its lines `width` wide.
qreal laid_out_height(QTextDocument &document, qreal width)
{
    // Qt counts the document margin on both sides as part of the text width, so it is added to
    // leave the lines `width` pixels. With a margin of 4, a width of 300 sets 308.
    document.setTextWidth(width + 2 * document.documentMargin());
    return document.documentLayout()->documentSize().height();
}

// The same document without the zero-width spaces of the reader: as Qt lays out what was written.
std::unique_ptr<QTextDocument> without_breaks(const QTextDocument &document)
{
    // clone() hands over a new document that the caller must own. The search and removal below
    // work on it, so `document` keeps its breaks for the comparison.
    std::unique_ptr<QTextDocument> copy(document.clone());
    // find() returns a cursor selecting the match, or a null cursor when nothing is left. Once the
    // selection is removed the cursor stays where the space was, and the next search goes on from
    // there instead of from the start.
    for (QTextCursor found = copy->find(QString(zero_width_space)); !found.isNull();
         found = copy->find(QString(zero_width_space), found))
        found.removeSelectedText();
    return copy;
}

// Paragraphs as the document's raw text separates them.
QString paragraphs(const QStringList &texts)
{
    // toRawText() separates paragraphs with U+2029, so a list joined this way compares with it
    // directly. A "\n" here would match toPlainText() instead.
    return texts.join(QChar(QChar::ParagraphSeparator));
}

// Reads a file of tests/data/rtf into `document`.
void read_fixture(const QString &name, QTextDocument &document)
{
    // Names are relative to the rtf folder of the fixtures: "wordpad.rtf" becomes
    // "rtf/wordpad.rtf".
    const QByteArray bytes = read_bytes(fixture(QStringLiteral("rtf/") + name));
    // QVERIFY2 returns from the function it stands in, so this helper must return void. On failure
    // it leaves the helper alone: the calling test goes on with `document` unread.
    QVERIFY2(!bytes.isEmpty(), qPrintable(QStringLiteral("fixture rtf/") + name));
    read_rtf(bytes, &document);
}

// The document position where `needle` starts; raw text indexes are document positions.
int position_of(const QTextDocument &document, const QString &needle)
{
    // Gives the first match, case-sensitive, or -1 when there is none. A needle must therefore be
    // long enough not to match earlier text in the fixture.
    return int(document.toRawText().indexOf(needle));
}

// The format of the character at `position`: a cursor reports the one before it.
QTextCharFormat character_format_at(const QTextDocument &document, int position)
{
    // QTextCursor takes a non-const document even for reading. The cast changes nothing, as the
    // cursor is only moved and asked for a format.
    QTextCursor cursor(const_cast<QTextDocument *>(&document));
    // To learn about the character at 0 the cursor goes to 1. `position` must be that of a real
    // character, so that one more is still a valid place.
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

// The tables in document order, each before the tables nested in it.
QList<QTextTable *> tables_of(QTextFrame *frame)
{
    QList<QTextTable *> tables;
    for (QTextFrame *child : frame->childFrames()) {
        // qobject_cast gives null for a frame that is not a table. Such a frame is not listed, but
        // the search still goes down into it.
        if (auto *table = qobject_cast<QTextTable *>(child))
            tables.append(table);
        // Descending right after the table itself is listed gives the order the test indexes rely
        // on: the outer table of a document is 0 and a table nested in it comes next.
        tables += tables_of(child);
    }
    return tables;
}

// A cell's own paragraphs joined by "\n"; a table nested in it is left out.
QString cell_text(const QTextTableCell &cell)
{
    QStringList paragraphs;
    // A cell's iterator steps over whole nested frames as well as over blocks. For a frame
    // currentFrame() is not null, so its text does not enter this cell's. A cell with "Salle A", a
    // nested table and the empty paragraph after it reads "Salle A\n".
    for (auto it = cell.begin(); !it.atEnd(); ++it) {
        if (!it.currentFrame())
            paragraphs.append(it.currentBlock().text());
    }
    return paragraphs.join(u'\n');
}

// Each row of the grid; "^" stands for a place covered by a cell above, "<" by a cell to the left.
QList<QStringList> grid_of(const QTextTable *table)
{
    QList<QStringList> grid;
    for (int row = 0; row < table->rows(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columns(); ++column) {
            // For a place covered by a merged cell, cellAt() returns the cell that covers it, and
            // row() and column() tell where that cell starts. Comparing them with the place asked
            // for shows whether the place is covered.
            const QTextTableCell cell = table->cellAt(row, column);
            // The row is compared first, so a place covered both from above and from the left
            // shows "^". With "La Joconde" spanning rows 1 and 2 of column 0, row 2 reads "^"
            // there.
            if (cell.row() != row)
                cells.append(QStringLiteral("^"));
            else if (cell.column() != column)
                cells.append(QStringLiteral("<"));
            else
                cells.append(cell_text(cell));
        }
        grid.append(cells);
    }
    return grid;
}

// Lists the pictures in document order, those in table cells included, since the blocks of cells
// are in the same chain of blocks. A picture is one character with an image format. Neighbours of
// equal format share a fragment, so a fragment of length 3 gives three entries; counting fragments
// instead would give one.
QList<QTextImageFormat> pictures_of(const QTextDocument &document)
{
    QList<QTextImageFormat> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // Pictures of the same format stand in one fragment.
            if (it.fragment().charFormat().isImageFormat())
                pictures.append(QList<QTextImageFormat>(it.fragment().length(),
                                                        it.fragment().charFormat().toImageFormat()));
        }
    }
    return pictures;
}

// What a picture shows, and the colour of a picture left out.
QImage image_of(const QTextDocument &document, const QTextImageFormat &picture)
{
    // The name in the image format is the key under which the document keeps the picture. When it
    // has no image under that name, value<QImage>() gives a null image.
    return document.resource(QTextDocument::ImageResource, QUrl(picture.name())).value<QImage>();
}

// The bounds tests compare the middle pixel with this colour exactly, so it must stay equal to the
// grey the reader fills its boxes with.
const QColor grey_box(0xC0, 0xC0, 0xC0);

// True when no channel differs by more than the tolerance, the limit included. Against (200, 30,
// 30), the colour (193, 35, 30) passes with differences of 7, 5 and 0, while (200, 39, 30) fails
// on green.
bool near(const QColor &a, const QColor &b)
{
    // Compressed and scaled pictures do not give back exact values. The limit is far smaller than
    // the distance between the red, blue and grey used here, so it cannot take one for another.
    constexpr int tolerance = 8; // JPEG is lossy
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

// Qt Test runs the private slots as tests. A slot named like another with _data added is not a
// test: it is called first and fills the table from which QFETCH takes the columns by name. Adding
// a test means declaring its slot here, and the _data slot too if it has rows.
class tst_rtf_reader : public QObject
{
    Q_OBJECT

private slots:
    void text_of_fixtures_data();
    void text_of_fixtures();
    void text_of_snippets_data();
    void text_of_snippets();
    void character_formats_data();
    void character_formats();
    void block_formats_data();
    void block_formats();
    void list_labels_line_up_with_their_text_data();
    void list_labels_line_up_with_their_text();
    void tables_data();
    void tables();
    void cell_backgrounds_data();
    void cell_backgrounds();
    void pictures_data();
    void pictures();
    void formatting_survives_deep_nesting();
    void reading_replaces_the_document();
    void malformed_input_data();
    void malformed_input();
    void long_words_read_as_written_data();
    void long_words_read_as_written();
    void long_word_in_the_largest_font();
    void documents_beyond_the_bounds_data();
    void documents_beyond_the_bounds();
    void table_of_many_rows();
    void tables_nested_deep();
    void pictures_beyond_the_bounds_data();
    void pictures_beyond_the_bounds();
    void pictures_share_a_memory_data();
    void pictures_share_a_memory();
};

// Whole documents: what shows and what does not (header, footer, footnote, document
// information, style and list tables, hidden text, Unicode fallbacks, the WMF twin of a picture).
void tst_rtf_reader::text_of_fixtures_data()
{
    // QFETCH finds columns by these names and types, so both must match those in
    // text_of_fixtures().
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");

    // U+2028 marks a line break inside a paragraph, where the list's own elements are separated by
    // U+2029. The bullet and its tab belong to the text, as the reader writes list labels out as
    // characters.
    QTest::newRow("WordPad") << "wordpad.rtf"
                             << paragraphs(
                                    {u"Guide du mur"_qs,
                                     u"Chaque œuvre est projetée à sa taille réelle, soulignée, barrée, en "
                                     u"rouge ou surlignée."_qs,
                                     u"•\tCharger un mur"_qs, u"•\tEnregistrer le mur"_qs,
                                     u"Retrait à gauche et à droite"_qs,
                                     u"Voir http://exemple.fr/aide pour 5 € et un cadre 🖼."_qs,
                                     u"Ligne 1\u2028Ligne 2\tfin"_qs});
    // A picture takes one character, U+FFFC, even where its format cannot be drawn, as with WMF
    // and EMF. A fallback twin shown beside its picture would add another U+FFFC to the last
    // paragraph.
    QTest::newRow("Word") << "word_mise_en_forme.rtf"
                          << paragraphs({u"Mode d’emploi"_qs, u"•\tPlacer une œuvre"_qs,
                                         u"▪\tCalibrer le projecteur"_qs,
                                         u"pointillé, petites capitales, visible, violet."_qs,
                                         u"Au moins deux lignes."_qs,
                                         u"Consulter le café, les réglages, page 3."_qs, u"Réglages"_qs,
                                         u"PNG \uFFFC JPEG \uFFFC WMF \uFFFC EMF \uFFFC."_qs});
    QTest::newRow("Word, Japanese code page")
        << "word_japonais.rtf"
        << paragraphs({u"Exposition : 日本の美術 (art du Japon)"_qs,
                       u"Katakana ア, tableau 表, défaut 展覧会."_qs, u"Café ☕"_qs,
                       u"• Pas de repli : €5 🖼"_qs});
    QTest::newRow("Word, binary data") << "word_binaire.rtf" << u"Avant et après \uFFFC fin."_qs;
    QTest::newRow("LibreOffice")
        << "libreoffice_mise_en_forme.rtf"
        << paragraphs({u"Présentation du mur"_qs,
                       u"Le mur montre les œuvres à leur taille réelle, soulignée et barrée."_qs,
                       u"Texte rouge sur fond jaune, grand titre."_qs,
                       u"Interligne d’une ligne et demie, « guillemets » et l’euro : 20 €."_qs,
                       u"•\tPremière puce"_qs, u"•\tDeuxième puce"_qs, u" 1.\tÉtape un"_qs,
                       u" 2.\tÉtape deux"_qs, u"Voir le site d’aide pour plus."_qs,
                       u"Exposant : m2, indice : H2O."_qs,
                       u"Musée de l’Ermitage (Эрмитаж), un cadre 🖼 et Ω."_qs});
    QTest::newRow("LibreOffice, picture") << "libreoffice_image.rtf" << u"Une image : \uFFFC fin."_qs;
}

// Compares the raw text, in which a zero-width space would count as a character. The rows expect
// none, so the test also shows that the reader adds no breaks to the ordinary words of these
// documents.
void tst_rtf_reader::text_of_fixtures()
{
    QFETCH(QString, name);
    QFETCH(QString, text);

    QTextDocument document;
    read_fixture(name, document);
    QCOMPARE(document.toRawText(), text);
}

// The rules of the tokenizer and of the code pages, one small document each.
void tst_rtf_reader::text_of_snippets_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    // In Windows-1251 the bytes CF, F0 and E8 are П, р and и. Read as Windows-1252 they would give
    // accented Latin letters.
    QTest::newRow("document code page")
        << QByteArray(R"({\rtf1\ansi\ansicpg1251 \'cf\'f0\'e8})") << u"При"_qs;
    QTest::newRow("Macintosh page") << QByteArray(R"({\rtf1\mac caf\'8e})") << u"café"_qs;
    // This row and the next use the same two bytes. 82 is é in both pages, and B5 tells them
    // apart: ╡ in page 437 for \pc, Á in page 850 for \pca.
    QTest::newRow("IBM PC page") << QByteArray(R"({\rtf1\pc \'82\'b5})") << u"é╡"_qs;
    QTest::newRow("IBM PC Latin page") << QByteArray(R"({\rtf1\pca \'82\'b5})") << u"éÁ"_qs;
    // One byte, B9, read twice: ą under the East European charset of \f0 and ¹ under the Western
    // one of \f1. The font's page must win over the document's, and change at the font switch.
    QTest::newRow("font charset over the document page")
        << QByteArray(R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fcharset238 Arial CE;}{\f1\fcharset0 Arial;}})"
                      R"(\f0 \'b9\f1 \'b9})")
        << u"ą¹"_qs;
    // E1 is α in page 1253 and would be á under charset 0.
    QTest::newRow("cpg over the charset")
        << QByteArray(R"({\rtf1{\fonttbl{\f0\fcharset0\cpg1253 Arial;}}\f0 \'e1})") << u"α"_qs;
    // Charset 1 names no page of its own, so E0 must be read in the document's page 1251, as
    // Cyrillic а. In page 1252 it would be à.
    QTest::newRow("default charset follows the document")
        << QByteArray(R"({\rtf1\ansicpg1251{\fonttbl{\f0\fcharset1 Arial;}}\f0 \'e0})") << u"а"_qs;
    // B7 is a middle dot in Arial and a bullet in Symbol, and 61, the letter a elsewhere, is α in
    // Symbol. Symbol bytes need their own mapping, whatever the page of the document.
    QTest::newRow("Symbol font")
        << QByteArray(R"({\rtf1{\fonttbl{\f0 Arial;}{\f1\fcharset2 Symbol;}}\f0\'b7\f1\'b7\'61})")
        << u"·•α"_qs;
    QTest::newRow("Wingdings bullets")
        << QByteArray(R"({\rtf1{\fonttbl{\f0\fcharset2 Wingdings;}}\f0\'a7\'d8})") << u"▪➢"_qs;
    // The second byte of a pair can be an ordinary ASCII character: 83 with "A" (41) is ア, and 95
    // with an escaped backslash (5C) is 表. A lead byte has to wait for the next character, even
    // one that comes as a control symbol.
    QTest::newRow("double-byte with plain second bytes")
        << QByteArray(R"({\rtf1\ansicpg932 \'83A\'95\\})") << u"ア表"_qs;
    QTest::newRow("fallback of two bytes")
        << QByteArray(R"({\rtf1\ansicpg932\uc2 \u26085\'93\'fa!})") << u"日!"_qs;
    QTest::newRow("no fallback") << QByteArray(R"({\rtf1\uc0\u233 t\u233 })") << u"été"_qs;
    // Three fallback characters are due, but the group closes before any comes. What is left of
    // the count is dropped with the group, or "ab" would be lost.
    QTest::newRow("fallback ends with its group") << QByteArray(R"({\rtf1\uc3{\u233}ab})") << u"éab"_qs;
    // An escape, a control word and a plain character count for one each. \'e9, \par and "x" use
    // up the three, so \par starts no paragraph and " y" remains.
    QTest::newRow("fallback counts escapes and words")
        << QByteArray(R"({\rtf1\uc3\u233\'e9\par x y})") << u"é y"_qs;
    QTest::newRow("fallback scoped to its group") << QByteArray(R"({\rtf1{\uc0\u233}\u233?})") << u"éé"_qs;
    QTest::newRow("surrogate pairs, signed and unsigned")
        << QByteArray(R"({\rtf1 \u-10179?\u-8772?\uc0 \u55357\uc1 \u56764\'3f\u8364?})") << u"🖼🖼€"_qs;
    // \~ is a no-break space, \- an optional hyphen and \_ a no-break hyphen, each with its own
    // character. \| and \: leave nothing in the text.
    QTest::newRow("control symbols") << QByteArray(R"({\rtf1 a\~b\-c\_d\\e\{f\}g\|h\:i})")
                                     << u"a\u00A0b\u00ADc\u2011d\\e{f}ghi"_qs;
    QTest::newRow("character words")
        << QByteArray(R"({\rtf1 \emdash\endash\bullet\lquote\rquote\ldblquote\rdblquote})") << u"—–•‘’“”"_qs;
    // A bare line end in the source is not text, but a backslash before one means \par. The "\r\n"
    // after the backslash must make one paragraph end and not two.
    QTest::newRow("raw line ends and tabs") << QByteArray("{\\rtf1 un\r\ndeux\ttrois\\\r\nquatre}")
                                            << paragraphs({u"undeux\ttrois"_qs, u"quatre"_qs});
    // Only the first space belongs to \b; the second is text. Swallowing all of them would lose
    // spaces between words.
    QTest::newRow("one delimiting space") << QByteArray(R"({\rtf1 \b  deux})") << u" deux"_qs;
    // \* allows an unknown destination to be skipped whole, as with \inconnu. \shppict is known
    // and its content is read, while the name in \bkmkstart is used but not shown.
    QTest::newRow("starred destinations")
        << QByteArray(R"({\rtf1 a{\*\inconnu b}c{\*\shppict d}e{\*\bkmkstart f}g})") << u"acdeg"_qs;
    // These groups carry no \*, so nothing in the source says that they may be skipped. The reader
    // has to know them by name.
    QTest::newRow("old destinations")
        << QByteArray(R"({\rtf1{\info{\title T}}{\stylesheet{\s1 Titre;}}{\header H}{\footnote N}{\xe I}x})")
        << u"x"_qs;
    // \bin2 takes the two bytes after its delimiting space as they are. In the first group "}}" is
    // data and the third brace closes the group; later "{}" is data too. Counting those braces
    // would unbalance the groups.
    QTest::newRow("binary data, braces and all")
        << QByteArray(R"({\rtf1 a{\*\x\bin2 }}}b\bin2 {}c})") << u"abc"_qs;
    QTest::newRow("Unicode part of upr")
        << QByteArray(R"({\rtf1 {\upr{Caf\'e9 a}{\*\ud{Caf\u233?}}}})") << u"Café"_qs;
    // Hiding ends with its group for "b" and by \v0 for "d". Both ways must bring the text back.
    QTest::newRow("hidden text") << QByteArray(R"({\rtf1 a{\v b}c\v d\v0 e})") << u"ace"_qs;
    QTest::newRow("page and section breaks")
        << QByteArray(R"({\rtf1 a\page b\sect c})") << paragraphs({u"a"_qs, u"b"_qs, u"c"_qs});
    // The \par that ends the last paragraph opens no new one. In the next row the second \par does
    // end an empty paragraph, which must be kept.
    QTest::newRow("last paragraph end") << QByteArray(R"({\rtf1 a\par})") << u"a"_qs;
    QTest::newRow("empty last paragraph") << QByteArray(R"({\rtf1 a\par\par})") << paragraphs({u"a"_qs, {}});
}

// The comparison uses raw text because several rows depend on characters that toPlainText() would
// change, such as the no-break space and the paragraph separator.
void tst_rtf_reader::text_of_snippets()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);

    QTextDocument document;
    read_rtf(rtf, &document);
    QCOMPARE(document.toRawText(), text);
}

// Formats of the character where `needle` starts; an invalid `value` means "not set".
void tst_rtf_reader::character_formats_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("value");

    const auto row = [](const char *title, const char *name, const QString &needle, int property,
                        const QVariant &value) {
        QTest::newRow(title) << name << needle << property << value;
    };
    // property() returns an invalid QVariant for a property that is not set. A row with `none`
    // therefore fails if the reader sets even a default value.
    const QVariant none;
    const QVariant bold(int(QFont::Bold));
    // The rows that expect this want the weight written out on plain text; a weight merely left
    // unset would not compare equal.
    const QVariant normal(int(QFont::Normal));

    row("WordPad bold", "wordpad.rtf", u"Guide"_qs, QTextFormat::FontWeight, bold);
    row("WordPad bold off", "wordpad.rtf", u"Chaque"_qs, QTextFormat::FontWeight, normal);
    // RTF gives font sizes in half points, so \fs32 stands for 16.0. The expected value is a
    // double, as Qt keeps point sizes.
    row("WordPad size", "wordpad.rtf", u"Guide"_qs, QTextFormat::FontPointSize, 16.0);
    row("WordPad font", "wordpad.rtf", u"Guide"_qs, QTextFormat::FontFamilies, QStringList{u"Calibri"_qs});
    row("WordPad second font", "wordpad.rtf", u"Retrait"_qs, QTextFormat::FontFamilies,
        QStringList{u"Arial"_qs});
    row("WordPad second size", "wordpad.rtf", u"Retrait"_qs, QTextFormat::FontPointSize, 10.0);
    row("WordPad italic", "wordpad.rtf", u"taille"_qs, QTextFormat::FontItalic, true);
    row("WordPad underline", "wordpad.rtf", u"soulignée"_qs, QTextFormat::TextUnderlineStyle,
        int(QTextCharFormat::SingleUnderline));
    // The needle starts at the comma, the first character after the underlined word, so the row
    // checks that underlining stops exactly there.
    row("WordPad underline off", "wordpad.rtf", u", barrée"_qs, QTextFormat::TextUnderlineStyle,
        int(QTextCharFormat::NoUnderline));
    row("WordPad strike", "wordpad.rtf", u"barrée"_qs, QTextFormat::FontStrikeOut, true);
    row("WordPad colour", "wordpad.rtf", u"en rouge"_qs, QTextFormat::ForegroundBrush,
        QBrush(QColor(192, 0, 0)));
    // Automatic colour must leave the foreground unset, so that the text takes the colour of the
    // window's palette. A fixed black would be hard to read on a dark one.
    row("WordPad automatic colour", "wordpad.rtf", u" ou "_qs, QTextFormat::ForegroundBrush, none);
    row("WordPad highlight", "wordpad.rtf", u"surlignée"_qs, QTextFormat::BackgroundBrush,
        QBrush(QColor(255, 255, 0)));
    row("WordPad bullet font", "wordpad.rtf", u"•"_qs, QTextFormat::FontFamilies, QStringList{u"Symbol"_qs});
    row("WordPad unquoted link", "wordpad.rtf", u"http://"_qs, QTextFormat::AnchorHref,
        u"http://exemple.fr/aide"_qs);
    row("WordPad text after link", "wordpad.rtf", u" pour 5"_qs, QTextFormat::AnchorHref, none);

    row("Word size", "word_mise_en_forme.rtf", u"Mode"_qs, QTextFormat::FontPointSize, 14.0);
    row("Word dotted underline", "word_mise_en_forme.rtf", u"pointillé"_qs, QTextFormat::TextUnderlineStyle,
        int(QTextCharFormat::DotLine));
    row("Word small capitals", "word_mise_en_forme.rtf", u"petites"_qs, QTextFormat::FontCapitalization,
        int(QFont::SmallCaps));
    row("Word colour", "word_mise_en_forme.rtf", u"violet"_qs, QTextFormat::ForegroundBrush,
        QBrush(QColor(112, 48, 160)));
    row("Word link split across groups", "word_mise_en_forme.rtf", u"le café"_qs, QTextFormat::AnchorHref,
        u"https://exemple.fr/café"_qs);
    row("Word link tooltip", "word_mise_en_forme.rtf", u"le café"_qs, QTextFormat::TextToolTip,
        u"Aller au café"_qs);
    // A link inside the document gets "#" and the name of the bookmark. The bookmarked text
    // carries the same name, without "#", as its anchor name, and the two must agree for the link
    // to lead there.
    row("Word link to a bookmark", "word_mise_en_forme.rtf", u"les réglages"_qs, QTextFormat::AnchorHref,
        u"#reglages"_qs);
    row("Word bookmark", "word_mise_en_forme.rtf", u"Réglages"_qs, QTextFormat::AnchorName,
        QStringList{u"reglages"_qs});
    // A page number is a field as well. Its result shows as plain text and must not become a link
    // because it comes from a field.
    row("Word field other than a link", "word_mise_en_forme.rtf", u"3."_qs, QTextFormat::AnchorHref, none);
    row("Word font name of the Unicode part", "word_japonais.rtf", u"日本"_qs, QTextFormat::FontFamilies,
        QStringList{u"ＭＳ 明朝"_qs});

    row("LibreOffice heading bold", "libreoffice_mise_en_forme.rtf", u"Présentation"_qs,
        QTextFormat::FontWeight, bold);
    row("LibreOffice heading size", "libreoffice_mise_en_forme.rtf", u"Présentation"_qs,
        QTextFormat::FontPointSize, 24.0);
    row("LibreOffice default font", "libreoffice_mise_en_forme.rtf", u"Le mur"_qs, QTextFormat::FontFamilies,
        QStringList{u"Liberation Serif"_qs});
    row("LibreOffice font", "libreoffice_mise_en_forme.rtf", u"grand titre"_qs, QTextFormat::FontFamilies,
        QStringList{u"DejaVu Serif"_qs});
    row("LibreOffice size", "libreoffice_mise_en_forme.rtf", u"grand titre"_qs, QTextFormat::FontPointSize,
        18.0);
    row("LibreOffice colour", "libreoffice_mise_en_forme.rtf", u"Texte rouge"_qs,
        QTextFormat::ForegroundBrush, QBrush(QColor(192, 0, 0)));
    row("LibreOffice background", "libreoffice_mise_en_forme.rtf", u"fond jaune"_qs,
        QTextFormat::BackgroundBrush, QBrush(QColor(255, 255, 0)));
    // The needle runs on after the "2" because a bare "2" would first match the "20 €" of an
    // earlier paragraph. Only the format of its first character is compared.
    row("LibreOffice superscript", "libreoffice_mise_en_forme.rtf", u"2, indice"_qs,
        QTextFormat::TextVerticalAlignment, int(QTextCharFormat::AlignSuperScript));
    row("LibreOffice subscript", "libreoffice_mise_en_forme.rtf", u"2O"_qs,
        QTextFormat::TextVerticalAlignment, int(QTextCharFormat::AlignSubScript));
    row("LibreOffice link", "libreoffice_mise_en_forme.rtf", u"le site"_qs, QTextFormat::AnchorHref,
        u"https://exemple.fr/aide?page=2&x=1"_qs);
    row("LibreOffice link to a bookmark", "libreoffice_imbrique.rtf", u"Voir"_qs, QTextFormat::AnchorHref,
        u"#salles"_qs);
    // The search is case-sensitive, so "Les salles" passes over the link text "Voir les salles",
    // which stands earlier.
    row("LibreOffice bookmark", "libreoffice_imbrique.rtf", u"Les salles"_qs, QTextFormat::AnchorName,
        QStringList{u"salles"_qs});
}

// Only the first character of the needle is checked. A format that should cover a whole word is
// thus proved for its start and not for its end; rows such as "underline off" look at the end.
void tst_rtf_reader::character_formats()
{
    QFETCH(QString, name);
    QFETCH(QString, needle);
    QFETCH(int, property);
    QFETCH(QVariant, value);

    QTextDocument document;
    read_fixture(name, document);
    const int position = position_of(document, needle);
    // Without this check a missing needle, at -1, would put the cursor at 0 and compare the format
    // of an unrelated character.
    QVERIFY2(position >= 0, qPrintable(needle));
    QCOMPARE(character_format_at(document, position).property(property), value);
}

// Formats of the paragraph holding `needle`; lengths in pixels, 15 twips each.
void tst_rtf_reader::block_formats_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("needle");
    QTest::addColumn<int>("property");
    QTest::addColumn<QVariant>("value");

    const auto row = [](const char *title, const char *name, const QString &needle, int property,
                        const QVariant &value) {
        QTest::newRow(title) << name << needle << property << value;
    };

    row("WordPad centred", "wordpad.rtf", u"Guide"_qs, QTextFormat::BlockAlignment, int(Qt::AlignHCenter));
    row("WordPad justified", "wordpad.rtf", u"Chaque"_qs, QTextFormat::BlockAlignment, int(Qt::AlignJustify));
    row("WordPad right", "wordpad.rtf", u"Retrait"_qs, QTextFormat::BlockAlignment, int(Qt::AlignRight));
    // 200 twips make 13.33 pixels. The division is written out because the reader keeps fractions
    // and the comparison is not made on whole pixels.
    row("WordPad space after", "wordpad.rtf", u"Guide"_qs, QTextFormat::BlockBottomMargin, 200 / 15.0);
    // With \slmult1, \sl counts in 240ths of a line, so 276 gives 276 / 240 = 115 percent. The
    // number means nothing without the kind of height, which the next row checks.
    row("WordPad line spacing", "wordpad.rtf", u"Guide"_qs, QTextFormat::LineHeight, 115.0);
    row("WordPad line spacing kind", "wordpad.rtf", u"Guide"_qs, QTextFormat::LineHeightType,
        int(QTextBlockFormat::ProportionalHeight));
    row("WordPad list indent", "wordpad.rtf", u"Charger"_qs, QTextFormat::BlockLeftMargin, 48.0);
    // A hanging indent is a negative first-line indent on top of the left one. -24 pixels are -360
    // twips, so the label starts at 48 - 24 = 24 pixels.
    row("WordPad hanging indent", "wordpad.rtf", u"Charger"_qs, QTextFormat::TextIndent, -24.0);
    // The paragraph after the list must have an indent of 0 set on it. An indent carried over from
    // the list would show here as -24.
    row("WordPad list ended", "wordpad.rtf", u"Retrait"_qs, QTextFormat::TextIndent, 0.0);
    row("WordPad left indent", "wordpad.rtf", u"Retrait"_qs, QTextFormat::BlockLeftMargin, 96.0);
    row("WordPad right indent", "wordpad.rtf", u"Retrait"_qs, QTextFormat::BlockRightMargin, 48.0);
    row("WordPad space before", "wordpad.rtf", u"Retrait"_qs, QTextFormat::BlockTopMargin, 8.0);

    // RTF marks exact spacing by a negative \sl and least spacing by a positive one. 24 pixels are
    // 360 twips, and the height must come out positive, with the kind kept as FixedHeight.
    row("Word exact line spacing", "word_mise_en_forme.rtf", u"pointillé"_qs, QTextFormat::LineHeight, 24.0);
    row("Word exact line spacing kind", "word_mise_en_forme.rtf", u"pointillé"_qs,
        QTextFormat::LineHeightType, int(QTextBlockFormat::FixedHeight));
    row("Word least line spacing", "word_mise_en_forme.rtf", u"Au moins"_qs, QTextFormat::LineHeight, 32.0);
    row("Word least line spacing kind", "word_mise_en_forme.rtf", u"Au moins"_qs, QTextFormat::LineHeightType,
        int(QTextBlockFormat::MinimumHeight));
    row("Word paragraph in a cell", "word_tableaux.rtf", u"Sauf le mardi"_qs, QTextFormat::BlockAlignment,
        int(Qt::AlignHCenter));

    row("LibreOffice justified", "libreoffice_mise_en_forme.rtf", u"Le mur"_qs, QTextFormat::BlockAlignment,
        int(Qt::AlignJustify));
    row("LibreOffice first line", "libreoffice_mise_en_forme.rtf", u"Le mur"_qs, QTextFormat::TextIndent,
        24.0);
    row("LibreOffice left indent", "libreoffice_mise_en_forme.rtf", u"Le mur"_qs,
        QTextFormat::BlockLeftMargin, 96.0);
    row("LibreOffice right indent", "libreoffice_mise_en_forme.rtf", u"Le mur"_qs,
        QTextFormat::BlockRightMargin, 48.0);
    row("LibreOffice space before", "libreoffice_mise_en_forme.rtf", u"Le mur"_qs,
        QTextFormat::BlockTopMargin, 16.0);
    row("LibreOffice line spacing", "libreoffice_mise_en_forme.rtf", u"Interligne"_qs,
        QTextFormat::LineHeight, 150.0);
}

// findBlock() gives the paragraph that holds the position, in a table cell as well as outside, so
// any word of a paragraph will do as a needle.
void tst_rtf_reader::block_formats()
{
    QFETCH(QString, name);
    QFETCH(QString, needle);
    QFETCH(int, property);
    QFETCH(QVariant, value);

    QTextDocument document;
    read_fixture(name, document);
    const int position = position_of(document, needle);
    QVERIFY2(position >= 0, qPrintable(needle));
    QCOMPARE(document.findBlock(position).blockFormat().property(property), value);
}

// How wide a list label is next to its hanging indent, in the font it is drawn in.
enum LabelWidth
{
    label_fits,            // in any font
    label_wider,           // in any font
    // Cases marked so have no claim checked about where the label ends. Only the final place of
    // the text is compared, and it is computed from the label as laid out.
    label_as_fonts_have_it // depends on the fonts installed
};

// The tab after a bullet or a number takes the item's text to the first tab stop past the
// label: the left indent when the label fits in the hanging indent, whether the paragraph has a
// stop there or not; else the next stop of its own, else the next of the document's default
// stops (\deftab, 720 twips when the document gives none), as word processors do. The place is
// computed from where the layout ends the label, so it holds whatever fonts are installed.
void tst_rtf_reader::list_labels_line_up_with_their_text_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("item");
    // The places must be in ascending order: the test takes the first one past the label and
    // starts the default stops after the last.
    QTest::addColumn<QList<int>>("stops"); // twips: the left indent and the paragraph's own stops
    QTest::addColumn<int>("default_tab");  // twips
    QTest::addColumn<int>("label");

    const auto fixture_bytes = [](const char *name) {
        return read_bytes(fixture(u"rtf/"_qs + name));
    };
    QTest::newRow("WordPad, no tab stop")
        << fixture_bytes("wordpad.rtf") << u"Charger un mur"_qs << QList<int>{720} << 720 << int(label_fits);
    // The document's own default stop, 708 twips, lies just before the indent of 720. The text
    // must still go to 48 pixels, the indent, and not to 47.2.
    QTest::newRow("Word, no tab stop") << fixture_bytes("word_mise_en_forme.rtf") << u"Placer une œuvre"_qs
                                       << QList<int>{720} << 708 << int(label_fits);
    QTest::newRow("LibreOffice, tab stop at the indent")
        << fixture_bytes("libreoffice_mise_en_forme.rtf") << u"Première puce"_qs << QList<int>{709} << 720
        << int(label_as_fonts_have_it);
    QTest::newRow("LibreOffice, numbered") << fixture_bytes("libreoffice_mise_en_forme.rtf") << u"Étape un"_qs
                                           << QList<int>{709} << 720 << int(label_as_fonts_have_it);
    // The default stop at 720 twips, 48 pixels, lies inside the hanging indent and must not be
    // taken: the text goes to 1440 twips, 96 pixels.
    QTest::newRow("bullet in a wide hanging indent")
        << QByteArray(R"({\rtf1\pard\li1440\fi-1440{\pntext \bullet\tab}Point\par})") << u"Point"_qs
        << QList<int>{1440} << 720 << int(label_fits);
    // The label starts at 709 - 283 = 426 twips, which leaves it 283 twips, about 19 pixels,
    // before the indent. It runs past that, so the text goes on to a default stop: 48 pixels if
    // the label ends before it, else 96, and so on.
    QTest::newRow("label wider than its hanging indent")
        << QByteArray(R"({\rtf1\pard\li709\fi-283\tx709{\listtext \'c9tape num\'e9ro douze :\tab}Texte\par})")
        << u"Texte"_qs << QList<int>{709} << 720 << int(label_wider);
    // The paragraph's own stop at 4320 twips, 288 pixels, counts before any default stop. Default
    // stops start again only after it, at 5040 twips, so a label that ends at 150 pixels sends the
    // text to 288.
    QTest::newRow("wider label, a stop of the paragraph beyond")
        << QByteArray(
               R"({\rtf1\pard\li709\fi-283\tx709\tx4320{\listtext \'c9tape num\'e9ro douze :\tab}Texte\par})")
        << u"Texte"_qs << QList<int>{709, 4320} << 720 << int(label_wider);
    // Here the default stops come from \deftab1134. After the indent at 567 twips, 37.8 pixels,
    // come 1134 and 2268 twips, that is 75.6 and 151.2 pixels.
    QTest::newRow("wider label, default stops of the document")
        << QByteArray(R"({\rtf1\deftab1134\pard\li567\fi-567{\listtext Chapitre 10.\tab}Texte\par})")
        << u"Texte"_qs << QList<int>{567} << 1134 << int(label_wider);
}

// Lays the document out, reads where the label ends, works out the stop that should come next and
// compares it with where the item's text really starts.
void tst_rtf_reader::list_labels_line_up_with_their_text()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, item);
    QFETCH(QList<int>, stops);
    QFETCH(int, default_tab);
    QFETCH(int, label);

    QTextDocument document;
    document.setDocumentMargin(0);
    document.setTextWidth(800);
    read_rtf(rtf, &document);
    const int position = position_of(document, item);
    QVERIFY2(position >= 0, qPrintable(item));
    document.documentLayout()->documentSize();

    const QTextBlock block = document.findBlock(position);
    const int offset = position - block.position();
    // The character before the item must be the tab, or the position taken below as the end of the
    // label would be something else.
    QCOMPARE(block.text().at(offset - 1), u'\t');
    QVERIFY2(block.blockFormat().textIndent() < 0, "a hanging indent");
    const QTextLine line = block.layout()->lineForTextPosition(offset);
    QVERIFY(line.isValid());
    // cursorToX() gives the left edge of a character. At the tab that is the end of the label, and
    // at `offset` it is where the tab has taken the text.
    const qreal label_end = line.cursorToX(offset - 1);
    const qreal left_indent = block.blockFormat().leftMargin();
    // These checks make sure that the case still tests what its name says. If a font made a
    // "wider" label fit, the comparison at the end could pass without the stops past the indent
    // being used.
    if (label == label_fits)
        QVERIFY2(label_end < left_indent, qPrintable(QString::number(label_end)));
    else if (label == label_wider)
        QVERIFY2(label_end > left_indent, qPrintable(QString::number(label_end)));

    QList<qreal> places;
    for (const int stop : stops)
        places.append(stop / 15.0);
    // Integer division finds the first default stop strictly past the last given one. For 709 and
    // 720 that is (0 + 1) * 720 = 720, and for 720 and 720 it is (1 + 1) * 720 = 1440. Forty
    // places reach well past any label used here and end the loop.
    for (int stop = (stops.last() / default_tab + 1) * default_tab; places.size() < 40; stop += default_tab)
        places.append(stop / 15.0);
    // Strictly past: a stop exactly where the label ends would leave the tab no width.
    const auto next =
        std::find_if(places.begin(), places.end(), [&](qreal place) { return place > label_end; });
    QVERIFY(next != places.end());
    // Both are rounded because the layout works in fractions of a pixel. A stop at 709 twips is
    // 47.27 pixels, compared as 47.
    QCOMPARE(qRound(line.cursorToX(offset)), qRound(*next));
}

// Each table of the document, nested ones after the table holding them: the paragraphs just
// before and after it, its grid and its column widths in pixels, 0 for a column that no row
// defines, which the layout sizes.
void tst_rtf_reader::tables_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // The grid is written in the notation of grid_of(), with "^" and "<" for covered places and {}
    // for an empty cell.
    QTest::addColumn<QList<QStringList>>("grid");
    QTest::addColumn<QList<qreal>>("widths");
    QTest::addColumn<int>("alignment");

    QTest::newRow("LibreOffice, cells merged down")
        << "libreoffice_tableau.rtf" << 0 << u"Avant le tableau."_qs << u"Après le tableau."_qs
        << QList<QStringList>{{u"Œuvre"_qs, u"Hauteur"_qs, u"Largeur"_qs},
                              {u"La Joconde"_qs, u"77 cm"_qs, u"53 cm"_qs},
                              {u"^"_qs, u"79 cm"_qs, u"55 cm"_qs}}
        << QList<qreal>{965 / 15.0, 935 / 15.0, 965 / 15.0} << int(Qt::AlignLeft);
    // No row defines the third column, so its width is 0 and its cells are empty. The "\n" in
    // "Salle A\n" comes from the empty paragraph after the nested table, whose own text is left
    // out.
    QTest::newRow("LibreOffice, rows of different widths")
        << "libreoffice_imbrique.rtf" << 0 << u"Voir les salles"_qs << u"Les salles sont ouvertes."_qs
        << QList<QStringList>{{u"Salle A\n"_qs, {}, {}}, {u"Rangée large"_qs, {}, {}}}
        << QList<qreal>{1255 / 15.0, 155 / 15.0, 0} << int(Qt::AlignLeft);
    QTest::newRow("LibreOffice, nested table") << "libreoffice_imbrique.rtf" << 1 << u"Salle A"_qs
                                               << QString() << QList<QStringList>{{u"Nord"_qs, u"Sud"_qs}}
                                               << QList<qreal>{616 / 15.0, 526 / 15.0} << int(Qt::AlignLeft);
    // The cell "\n" holds the nested table between two empty paragraphs, which is why the next
    // case expects nothing before and after. In the last row one cell covers both columns.
    QTest::newRow("Word, cells merged across")
        << "word_tableaux.rtf" << 0 << u"Plan des salles"_qs << u"Fin du plan."_qs
        << QList<QStringList>{{u"Salle"_qs, u"Étages"_qs},
                              {u"Aile Denon"_qs, u"\n"_qs},
                              {u"Ouvert tous les jours\nSauf le mardi"_qs, u"<"_qs}}
        << QList<qreal>{3000 / 15.0, 4000 / 15.0} << int(Qt::AlignHCenter);
    QTest::newRow("Word, nested table")
        << "word_tableaux.rtf" << 1 << QString() << QString()
        << QList<QStringList>{{u"Rez-de-chaussée"_qs, u"Peinture italienne"_qs},
                              {u"Premier étage"_qs, u"La Joconde"_qs}}
        << QList<qreal>{1505 / 15.0, 2300 / 15.0} << int(Qt::AlignLeft);
}

void tst_rtf_reader::tables()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QList<QStringList>, grid);
    QFETCH(QList<qreal>, widths);
    QFETCH(int, alignment);

    QTextDocument document;
    read_fixture(name, document);
    const QList<QTextTable *> tables = tables_of(document.rootFrame());
    QVERIFY(index < tables.size());
    const QTextTable *table = tables[index];

    // Qt keeps a paragraph on each side of a table. The position just before the first cell
    // belongs to the one ahead, and the position after the table's last to the one that follows.
    // For a nested table both lie inside the cell that holds it.
    QCOMPARE(document.findBlock(table->firstPosition() - 1).text(), before);
    QCOMPARE(document.findBlock(table->lastPosition() + 1).text(), after);
    QCOMPARE(grid_of(table), grid);
    QList<qreal> shown_widths;
    // Only fixed lengths are read as pixels. A column with any other kind of width counts as 0,
    // the mark for a width left to the layout.
    for (const QTextLength &width : table->format().columnWidthConstraints())
        shown_widths.append(width.type() == QTextLength::FixedLength ? width.rawValue() : 0);
    QCOMPARE(shown_widths, widths);
    QCOMPARE(int(table->format().alignment()), alignment);
}

void tst_rtf_reader::cell_backgrounds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QVariant>("background");

    QTest::newRow("LibreOffice, shaded")
        << "libreoffice_tableau.rtf" << u"55 cm"_qs << QVariant(QBrush(QColor(0xCC, 0xFF, 0xCC)));
    // A plain cell expects an invalid variant: its background must be left unset, not filled with
    // white.
    QTest::newRow("LibreOffice, plain") << "libreoffice_tableau.rtf" << u"79 cm"_qs << QVariant();
    // "Salle" with a capital passes over "Plan des salles", the paragraph before the table, and
    // finds the first cell.
    QTest::newRow("Word, shaded") << "word_tableaux.rtf" << u"Salle"_qs
                                  << QVariant(QBrush(QColor(217, 226, 243)));
    QTest::newRow("Word, plain") << "word_tableaux.rtf" << u"Étages"_qs << QVariant();
}

void tst_rtf_reader::cell_backgrounds()
{
    QFETCH(QString, name);
    QFETCH(QString, cell);
    QFETCH(QVariant, background);

    QTextDocument document;
    read_fixture(name, document);
    QTextCursor cursor(&document);
    cursor.setPosition(position_of(document, cell));
    QTextTable *table = cursor.currentTable();
    // currentTable() is null when the needle was found outside a table. Stopping here keeps the
    // next line from using a null pointer.
    QVERIFY(table);
    QCOMPARE(table->cellAt(cursor).format().property(QTextFormat::BackgroundBrush), background);
}

// Pictures in document order, at the size they are shown; an invalid colour stands for the grey
// box of a picture that cannot be drawn.
void tst_rtf_reader::pictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QColor>("colour");

    const QColor red(200, 30, 30);
    QTest::newRow("LibreOffice PNG, goal and scale") << "libreoffice_image.rtf" << 0 << QSizeF(40, 20) << red;
    QTest::newRow("Word PNG, goal and scale") << "word_mise_en_forme.rtf" << 0 << QSizeF(24, 12) << red;
    QTest::newRow("Word JPEG, own size")
        << "word_mise_en_forme.rtf" << 1 << QSizeF(8, 8) << QColor(0x1E, 0x3C, 0xC8);
    // 96 x 48 pixels correspond to a goal of 1440 x 720 twips. A picture that cannot be drawn
    // still takes the place its document gives it.
    QTest::newRow("Word WMF, goal") << "word_mise_en_forme.rtf" << 2 << QSizeF(96, 48) << QColor();
    QTest::newRow("Word EMF, own size") << "word_mise_en_forme.rtf" << 3 << QSizeF(192, 96) << QColor();
    QTest::newRow("binary PNG") << "word_binaire.rtf" << 0 << QSizeF(16, 8) << red;
}

void tst_rtf_reader::pictures()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QSizeF, size);
    QFETCH(QColor, colour);

    QTextDocument document;
    read_fixture(name, document);
    const QList<QTextImageFormat> pictures = pictures_of(document);
    QVERIFY(index < pictures.size());
    const QTextImageFormat &picture = pictures[index];
    QCOMPARE(QSizeF(picture.width(), picture.height()), size);

    const QImage image = image_of(document, picture);
    QVERIFY(!image.isNull());
    // The middle is read because scaling and compression can change the colours near the edges.
    const QColor shown = image.pixelColor(image.width() / 2, image.height() / 2);
    if (colour.isValid()) {
        QVERIFY2(near(shown, colour), qPrintable(shown.name()));
    } else {
        // Equal channels mean grey of any shade, enough to tell the box from a picture drawn in
        // colour. The exact shade is checked in pictures_beyond_the_bounds().
        QVERIFY2(shown.red() == shown.green() && shown.green() == shown.blue(), qPrintable(shown.name()));
    }
}

// Groups nested beyond the depth the reader keeps give their formatting back together, when the
// deepest group kept closes, and not before.
void tst_rtf_reader::formatting_survives_deep_nesting()
{
    constexpr int depth = 1000;
    // The space after \i ends the control word, so the thousand groups add no text of their own.
    // All of them close right after "profond", and the bold group only after "gras".
    const QByteArray rtf = "{\\rtf1 {\\b " + QByteArray("{\\i ").repeated(depth) + "profond" +
                           QByteArray("}").repeated(depth) + " gras} normal}";

    QTextDocument document;
    read_rtf(rtf, &document);
    // In this text "profond" starts at 0, "gras" at 8 and "normal" at 13, the positions read
    // below. They show italic and bold, then bold alone, then neither.
    QCOMPARE(document.toRawText(), u"profond gras normal"_qs);
    const QTextCharFormat deepest = character_format_at(document, 0);
    QVERIFY(deepest.fontItalic());
    QCOMPARE(deepest.fontWeight(), int(QFont::Bold));
    const QTextCharFormat outer = character_format_at(document, 8);
    QVERIFY(!outer.fontItalic());
    QCOMPARE(outer.fontWeight(), int(QFont::Bold));
    QCOMPARE(character_format_at(document, 13).fontWeight(), int(QFont::Normal));
}

void tst_rtf_reader::reading_replaces_the_document()
{
    QTextDocument document;
    read_fixture(u"word_tableaux.rtf"_qs, document);
    // The second document is the one without tables, so a table left over from the first would be
    // found below.
    read_fixture(u"wordpad.rtf"_qs, document);

    QVERIFY(tables_of(document.rootFrame()).isEmpty());
    QVERIFY(document.toRawText().startsWith(u"Guide du mur"_qs));
    // Undo must be enabled once reading is over, but with nothing to undo: no single step may take
    // the user back to the document read before.
    QVERIFY(document.isUndoRedoEnabled());
    QVERIFY(!document.isUndoAvailable());
}

// Each must come back quickly with whatever text could be read, spaces and paragraph ends
// folded as QString::simplified() does.
void tst_rtf_reader::malformed_input_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("not RTF") << QByteArray("pas du RTF") << u"pas du RTF"_qs;
    QTest::newRow("groups left open") << QByteArray(R"({\rtf1\ansi Bonjour {\b gras)") << u"Bonjour gras"_qs;
    // The second brace closes the document and the third has nothing to close. " b" after them is
    // still read, since stray braces must not end the text.
    QTest::newRow("stray closing braces") << QByteArray(R"({\rtf1 a}}} b})") << u"a b"_qs;
    QTest::newRow("cut in an escape") << QByteArray(R"({\rtf1 caf\'e)") << u"caf"_qs;
    QTest::newRow("cut after a backslash") << QByteArray("{\\rtf1 texte\\") << u"texte"_qs;
    // "zz" are not hexadecimal digits, so the escape gives no character, but the letters
    // themselves stay as text.
    QTest::newRow("broken escape") << QByteArray(R"({\rtf1 a\'zzb})") << u"azzb"_qs;
    // The length is given because the bytes include a NUL, at which a plain C string would end.
    // The literal is in pieces so that the "b" after \x00 is not read as another hexadecimal
    // digit.
    QTest::newRow("control bytes") << QByteArray("{\\rtf1 a\x00"
                                                 "b\x01"
                                                 "c}",
                                                 13)
                                   << u"abc"_qs;
    // The count runs past the end of the data, so everything after \bin is taken as data and "
    // apres" is lost. The unfinished picture leaves no character either.
    QTest::newRow("huge bin") << QByteArray(R"({\rtf1 avant{\pict\pngblip\bin999999999999999 xx}} apres)")
                              << u"avant"_qs;
    QTest::newRow("negative bin") << QByteArray(R"({\rtf1 a\bin-5 b})") << u"ab"_qs;
    QTest::newRow("huge numbers")
        << QByteArray(R"({\rtf1\fs99999999999999999999 a\u99999999999?b {\uc2147483647\u233 ignor\'e9} c)"
                      R"(\cf-5\li-2147483648\sl2147483647\fi-99999999999\ri99999\sb-5 d\par})")
        << u"a\uFFFDb é cd"_qs;
    // -10179 is a high half and -9047 a low one, but "a" stands between them, so they are no pair.
    // Each becomes a U+FFFD of its own, the last at the end of the document.
    QTest::newRow("lone surrogates") << QByteArray(R"({\rtf1 \u-10179?a\u-9047?b\u-10179?})")
                                     << u"\uFFFDa\uFFFDb\uFFFD"_qs;
    QTest::newRow("lone high surrogate before a paragraph end")
        << read_bytes(fixture(u"rtf/lone_high_surrogate_before_par.rtf"_qs)) << u"a\uFFFD \uFFFDc"_qs;
    // -10240 is D800, a high half, and -9216 is DC00, a low one. The cell end between them must
    // break the pair: joined, they would make one character out of the text of two cells.
    QTest::newRow("lone high surrogate before a cell end")
        << QByteArray(R"({\rtf1\trowd\cellx100\cellx200\intbl a\u-10240?\cell\u-9216?b\cell\row})")
        << u"a\uFFFD \uFFFDb"_qs;
    QTest::newRow("lone high surrogate before a row end")
        << QByteArray(R"({\rtf1\trowd\cellx100\intbl a\cell\u-10240?\row\u-9216?b})")
        << u"a \uFFFD \uFFFDb"_qs;
    QTest::newRow("field pieces alone")
        << QByteArray(R"({\rtf1 {\fldrslt r\'e9sultat}{\*\fldinst HYPERLINK x} fin})") << u"résultat fin"_qs;
    QTest::newRow("paragraph end in the font table")
        << QByteArray(R"({\rtf1{\fonttbl{\f0 Arial;}\par}{\colortbl;\red300\par;}a})") << u"a"_qs;
    // Without a table the ends of cells and rows still separate the text. Dropping them would run
    // the words together.
    QTest::newRow("cell and row ends without a table")
        << QByteArray(R"({\rtf1 x\nestcell y\nestrow z\row w\cell})") << u"x y z w"_qs;
    QTest::newRow("table cut in a cell")
        << QByteArray(R"({\rtf1\trowd\cellx100\intbl a\cell b)") << u"a b"_qs;
    QTest::newRow("more cells than cell edges")
        << read_bytes(fixture(u"rtf/table_more_cells_than_cellx.rtf"_qs)) << u"a b c d e f g"_qs;
    QTest::newRow("cells before any cell edge")
        << QByteArray(
               R"({\rtf1\intbl a\cell b\cell\row\trowd\cellx100\cellx200\cellx300\intbl c\cell d\cell )"
               R"(e\cell f\cell\row})")
        << u"a b c d e f"_qs;
    QTest::newRow("cell edges given after the cells")
        << QByteArray(
               R"({\rtf1\intbl a\cell b\cell c\cell\trowd\cellx500\row\intbl d\cell e\cell\trowd\cellx100)"
               R"(\cellx200\row})")
        << u"a b c d e"_qs;
    // Each row has one cell more than its edges, and each brings more edges than the row before,
    // so the table may have to grow after its first row. The width check in malformed_input() is
    // aimed at such cases.
    QTest::newRow("rows each one cell wider than their edges")
        << QByteArray(
               R"({\rtf1\trowd\cellx100\intbl a\cell b\cell\row\trowd\cellx100\cellx200\intbl c\cell )"
               R"(d\cell e\cell\row\trowd\cellx100\cellx200\cellx300\intbl f\cell g\cell h\cell i\cell\row})")
        << u"a b c d e f g h i"_qs;
    QTest::newRow("more edges, then more cells")
        << QByteArray(
               R"({\rtf1\trowd\cellx100\cellx200\cellx300\cellx400\intbl a\cell\row\trowd\cellx100\intbl )"
               R"(b\cell c\cell d\cell e\cell f\cell g\cell\row})")
        << u"a b c d e f g"_qs;
    QTest::newRow("edges going backwards")
        << QByteArray(R"({\rtf1\trowd\cellx500\cellx100\cellx-50\intbl a\cell b\cell c\cell d\cell\row})")
        << u"a b c d"_qs;
    // Merging across, merging down and cells past the edges meet in one table. No merge may
    // swallow a cell with text: all ten letters must show.
    QTest::newRow("merged cells beyond their edges")
        << QByteArray(
               R"({\rtf1\trowd\clmgf\cellx100\clmrg\cellx200\intbl a\cell b\cell c\cell d\cell\row)"
               R"(\trowd\clvmgf\cellx100\intbl e\cell f\cell\row\trowd\clvmrg\cellx100\cellx200\cellx300)"
               R"(\cellx400\cellx500\intbl\cell g\cell h\cell i\cell j\cell\row})")
        << u"a b c d e f g h i j"_qs;
    QTest::newRow("nested table with more cells than edges")
        << QByteArray(
               R"({\rtf1\trowd\cellx1000\intbl a\cell\row\intbl\itap2 b\nestcell c\nestcell d\nestcell)"
               R"({\*\nesttableprops\trowd\cellx100\nestrow}e\nestcell f\nestcell{\*\nesttableprops\trowd)"
               R"(\cellx100\cellx200\nestrow}\cell x\cell\row})")
        << u"a b c d e f x"_qs;
    QTest::newRow("tables nested too deep")
        << QByteArray(R"({\rtf1\intbl\itap100000 x\nestcell\nestrow})") << u"x"_qs;
    QTest::newRow("picture claiming a huge size")
        << QByteArray(R"({\rtf1 {\pict\pngblip\picw999999999\pich999999999\picscalex999999 )"
                      "89504e470d0a1a0a0000000d49484452000075300000753008060000006627f8ba0000000b49444154789c"
                      "63604005000010000139bd8f650000000049454e44ae426082}z}")
        << u"\uFFFCz"_qs;

    // A reader that called itself for each brace could run out of stack here. " fin" shows that
    // the groups are still counted correctly on the way out.
    QTest::newRow("deep nesting") << "{\\rtf1 " + QByteArray("{").repeated(200000) + "profond" +
                                         QByteArray("}").repeated(200000) + " fin}"
                                  << u"profond fin"_qs;
    QTest::newRow("only opening braces") << QByteArray("{").repeated(1000000) << QString();
    // The starred group never closes, so nothing after "a" belongs to the visible text. The
    // million braces inside must be counted without being kept.
    QTest::newRow("skipped group never closed")
        << "{\\rtf1 a{\\*\\x " + QByteArray("{").repeated(1000000) << u"a"_qs;
    QTest::newRow("very long word") << "{\\rtf1 \\" + QByteArray("a").repeated(1000000) + " x}" << u"x"_qs;
    QTest::newRow("many fields left open")
        << "{\\rtf1 " + QByteArray("{\\field").repeated(100000) + " x}" << u"x"_qs;
    // All hundred edges and cells stand in one row. Whatever number of columns the reader allows,
    // the text of each cell must show, in order.
    QTest::newRow("cells past the column limit")
        << "{\\rtf1\\trowd" + QByteArray("\\cellx100").repeated(100) + "\\intbl " +
               QByteArray("c\\cell ").repeated(100) + "\\row}"
        << u"c "_qs.repeated(100).trimmed();
    QTest::newRow("many rows") << "{\\rtf1\\trowd\\cellx100" +
                                      QByteArray("\\intbl a\\cell\\row").repeated(20000) + "}"
                               << u"a "_qs.repeated(20000).trimmed();
    // The first row gives "a b" and each of the 5,000 others adds a "b" and nothing for its
    // covered cell: one "a" and 5,001 "b". Working through the whole merged cell again at each row
    // would make this slow.
    QTest::newRow("many rows merged down")
        << "{\\rtf1\\trowd\\clvmgf\\cellx100\\cellx200\\intbl a\\cell "
           "b\\cell\\row\\trowd\\clvmrg\\cellx100\\cellx200" +
               QByteArray("\\intbl \\cell b\\cell\\row").repeated(5000) + "}"
        << u"a"_qs + u" b"_qs.repeated(5001);
}

void tst_rtf_reader::malformed_input()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);

    // A hang is caught by the test's time limit.
    QTextDocument document;
    read_rtf(rtf, &document);
    // simplified() folds the separators that tables and paragraphs add, so a row can give its text
    // without saying how the broken input was divided up.
    QCOMPARE(document.toPlainText().simplified(), text);
    // Qt writes past a column-width list shorter than the columns as soon as a column is added;
    // run such cases under valgrind too, since the damage shows only later, if at all.
    for (const QTextTable *table : tables_of(document.rootFrame())) {
        // An empty list leaves the widths to the layout and is allowed. Any other list must have
        // one entry per column, including columns added after the table was made.
        const qsizetype widths = table->format().columnWidthConstraints().size();
        QVERIFY2(widths == 0 || widths == table->columns(),
                 qPrintable(QStringLiteral("%1 widths for %2 columns").arg(widths).arg(table->columns())));
    }
}

// A word longer than a line breaks where Qt breaks it, wherever it stands and whatever formats
// it is written in: the lines are the ones Qt gives the same text without the reader's breaks.
void tst_rtf_reader::long_words_read_as_written_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");

    const QByteArray word = word_of(3000);
    QTest::newRow("alone") << rtf_document(word) << QString::fromLatin1(word);
    QTest::newRow("after words on its line")
        << rtf_document("Voici un mot : " + word + " et la suite.")
        << u"Voici un mot : "_qs + QString::fromLatin1(word) + u" et la suite."_qs;
    // The three runs touch, so they make one word of 3,000 letters. The reader must see the word
    // across changes of format, or it would miss breaks near the borders of the runs.
    QTest::newRow("in bold, then italic, then plain")
        << rtf_document("{\\b " + word_of(1000) + "}{\\i " + word_of(1000) + "}" + word_of(1000))
        << QString::fromLatin1(word_of(1000).repeated(3));
    QTest::newRow("accents apart from their letters")
        << rtf_document(QByteArray("e\\u769?").repeated(2000)) << u"e\u0301"_qs.repeated(2000);
    // The picture is a character in the middle of the word, with a format of its own. The letters
    // on both sides must break as they would without the reader's spaces.
    QTest::newRow("around a picture")
        << rtf_document(word_of(1000) + picture_rtf(png_of(QImage(8, 8, QImage::Format_RGB32))) +
                        word_of(1000))
        << QString::fromLatin1(word_of(1000)) + QChar::ObjectReplacementCharacter +
               QString::fromLatin1(word_of(1000));
}

void tst_rtf_reader::long_words_read_as_written()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);

    QTextDocument document;
    // any() is false only if nothing was left out, so the comparisons below are about the whole
    // text.
    QVERIFY(!read_rtf(rtf, &document).any());
    QCOMPARE(text_read(document), text);
    QVERIFY2(!document.toRawText().contains(QString(zero_width_space) + QChar(0x0301)),
             "an accent on its own");
    // The copy is taken from the document as read, so the two differ only in the zero-width
    // spaces. A difference in the lines must come from them.
    const std::unique_ptr<QTextDocument> as_written = without_breaks(document);
    // Both documents are laid out at a narrow and at a wide width, so breaks that suit one line
    // length only would be noticed.
    for (const qreal width : {300.0, 900.0})
        QCOMPARE(lines_of(document, width), lines_of(*as_written, width));
}

// Where a letter may be wider than a line, Qt lays the rest of a long word out as one line as wide
// as the word: the reader's breaks keep many letters on each line, never one a line.
void tst_rtf_reader::long_word_in_the_largest_font()
{
    QTextDocument document;
    QVERIFY(!read_rtf(large_font_word_rtf(1000), &document).any());
    const QStringList lines = lines_of(document, narrowest_rtf_text_width);
    // Joining the lines gives the word back, which shows that no letter is lost or repeated at a
    // break.
    QCOMPARE(lines.join(QString()), QString::fromLatin1(word_of(1000)));
    // Asks for eight letters a line on average: at most 125 lines for the 1,000 letters. One
    // letter a line would make 1,000 lines.
    QVERIFY2(lines.size() * 8 <= 1000, qPrintable(QString::number(lines.size())));
}

// What the help window shows of a document too large for it: the document whole, or its start
// and that the rest is left out; never anything else than what the document says.
void tst_rtf_reader::documents_beyond_the_bounds_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text"); // the whole document's
    QTest::addColumn<bool>("whole");
    QTest::addColumn<int>("least"); // characters shown of a document not shown whole

    // Builds the text the generator's paragraphs should read as. It joins with "\n" and hides the
    // function of the same name, because this test compares text_read() and not raw text.
    const auto paragraphs = [](int count) {
        QStringList texts;
        for (int number = 0; number < count; ++number)
            texts << paragraph_text(number);
        return texts.join(u'\n');
    };
    // One million letters must be shown whole and, below, two million must be cut. The two rows
    // hold the reader's limit for a word between these sizes.
    QTest::newRow("a word of a million letters")
        << rtf_document(word_of(1'000'000)) << QString::fromLatin1(word_of(1'000'000)) << true << 0;
    QTest::newRow("a font table of 100,000 faces")
        << font_table_rtf(100'000) << font_table_text(100'000) << true << 0;
    QTest::newRow("a paragraph of 30,000 tabs")
        << rtf_document(QByteArray("a\\tab ").repeated(30'000)) << u"a\t"_qs.repeated(30'000) << true << 0;
    // When the end is left out the test checks that the text shown is a start of the full text and
    // has at least `least` characters, 150,000 here. The exact place of the cut is left open.
    QTest::newRow("a million paragraphs")
        << paragraphs_rtf(1'000'000) << paragraphs(1'000'000) << false << 150'000;
    QTest::newRow("a word of two million letters")
        << rtf_document(word_of(2'000'000)) << QString::fromLatin1(word_of(2'000'000)) << false << 1'000'000;
    QTest::newRow("half a million runs, bold and plain in turn")
        << rtf_document(QByteArray("{\\b g}n ").repeated(500'000)) << u"gn "_qs.repeated(500'000) << false
        << 30'000;
    // \line gives U+2028, which text_read() returns as "\n", so the expected text is written with
    // "\n" although all of it is one paragraph.
    QTest::newRow("a million line breaks") << rtf_document(QByteArray("ligne\\line ").repeated(1'000'000))
                                           << u"ligne\n"_qs.repeated(1'000'000) << false << 100'000;
    const QString letters_a = QStringList(4500, u"a"_qs).join(u'\n');
    QTest::newRow("4,500 paragraphs after the largest spacing")
        << spaced_paragraphs_rtf(4500) << letters_a << false << 2000;
    // 4,000 letters with a "\n" between them take 4,000 + 3,999 = 7,999 characters, hence the cut
    // of the longer text made for the row above.
    QTest::newRow("4,000 paragraphs in the largest font")
        << large_font_paragraphs_rtf(4000) << letters_a.left(7999) << false << 2000;
    // The same word is whole at 1,000 letters and cut at 4,000 in the next row, where the ordinary
    // font allows a million. The amount shown thus depends on the room the text takes, not on its
    // characters alone.
    QTest::newRow("a word of 1,000 letters in the largest font")
        << large_font_word_rtf(1000) << QString::fromLatin1(word_of(1000)) << true << 0;
    QTest::newRow("a word of 4,000 letters in the largest font")
        << large_font_word_rtf(4000) << QString::fromLatin1(word_of(4000)) << false << 1000;
    QTest::newRow("a word of 1.4 million letters in a cell a tenth of an inch wide")
        << word_in_narrow_cell_rtf(1'400'000) << QString::fromLatin1(word_of(1'400'000)) << false << 100'000;
    QTest::newRow("5,000 table rows with the largest padding")
        << table_rows_rtf(5000, 31680) << table_rows_text(5000) << false << 2000;
}

void tst_rtf_reader::documents_beyond_the_bounds()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(bool, whole);
    QFETCH(int, least);

    QTextDocument document;
    const RtfOmissions omissions = read_rtf(rtf, &document);
    // The flag must agree with the row both ways: set when the end is missing and clear when the
    // document is whole. A cut without the flag would look like a complete document.
    QCOMPARE(omissions.end, !whole);
    QCOMPARE(omissions.large_pictures + omissions.pictures_beyond_the_others, 0);
    const QString shown = text_read(document);
    if (whole) {
        QCOMPARE(shown, text);
    } else {
        // A table stands between two empty paragraphs.
        QVERIFY2(text.startsWith(shown.trimmed()), "the start of the document");
        QVERIFY2(shown.size() >= least, qPrintable(QString::number(shown.size())));
    }
    // The window lays out what it shows, at its narrowest too.
    const qreal height = laid_out_height(document, narrowest_rtf_text_width);
    QVERIFY2(height < qt_layout_height_limit, qPrintable(QString::number(height)));
}

// The first rows, in their order and whole.
void tst_rtf_reader::table_of_many_rows()
{
    QTextDocument document;
    // Of 100,000 rows some must be left out, and the reader has to say so.
    QVERIFY(read_rtf(table_rows_rtf(100'000), &document).end);
    const QList<QTextTable *> tables = tables_of(document.rootFrame());
    QCOMPARE(tables.size(), 1);
    const QTextTable *table = tables.first();
    QVERIFY2(table->rows() >= 5000, qPrintable(QString::number(table->rows())));
    QCOMPARE(table->columns(), 2);
    // Each row is compared with its own number, "a0" and "b0" first, so a row missing, doubled or
    // out of order fails at once. The last row shown must have both its cells.
    for (int row = 0; row < table->rows(); ++row) {
        QCOMPARE(cell_text(table->cellAt(row, 0)), QStringLiteral("a%1").arg(row));
        QCOMPARE(cell_text(table->cellAt(row, 1)), QStringLiteral("b%1").arg(row));
    }
}

// A thousand levels, as Word nests tables: the deepest levels share the deepest table kept, whose
// first rows are shown.
void tst_rtf_reader::tables_nested_deep()
{
    QTextDocument document;
    QVERIFY(read_rtf(nested_tables_rtf(1000), &document).end);
    QList<QTextTable *> nested;
    // Goes down through the first child frame of each level until a frame has none. A frame that
    // is not a table would enter the list as null, which the loop below checks before using it.
    for (QTextFrame *frame = document.rootFrame(); !frame->childFrames().isEmpty();
         frame = frame->childFrames().first())
        nested << qobject_cast<QTextTable *>(frame->childFrames().first());
    // Eight levels are kept of the thousand. The number follows the reader's limit on nesting, so
    // changing that limit means changing it here.
    QCOMPARE(nested.size(), 8);
    for (const QTextTable *table : nested) {
        QVERIFY(table);
        QCOMPARE(cell_text(table->cellAt(0, 0)), u"x"_qs);
    }
    const QTextTable *deepest = nested.last();
    // The cells of deeper levels become rows of the last table kept, so it has more than its own
    // one.
    QVERIFY2(deepest->rows() > 1, "the deeper levels' cells");
    for (int row = 0; row < deepest->rows(); ++row)
        QCOMPARE(cell_text(deepest->cellAt(row, 0)), u"x"_qs);
    // Eight levels alone would show few of these letters; more than a hundred proves that the text
    // of the deeper levels is still there.
    QVERIFY(text_read(document).count(u'x') > 100);
}

// Pictures in document order at the size they are shown, as in pictures(); the pictures left out
// stay grey boxes of that size, and the reader counts them.
void tst_rtf_reader::pictures_beyond_the_bounds_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("index");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("too_large");

    const QColor red(200, 30, 30);
    const auto png = [](QSize size, QColor colour) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        return png_of(image);
    };
    // One bit a pixel keeps this source at 8 MiB, where 32 bits a pixel would take 256. White also
    // differs from the grey box, so the test can tell whether the picture itself was shown.
    QImage white_8192(8192, 8192, QImage::Format_Mono);
    white_8192.fill(1);
    const QByteArray red_4096 = png(QSize(4096, 4096), red);

    // The picture is left out, yet it stands in the text at 2112 x 2112 pixels, which is 31,680
    // twips each way. It is counted once as too large, and the text after it is read.
    QTest::newRow("8192 x 8192, shown at the widest page")
        << rtf_document(picture_rtf(png_of(white_8192)) + "fin") << 0 << QSizeF(2112, 2112) << QColor() << 1;
    QTest::newRow("4096 x 4096, shown at the widest page")
        << rtf_document(picture_rtf(red_4096)) << 0 << QSizeF(2112, 2112) << red << 0;
    // The goal of 1440 x 720 twips gives 96 x 48 pixels. A large source shown small must be drawn
    // and not refused for its own size.
    QTest::newRow("4096 x 4096, shown an inch wide")
        << rtf_document("{\\pict\\pngblip\\picwgoal1440\\pichgoal720 " + red_4096.toHex() + "}") << 0
        << QSizeF(96, 48) << red << 0;
}

void tst_rtf_reader::pictures_beyond_the_bounds()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, index);
    QFETCH(QSizeF, size);
    QFETCH(QColor, colour);
    QFETCH(int, too_large);

    QTextDocument document;
    const RtfOmissions omissions = read_rtf(rtf, &document);
    // Leaving out a picture does not count as leaving out the end: the two kinds of omission are
    // reported apart.
    QVERIFY(!omissions.end);
    QCOMPARE(omissions.large_pictures, too_large);
    QCOMPARE(omissions.pictures_beyond_the_others, 0);
    const QList<QTextImageFormat> pictures = pictures_of(document);
    QVERIFY(index < pictures.size());
    const QTextImageFormat &picture = pictures[index];
    QCOMPARE(QSizeF(picture.width(), picture.height()), size);
    const QImage image = image_of(document, picture);
    QVERIFY(!image.isNull());
    // The image kept may have at most twice the pixels shown, each way. Shown at 96 x 48, the
    // source of 4096 x 4096 must be reduced to 192 x 96 or less; shown at 2112 it may stay as it
    // is.
    QVERIFY2(image.width() <= 2 * size.width() && image.height() <= 2 * size.height(),
             "kept at its size shown");
    const QColor shown = image.pixelColor(image.width() / 2, image.height() / 2);
    if (colour.isValid())
        QVERIFY2(near(shown, colour), qPrintable(shown.name()));
    else
        QCOMPARE(shown, grey_box);
}

// The pictures of a document share a memory: a guide of screenshots is shown whole; of more
// pictures than the memory holds, the first are shown and the others stay grey boxes of their
// size, told apart from pictures too large on their own.
void tst_rtf_reader::pictures_share_a_memory_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("whole");

    // Each screenshot gets a seed of its own, and \par puts it in its own paragraph. At four bytes
    // a pixel the ten take about 83 MB.
    QByteArray screenshots;
    for (int seed = 0; seed < 10; ++seed)
        screenshots += picture_rtf(png_of(screenshot(QSize(1920, 1080), seed))) + "\\par\n";
    // One such picture takes 16 MB at four bytes a pixel, and forty would take 640 MB if each were
    // kept apart.
    QImage red(2000, 2000, QImage::Format_RGB32);
    red.fill(QColor(200, 30, 30));
    QTest::newRow("ten screenshots of 1920 x 1080") << rtf_document(screenshots) << 10 << true;
    QTest::newRow("forty pictures of 2000 x 2000")
        << rtf_document(picture_rtf(png_of(red)).repeated(40)) << 40 << false;
}

void tst_rtf_reader::pictures_share_a_memory()
{
    QFETCH(QByteArray, rtf);
    QFETCH(int, count);
    QFETCH(bool, whole);

    QTextDocument document;
    const RtfOmissions omissions = read_rtf(rtf, &document);
    QVERIFY(!omissions.end);
    QCOMPARE(omissions.large_pictures, 0);
    const QList<QTextImageFormat> pictures = pictures_of(document);
    // Pictures left out are counted too, since their boxes are pictures in the text. pictures_of()
    // has to count neighbours of equal format one by one for this to hold.
    QCOMPARE(pictures.size(), count);
    QList<bool> grey;
    for (const QTextImageFormat &picture : pictures) {
        const QImage image = image_of(document, picture);
        grey << (image.pixelColor(image.width() / 2, image.height() / 2) == grey_box);
    }
    // The number shown is the index of the first grey box, or all of them when there is none.
    const int shown = int(grey.indexOf(true) < 0 ? count : grey.indexOf(true));
    // If every picture from the first grey one on is grey, the greys number exactly count - shown.
    // With 40 pictures and the first grey at 12, that is 28; a picture shown after a box would
    // make it fewer.
    QCOMPARE(grey.count(true), count - shown); // the first pictures
    // The reader's own count must agree with the boxes found, and stay apart from large_pictures,
    // which is 0 here because each picture would fit alone.
    QCOMPARE(omissions.pictures_beyond_the_others, count - shown);
    if (whole)
        QCOMPARE(shown, count);
    else
        QVERIFY2(shown > 1 && shown < count, qPrintable(QString::number(shown)));
}

// Provides main() with an application object, which Qt needs for the fonts and layouts used here.
// The .moc file below is included because the class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_MAIN(tst_rtf_reader)
#include "tst_rtf_reader.moc"
