// The RTF writer: the bytes written for each kind of character, the formats read back by our own
// reader, and saving that leaves the previous file as it was when it fails.

#include "testutils.h"
#include "toolkit/formats/rtf/rtf_reader.h"
#include "toolkit/formats/rtf/rtf_writer.h"
#include "toolkit/platform/errors.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

const QByteArray arial_header =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}"
    "{\\colortbl ;}\r\n";

// Fixing the default font makes the font table and size words predictable. RTF counts sizes in
// half-points, so 10 points appear as \fs20.
void set_arial(QTextDocument &document, qreal points)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(points);
    document.setDefaultFont(font);
}

// One character's look as a reader shows it, sizes in points.
struct Look
{
    QChar character;
    bool bold;
    bool italic;
    bool underline;
    qreal points;
    QColor color;

    // Sizes are compared exactly, which works because the sizes used in the tests, such as 9.5 and
    // 14, are whole numbers of half-points.
    bool operator==(const Look &other) const
    {
        return character == other.character && bold == other.bold && italic == other.italic &&
               underline == other.underline && points == other.points && color == other.color;
    }
};

// QCOMPARE finds this overload through the argument's namespace and prints its text when two looks
// differ. The returned string is heap-allocated and QtTest frees it.
char *toString(const Look &look)
{
    return QTest::toString(QStringLiteral("'%1' bold %2 italic %3 underline %4, %5 pt, colour %6")
                               .arg(look.character)
                               .arg(look.bold)
                               .arg(look.italic)
                               .arg(look.underline)
                               .arg(look.points)
                               .arg(look.color.isValid() ? look.color.name() : QStringLiteral("default")));
}

// Flattens a document into one entry per UTF-16 unit, so two documents compare equal even when
// their text is cut into fragments at different places.
QList<Look> looks_of(const QTextDocument &document)
{
    QList<Look> looks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // A fragment without a foreground gets an invalid colour, which keeps "no colour set"
            // distinct from an explicit black.
            const QColor color = format.hasProperty(QTextFormat::ForegroundBrush)
                                     ? format.foreground().color().toRgb()
                                     : QColor();
            // An unset size reads as 0 and falls back to the document's default font, so an
            // inherited 10 points equals a 10 written out in the format.
            const qreal points =
                format.fontPointSize() > 0 ? format.fontPointSize() : document.defaultFont().pointSizeF();
            for (const QChar character : it.fragment().text())
                looks.append({character, format.fontWeight() >= QFont::DemiBold, format.fontItalic(),
                              format.fontUnderline(), points, color});
        }
        // A neutral entry closes each block, so a lost or added paragraph shifts the list and
        // fails the comparison.
        looks.append({QChar::ParagraphSeparator, false, false, false, 0, QColor()});
    }
    return looks;
}

// Zero points or an invalid colour leave that property unset, so the text inherits the document's
// default instead.
QTextCharFormat format_of(bool bold, bool italic, bool underline, qreal points, const QColor &color)
{
    QTextCharFormat format;
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(italic);
    format.setFontUnderline(underline);
    if (points > 0)
        format.setFontPointSize(points);
    if (color.isValid())
        format.setForeground(color);
    return format;
}

} // namespace

class tst_rtf_writer : public QObject
{
    Q_OBJECT

private slots:
    void characters_written_data();
    void characters_written();
    void pixel_sizes_in_points_data();
    void pixel_sizes_in_points();
    void formats_read_back();
    void save_replaces_whole_file();
    void save_cannot_create_data();
    void save_cannot_create();
    void save_failing_midway_keeps_old_file();
};

void tst_rtf_writer::characters_written_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("kept"); // the text read back
    // The prefix is expected again at each paragraph: formatting is reset, then font 0 and the
    // size are stated anew.
    const QByteArray par = "\\pard\\plain\\f0\\fs20 ";
    // For rows whose text must survive the round trip unchanged, so the text serves as the kept
    // column too.
    const auto row = [](const char *name, const QString &text, const QByteArray &body) {
        QTest::newRow(name) << text << body << text;
    };
    row("ASCII", "Mur 3", par + "Mur 3\\par\r\n");
    row("escapes", "C:\\dir {x}", par + "C:\\\\dir \\{x\\}\\par\r\n");
    // The escapes carry Windows-1252 bytes, not Unicode values: the euro sign is U+20AC but is
    // written as 80.
    row("Windows-1252", "café € œ ¬", par + "caf\\'e9 \\'80 \\'9c \\'ac\\par\r\n");
    row("no-break space", QString(QChar(0xA0)), par + "\\'a0\\par\r\n");
    row("beyond Windows-1252", "Łódź", par + "\\u321?\\'f3d\\u378?\\par\r\n");
    row("signed numbers", QString(QChar(0xFFFD)), par + "\\u-3?\\par\r\n");
    // U+1F600 is the surrogate pair D83D DE00, and each half is written on its own: 55357 - 65536
    // = -10179 and 56832 - 65536 = -8704.
    row("beyond U+FFFF", QString::fromUcs4(U"\U0001F600"), par + "\\u-10179?\\u-8704?\\par\r\n");
    row("tab", "a\tb", par + "a\\tab b\\par\r\n");
    // The first space ends the control word and is swallowed by a reader; the second is the text's
    // own.
    row("tab before a space", "a\t b", par + "a\\tab  b\\par\r\n");
    row("line break in a paragraph", QStringLiteral("a") + QChar::LineSeparator + "b",
        par + "a\\line b\\par\r\n");
    row("two paragraphs", "un\ndeux", par + "un\\par\r\n" + par + "deux\\par\r\n");
    // The final newline opens an empty last paragraph, which must be written as well.
    row("ending in a line break", "un\n", par + "un\\par\r\n" + par + "\\par\r\n");
    row("empty", "", par + "\\par\r\n");
    // Built without the helper because the text read back differs from the text given.
    QTest::newRow("control characters dropped")
        << QStringLiteral("a\x01") + QChar(0x7F) + QChar(0x81) + "b" << par + "ab\\par\r\n"
        << "ab";
}

void tst_rtf_writer::characters_written()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, body);
    QFETCH(QString, kept);
    QTextDocument document;
    set_arial(document, 10);
    document.setPlainText(text);
    const QByteArray rtf = write_rtf(document);
    QCOMPARE(rtf, arial_header + body + '}');
    // Through the cast a byte above 0x7F is seen as such; where char is signed it would be
    // negative and pass the test.
    for (const char byte : rtf)
        QVERIFY(static_cast<unsigned char>(byte) < 0x80);

    QTextDocument read_back;
    read_rtf(rtf, &read_back);
    QTextDocument expected;
    expected.setPlainText(kept);
    // The raw text is compared because toPlainText would turn no-break spaces into ordinary ones
    // and hide their loss.
    QCOMPARE(read_back.toRawText(), expected.toRawText());
}

void tst_rtf_writer::pixel_sizes_in_points_data()
{
    QTest::addColumn<int>("pixels");
    QTest::addColumn<QByteArray>("size_word");
    // At 96 dots per inch, 11 pixels are 8.25 points, or 16.5 half-points, and 16 is expected; 13
    // pixels are 9.75 points, or 19.5 half-points, and 20 is expected.
    QTest::newRow("the windows' face") << 11 << QByteArray("\\fs16 ");
    QTest::newRow("9.75 points") << 13 << QByteArray("\\fs20 ");
    QTest::newRow("12 points") << 16 << QByteArray("\\fs24 ");
}

void tst_rtf_writer::pixel_sizes_in_points()
{
    QFETCH(int, pixels);
    QFETCH(QByteArray, size_word);
    QTextDocument document;
    QFont font(QStringLiteral("Arial"));
    // A font sized in pixels reports -1 as its point size, so the writer cannot take the size from
    // there directly.
    font.setPixelSize(pixels);
    document.setDefaultFont(font);
    document.setPlainText(QStringLiteral("x"));
    QVERIFY(write_rtf(document).contains("\\pard\\plain\\f0" + size_word + "x\\par"));
}

void tst_rtf_writer::formats_read_back()
{
    QTextDocument document;
    set_arial(document, 10);
    const QColor red(200, 0, 0);
    const QColor navy(0, 0, 128);
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("Titre"), format_of(true, false, false, 14, {}));
    cursor.insertText(QStringLiteral(" normal "), format_of(false, false, false, 0, {}));
    cursor.insertText(QStringLiteral("italique"), format_of(false, true, false, 0, {}));
    cursor.insertText(QStringLiteral(" souligné {rouge}"), format_of(false, false, true, 0, red));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("bleu "), format_of(false, false, false, 0, navy));
    // 9.5 points checks that an odd number of half-points, 19, survives the round trip.
    cursor.insertText(QStringLiteral("gras italique\trouge"), format_of(true, true, false, 9.5, red));
    cursor.insertText(QStringLiteral(" Łódź ") + QString::fromUcs4(U"\U0001F600"),
                      format_of(false, false, false, 0, {}));

    const QByteArray rtf = write_rtf(document);
    // Colours are listed in order of first use after the blank entry, and red appears once
    // although two runs use it.
    QVERIFY(rtf.contains("{\\colortbl ;\\red200\\green0\\blue0;\\red0\\green0\\blue128;}"));
    QTextDocument read_back;
    read_rtf(rtf, &read_back);
    QCOMPARE(read_back.toRawText(), document.toRawText());
    QCOMPARE(looks_of(read_back), looks_of(document));
}

void tst_rtf_writer::save_replaces_whole_file()
{
    Sandbox sandbox;
    // The old content is longer than the new, so a save that overwrote without truncating would
    // leave a tail of x's.
    const QString path = sandbox.write(QStringLiteral("note.rtf"), QByteArray(5000, 'x'));
    QTextDocument document;
    document.setPlainText(QStringLiteral("Une note\ncourte"));
    save_rtf(path, document);
    QCOMPARE(read_bytes(path), write_rtf(document));
    // No temporary file may remain beside the saved one.
    QCOMPARE(QDir(sandbox.path()).entryList(QDir::Files), QStringList({"note.rtf"}));
}

void tst_rtf_writer::save_cannot_create_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    // Each row makes the target impossible to create in a different way, and each has its own
    // reason in the message.
    QTest::newRow("below a file") << "fichier.txt/note.rtf"
                                  << "Le chemin d'accès spécifié est introuvable.";
    QTest::newRow("in a missing folder") << "absent/note.rtf"
                                         << "Le fichier spécifié est introuvable.";
    QTest::newRow("a folder") << "dossier"
                              << "Accès refusé.";
}

void tst_rtf_writer::save_cannot_create()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    Sandbox sandbox;
    sandbox.write(QStringLiteral("fichier.txt"), "ancien\r\n");
    QDir(sandbox.path()).mkdir(QStringLiteral("dossier"));
    const QString path = sandbox.path(name);
    QTextDocument document;
    document.setPlainText(QStringLiteral("note"));
    try {
        save_rtf(path, document);
        // QFAIL records the failure and returns from the test, so a save that raises nothing
        // cannot pass.
        QFAIL("the save did not fail");
    } catch (const AppError &error) {
        QCOMPARE(error.message(),
                 QStringLiteral("Impossible de créer le fichier \"%1\". %2").arg(path, reason));
    }
    // A failed save must leave the folder untouched: the existing file keeps its bytes, and
    // nothing is added beside it or inside the subfolder.
    QCOMPARE(sandbox.read(QStringLiteral("fichier.txt")), QByteArray("ancien\r\n"));
    QCOMPARE(QDir(sandbox.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList({"dossier", "fichier.txt"}));
    QVERIFY(QDir(sandbox.path(QStringLiteral("dossier"))).isEmpty());
}

void tst_rtf_writer::save_failing_midway_keeps_old_file()
{
    Sandbox sandbox;
    const QByteArray old_bytes("{\\rtf1 ancienne note\\par}");
    const QString path = sandbox.write(QStringLiteral("note.rtf"), old_bytes);
    QTextDocument document;
    // About 8 KB: more than the limit, less than QSaveFile's own write buffer, so that a writer
    // relying on that buffer meets the failure only in the flush of its commit.
    document.setPlainText(QString(8000, QLatin1Char('n')));
    {
        // The limit lasts until the end of this block, so the checks and the second save below run
        // without it.
        const FileSizeLimit limit(4096);
        // Without a working limit the save would succeed and the test would prove nothing about
        // failures midway.
        QVERIFY(limit.active());
        try {
            save_rtf(path, document);
            QFAIL("the save did not fail");
        } catch (const AppError &error) {
            QCOMPARE(error.message(), QStringLiteral("Erreur à l'enregistrement du flux"));
        }
    }
    // The old bytes must still be there and no partial file may be left next to them.
    QCOMPARE(read_bytes(path), old_bytes);
    QCOMPARE(QDir(sandbox.path()).entryList(QDir::Files), QStringList({"note.rtf"}));

    save_rtf(path, document); // the same save goes through once the limit is lifted
    QCOMPARE(read_bytes(path), write_rtf(document));
}

// The macro creates the application object that fonts and documents need before running the slots.
// The moc output is included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(tst_rtf_writer)
#include "tst_rtf_writer.moc"
