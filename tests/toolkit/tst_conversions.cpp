// The strict whole-number reading at its bounds.

#include "testutils.h"
#include "toolkit/formats/conversions.h"
#include "toolkit/platform/errors.h"

// Runs str_to_int() over two tables: texts it must turn into a 32-bit number, and texts it must
// refuse by raising an error whose French message quotes them unchanged.
class tst_conversions : public QObject
{
    Q_OBJECT

private slots:
    void whole_numbers_data();
    void whole_numbers();
    void not_whole_numbers_data();
    void not_whole_numbers();
};

void tst_conversions::whole_numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint32>("value");
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("largest") << "2147483647" << 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would not
    // be an int literal.
    QTest::newRow("smallest") << "-2147483648" << qint32(-2147483647 - 1);
    QTest::newRow("leading spaces and plus") << "   +15" << 15;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("minus zero") << "-0" << 0;
    // More digits than the ten of the largest value: range must be judged by value, not by length.
    QTest::newRow("many leading zeros within range") << "000000000000042" << 42;
}

void tst_conversions::whole_numbers()
{
    QFETCH(QString, text);
    QFETCH(qint32, value);
    QCOMPARE(str_to_int(text), value);
}

void tst_conversions::not_whole_numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("spaces only") << "   ";
    QTest::newRow("sign only") << "-";
    QTest::newRow("two signs") << "+-1";
    QTest::newRow("space after the sign") << "- 1";
    QTest::newRow("one past the largest") << "2147483648";
    QTest::newRow("one past the smallest") << "-2147483649";
    // Too large even for 64 bits, so a wider intermediate would overflow as well.
    QTest::newRow("twenty digits") << "99999999999999999999";
    // Spaces are accepted in front only.
    QTest::newRow("trailing space") << "1 ";
    QTest::newRow("leading tab") << "\t1";
    QTest::newRow("decimal") << "1.0";
    QTest::newRow("hexadecimal") << "0x10";
    QTest::newRow("Pascal hexadecimal") << "$10";
    // Unicode counts these as digits; only 0 to 9 are accepted.
    QTest::newRow("Arabic-Indic digits") << "\u0661\u0662";
    QTest::newRow("fullwidth digit") << "\uff11";
}

void tst_conversions::not_whole_numbers()
{
    QFETCH(QString, text);
    // If a text is accepted, raised_message() gives "(nothing raised)" and the comparison fails.
    QCOMPARE(raised_message([&] { str_to_int(text); }),
             QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(text));
}

QTEST_GUILESS_MAIN(tst_conversions)
#include "tst_conversions.moc"
