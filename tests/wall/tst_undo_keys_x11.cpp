// The keys of "Annuler" and "Rétablir" beside the text fields, on an X server, whose desktops leave
// a text field Ctrl+Y and Ctrl+Maj+Z for no use of its own: the fields keep them all the same,
// Ctrl+Z undoes the text typed there, and the wall's changes stay as they are; the notebook's
// text, in its own window, keeps its undo too.

#include "history_wall.h"
#include "notebook/cahier.h"
#include "x11_test.h"

#include <QTextEdit>

class tst_undo_keys_x11 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void text_fields_keep_their_undo_data();
    void text_fields_keep_their_undo();
    void notebook_keeps_its_undo();
};

void tst_undo_keys_x11::initTestCase()
{
    NEXPO_SKIP_WITHOUT_X_SERVER();
}

void tst_undo_keys_x11::text_fields_keep_their_undo_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("tab");
    QTest::newRow("artwork title") << "titre"
                                   << "ProButton2" << 2;
    QTest::newRow("export folder on the wall's tab") << "Edit1"
                                                     << "ProButton1" << 0;
    QTest::newRow("projector height") << "Edit5"
                                      << "ProButton6" << 3;
}

// Ctrl+Z undoes the text typed in the field, and leaves the wall's changes; the redo keys leave
// the wall's undone change undone.
void tst_undo_keys_x11::text_fields_keep_their_undo()
{
    QFETCH(QString, field);
    QFETCH(QString, button);
    QFETCH(int, tab);
    HistoryWall wall;
    Tnexpo &window = wall.window;
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QStringList before = wall_state(window);
    wall.change(QStringLiteral("drag"));
    const QStringList moved = wall_state(window);
    // From a button of the tab, the keys undo and redo the wall; the move is left undone, with
    // the pictures added before it still to undo.
    window.PageControl1->setCurrentIndex(tab);
    auto *beside = window.findChild<QPushButton *>(button);
    beside->setFocus();
    QCOMPARE(QApplication::focusWidget(), beside);
    QTest::keyClick(beside, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(wall_state(window), before);
    QTest::keyClick(beside, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(wall_state(window), moved);
    QTest::keyClick(beside, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(wall_state(window), before);

    auto *edit = window.findChild<QLineEdit *>(field);
    edit->setFocus();
    const QString text = edit->text();
    QTest::keyClicks(edit, QStringLiteral("12"));
    QCOMPARE(edit->text(), text + QStringLiteral("12"));
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->text(), text);
    QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(wall_state(window), before);
    QVERIFY(window.Retablir1->isEnabled());
}

void tst_undo_keys_x11::notebook_keeps_its_undo()
{
    HistoryWall wall;
    Tnexpo &window = wall.window;
    Tcahier cahier;
    window.set_secondary_windows(nullptr, nullptr, &cahier);
    wall.change(QStringLiteral("drag"));
    const QStringList moved = wall_state(window);
    QTest::mouseClick(window.ProButton18, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowActive(&cahier));
    cahier.RichEdit1->setFocus();
    QTest::keyClicks(cahier.RichEdit1, QStringLiteral("Note"));
    QTest::keyClick(cahier.RichEdit1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(cahier.RichEdit1->toPlainText(), QString());
    QCOMPARE(wall_state(window), moved);
}

NEXPO_X11_TEST_MAIN(tst_undo_keys_x11)
#include "tst_undo_keys_x11.moc"
