// The whole-number field: what typing and pasting let in, the steps of the arrows and keys at
// the ends of the 32-bit range, and the text left when the field is left half typed.

#include "testutils.h"
#include "toolkit/controls/spin_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>

// Each test feeds a SpinEdit real key, clipboard or mouse events and compares the text it then
// shows, and in the typing and pasting tests the whole number it reads as. Most cases come as rows
// from the matching _data method, run once per row on a fresh field. The rows keep two things
// apart: characters the field refuses at once, and text it accepts but reads as 0, such as "12,5"
// or a sign alone.
class tst_spin_edit : public QObject
{
    Q_OBJECT

private slots:
    void typing_data();
    void typing();
    void pasting_data();
    void pasting();
    void steps_data();
    void steps();
    void leaving_a_half_typed_field_shows_zero_data();
    void leaving_a_half_typed_field_shows_zero();
};

void tst_spin_edit::typing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("value");
    QTest::newRow("digits") << "120"
                            << "120" << 120;
    QTest::newRow("negative") << "-5"
                              << "-5" << -5;
    QTest::newRow("plus sign") << "+7"
                               << "+7" << 7;
    // A decimal number stays as typed and is no whole number: it never reads as 125.
    QTest::newRow("decimal comma") << "12,5"
                                   << "12,5" << 0;
    QTest::newRow("decimal point") << "12.5"
                                   << "12.5" << 0;
    // The refused character is dropped and typing goes on: after "1,2" the second comma is lost
    // and the 5 still lands, giving "1,25".
    QTest::newRow("a second separator refused") << "1,2,5"
                                                << "1,25" << 0;
    QTest::newRow("letters and spaces refused") << " 1a2 b3"
                                                << "123" << 123;
    // The first sign stays; the one after it and the one after the digit are both refused.
    QTest::newRow("a second sign refused") << "--5-"
                                           << "-5" << -5;
    QTest::newRow("largest") << "2147483647"
                             << "2147483647" << 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would not be an int expression.
    QTest::newRow("smallest") << "-2147483648"
                              << "-2147483648" << int(-2147483647 - 1);
    // Nine nines fit. A tenth would make 9999999999, above 2147483647, so it and the eleventh are
    // refused.
    QTest::newRow("digits beyond the range refused") << "99999999999"
                                                     << "999999999" << 999999999;
    QTest::newRow("a sign alone reads as zero") << "-"
                                                << "-" << 0;
}

void tst_spin_edit::typing()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, value);
    SpinEdit edit;
    // Cleared first, so that the text compared comes from the typed keys alone.
    edit.clear();
    QTest::keyClicks(&edit, typed);
    QCOMPARE(edit.text(), shown);
    QCOMPARE(edit.value(), value);
    // A value of 0 is acceptable input when the text is really "0". For "-" and "12,5" the value
    // is 0 as well, but the field must report its input as not acceptable.
    QCOMPARE(edit.hasAcceptableInput(), value != 0 || shown == "0");
}

void tst_spin_edit::pasting_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole number") << "-40"
                                  << "-40";
    // A paste lets a decimal number in, just as typing does; it stays visible and reads as 0.
    QTest::newRow("decimal comma") << "12,5"
                                   << "12,5";
    QTest::newRow("text") << "cm"
                          << "7";
    // Unlike typing, which drops letters one by one, a paste is not filtered down to "40": the "7"
    // stays.
    QTest::newRow("number and unit") << "40 cm"
                                     << "7";
    // One more than the largest int.
    QTest::newRow("beyond the range") << "2147483648"
                                      << "7";
}

// Pasted over the whole "7" already there; a paste that holds anything but a whole number is
// refused whole.
void tst_spin_edit::pasting()
{
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    SpinEdit edit;
    edit.setText(QStringLiteral("7"));
    edit.selectAll();
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edit.text(), shown);
    // toInt() gives 0 for text that is no whole number, so the "12,5" row expects a value of 0
    // here.
    QCOMPARE(edit.value(), shown.toInt());
}

void tst_spin_edit::steps_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("shown");
    QTest::newRow("Up key") << "41"
                            << "Up"
                            << "42";
    QTest::newRow("Down key") << "41"
                              << "Down"
                              << "40";
    QTest::newRow("up arrow") << "-1"
                              << "up_button"
                              << "0";
    QTest::newRow("down arrow") << "0"
                                << "down_button"
                                << "-1";
    QTest::newRow("empty field steps from zero") << ""
                                                 << "Up"
                                                 << "1";
    QTest::newRow("a sign alone steps from zero") << "-"
                                                  << "Down"
                                                  << "-1";
    // At either end the text does not change, yet steps() still expects one textEdited for the
    // attempt.
    QTest::newRow("held at the largest") << "2147483647"
                                         << "up_button"
                                         << "2147483647";
    QTest::newRow("held at the smallest") << "-2147483648"
                                          << "Down"
                                          << "-2147483648";
}

void tst_spin_edit::steps()
{
    QFETCH(QString, start);
    // Either the name of a key or the object name of one of the field's two arrow buttons, looked
    // up with findChild.
    QFETCH(QString, action);
    QFETCH(QString, shown);
    SpinEdit edit;
    edit.resize(81, 21);
    edit.show();
    edit.setText(start);
    // QLineEdit emits textEdited for the user's edits and not for setText, so the start text is
    // not counted, and a step has to emit the signal by itself.
    QSignalSpy edited(&edit, &QLineEdit::textEdited);
    if (action == QLatin1String("Up"))
        QTest::keyClick(&edit, Qt::Key_Up);
    else if (action == QLatin1String("Down"))
        QTest::keyClick(&edit, Qt::Key_Down);
    else
        QTest::mouseClick(edit.findChild<QToolButton *>(action), Qt::LeftButton);
    QCOMPARE(edit.text(), shown);
    // A step is the user's edit, as typing is.
    QCOMPARE(edited.size(), 1);
    QCOMPARE(edited.first().first().toString(), shown);
}

void tst_spin_edit::leaving_a_half_typed_field_shows_zero_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("emptied") << ""
                             << "0";
    QTest::newRow("a sign alone") << "-"
                                  << "0";
    QTest::newRow("a number stays") << "-12"
                                    << "-12";
    // Leaving the field turns an empty text or a lone sign into "0", but must not hide a typed
    // decimal number behind a zero.
    QTest::newRow("a decimal number stays, to be refused") << "12,5"
                                                           << "12,5";
}

void tst_spin_edit::leaving_a_half_typed_field_shows_zero()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QWidget window;
    auto *edit = new SpinEdit(&window);
    // A second field gives the focus somewhere to go.
    auto *other = new SpinEdit(&window);
    auto *column = new QVBoxLayout(&window);
    column->addWidget(edit);
    column->addWidget(other);
    window.show();
    // Focus changes reach widgets in an active window; without this wait the field might never get
    // the focus it has to lose.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, typed);
    // Moving the focus away is what makes the first field tidy its text.
    other->setFocus();
    QCOMPARE(edit->text(), shown);
}

QTEST_MAIN(tst_spin_edit)
#include "tst_spin_edit.moc"
