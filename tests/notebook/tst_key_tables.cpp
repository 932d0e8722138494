// The on-screen keyboard's rules without a window: the keys' tables and captions, the press
// geometry, the pop-up's place, what a release appends and the editing bar's parts.

#include "notebook/key_tables.h"
#include "testutils.h"
#include "toolkit/formats/text_list.h"

// The test tables hold these enums as QVariant cells, which addColumn and QFETCH rely on. The
// macro specialises a Qt template, so it has to stay at global scope, outside the unnamed
// namespace below.
Q_DECLARE_METATYPE(disposition)
Q_DECLARE_METATYPE(action_barre)

namespace {

// Returns a reference to the shared table, so nothing is copied; a value other than azerty gives
// the QWERTY table.
const table_touches &table_de(disposition d)
{
    return d == disposition::azerty ? touches_azerty : touches_qwerty;
}

} // namespace

// Qt Test runs each private slot as a test and pairs it by name with the slot ending in _data,
// calling the test once per row. Renaming one of a pair without the other breaks that link. A
// failed QCOMPARE or QVERIFY leaves the current function, so later checks can count on earlier
// ones.
class tst_key_tables : public QObject
{
    Q_OBJECT

private slots:
    void entries_in_windows1252_data();
    void entries_in_windows1252();
    void entries_and_captions_agree_data();
    void entries_and_captions_agree();
    void first_caption_differs_on_the_currency_key();
    void press_selects_key_data();
    void press_selects_key();
    void popup_place_data();
    void popup_place();
    void release_appends_data();
    void release_appends();
    void editing_bar_parts_data();
    void editing_bar_parts();
};

void tst_key_tables::entries_in_windows1252_data()
{
    QTest::addColumn<disposition>("layout");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QByteArray>("bytes");
    const auto azerty = disposition::azerty;
    const auto qwerty = disposition::qwerty;
    // Rows and columns count from 1. The expected text is raw Windows-1252, which keeps it
    // independent of the encoding of this source. The space after each escape also ends it: a hex
    // escape takes in every hex digit that follows, so a capital such as A or E placed directly
    // behind one would become part of it.
    QTest::newRow("a") << azerty << 2 << 1 << QByteArray("a \xE0 \xE2 A");
    QTest::newRow("e") << azerty << 2 << 3 << QByteArray("e \xE9 \xE8 \xEA E");
    QTest::newRow("u") << azerty << 2 << 7 << QByteArray("u \xF9 U");
    QTest::newRow("i") << azerty << 2 << 8 << QByteArray("i \xEF I");
    QTest::newRow("o") << azerty << 2 << 9 << QByteArray("o \xF4 O");
    QTest::newRow("AZERTY punctuation") << azerty << 4 << 7 << QByteArray(". , ; : ? ! ");
    QTest::newRow("AZERTY currencies") << azerty << 4 << 8 << QByteArray("\x80 $ \xA3");
    QTest::newRow("AZERTY operators") << azerty << 4 << 9 << QByteArray("+ - x / = %");
    QTest::newRow("AZERTY new line") << azerty << 4 << 10 << QByteArray("\xAC");
    QTest::newRow("QWERTY e") << qwerty << 2 << 3 << QByteArray("e E");
    QTest::newRow("QWERTY new line") << qwerty << 3 << 10 << QByteArray("\xAC");
    QTest::newRow("QWERTY m") << qwerty << 4 << 7 << QByteArray("m M");
    QTest::newRow("QWERTY punctuation") << qwerty << 4 << 8 << QByteArray(". , ; : ? ! ");
    QTest::newRow("QWERTY currencies") << qwerty << 4 << 9 << QByteArray("$ \xA3 \x80");
    QTest::newRow("QWERTY operators") << qwerty << 4 << 10 << QByteArray("+ - x / = %");
}

void tst_key_tables::entries_in_windows1252()
{
    QFETCH(disposition, layout);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QByteArray, bytes);
    QCOMPARE(encode_windows1252(table_de(layout)[indice_touche(row, column)].toString()), bytes);
}

void tst_key_tables::entries_and_captions_agree_data()
{
    QTest::addColumn<disposition>("layout");
    QTest::addColumn<QString>("caption");
    QTest::newRow("AZERTY") << disposition::azerty << legende_azerty.toString();
    QTest::newRow("QWERTY") << disposition::qwerty << legende_qwerty.toString();
}

// Each entry offers its characters one space apart (only the punctuation entry ends in a space),
// every one of them in Windows-1252, and its key shows the capital of the first one.
void tst_key_tables::entries_and_captions_agree()
{
    QFETCH(disposition, layout);
    QFETCH(QString, caption);
    // Two characters, a capital and a space, for each of 40 keys. A table with more entries than
    // that would fail below, where mid() past the end gives an empty string.
    QCOMPARE(caption.size(), 80);
    const table_touches &table = table_de(layout);
    for (int index = 0; index < int(table.size()); ++index) {
        const QString entry = table[index].toString();
        const bool punctuation = entry.startsWith(QLatin1Char('.'));
        // Characters one space apart take 2n - 1 positions: "e E" has 3, an odd length. The six
        // punctuation marks are each followed by a space, which makes 12, an even length.
        QCOMPARE(entry.size() % 2, punctuation ? 0 : 1);
        for (qsizetype position = 1; position < entry.size(); position += 2)
            QCOMPARE(entry[position], QLatin1Char(' '));
        // A character replaced by '?' during encoding would raise the count in the bytes above the
        // count in the entry. Comparing the two counts, instead of expecting zero, lets the
        // punctuation entry keep its real question mark.
        QCOMPARE(encode_windows1252(entry).count('?'), entry.count(QLatin1Char('?')));
        QCOMPARE(caption.mid(2 * index, 2), entry.left(1).toUpper() + QLatin1Char(' '));
    }
}

void tst_key_tables::first_caption_differs_on_the_currency_key()
{
    const qsizetype currency = 2 * indice_touche(4, 8);
    // Equal sizes are checked first because the loop indexes both captions with the same position.
    QCOMPARE(legende_initiale.size(), legende_azerty.size());
    for (qsizetype i = 0; i < legende_azerty.size(); ++i) {
        if (i != currency)
            QCOMPARE(legende_initiale[i], legende_azerty[i]);
    }
    QCOMPARE(legende_initiale[currency], QLatin1Char('$'));
    // The AZERTY entry for this key starts with the euro, so the initial caption, which shows the
    // dollar there, would not pass the agreement test above.
    QCOMPARE(legende_azerty[currency], QChar(0x20AC));
}

// The rows sit on both sides of each boundary. Key rows are 23 high, so row 4 ends at 91 and 92
// selects nothing. The first column is narrower, 0 to 18, and the next ones start every 26 from
// 19: 19, 45 and so on to 227 for column 10. Slightly negative positions still count as the first
// row and column.
void tst_key_tables::press_selects_key_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("row"); // 0: no key
    QTest::addColumn<int>("column");
    QTest::newRow("Y 0") << 100 << 0 << 1 << 5;
    QTest::newRow("Y 22") << 100 << 22 << 1 << 5;
    QTest::newRow("Y 23") << 100 << 23 << 2 << 5;
    QTest::newRow("Y 91") << 100 << 91 << 4 << 5;
    QTest::newRow("Y 92") << 100 << 92 << 0 << 0;
    QTest::newRow("on the bottom bevel") << 100 << 94 << 0 << 0;
    QTest::newRow("X 0") << 0 << 30 << 2 << 1;
    QTest::newRow("X 18") << 18 << 30 << 2 << 1;
    QTest::newRow("X 19") << 19 << 30 << 2 << 2;
    QTest::newRow("X 44") << 44 << 30 << 2 << 2;
    QTest::newRow("X 45") << 45 << 30 << 2 << 3;
    QTest::newRow("X 226") << 226 << 30 << 2 << 9;
    QTest::newRow("X 227") << 227 << 30 << 2 << 10;
    QTest::newRow("on the right bevel") << 250 << 30 << 2 << 10;
    QTest::newRow("on the left bevel") << -2 << -2 << 1 << 1;
}

// A press that selects no key leaves the key pressed before.
void tst_key_tables::press_selects_key()
{
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, row);
    QFETCH(int, column);
    etat_clavier clavier;
    // The starting key is one that no data row expects, so a value left over from this press
    // cannot pass for a new selection.
    QVERIFY(clavier.appuie(130, 50)); // row 3, column 6
    QCOMPARE(clavier.appuie(x, y), row != 0);
    QCOMPARE(clavier.ligne_touche, row != 0 ? row : 3);
    QCOMPARE(clavier.colonne_touche, row != 0 ? column : 6);
}

// The offset is 26 per column and 23 per row, plus 1 each way: row 4, column 10 gives 9 * 26 + 1 =
// 235 and 3 * 23 + 1 = 70.
void tst_key_tables::popup_place_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QPoint>("offset");
    QTest::newRow("row 1, column 1") << 1 << 1 << QPoint(1, 1);
    QTest::newRow("row 2, column 2") << 2 << 2 << QPoint(27, 24);
    QTest::newRow("row 3, column 4") << 3 << 4 << QPoint(79, 47);
    QTest::newRow("row 4, column 10") << 4 << 10 << QPoint(235, 70);
}

void tst_key_tables::popup_place()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QPoint, offset);
    // An origin away from zero with unequal coordinates shows up an offset that ignores it or
    // swaps its axes.
    const QPoint key_area(4, 432);
    QCOMPARE(place_fenetre_caracteres(key_area, row, column), key_area + offset);
}

void tst_key_tables::release_appends_data()
{
    QTest::addColumn<disposition>("layout");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("rank");
    QTest::addColumn<QString>("appended");
    const auto azerty = disposition::azerty;
    const auto qwerty = disposition::qwerty;
    // First and last X of each rank, at the same boundaries as the key columns. Ranks count from
    // 1, hence the k - 1 below.
    const int x_of_rank[][2] = {{0, 18}, {19, 44}, {45, 70}, {71, 96}, {97, 122}};
    const QStringList e_key = {"e", "é", "è", "ê", "E"};
    for (int k = 1; k <= 5; ++k) {
        for (const int x : x_of_rank[k - 1])
            QTest::addRow("e key, X %d", x) << azerty << 2 << 3 << x << k << e_key[k - 1];
    }
    // Past the last character nothing is appended, yet the rank is still recorded: the e key has
    // five characters and X 123 gives rank 6.
    QTest::newRow("e key past its end") << azerty << 2 << 3 << 123 << 6 << "";
    QTest::newRow("punctuation, X 148") << azerty << 4 << 7 << 148 << 6 << "!";
    QTest::newRow("punctuation, X 149") << azerty << 4 << 7 << 149 << 7 << "";
    QTest::newRow("punctuation, X 175") << azerty << 4 << 7 << 175 << 8 << "";
    // The new line entry holds the single byte 0xAC, but its release appends a carriage return and
    // a line feed. The same position is an ordinary key in the other layout, so the rows below try
    // row 3 and row 4 of column 10 in both.
    QTest::newRow("AZERTY new line") << azerty << 4 << 10 << 0 << 1 << "\r\n";
    QTest::newRow("AZERTY new line past its end") << azerty << 4 << 10 << 19 << 2 << "";
    QTest::newRow("AZERTY row 3, column 10") << azerty << 3 << 10 << 0 << 1 << "m";
    QTest::newRow("QWERTY new line") << qwerty << 3 << 10 << 0 << 1 << "\r\n";
    QTest::newRow("QWERTY row 4, column 10") << qwerty << 4 << 10 << 0 << 1 << "+";
    QTest::newRow("AZERTY euro") << azerty << 4 << 8 << 0 << 1 << "€";
    QTest::newRow("AZERTY dollar") << azerty << 4 << 8 << 19 << 2 << "$";
    QTest::newRow("AZERTY pound") << azerty << 4 << 8 << 45 << 3 << "£";
    QTest::newRow("QWERTY dollar") << qwerty << 4 << 9 << 0 << 1 << "$";
    QTest::newRow("QWERTY pound") << qwerty << 4 << 9 << 19 << 2 << "£";
    QTest::newRow("QWERTY euro") << qwerty << 4 << 9 << 45 << 3 << "€";
    QTest::newRow("multiplication") << azerty << 4 << 9 << 45 << 3 << "x";
    QTest::newRow("QWERTY e key") << qwerty << 2 << 3 << 19 << 2 << "E";
    QTest::newRow("far left of the pop-up") << azerty << 2 << 3 << -40 << 0 << "";
}

void tst_key_tables::release_appends()
{
    QFETCH(disposition, layout);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, x);
    QFETCH(int, rank);
    QFETCH(QString, appended);
    etat_clavier clavier;
    // Choosing the other layout first means the second call has to make a real change, whatever
    // layout a new object starts with.
    clavier.choisit(layout == disposition::azerty ? disposition::qwerty : disposition::azerty);
    clavier.choisit(layout);
    // The release depends on the key pressed, so a press that selects none ends the test here.
    QVERIFY(clavier.appuie(pas_colonne_touche * (column - 1), hauteur_ligne_touche * (row - 1)));
    QCOMPARE(clavier.relache(x), appended);
    // Read after relache(), which sets the rank from X.
    QCOMPARE(clavier.rang_caractere, rank);
}

// The back part covers 0 to 62 and the space part 63 to 165. Every other X tested, negative ones
// included, clears everything, so a test for X below 63 alone would wrongly turn -1 into a back
// action.
void tst_key_tables::editing_bar_parts_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<action_barre>("action");
    QTest::newRow("left of the bar") << -1 << action_barre::tout_effacer;
    QTest::newRow("X 0") << 0 << action_barre::retour;
    QTest::newRow("X 62") << 62 << action_barre::retour;
    QTest::newRow("X 63") << 63 << action_barre::espace;
    QTest::newRow("X 165") << 165 << action_barre::espace;
    QTest::newRow("X 166") << 166 << action_barre::tout_effacer;
    QTest::newRow("right of the bar") << 300 << action_barre::tout_effacer;
}

void tst_key_tables::editing_bar_parts()
{
    QFETCH(int, x);
    QFETCH(action_barre, action);
    QCOMPARE(action_barre_edition(x), action);
}

// No application object is created, so the code under test must work without one. The moc output
// is included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(tst_key_tables)
#include "tst_key_tables.moc"
