// Profile files: keys found whatever their case, values without their blanks, and a key written
// that changes nothing else of the file.

#include "testutils.h"
#include "toolkit/formats/profile_file.h"
#include "toolkit/platform/errors.h"

// Each test writes exact bytes into a sandbox of its own, opens them as a ProfileFile, and checks
// either what value() returns or the bytes that save() leaves on disk. Reading, writing and
// removal are driven by tables whose rows give the file's content and the result wanted, so a new
// rule of the format is one more row. Edits are visible through value() at once, but the file is
// compared only after save(). The last two tests cover failure: an unreadable path raises on
// construction, an unwritable one on save().
class tst_profile_file : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its rows by name: value_read_data fills the table for value_read,
    // so the two must be renamed together.
    void value_read_data();
    void value_read();
    void missing_file_reads_empty_and_is_created();
    void value_written_data();
    void value_written();
    void value_removed_data();
    void value_removed();
    void unwritable_file_raises();
    void unreadable_file_raises();
};

void tst_profile_file::value_read_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    // The typed parameters matter: streamed bare into a row, a string literal would be stored as a
    // QString, which the QByteArray column refuses.
    const auto row = [](const char *name, const QByteArray &bytes, const QString &section, const QString &key,
                        const QString &expected) {
        QTest::newRow(name) << bytes << section << key << expected;
    };
    // Must stay the same text as the default value_read passes: a row expecting it says that the
    // lookup found nothing.
    const QString fallback = QStringLiteral("défaut");

    row("names in another case", "[Tnexpo]\r\nFormVersion=0\r\n", "TNEXPO", "formversion", "0");
    // Only the outer blanks go: the one inside "deux mots" is part of the value.
    row("blanks around key and value", "[S]\r\n  Cle  =  deux mots  \r\n", "S", "Cle", "deux mots");
    row("blanks around the section name", "  [ S ]  \r\nk=1\r\n", "S", "k", "1");
    row("header without its bracket", "[S\r\nk=1\r\n", "S", "k", "1");
    // The line is cut at its first equals sign; cut at the last, the key would be "k=a".
    row("value holding an equals sign", "[S]\r\nk=a=b\r\n", "S", "k", "a=b");
    row("empty value is not the default", "[S]\r\nk=\r\n", "S", "k", "");
    row("Windows-1252 value", "[S]\r\nk=r\xe8gle\r\n", "S", "k", "règle");
    row("LF line ends, no last line end", "[S]\nk=1\nj=2", "S", "j", "2");
    row("first of two sections of the same name", "[S]\r\nk=1\r\n[s]\r\nk=2\r\n", "S", "k", "1");
    row("first of two keys of the same name", "[S]\r\nk=1\r\nK=2\r\n", "S", "k", "1");
    row("missing key", "[S]\r\nk=1\r\n", "S", "j", fallback);
    row("missing section", "[S]\r\nk=1\r\n", "T", "k", fallback);
    // The search ends at the next header, so k, which only [B] has, is not found in [A].
    row("key of the next section", "[A]\r\nx=1\r\n[B]\r\nk=2\r\n", "A", "k", fallback);
    row("key before any section", "k=1\r\n[S]\r\nj=2\r\n", "S", "k", fallback);
    // The key is asked for with its semicolon, to show that the comment line is not read as a key
    // named ";k".
    row("commented key", "[S]\r\n;k=1\r\n", "S", ";k", fallback);
    row("line without equals sign", "[S]\r\nk\r\n", "S", "k", fallback);
}

void tst_profile_file::value_read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    Sandbox sandbox;
    const ProfileFile file(sandbox.write(QStringLiteral("test.ini"), bytes));
    QCOMPARE(file.value(section, key, QStringLiteral("défaut")), expected);
}

void tst_profile_file::missing_file_reads_empty_and_is_created()
{
    Sandbox sandbox;
    ProfileFile file(sandbox.path(QStringLiteral("nouveau.ini")));
    // A missing file is no error on construction: it reads as one without keys.
    QCOMPARE(file.value(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("défaut")),
             QStringLiteral("défaut"));
    // The first call has to add the section too; the second puts its key after the one already
    // there.
    file.set_value(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("1"));
    file.set_value(QStringLiteral("S"), QStringLiteral("j"), QStringLiteral("2"));
    file.save();
    QCOMPARE(sandbox.read(QStringLiteral("nouveau.ini")), QByteArray("[S]\r\nk=1\r\nj=2\r\n"));
}

void tst_profile_file::value_written_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");
    const auto row = [](const char *name, const QByteArray &before, const QString &section,
                        const QString &key, const QString &value, const QByteArray &after) {
        QTest::newRow(name) << before << section << key << value << after;
    };

    row("key replaced in place", "[S]\r\na=1\r\nb=2\r\nc=3\r\n", "S", "b", "20",
        "[S]\r\na=1\r\nb=20\r\nc=3\r\n");
    // The name keeps its case, but the blanks around the key and value are not kept on the
    // rewritten line.
    row("replaced key keeps the file's spelling", "[tnexpo]\r\n  FormVersion = 5 \r\n", "Tnexpo",
        "FORMVERSION", "0", "[tnexpo]\r\nFormVersion=0\r\n");
    row("only the first of two keys of the same name", "[S]\r\nk=1\r\nk=2\r\n", "S", "k", "9",
        "[S]\r\nk=9\r\nk=2\r\n");
    row("same key of another section untouched", "[A]\r\nk=1\r\n[B]\r\nk=2\r\n", "B", "k", "9",
        "[A]\r\nk=1\r\n[B]\r\nk=9\r\n");
    // The key goes after the section's last line that is not blank, so the blank line still
    // separates [A] from [B].
    row("new key before the blank line that ends its section", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n", "A", "z",
        "3", "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n");
    row("new key after a comment that ends its section", "[A]\r\nx=1\r\n; fin\r\n[B]\r\n", "A", "z", "3",
        "[A]\r\nx=1\r\n; fin\r\nz=3\r\n[B]\r\n");
    // Asked for as "a", the section is found as [A] and no second header is added.
    row("new key in a section that only has its header", "[A]\r\n\r\n", "a", "z", "3", "[A]\r\nz=3\r\n\r\n");
    // The comment's byte E9 must come back unchanged from the round trip through text.
    row("new section after everything else", "; r\xe9glages\r\n[A]\r\nx=1\r\n\r\n", "B", "y", "2",
        "; r\xe9glages\r\n[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n");
    // Line ends are the exception to leaving the rest alone: even the untouched header gains its
    // CR.
    row("lines without CR and last line end rewritten with CR LF", "[A]\nx=1", "A", "y", "2",
        "[A]\r\nx=1\r\ny=2\r\n");
    row("empty file", "", "A", "y", "2", "[A]\r\ny=2\r\n");
}

void tst_profile_file::value_written()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    Sandbox sandbox;
    ProfileFile file(sandbox.write(QStringLiteral("test.ini"), before));
    file.set_value(section, key, value);
    // Read back before save(), so this checks the value held in memory, not the file.
    QCOMPARE(file.value(section, key), value);
    file.save();
    QCOMPARE(sandbox.read(QStringLiteral("test.ini")), after);
}

void tst_profile_file::value_removed_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::newRow("the key's line only")
        << QByteArray("[S]\r\na=1\r\nk=2\r\nc=3\r\n") << QByteArray("[S]\r\na=1\r\nc=3\r\n");
    // Unlike a write, which changes the first duplicate only, a removal takes them all; otherwise
    // the second k would then be read in place of the first.
    QTest::newRow("every line of the key, whatever its case")
        << QByteArray("[S]\r\nk=1\r\na=1\r\nK=2\r\n") << QByteArray("[S]\r\na=1\r\n");
    // A section emptied of its last key keeps its header.
    QTest::newRow("the same key of another section stays")
        << QByteArray("[A]\r\nk=1\r\n[S]\r\nk=2\r\n") << QByteArray("[A]\r\nk=1\r\n[S]\r\n");
    QTest::newRow("no such key") << QByteArray("[S]\r\na=1\r\n; k=1\r\n")
                                 << QByteArray("[S]\r\na=1\r\n; k=1\r\n");
    QTest::newRow("no such section") << QByteArray("[A]\r\nk=1\r\n") << QByteArray("[A]\r\nk=1\r\n");
}

void tst_profile_file::value_removed()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    Sandbox sandbox;
    ProfileFile file(sandbox.write(QStringLiteral("test.ini"), before));
    file.remove_value(QStringLiteral("S"), QStringLiteral("k"));
    // No row holds "absente" as a value, so getting it back proves that no k is left in [S].
    QCOMPARE(file.value(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("absente")),
             QStringLiteral("absente"));
    file.save();
    QCOMPARE(sandbox.read(QStringLiteral("test.ini")), after);
}

void tst_profile_file::unwritable_file_raises()
{
    Sandbox sandbox;
    // A regular file stands where the folder should be, so the path cannot be created, whatever
    // the user's rights.
    const QString parent_is_a_file = sandbox.write(QStringLiteral("fichier"), "x") + "/test.ini";
    ProfileFile file(parent_is_a_file);
    file.set_value(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("1"));
    // Only save() runs inside raised_message: construction and set_value() must get through
    // without raising.
    QCOMPARE(
        raised_message([&] { file.save(); }),
        QStringLiteral("Impossible de créer le fichier \"%1\". Le chemin d'accès spécifié est introuvable.")
            .arg(parent_is_a_file));
}

void tst_profile_file::unreadable_file_raises()
{
    Sandbox sandbox;
    // A folder bearing the file's name exists but cannot be read as a file, unlike the missing
    // file, which is accepted.
    QVERIFY(QDir().mkpath(sandbox.path(QStringLiteral("dossier.ini"))));
    // The object is built inside the lambda because it is the constructor that raises.
    const QString message =
        raised_message([&] { ProfileFile file(sandbox.path(QStringLiteral("dossier.ini"))); });
    QVERIFY2(message.startsWith(QStringLiteral("Impossible d'ouvrir le fichier")), qPrintable(message));
}

QTEST_GUILESS_MAIN(tst_profile_file)
#include "tst_profile_file.moc"
