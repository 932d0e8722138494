// Description files: their name from the picture's path, the three readings of the size lines,
// and the eight lines written and read back.

#include "artwork/description.h"
#include "testutils.h"
#include "toolkit/platform/errors.h"

#include <QProcess>
#include <clocale>

// Checks the description-file functions in two stages: first the pure text steps (reversal, path
// derivation, number readings), then files written and read in a temporary folder. Qt Test runs
// each slot whose name ends in _data before its namesake, which then runs once per row and fetches
// the columns by name, so column names and fetch names must match. The file tests each build their
// own sandbox and share no state, so the order of the slots does not matter.
class tst_description : public QObject
{
    Q_OBJECT

private slots:
    void reversed_text_data();
    void reversed_text();
    void description_path_data();
    void description_path();
    void size_line_readings_data();
    void size_line_readings();
    void decimal_reading_ignores_regional_settings();
    void written_and_read_back_data();
    void written_and_read_back();
    void rewrite_replaces_longer_file();
    void nul_byte_ends_description();
    void missing_description();
};

void tst_description::reversed_text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reversed");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("one character") << "a"
                                   << "a";
    QTest::newRow("path") << "D:\\expo\\vase.jpg"
                          << "gpj.esav\\opxe\\:D";
    QTest::newRow("accented") << "Musée"
                              << "eésuM";
}

void tst_description::reversed_text()
{
    QFETCH(QString, text);
    QFETCH(QString, reversed);
    QCOMPARE(inverse_texte(text), reversed);
}

// The cut is made at the last dot of the whole path, wherever it falls; separators play no part.
// "D:\expo.2010\vase" therefore loses "2010\vase" and its description becomes "D:\expo.txt". These
// rows pin that result, so a change to look only at the file name would fail them.
void tst_description::description_path_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("without_extension");
    QTest::addColumn<QString>("description");
    QTest::newRow("one extension") << "D:\\expo\\vase.jpg"
                                   << "D:\\expo\\vase"
                                   << "D:\\expo\\vase.txt";
    QTest::newRow("two extensions") << "D:\\expo\\vase.old.jpg"
                                    << "D:\\expo\\vase.old"
                                    << "D:\\expo\\vase.old.txt";
    QTest::newRow("no dot anywhere") << "D:\\expo\\vase"
                                     << "D:\\expo\\vase"
                                     << "D:\\expo\\vase.txt";
    QTest::newRow("only dot in a folder name") << "D:\\expo.2010\\vase"
                                               << "D:\\expo"
                                               << "D:\\expo.txt";
    QTest::newRow("dots in folder and file") << "D:\\expo.2010\\vase.jpg"
                                             << "D:\\expo.2010\\vase"
                                             << "D:\\expo.2010\\vase.txt";
    QTest::newRow("trailing dot") << "D:\\expo\\vase."
                                  << "D:\\expo\\vase"
                                  << "D:\\expo\\vase.txt";
    QTest::newRow("name that begins with its only dot") << ".jpg"
                                                        << ""
                                                        << ".txt";
    QTest::newRow("empty") << ""
                           << ""
                           << ".txt";
    QTest::newRow("slashes, one extension") << "/home/expo/vase.jpg"
                                            << "/home/expo/vase"
                                            << "/home/expo/vase.txt";
    QTest::newRow("slashes, only dot in a folder name") << "/srv/expo.2010/vase"
                                                        << "/srv/expo"
                                                        << "/srv/expo.txt";
    // The last dot is the second character of "..", so a single "." is left, and adding ".txt"
    // gives "..txt".
    QTest::newRow("relative to the parent folder") << "../vase"
                                                   << "."
                                                   << "..txt";
}

void tst_description::description_path()
{
    QFETCH(QString, picture);
    QFETCH(QString, without_extension);
    QFETCH(QString, description);
    QCOMPARE(sans_extension(picture), without_extension);
    QCOMPARE(chemin_description(picture), description);
}

// Each row gives one line and what the three readings make of it. The streamed values must have
// the exact column types, hence 120.0 rather than 120 for the double. Where strict_reads is false,
// the last 0 is only a filler and is not compared.
void tst_description::size_line_readings_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<qint32>("whole");
    QTest::addColumn<double>("decimal");
    QTest::addColumn<bool>("strict_reads");
    QTest::addColumn<qint32>("strict");
    QTest::newRow("120") << "120" << 120 << 120.0 << true << 120;
    QTest::newRow("12.5") << "12.5" << 12 << 12.5 << false << 0;
    QTest::newRow("12,5") << "12,5" << 12 << 12.0 << false << 0;
    QTest::newRow("empty") << "" << 0 << 0.0 << false << 0;
    // The strict reading accepts a space before the number but refuses one after it, as the next
    // row shows.
    QTest::newRow("leading space") << " 7" << 7 << 7.0 << true << 7;
    QTest::newRow("trailing space") << "7 " << 7 << 7.0 << false << 0;
    QTest::newRow("unit after the number") << "12 cm" << 12 << 12.0 << false << 0;
    QTest::newRow("minus") << "-3" << -3 << -3.0 << true << -3;
    QTest::newRow("plus") << "+4" << 4 << 4.0 << true << 4;
    // Only the decimal reading understands exponents: the whole reading stops at the "e" and keeps
    // 1, while the decimal one gives 1 × 100.
    QTest::newRow("exponent") << "1e2" << 1 << 100.0 << false << 0;
    QTest::newRow("negative exponent") << "25E-2" << 25 << 0.25 << false << 0;
    QTest::newRow("exponent without digits") << "3e" << 3 << 3.0 << false << 0;
    QTest::newRow("decimals only") << ".5" << 0 << 0.5 << false << 0;
    QTest::newRow("dot alone") << "." << 0 << 0.0 << false << 0;
    QTest::newRow("letters") << "abc" << 0 << 0.0 << false << 0;
    // Both lenient readings stop at the "x" and keep the leading 0, so 0x1A must not come out as
    // 26.
    QTest::newRow("hexadecimal") << "0x1A" << 0 << 0.0 << false << 0;
    QTest::newRow("infinity spelt out") << "inf" << 0 << 0.0 << false << 0;
    // A tab is not skipped as a space is: the lenient readings find no number and give 0.
    QTest::newRow("tab before the number") << "\t5" << 0 << 0.0 << false << 0;
    // The whole reading clamps to the largest 32-bit value instead of wrapping round; the next row
    // does the same at the negative end.
    QTest::newRow("twelve digits") << "123456789012" << 2147483647 << 123456789012.0 << false << 0;
    QTest::newRow("twelve digits, negative")
        << "-123456789012" << qint32(-2147483647 - 1) << -123456789012.0 << false << 0;
}

void tst_description::size_line_readings()
{
    QFETCH(QString, line);
    QFETCH(qint32, whole);
    QFETCH(double, decimal);
    QFETCH(bool, strict_reads);
    QFETCH(qint32, strict);
    QCOMPARE(lecture_entiere(line), whole);
    // The expected value is widened so that both sides have the same type. The fractions in the
    // rows (12.5, 0.25, 0.5) are exact in binary, so nothing is lost on the way.
    QCOMPARE(lecture_decimale(line), static_cast<long double>(decimal));
    // Both outcomes are checked: a line accepted against the row's flag fails before its value is
    // compared, and a refusal must quote the line exactly as given, spaces included.
    try {
        const qint32 value = lecture_stricte(line);
        QVERIFY2(strict_reads, "the strict reading accepted the line");
        QCOMPARE(value, strict);
    } catch (const AppError &error) {
        QVERIFY2(!strict_reads, "the strict reading refused the line");
        QCOMPARE(error.message(), QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(line));
    }
}

void tst_description::decimal_reading_ignores_regional_settings()
{
    // A French locale compiled for the test: the Qt application takes its locale from the
    // environment, and a French user's decimal separator is the comma.
    Sandbox sandbox;
    const int compiled = QProcess::execute(QStringLiteral("localedef"),
                                           {"-i", "fr_FR", "-f", "UTF-8", sandbox.path("fr_FR.UTF-8")});
    // A missing localedef also gives a non-zero result, so the test is skipped there rather than
    // failed.
    if (compiled != 0)
        QSKIP("localedef cannot compile the French locale here");
    // Copied at once, because later setlocale calls may overwrite the text behind the returned
    // pointer.
    const QByteArray previous = std::setlocale(LC_NUMERIC, nullptr);
    qputenv("LOCPATH", QFile::encodeName(sandbox.path()));
    // The result is only stored here. A failing QVERIFY returns immediately and would leave the
    // French locale in force for the following tests, so every check waits until the locale is
    // restored.
    const bool french = std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") != nullptr;
    const long double with_point = lecture_decimale(QStringLiteral("45.5"));
    const long double with_comma = lecture_decimale(QStringLiteral("45,5"));
    std::setlocale(LC_NUMERIC, previous.constData());
    qunsetenv("LOCPATH");
    // Without this check the comparisons below could pass under the old locale and prove nothing.
    QVERIFY(french);
    QCOMPARE(with_point, 45.5L);
    // Under French rules the comma would give 45.5; 45.0 shows that reading stopped at it.
    QCOMPARE(with_comma, 45.0L);
}

void tst_description::written_and_read_back_data()
{
    QTest::addColumn<QString>("titre");
    QTest::addColumn<QString>("artiste");
    QTest::addColumn<QString>("technique");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("localisation");
    QTest::addColumn<QByteArray>("bytes");
    // The expected bytes are Windows-1252 with CRLF line ends: "Œ" is 8C and "€" is 80, neither of
    // which exists as such in Latin-1. %1 holds the place of the picture's path, known only once
    // the sandbox exists.
    QTest::newRow("every field") << "L'Été"
                                 << "Jean-François Millet"
                                 << "Œuvre sur toile, 30 €"
                                 << "vers 1857"
                                 << "Château de Fontainebleau"
                                 << QByteArray(
                                        "%1\r\n200\r\n-15\r\nL'\xc9t\xe9\r\nJean-Fran\xe7ois Millet\r\n"
                                        "\x8cuvre sur toile, 30 \x80\r\nvers 1857\r\n"
                                        "Ch\xe2teau de Fontainebleau\r\n");
    // An empty field still writes its line end, so the file keeps eight lines and each field its
    // position.
    QTest::newRow("empty text fields") << ""
                                       << ""
                                       << ""
                                       << ""
                                       << "" << QByteArray("%1\r\n200\r\n-15\r\n\r\n\r\n\r\n\r\n\r\n");
}

void tst_description::written_and_read_back()
{
    QFETCH(QString, titre);
    QFETCH(QString, artiste);
    QFETCH(QString, technique);
    QFETCH(QString, date);
    QFETCH(QString, localisation);
    QFETCH(QByteArray, bytes);
    Sandbox sandbox;
    const QString picture = sandbox.path(QStringLiteral("nympheas.jpg"));
    ecrit_description({picture, 200, -15, titre, artiste, technique, date, localisation});

    // The raw bytes are compared before reading back, since a wrong encoding used both ways would
    // cancel out in the round trip.
    QCOMPARE(sandbox.read(QStringLiteral("nympheas.txt")), bytes.replace("%1", picture.toLatin1()));
    const QStringList lines = lit_description(picture);
    QCOMPARE(lines, QStringList({picture, "200", "-15", titre, artiste, technique, date, localisation}));
}

// Twelve old lines are replaced by eight; any remainder of the old text would show up as extra
// content in the list.
void tst_description::rewrite_replaces_longer_file()
{
    Sandbox sandbox;
    const QString picture = sandbox.path(QStringLiteral("vase.jpg"));
    sandbox.write(QStringLiteral("vase.txt"), QByteArray("ancien\r\n").repeated(12));
    ecrit_description({picture, 50, 70, QStringLiteral("Vase"), {}, {}, {}, {}});
    QCOMPARE(lit_description(picture), QStringList({picture, "50", "70", "Vase", "", "", "", ""}));
}

// The list stops at five entries, so code that uses it cannot count on eight.
void tst_description::nul_byte_ends_description()
{
    // Its first line names another place: readers go by the picture's own path only.
    QCOMPARE(lit_description(fixture(QStringLiteral("description/vase_nul.jpg"))),
             QStringList({"D:\\expo\\vase_nul.jpg", "50", "70", "Le vase bleu", "J. Dupré"}));
}

// The error names the derived .txt path, not the picture that was passed in.
void tst_description::missing_description()
{
    Sandbox sandbox;
    QCOMPARE(raised_message([&] { lit_description(sandbox.path(QStringLiteral("vase.jpg"))); }),
             QStringLiteral("Impossible d'ouvrir le fichier \"%1\". Le fichier spécifié est introuvable.")
                 .arg(sandbox.path(QStringLiteral("vase.txt"))));
}

// Runs without a graphical session, as the tests need no window. The moc file is included below
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(tst_description)
#include "tst_description.moc"
