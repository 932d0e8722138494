// The general error handler, the message boxes of the dialog seam, and the
// French reasons given for a file that cannot be read.

#include "testutils.h"
#include "toolkit/dialogs.h"
#include "toolkit/error_handler.h"
#include "toolkit/file_io.h"
#include "toolkit/system_messages.h"

class tst_error_handler : public QObject
{
    Q_OBJECT

private slots:
    void full_stop_rule_data();
    void full_stop_rule();
    void guarded_step_is_reported_and_ended();
    void message_boxes();
    void unreadable_file_data();
    void unreadable_file();
    void whole_file_is_read();
    void name_filters_data();
    void name_filters();
};

void tst_error_handler::full_stop_rule_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    // A full stop is added when the last character sorts after '.' (0x2E). Letters and digits do,
    // a final '.' does not, so it is not doubled.
    QTest::newRow("letter") << "Accès refusé"
                            << "Accès refusé.";
    QTest::newRow("digit") << "Erreur 12"
                           << "Erreur 12.";
    QTest::newRow("accented letter") << "Texte tronqué"
                                     << "Texte tronqué.";
    QTest::newRow("full stop") << "Fin."
                               << "Fin.";
    // ')' is 0x29, below 0x2E, so nothing is added; the same goes for '!' (0x21) further down.
    QTest::newRow("closing parenthesis sorts before") << "Indice de liste hors limites (5)"
                                                      << "Indice de liste hors limites (5)";
    QTest::newRow("conversion error") << "'x' n'est pas une valeur entière correcte"
                                      << "'x' n'est pas une valeur entière correcte.";
    QTest::newRow("exclamation mark") << "Attention !"
                                      << "Attention !";
    // '/' is 0x2F, the very next code after '.', so this row fixes the exact bound of the
    // comparison.
    QTest::newRow("slash sorts after") << "C:/"
                                       << "C:/.";
    // There is no last character to look at, and the text must stay empty.
    QTest::newRow("empty") << ""
                           << "";
}

void tst_error_handler::full_stop_rule()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(error_box_text(message), shown);
}

void tst_error_handler::guarded_step_is_reported_and_ended()
{
    // Not passed to the functions under test, so it has to be alive before they run; the boxes
    // they would show are then found in `messages`.
    ScriptedDialogs dialogs;
    bool went_on = false;
    run_guarded(nullptr, [&] {
        // The throw ends the step, so the assignment after it must not run. run_guarded() itself
        // returns, which lets the second step below be tried.
        throw list_index_error(3);
        went_on = true;
    });
    run_guarded(nullptr, [&] { throw convert_error(QStringLiteral("12,5")); });
    QVERIFY(!went_on);
    QCOMPARE(dialogs.messages.size(), 2);
    QCOMPARE(dialogs.messages[0].kind, MessageKind::Error);
    QCOMPARE(dialogs.messages[0].title, QStringLiteral("nexpo"));
    // Both halves of the full stop rule show here: the first text ends in ')' and stays as it is,
    // the second ends in a letter and gains a full stop.
    QCOMPARE(dialogs.message_texts(), QStringList({"Indice de liste hors limites (3)",
                                                   "'12,5' n'est pas une valeur entière correcte."}));
}

void tst_error_handler::message_boxes()
{
    ScriptedDialogs dialogs;
    show_information(nullptr, QStringLiteral("Echec de la lecture du fichier"));
    show_plain(nullptr, QStringLiteral("Image exportée"));
    QCOMPARE(dialogs.messages.size(), 2);
    QCOMPARE(dialogs.messages[0].kind, MessageKind::Information);
    QCOMPARE(dialogs.messages[0].title, QStringLiteral("Information"));
    // Ends in a letter and yet gains no full stop: that rule belongs to the error boxes.
    QCOMPARE(dialogs.messages[0].text, QStringLiteral("Echec de la lecture du fichier"));
    QCOMPARE(dialogs.messages[1].kind, MessageKind::Plain);
    QCOMPARE(dialogs.messages[1].title, QStringLiteral("nexpo"));
}

void tst_error_handler::unreadable_file_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "absent.txt"
                             << "Le fichier spécifié est introuvable.";
    QTest::newRow("a folder") << "dossier"
                              << "Accès refusé.";
    // Here a file stands where a folder is needed. The system tells this apart from a missing
    // name, and so must the reason.
    QTest::newRow("below a file") << "fichier.txt/vase.txt"
                                  << "Le chemin d'accès spécifié est introuvable.";
}

void tst_error_handler::unreadable_file()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    Sandbox sandbox;
    // The folder and the file are made for every row; the row's name alone decides which failure
    // is met.
    QDir(sandbox.path()).mkdir(QStringLiteral("dossier"));
    sandbox.write(QStringLiteral("fichier.txt"), "x");
    const QString path = sandbox.path(name);
    try {
        read_whole_file(path);
        // QFAIL notes the failure and returns from the function; it throws nothing for the catch
        // below to take.
        QFAIL("the read did not fail");
    } catch (const AppError &error) {
        // The two-argument arg() fills both places in one pass, so a '%' in the path is not taken
        // for a marker.
        QCOMPARE(error.message(),
                 QStringLiteral("Impossible d'ouvrir le fichier \"%1\". %2").arg(path, reason));
    }
}

void tst_error_handler::whole_file_is_read()
{
    Sandbox sandbox;
    // As 7 is odd, i * 7 runs through all 256 byte values, zero and line ends included. A read
    // that stopped at a zero or altered line ends would show.
    QByteArray bytes(200000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    QCOMPARE(read_whole_file(sandbox.write(QStringLiteral("gros.bin"), bytes)), bytes);
    // An empty file is a valid read of no bytes, not a failure.
    QCOMPARE(read_whole_file(sandbox.write(QStringLiteral("vide.txt"), {})), QByteArray());
}

void tst_error_handler::name_filters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("qt_filters");
    // The filter text alternates description and pattern, split by '|'. A description that already
    // carries its pattern is kept without a second one.
    QTest::newRow("description with its pattern")
        << "Fichier image JPEG (*.jpg)|*.jpg|Fichier image JPEG (*.jpeg)|*.jpeg"
        << QStringList({"Fichier image JPEG (*.jpg)", "Fichier image JPEG (*.jpeg)"});
    // Qt separates patterns by spaces inside parentheses, so "*.mur;*.txt" becomes "(*.mur *.txt)"
    // and is joined to the description.
    QTest::newRow("bare description, several patterns")
        << "Murs|*.mur;*.txt" << QStringList({"Murs (*.mur *.txt)"});
    // An empty filter gives an empty list, not a list with one empty entry.
    QTest::newRow("none") << "" << QStringList();
}

void tst_error_handler::name_filters()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, qt_filters);
    QCOMPARE(qt_name_filters(filter), qt_filters);
}

QTEST_MAIN(tst_error_handler)
#include "tst_error_handler.moc"
