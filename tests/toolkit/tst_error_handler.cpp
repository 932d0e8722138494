// The general error handler, the message boxes of the dialog seam, and the
// French reasons given for a file operation that fails.

#include "testutils.h"
#include "toolkit/dialogs/dialogs.h"
#include "toolkit/dialogs/error_handler.h"
#include "toolkit/platform/system_messages.h"

#include <cerrno>
#include <new>
#include <stdexcept>
#include <system_error>

// Checks the words a user ends up reading: the text of an error box, the reason given for a system
// error, the lists of a report and the filters of a file dialog. Tests that raise a box first make
// a ScriptedDialogs, then call the function under test with no parent, and read back the kind,
// title, text and details recorded there. The others compare the string or list returned directly.
// Each test makes its own recorder, so its counts start from nothing.
class tst_error_handler : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name ending in "_data" and runs it once for
    // each row, so the two must be renamed together. The column names given there must match those
    // in QFETCH.
    void full_stop_rule_data();
    void full_stop_rule();
    void guarded_step_is_reported_and_ended();
    void errors_of_the_libraries_data();
    void errors_of_the_libraries();
    void system_reasons_data();
    void system_reasons();
    void message_boxes();
    void list_reports_data();
    void list_reports();
    void name_filters_data();
    void name_filters();
};

void tst_error_handler::full_stop_rule_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Accès refusé"
                            << "Accès refusé.";
    QTest::newRow("digit") << "Erreur 12"
                           << "Erreur 12.";
    QTest::newRow("accented letter") << "Texte tronqué"
                                     << "Texte tronqué.";
    QTest::newRow("full stop") << "Fin."
                               << "Fin.";
    // The last character decides, by its code against that of the full stop (0x2E): ")" is 0x29,
    // below it, so nothing is added.
    QTest::newRow("closing parenthesis sorts before") << "Indice de liste hors limites (5)"
                                                      << "Indice de liste hors limites (5)";
    QTest::newRow("conversion error") << "'x' n'est pas une valeur entière correcte"
                                      << "'x' n'est pas une valeur entière correcte.";
    // "!" is 0x21, also below the full stop, so the text stays as it is.
    QTest::newRow("exclamation mark") << "Attention !"
                                      << "Attention !";
    // "/" is 0x2F, one above the full stop, so it gets one just as a letter or a digit does.
    QTest::newRow("slash sorts after") << "C:/"
                                       << "C:/.";
    // There is no last character to look at, and a lone full stop must not appear.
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
    ScriptedDialogs dialogs;
    bool went_on = false;
    run_guarded(nullptr, [&] {
        // The throw leaves the step at once, so went_on stays false unless the step were somehow
        // resumed.
        throw list_index_error(3);
        went_on = true;
    });
    // Reached only because the first call returned normally after reporting its error. This
    // message ends in a letter and gains a full stop, where the first ends in a parenthesis and
    // does not.
    run_guarded(nullptr, [&] { throw convert_error(QStringLiteral("12,5")); });
    QVERIFY(!went_on);
    QCOMPARE(dialogs.messages.size(), 2);
    QCOMPARE(dialogs.messages[0].kind, MessageKind::Error);
    QCOMPARE(dialogs.messages[0].title, QStringLiteral("nexpo"));
    QCOMPARE(dialogs.message_texts(), QStringList({"Indice de liste hors limites (3)",
                                                   "'12,5' n'est pas une valeur entière correcte."}));
}

// What the C++ library and Qt raise speaks English ("std::bad_alloc") or of the code: the
// user reads French instead.
void tst_error_handler::errors_of_the_libraries_data()
{
    QTest::addColumn<std::function<void()>>("step");
    QTest::addColumn<QString>("shown");
    const QString memory = QStringLiteral("Il n'y a pas assez de mémoire pour terminer la commande : fermez "
                                          "d'autres programmes, puis réessayez.");
    // The lambda is wrapped because a row's value must have exactly the type of its column, and a
    // bare lambda has a type of its own.
    QTest::newRow("memory") << std::function<void()>([] { throw std::bad_alloc(); }) << memory;
    // Asking for more than max_size() throws std::length_error before any memory is requested. It
    // is not a std::bad_alloc, yet the user must read the same advice.
    QTest::newRow("a container too large") << std::function<void()>([] {
        std::vector<int> v;
        v.reserve(v.max_size() + 1);
    }) << memory;
    // The general sentence is followed by the reason that system_reasons_data expects for EXDEV;
    // the "rename" given to the exception must not show.
    QTest::newRow("a system call")
        << std::function<void()>([] { throw std::system_error(EXDEV, std::generic_category(), "rename"); })
        << "La commande n'a pas pu aboutir. Le système ne peut pas déplacer le fichier vers un lecteur de "
           "disque différent.";
    // The text inside the exception names library internals, so none of it may reach the box.
    QTest::newRow("anything else") << std::function<void()>([] {
        throw std::out_of_range("vector::_M_range_check");
    }) << "La commande n'a pas pu aboutir : une erreur inattendue l'a arrêtée.";
}

void tst_error_handler::errors_of_the_libraries()
{
    QFETCH(std::function<void()>, step);
    QFETCH(QString, shown);
    ScriptedDialogs dialogs;
    run_guarded(nullptr, step);
    QCOMPARE(dialogs.message_texts(), QStringList{shown});
    // The comparison above ends the test if it fails, so the first message is known to exist here.
    QCOMPARE(dialogs.messages[0].kind, MessageKind::Error);
}

// The failures a user meets on a USB key, a network share or a disk that goes away.
void tst_error_handler::system_reasons_data()
{
    QTest::addColumn<int>("errnum");
    QTest::addColumn<QString>("reason");
    QTest::newRow("moved to another disk")
        << EXDEV << "Le système ne peut pas déplacer le fichier vers un lecteur de disque différent.";
    QTest::newRow("a name a FAT key cannot hold")
        << EILSEQ << "La syntaxe du nom de fichier, de répertoire ou de volume est incorrecte.";
    QTest::newRow("a key pulled out")
        << ENODEV << "Le périphérique spécifié n'existe pas ou n'est plus disponible.";
    QTest::newRow("a share gone") << ESTALE << "Le nom réseau spécifié n'est plus disponible.";
    QTest::newRow("a share that does not answer")
        << ETIMEDOUT << "Le délai d'attente de l'opération a expiré.";
    QTest::newRow("a damaged file system")
        << EUCLEAN << "Le fichier ou le répertoire est endommagé et illisible.";
    // Linux gives no error this number, so it takes the fallback, which quotes the number itself.
    QTest::newRow("none of these") << 4000 << "Le système a refusé l'opération (erreur 4000).";
}

void tst_error_handler::system_reasons()
{
    QFETCH(int, errnum);
    QFETCH(QString, reason);
    QCOMPARE(system_reason(errnum), reason);
}

void tst_error_handler::message_boxes()
{
    ScriptedDialogs dialogs;
    show_information(nullptr, QStringLiteral("Echec de la lecture du fichier"));
    show_plain(nullptr, QStringLiteral("Image exportée"));
    QCOMPARE(dialogs.messages.size(), 2);
    QCOMPARE(dialogs.messages[0].kind, MessageKind::Information);
    QCOMPARE(dialogs.messages[0].title, QStringLiteral("Information"));
    // Unlike an error box, this text ends in a letter and still gets no full stop.
    QCOMPARE(dialogs.messages[0].text, QStringLiteral("Echec de la lecture du fichier"));
    QCOMPARE(dialogs.messages[1].kind, MessageKind::Plain);
    QCOMPARE(dialogs.messages[1].title, QStringLiteral("nexpo"));
}

// Two lists, "Lignes" then "Images", either of which may be empty.
void tst_error_handler::list_reports_data()
{
    // The box shows at most 20 items over both lists, headings and notes not counted. The details
    // stay empty when the box tells everything; otherwise they hold both lists whole.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("pictures");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("details");
    const auto numbered = [](const char *what, int count) {
        QStringList items;
        for (int i = 1; i <= count; ++i)
            items += QStringLiteral("%1 %2").arg(QLatin1String(what)).arg(i);
        return items;
    };
    const auto joined = [](const QStringList &lines) {
        return lines.join(u'\n');
    };
    const QString more = QStringLiteral("… et %1 de plus : la liste entière est dans les détails.");
    QTest::newRow("a few, whole") << QStringList{"a", "b"} << QStringList() << "Lignes\na\nb" << QString();
    const QStringList twenty = numbered("ligne", 20), twenty_one = numbered("ligne", 21);
    QTest::newRow("as many as it shows")
        << twenty << QStringList() << joined(QStringList{"Lignes"} + twenty) << QString();
    // 21 items: the first 20 are shown and the note counts the 1 left out.
    QTest::newRow("one more") << twenty_one << QStringList()
                              << joined(QStringList{"Lignes"} + twenty + QStringList{more.arg(1)})
                              << joined(QStringList{"Lignes"} + twenty_one);
    // Two lists share the room; a short one leaves what it does not use to the other.
    const QStringList fifteen = numbered("ligne", 15), three = numbered("image", 3);
    // 15 + 3 = 18 items fit within 20, so neither list is cut.
    QTest::newRow("two lists") << fifteen << three
                               << joined(QStringList{"Lignes"} + fifteen) + "\n\n" +
                                      joined(QStringList{"Images"} + three)
                               << QString();
    const QStringList thirty = numbered("ligne", 30), twenty_five = numbered("image", 25);
    // The short list takes 3 of the 20 places and leaves 17 to the other, which hides 30 - 17 =
    // 13.
    QTest::newRow("a long list beside a short one")
        << thirty << three
        << joined(QStringList{"Lignes"} + thirty.first(17) + QStringList{more.arg(13)}) + "\n\n" +
               joined(QStringList{"Images"} + three)
        << joined(QStringList{"Lignes"} + thirty) + "\n\n" + joined(QStringList{"Images"} + three);
    // Neither list fits in half the room, so each gets 10 places and they hide 20 and 15.
    QTest::newRow("two long lists")
        << thirty << twenty_five
        << joined(QStringList{"Lignes"} + thirty.first(10) + QStringList{more.arg(20)}) + "\n\n" +
               joined(QStringList{"Images"} + twenty_five.first(10) + QStringList{more.arg(15)})
        << joined(QStringList{"Lignes"} + thirty) + "\n\n" + joined(QStringList{"Images"} + twenty_five);
    // An empty list leaves no heading and no blank line before the next.
    QTest::newRow("the second list alone")
        << QStringList() << three << joined(QStringList{"Images"} + three) << QString();
    const QString long_path = QStringLiteral("/") + QString(400, u'x');
    // The path has 401 characters; the box keeps 300 and an ellipsis, then adds a closing line
    // that explains the cut. Two items are far below 20, so length alone calls for the details
    // here.
    QTest::newRow("a line too long") << QStringList{"court", long_path} << QStringList()
                                     << joined(
                                            {"Lignes", "court", long_path.left(300) + u'…',
                                             "Les lignes coupées par « … » sont entières dans les détails."})
                                     << joined({"Lignes", "court", long_path});
}

void tst_error_handler::list_reports()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, pictures);
    QFETCH(QString, text);
    QFETCH(QString, details);
    ScriptedDialogs dialogs;
    show_information_list(nullptr, {{QStringLiteral("Lignes"), lines}, {QStringLiteral("Images"), pictures}});
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages[0].kind, MessageKind::Information);
    QCOMPARE(dialogs.messages[0].title, QStringLiteral("Information"));
    QCOMPARE(dialogs.messages[0].text, text);
    QCOMPARE(dialogs.messages[0].details, details);
    // Nothing to tell, no box.
    show_information_list(nullptr, {{QStringLiteral("Lignes"), {}}, {QStringLiteral("Images"), {}}});
    // Still the one box of the first call, as the recorder is the same.
    QCOMPARE(dialogs.messages.size(), 1);
}

void tst_error_handler::name_filters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("qt_filters");
    // The filter alternates descriptions and patterns between bars, and each pair gives one Qt
    // filter. A description that already shows its pattern in parentheses is kept unchanged.
    QTest::newRow("description with its pattern")
        << "Fichier image JPEG (*.jpg)|*.jpg|Fichier image JPEG (*.jpeg)|*.jpeg"
        << QStringList({"Fichier image JPEG (*.jpg)", "Fichier image JPEG (*.jpeg)"});
    // Here the patterns are added in parentheses, with the semicolon turned into the space that Qt
    // expects between patterns.
    QTest::newRow("bare description, several patterns")
        << "Murs|*.mur;*.txt" << QStringList({"Murs (*.mur *.txt)"});
    // An empty filter gives an empty list, not a list of one empty entry.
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
