// Text lists: the lines read from a file's bytes, Windows-1252 both ways, the bytes written, and
// a failed save that leaves the previous file as it was.

#include "testutils.h"
#include "toolkit/formats/text_list.h"
#include "toolkit/platform/errors.h"

namespace {

// The tests take text lists through both directions: bytes are split and decoded into lines, and
// lines are encoded as Windows-1252 and saved with CR LF after each. The pure conversions are
// compared with literal bytes, and the loads and saves work on real files in a Sandbox made for
// each test. Failed saves must throw an AppError whose message is built here from the path and a
// reason, and must leave the folder's contents as they were.
QString create_error(const QString &path, const QString &reason)
{
    return QStringLiteral("Impossible de créer le fichier \"%1\". %2").arg(path, reason);
}

} // namespace

class tst_text_list : public QObject
{
    Q_OBJECT

private slots:
    void lines_read_data();
    void lines_read();
    void windows1252_both_ways_data();
    void windows1252_both_ways();
    void every_byte_comes_back();
    void unrepresentable_written_as_question_mark_data();
    void unrepresentable_written_as_question_mark();
    void bytes_written();
    void save_replaces_whole_file();
    void save_cannot_create_data();
    void save_cannot_create();
    void save_failing_midway_keeps_old_file();
};

void tst_text_list::lines_read_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    const QStringList un_deux = {"un", "deux"};
    QTest::newRow("CR LF") << QByteArray("un\r\ndeux\r\n") << un_deux;
    QTest::newRow("LF") << QByteArray("un\ndeux\n") << un_deux;
    QTest::newRow("CR") << QByteArray("un\rdeux\r") << un_deux;
    QTest::newRow("last line without an end") << QByteArray("un\r\ndeux") << un_deux;
    QTest::newRow("empty file") << QByteArray() << QStringList();
    // A line end closes a line even when nothing precedes it, so this gives one empty line where
    // an empty file gives none.
    QTest::newRow("a line end alone") << QByteArray("\r\n") << QStringList({""});
    QTest::newRow("two line ends in a row")
        << QByteArray("un\r\n\r\ndeux") << QStringList({"un", "", "deux"});
    // CR LF counts as one end in that order alone. Here LF ends "un" and the CR ends an empty
    // line.
    QTest::newRow("LF then CR is two ends") << QByteArray("un\n\rdeux") << QStringList({"un", "", "deux"});
    QTest::newRow("CR then CR LF is two ends")
        << QByteArray("un\r\r\ndeux") << QStringList({"un", "", "deux"});
    // The length is given because QByteArray would otherwise stop at the NUL: 4 bytes for the
    // first line, 7 for the second with its NUL, 7 for the third. What stands before the NUL,
    // "de", still counts as a line.
    QTest::newRow("NUL ends the text")
        << QByteArray("un\r\nde\0ux\r\ntrois\r\n", 18) << QStringList({"un", "de"});
    // Nothing stands between the line end and the NUL, so no empty line is added.
    QTest::newRow("NUL right after a line end") << QByteArray("un\r\n\0deux", 9) << QStringList({"un"});
    QTest::newRow("NUL first") << QByteArray("\0un", 3) << QStringList();
    QTest::newRow("spaces and tabs kept") << QByteArray("  un  \r\n\t") << QStringList({"  un  ", "\t"});
    QTest::newRow("accented bytes") << QByteArray("Ch\xe2teau\r\n\x80 5\r\n\x9cuvre d'\xc9mile")
                                    << QStringList({"Château", "€ 5", "œuvre d'Émile"});
}

void tst_text_list::lines_read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(split_text_lines(bytes), lines);
    Sandbox sandbox;
    // The same bytes read through a file must give the same lines. The second argument is the
    // exact size of the file, 0 for the empty row.
    QCOMPARE(load_text_lines(sandbox.write(QStringLiteral("lignes.txt"), bytes), bytes.size()), lines);
}

void tst_text_list::windows1252_both_ways_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain ASCII") << "Vase; 12" << QByteArray("Vase; 12");
    QTest::newRow("é è à ç ù") << "éèàçù" << QByteArray("\xe9\xe8\xe0\xe7\xf9");
    QTest::newRow("capitals É À Ç") << "ÉÀÇ" << QByteArray("\xc9\xc0\xc7");
    QTest::newRow("euro 0x80") << "€" << QByteArray("\x80");
    QTest::newRow("oe 0x9C, OE 0x8C") << "œŒ" << QByteArray("\x9c\x8c");
    QTest::newRow("quotes and dashes") << "‘’“”–—…" << QByteArray("\x91\x92\x93\x94\x96\x97\x85");
    QTest::newRow("Y diaeresis 0x9F") << "Ÿ" << QByteArray("\x9f");
    QTest::newRow("no-break space, y diaeresis") << "\u00a0ÿ" << QByteArray("\xa0\xff");
    // Windows-1252 leaves these five bytes without a character; each is read as the control
    // character of the same number, so that it can be written back.
    QTest::newRow("the five undefined bytes")
        << "\u0081\u008d\u008f\u0090\u009d" << QByteArray("\x81\x8d\x8f\x90\x9d");
}

void tst_text_list::windows1252_both_ways()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(decode_windows1252(bytes), text);
    QCOMPARE(encode_windows1252(text), bytes);
}

// Goes through the 256 byte values, the NUL included, which decoding must not treat as an end as
// the line splitter does. One character per byte and an identical result show that no two bytes
// decode to the same text.
void tst_text_list::every_byte_comes_back()
{
    QByteArray all(256, '\0');
    for (int byte = 0; byte < 256; ++byte)
        all[byte] = char(byte);
    const QString text = decode_windows1252(all);
    QCOMPARE(text.size(), 256);
    QCOMPARE(encode_windows1252(text), all);
}

void tst_text_list::unrepresentable_written_as_question_mark_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("replaced");
    // The literal is cut after \xf3 because the "d" that follows is a hexadecimal digit and would
    // be taken into the escape.
    QTest::newRow("Polish L") << "Łódź"
                              << QByteArray("?\xf3"
                                            "d?")
                              << QStringList{"Ł", "ź"};
    // U+0080 must not be written as byte 0x80, which would read back as the euro sign.
    QTest::newRow("C1 control whose byte holds the euro")
        << "\u0080" << QByteArray("?") << QStringList{"\u0080"};
    // Two UTF-16 units in a QString, but one character: one question mark is written and the pair
    // is reported whole.
    QTest::newRow("one character beyond the BMP")
        << "a\U0001F600b" << QByteArray("a?b") << QStringList{"\U0001F600"};
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?")
                                    << QStringList{QChar(0xD800)};
    QTest::newRow("CJK") << "日本" << QByteArray("??") << QStringList{"日", "本"};
    // The bytes get a question mark for each occurrence, while the report names the character
    // once.
    QTest::newRow("each character once") << "ŁŁ" << QByteArray("??") << QStringList{"Ł"};
    // A question mark in the result is therefore no sign of a loss; the list of replaced
    // characters is what tells.
    QTest::newRow("a question mark of the text is no replacement")
        << "Où ?" << QByteArray("O\xf9 ?") << QStringList();
    QTest::newRow("Windows-1252 beyond Latin-1") << "€œ…" << QByteArray("\x80\x9c\x85") << QStringList();
}

// The characters replaced are named, each once, in the order they come.
void tst_text_list::unrepresentable_written_as_question_mark()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, replaced);
    QCOMPARE(encode_windows1252(text), bytes);
    QCOMPARE(unrepresentable_characters({text}), replaced);
}

void tst_text_list::bytes_written()
{
    Sandbox sandbox;
    const QString path = sandbox.path(QStringLiteral("notes.txt"));
    // The lines cover an empty line, a line of spaces, characters from both halves of the code
    // page and some it lacks, which are replaced without making the save fail.
    save_text_lines(path, {"Hélène", "", "5 € l'œuvre", "Łódź 😀", "  "});
    QCOMPARE(read_bytes(path), QByteArray("H\xe9l\xe8ne\r\n"
                                          "\r\n"
                                          "5 \x80 l'\x9cuvre\r\n"
                                          "?\xf3"
                                          "d? ?\r\n"
                                          "  \r\n"));
    // Saving no lines over the earlier text leaves an existing file of zero bytes.
    save_text_lines(path, {});
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(read_bytes(path), QByteArray());
}

void tst_text_list::save_replaces_whole_file()
{
    Sandbox sandbox;
    // The old content is longer than the new, so any bytes left over from it would show in the
    // comparison.
    const QString path = sandbox.write(QStringLiteral("mur.mur"), "a.jpg;1;2\r\nb.jpg;3;4\r\nc.jpg;5;6\r\n");
    save_text_lines(path, {"d.jpg;7;8"});
    QCOMPARE(read_bytes(path), QByteArray("d.jpg;7;8\r\n"));
    // No temporary file may stay beside the saved one.
    QCOMPARE(QDir(sandbox.path()).entryList(QDir::Files), QStringList({"mur.mur"}));
}

void tst_text_list::save_cannot_create_data()
{
    // Each row makes the path impossible in a different way and expects its own reason in the
    // message.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("below a file") << "fichier.txt/mur.mur"
                                  << "Le chemin d'accès spécifié est introuvable.";
    QTest::newRow("in a missing folder") << "absent/mur.mur"
                                         << "Le fichier spécifié est introuvable.";
    QTest::newRow("a folder") << "dossier"
                              << "Accès refusé.";
}

void tst_text_list::save_cannot_create()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    Sandbox sandbox;
    sandbox.write(QStringLiteral("fichier.txt"), "ancien\r\n");
    QDir(sandbox.path()).mkdir(QStringLiteral("dossier"));
    const QString path = sandbox.path(name);
    try {
        save_text_lines(path, {"vase.jpg;0;0"});
        // Reached when nothing was thrown; QFAIL records the failure and leaves the test.
        QFAIL("the save did not fail");
    } catch (const AppError &error) {
        QCOMPARE(error.message(), create_error(path, reason));
    }
    QCOMPARE(sandbox.read(QStringLiteral("fichier.txt")), QByteArray("ancien\r\n"));
    // The missing folder "absent" must not have been created on the way, and no temporary file may
    // remain.
    QCOMPARE(QDir(sandbox.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList({"dossier", "fichier.txt"}));
    QVERIFY(QDir(sandbox.path(QStringLiteral("dossier"))).isEmpty());
}

void tst_text_list::save_failing_midway_keeps_old_file()
{
    Sandbox sandbox;
    const QByteArray old_bytes("a.jpg;1;2\r\n");
    const QString path = sandbox.write(QStringLiteral("mur.mur"), old_bytes);
    // About 8 KB: more than the limit, less than QSaveFile's own write buffer, so that a writer
    // relying on that buffer meets the failure only in the flush of its commit.
    const QStringList lines(300, QStringLiteral("/expo/tableau.jpg;100;-30"));
    {
        // The limit lasts as long as this object, so the inner block ends it before the file is
        // checked and saved again. Each line takes 25 characters and its CR LF, so 300 lines make
        // 8100 bytes against the 4096 allowed.
        const FileSizeLimit limit(4096);
        // Without a limit in force the save would succeed and the case would prove nothing.
        QVERIFY(limit.active());
        try {
            save_text_lines(path, lines);
            QFAIL("the save did not fail");
        } catch (const AppError &error) {
            QCOMPARE(error.message(),
                     create_error(path, QStringLiteral("Le fichier dépasse la taille maximale autorisée.")));
        }
    }
    QCOMPARE(read_bytes(path), old_bytes);
    QCOMPARE(QDir(sandbox.path()).entryList(QDir::Files), QStringList({"mur.mur"}));

    save_text_lines(path, lines); // the same save goes through once the limit is lifted
    QCOMPARE(load_text_lines(path, encode_text_lines(lines).size()), lines);
}

// No widget is used, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(tst_text_list)
#include "tst_text_list.moc"
