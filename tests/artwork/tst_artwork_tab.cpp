// The artwork editing tab on the real main window: "Ouvrir" and "Enregistrer" end to end, the
// description files written byte for byte, the fields filled by the strict reading, the picture
// shown, the dialog shared with the wall, and the order of the fields.

#include "app/nexpo_window.h"
#include "testutils.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/panel.h"
#include "toolkit/controls/picture_control.h"
#include "toolkit/controls/shape.h"
#include "toolkit/controls/spin_edit.h"
#include "toolkit/dialogs/dialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Values for the seven fields in the order of fields(), typed before the step under test. They
// differ from the values a file brings, so one left over shows. The first two are whole numbers,
// so the whole set can also be saved.
const QStringList earlier_fields{"7",
                                 "8",
                                 "ancien titre",
                                 "ancien artiste",
                                 "ancienne technique",
                                 "ancienne date",
                                 "ancienne localisation"};

// A main window on its artwork tab, with a sandbox for its pictures and its settings.
class ArtworkTab
{
public:
    ArtworkTab() : window(sandbox.path(QStringLiteral("videoproj.ini")))
    {
        window.show();
        window.PageControl1->setCurrentWidget(window.TabSheet3);
    }

    // Writes a one-colour JPEG and returns its full path. The folder is made when missing, so the
    // name may hold one, as in "salle/vase.jpg"; the format is given to save(), so it may also
    // lack a suffix, as in "expo.2010/vase".
    QString picture(const QString &name, const QSize &pixels = QSize(60, 40)) const
    {
        QImage image(pixels, QImage::Format_RGB32);
        image.fill(Qt::darkBlue);
        const QString path = sandbox.path(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        // qFatal() ends the run, because QVERIFY() returns without a value and cannot be used in a
        // function that returns one.
        if (!image.save(path, "JPG"))
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    void open(const QString &path)
    {
        dialogs.answer_file(path);
        QTest::mouseClick(window.ProButton2, Qt::LeftButton);
    }

    void save() { QTest::mouseClick(window.ProButton3, Qt::LeftButton); }

    // In the order of the description's lines 1 to 7.
    QList<QLineEdit *> fields() const
    {
        // The date comes before the localisation here, as in the file; the Tab key reaches them
        // the other way round.
        return {window.SpinEdit1, window.SpinEdit2, window.titre,       window.artiste,
                window.technique, window.date_,     window.localisation};
    }

    // Typed as the user types, each field emptied first. Accented letters go in as the keyboard
    // gives them, one key with its text, which QTest::keyClicks does not know.
    void type(const QStringList &values)
    {
        // A list shorter than seven changes the first fields and leaves the rest, and an empty
        // value leaves its field cleared. Each QChar is sent as one key, so a character made of
        // two, such as an emoji, cannot go this way.
        for (int i = 0; i < values.size(); ++i) {
            fields()[i]->clear();
            for (const QChar character : values[i])
                QTest::sendKeyEvent(QTest::Click, fields()[i], Qt::Key_unknown, QString(character), {});
        }
    }

    QStringList texts() const
    {
        QStringList shown;
        for (const QLineEdit *field : fields())
            shown << field->text();
        return shown;
    }

    // Every message shown so far, its kind first.
    QStringList messages() const
    {
        // Flattens kind and text into one string, so a single list comparison checks number,
        // order, kind and wording together. A kind other than Information reads "Erreur: ".
        QStringList shown;
        for (const ShownMessage &message : dialogs.messages)
            shown << (message.kind == MessageKind::Information ? "Information: " : "Erreur: ") + message.text;
        return shown;
    }

    // Order matters: window is built last, from sandbox's path, and destroyed first, while the
    // dialogs and the folder it may use still exist.
    Sandbox sandbox;
    ScriptedDialogs dialogs;
    Tnexpo window;
};

} // namespace

// Every test builds its own ArtworkTab, so no current picture, typed value, message or file passes
// from one test or table row to the next.
class tst_artwork_tab : public QObject
{
    Q_OBJECT

private slots:
    void written_description_opens_again();
    void open_fills_the_fields_data();
    void open_fills_the_fields();
    void entering_values_after_a_description_not_read();
    void picture_that_cannot_be_read_data();
    void picture_that_cannot_be_read();
    void undocumented_picture_that_cannot_be_read();
    void sizes_that_are_not_whole_numbers_data();
    void sizes_that_are_not_whole_numbers();
    void characters_windows_1252_lacks_data();
    void characters_windows_1252_lacks();
    void picture_shown_data();
    void picture_shown();
    void save_after_a_cancelled_open();
    void save_right_after_adding_on_the_wall();
    void dot_in_a_directory_name();
    void unwritable_folder();
    void fields_too_long_for_a_description();
    void save_before_any_picture();
    void fields_in_order_with_their_labels();
};

void tst_artwork_tab::written_description_opens_again()
{
    ArtworkTab tab;
    const QString picture = tab.picture(QStringLiteral("vase.jpg"));
    // The picture has no description yet; opening it makes it the current one, and the save below
    // goes to vase.txt, its path with the suffix replaced.
    tab.open(picture);
    const QStringList values{"120",
                             "-5",
                             "Vase à fleurs",
                             "Émile Gallé",
                             "Verre soufflé",
                             "vers 1900",
                             "Musée de l'École de Nancy"};
    tab.type(values);
    tab.save();

    QCOMPARE(tab.sandbox.read(QStringLiteral("vase.txt")), crlf(QStringList{picture} + values));
    // Other values are typed over the saved ones, so the comparison below can succeed only if
    // opening fills the fields from the file.
    tab.type(earlier_fields);
    tab.open(picture);
    QCOMPARE(tab.texts(), values);
    QVERIFY(tab.messages().isEmpty());
}

void tst_artwork_tab::open_fills_the_fields_data()
{
    // Columns: the file's bytes or a marker for a special fixture, the seven texts expected after
    // opening, the messages expected, and whether a save at once must leave the file untouched.
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("kept");
    // The fields were filled for another artwork before "Ouvrir". "%1" stands for the description
    // file; "<...>" for a fixture other than a file's bytes.
    const QByteArray head = "vase.jpg\r\n120\r\n80\r\n";
    const QString not_read = QStringLiteral("Information: Echec de la lecture du fichier\n");
    // This "%1" is the number of lines, whereas the one reasons() adds is the path. The number is
    // filled in before the two are joined; arg() on the joined text would replace both at once.
    const QString cut_short =
        QStringLiteral("il n'a que %1 lignes sur 8, les champs qui suivent sont laissés vides.");
    const auto reasons = [&not_read](const QString &reasons) {
        return QStringList{not_read + "« %1 » : " + reasons};
    };
    QTest::newRow("eight lines") << head + "Titre\r\nArtiste\r\nHuile\r\n2020\r\nLyon\r\n"
                                 << QStringList{"120", "80", "Titre", "Artiste", "Huile", "2020", "Lyon"}
                                 << QStringList() << false;
    QTest::newRow("LF line ends, last line without one")
        << QByteArray("vase.jpg\n120\n80\nTitre\nArtiste\nHuile\n2020\nLyon")
        << QStringList{"120", "80", "Titre", "Artiste", "Huile", "2020", "Lyon"} << QStringList() << false;
    // Cut short after its sizes: the fields it lacks are emptied, not left with the other
    // artwork's texts, and "Enregistrer" completes the file with them.
    QTest::newRow("three lines") << head << QStringList{"120", "80", "", "", "", "", ""}
                                 << reasons(cut_short.arg(3)) << false;
    // 3 lines of head and 2 more make 5 of 8. Both sizes were read, so the empty fields are saved
    // and the file becomes complete.
    QTest::newRow("five lines") << head + "Titre\r\nArtiste\r\n"
                                << QStringList{"120", "80", "Titre", "Artiste", "", "", ""}
                                << reasons(cut_short.arg(5)) << false;
    // A size that cannot be read: what can be is shown, and "Enregistrer" leaves the file as it is
    // until the user enters something.
    QTest::newRow("height 12.5") << QByteArray("vase.jpg\r\n12.5\r\n80\r\nTitre\r\n")
                                 << QStringList{"", "80", "Titre", "", "", "", ""}
                                 << reasons("la hauteur réelle « 12.5 » n'est pas un nombre entier ; " +
                                            cut_short.arg(4))
                                 << true;
    // All eight lines are there, so the height is the one reason given; the fields after it are
    // still filled.
    QTest::newRow("height 12,5")
        << QByteArray("vase.jpg\r\n12,5\r\n80\r\nTitre\r\nArtiste\r\nHuile\r\n2020\r\nLyon\r\n")
        << QStringList{"", "80", "Titre", "Artiste", "Huile", "2020", "Lyon"}
        << reasons("la hauteur réelle « 12,5 » n'est pas un nombre entier.") << true;
    // Each size is judged alone: 120 stays, only the width is emptied. With the missing lines
    // there are two reasons, joined by a semicolon.
    QTest::newRow("width 12,5 after a good height")
        << QByteArray("vase.jpg\r\n120\r\n12,5\r\nTitre\r\n")
        << QStringList{"120", "", "Titre", "", "", "", ""}
        << reasons("la largeur réelle « 12,5 » n'est pas un nombre entier ; " + cut_short.arg(4)) << true;
    // A missing width counts like an unreadable one: the file is kept. One more line, as in "three
    // lines", and the save goes through.
    QTest::newRow("cut short before its width")
        << QByteArray("vase.jpg\r\n120\r\n") << QStringList{"120", "", "", "", "", "", ""}
        << reasons("la largeur réelle manque ; " + cut_short.arg(2)) << true;
    QTest::newRow("empty") << QByteArray("<empty>") << QStringList{"", "", "", "", "", "", ""}
                           << reasons("le fichier est vide.") << true;
    QTest::newRow("a folder") << QByteArray("<folder>") << QStringList{"", "", "", "", "", "", ""}
                              << QStringList{not_read +
                                             "Impossible d'ouvrir le fichier \"%1\". Accès refusé."}
                              << true;
    QTest::newRow("a link to itself")
        << QByteArray("<loop>") << QStringList{"", "", "", "", "", "", ""}
        << QStringList{not_read + "Impossible d'ouvrir le fichier \"%1\". Le nom du fichier ne peut pas être "
                                  "résolu par le "
                                  "système."}
        << true;
    // A picture not yet documented: the fields stay, ready for it, and are written for it.
    QTest::newRow("no description") << QByteArray("<none>") << earlier_fields << QStringList() << false;
    // Longer than an edit takes by itself: nothing is cut, "Enregistrer" writes them whole.
    const QString title(40000, u'T'), place(40000, u'L');
    // QLineEdit takes 32,767 characters unless told otherwise, so 40,000 would lose 7,233.
    QTest::newRow("a title and a localisation of 40,000 characters")
        << head + title.toLatin1() + "\r\nArtiste\r\nHuile\r\n2020\r\n" + place.toLatin1() + "\r\n"
        << QStringList{"120", "80", title, "Artiste", "Huile", "2020", place} << QStringList() << false;
    // No description is that large: the file is refused before it is read.
    QTest::newRow("2 MB") << QByteArray("<2 MB>") << QStringList{"", "", "", "", "", "", ""}
                          << QStringList{not_read +
                                         "Impossible d'ouvrir le fichier \"%1\". Il est trop grand : "
                                         "2\u202F097\u202F152 octets, quand un fichier de ce genre ne "
                                         "dépasse pas 1 Mo."}
                          << true;
}

// "Ouvrir" on a picture, then "Enregistrer" at once: the description written is the one the
// fields show, or, when the fields could not take the file's description, the file stays as it
// was.
void tst_artwork_tab::open_fills_the_fields()
{
    QFETCH(QByteArray, description);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, messages);
    QFETCH(bool, kept);
    ArtworkTab tab;
    const QString picture = tab.picture(QStringLiteral("vase.jpg"));
    const QString path = tab.sandbox.path(QStringLiteral("vase.txt"));
    if (description == "<folder>")
        QVERIFY(QDir(tab.sandbox.path()).mkdir(QStringLiteral("vase.txt")));
    else if (description == "<loop>")
        QVERIFY(QFile::link(path, path));
    else if (description == "<empty>")
        tab.sandbox.write(QStringLiteral("vase.txt"), QByteArray());
    else if (description == "<2 MB>")
        QVERIFY(QFile::resize(tab.sandbox.write(QStringLiteral("vase.txt"), QByteArray()), 2 << 20));
    else if (description != "<none>")
        tab.sandbox.write(QStringLiteral("vase.txt"), description);
    const QByteArray before = read_bytes(path);
    // Typed before opening, so a field that should have been emptied or replaced would still show
    // these.
    tab.type(earlier_fields);
    tab.open(picture);

    QCOMPARE(tab.texts(), fields);
    for (QString &message : messages)
        message = message.arg(path);
    QCOMPARE(tab.messages(), messages);
    QVERIFY(!tab.window.JvImage2b->is_empty());

    tab.save();
    if (!kept) {
        QCOMPARE(tab.messages(), messages);
        QCOMPARE(read_bytes(path), crlf(QStringList{picture} + fields));
        return;
    }
    // The refusal adds one message to those of the opening, and the file keeps its bytes.
    QCOMPARE(tab.messages().size(), messages.size() + 1);
    QCOMPARE(
        tab.messages().last(),
        QStringLiteral("Information: Rien n'a été enregistré : la description « %1 » n'a pas pu être lue, et "
                       "les champs ne tiennent pas ce qu'elle contient. Entrez les valeurs de l'oeuvre, puis "
                       "enregistrez.")
            .arg(path));
    QCOMPARE(read_bytes(path), before);
    // The bytes alone would not show a folder or a link replaced by a plain file, so the kind of
    // entry is checked as well.
    QCOMPARE(QFileInfo(path).isDir(), description == "<folder>");
    QCOMPARE(QFileInfo(path).isSymLink(), description == "<loop>");
}

// What the user enters after a description could not be read is for that picture: it is
// written.
void tst_artwork_tab::entering_values_after_a_description_not_read()
{
    ArtworkTab tab;
    const QString picture = tab.picture(QStringLiteral("vase.jpg"));
    tab.sandbox.write(QStringLiteral("vase.txt"), "vase.jpg\r\n12,5\r\n80\r\nTitre\r\n");
    tab.open(picture);
    QCOMPARE(tab.messages().size(), 1);
    tab.window.SpinEdit1->setFocus();
    // Nothing is cleared first: the unread height left the field empty, so the two keys leave
    // "13". Typing is what lifts the refusal to save.
    QTest::keyClicks(tab.window.SpinEdit1, QStringLiteral("13"));
    tab.save();
    QCOMPARE(tab.messages().size(), 1);
    // The values that were read, 80 and "Titre", are kept around the one entered, and the four
    // missing lines are written empty.
    QCOMPARE(tab.sandbox.read(QStringLiteral("vase.txt")),
             crlf({picture, "13", "80", "Titre", "", "", "", ""}));
}

void tst_artwork_tab::picture_that_cannot_be_read_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("not a JPEG") << QByteArray("pas une image")
                                << "Le fichier \"%1\" n'est pas une image JPEG lisible.";
    QTest::newRow("empty") << QByteArray("<empty>") << "Le fichier \"%1\" n'est pas une image JPEG lisible.";
    QTest::newRow("missing") << QByteArray("<none>")
                             << "Impossible d'ouvrir le fichier \"%1\". Le fichier spécifié est introuvable.";
}

// The picture shown before stays, with the reason why the new one cannot be shown; the fields take
// the new picture's description all the same, and that is what "Enregistrer" writes.
void tst_artwork_tab::picture_that_cannot_be_read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    ArtworkTab tab;
    // A good picture first, so there is one to stay; its rectangle and pixels are noted before the
    // broken one is opened.
    tab.open(tab.picture(QStringLiteral("vase.jpg")));
    const QRect shown = tab.window.JvImage2b->geometry();
    const QImage before = tab.window.JvImage2b->image();
    const QString broken = tab.sandbox.path(QStringLiteral("faux.jpg"));
    if (bytes != "<none>")
        tab.sandbox.write(QStringLiteral("faux.jpg"), bytes == "<empty>" ? QByteArray() : bytes);
    // The broken picture has a readable description of its own, all values unlike earlier_fields,
    // so the fields show which source won.
    const QStringList own{"50", "60", "Faux", "Anonyme", "Craie", "1900", "Réserve"};
    tab.sandbox.write(QStringLiteral("faux.txt"), crlf(QStringList{"faux.jpg"} + own));
    tab.type(earlier_fields);
    tab.open(broken);

    // One message only: the picture failed, the description did not.
    QCOMPARE(tab.messages(),
             QStringList{"Information: Echec de la lecture dd l'image\n" + reason.arg(broken)});
    QCOMPARE(tab.window.JvImage2b->geometry(), shown);
    QCOMPARE(tab.window.JvImage2b->image(), before);
    QCOMPARE(tab.texts(), own);
    // It is the current picture all the same: its description is the one written.
    tab.save();
    QCOMPARE(tab.sandbox.read(QStringLiteral("faux.txt")), crlf(QStringList{broken} + own));
}

// Undocumented, the picture keeps the fields as they were, for it.
void tst_artwork_tab::undocumented_picture_that_cannot_be_read()
{
    ArtworkTab tab;
    const QString broken = tab.sandbox.write(QStringLiteral("faux.jpg"), "pas une image");
    tab.type(earlier_fields);
    tab.open(broken);
    // With no faux.txt there is nothing to read, which is not reported: the single message is
    // about the picture.
    QCOMPARE(tab.messages().size(), 1);
    QCOMPARE(tab.texts(), earlier_fields);
    tab.save();
    QCOMPARE(tab.sandbox.read(QStringLiteral("faux.txt")), crlf(QStringList{broken} + earlier_fields));
}

void tst_artwork_tab::sizes_that_are_not_whole_numbers_data()
{
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("message");
    const QString refused =
        QStringLiteral("Information: Rien n'a été enregistré : la %1 « %2 » n'est pas un "
                       "nombre entier de centimètres. Entrez-la arrondie au centimètre, sans "
                       "virgule.");
    QTest::newRow("height with a decimal comma") << "12,5"
                                                 << "80" << refused.arg("hauteur réelle", "12,5");
    QTest::newRow("width with a decimal point") << "120"
                                                << "7.25" << refused.arg("largeur réelle", "7.25");
    QTest::newRow("nothing after the comma") << "120"
                                             << "12," << refused.arg("largeur réelle", "12,");
    QTest::newRow("height emptied")
        << ""
        << "80"
        << "Information: Rien n'a été enregistré : la hauteur réelle est vide. Entrez-la en centimètres.";
}

// A size typed with decimals is refused whole, with the field left as typed; nothing is written,
// and the description that was there stays.
void tst_artwork_tab::sizes_that_are_not_whole_numbers()
{
    QFETCH(QString, height);
    QFETCH(QString, width);
    QFETCH(QString, message);
    ArtworkTab tab;
    const QString picture = tab.picture(QStringLiteral("vase.jpg"));
    // A complete description with the sizes 7 and 8, so opening gives no message and the refusal
    // is the only one expected.
    const QByteArray before = crlf(QStringList{picture} + earlier_fields);
    tab.sandbox.write(QStringLiteral("vase.txt"), before);
    tab.open(picture);
    tab.type({height, width});
    tab.save();

    QCOMPARE(tab.messages(), QStringList{message});
    QCOMPARE(tab.window.SpinEdit1->text(), height);
    QCOMPARE(tab.window.SpinEdit2->text(), width);
    QCOMPARE(tab.sandbox.read(QStringLiteral("vase.txt")), before);
}

void tst_artwork_tab::characters_windows_1252_lacks_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("replaced");
    // É, é, à and € have the single bytes C9, E9, E0 and 80 in Windows-1252, so nothing is
    // replaced and no message is due.
    QTest::newRow("French only") << "Été à Nancy, 12 €" << QByteArray("\xC9t\xE9 \xE0 Nancy, 12 \x80")
                                 << QString();
    // ó exists as F3 and stays; Ł and ź do not, so "Łódź" becomes "?ód?". The literal is cut after
    // \xF3 because the d that follows would be read as another hexadecimal digit.
    QTest::newRow("Polish, Greek, Japanese") << "Łódź, Αθήνα, 東京"
                                             << QByteArray("?\xF3"
                                                           "d?, ?????, ??")
                                             << "Ł ź Α θ ή ν α 東 京";
    // The second "Łódź" adds nothing to the list. The emoji, two QChars long, gives one "?"; the
    // second "?" is the one in the title itself and is not reported.
    QTest::newRow("each character once, an emoji as one") << "Łódź Łódź 🎨?"
                                                          << QByteArray("?\xF3"
                                                                        "d? ?\xF3"
                                                                        "d? ??")
                                                          << "Ł ź 🎨";
}

// The file stays in Windows-1252; the save says which characters it replaced by "?".
void tst_artwork_tab::characters_windows_1252_lacks()
{
    QFETCH(QString, title);
    QFETCH(QByteArray, written);
    QFETCH(QString, replaced);
    ArtworkTab tab;
    const QString picture = tab.picture(QStringLiteral("vase.jpg"));
    tab.open(picture);
    // The empty third value clears the title, which is set below; the last three fields are not
    // touched and are written empty.
    tab.type({"120", "80", "", "Artiste"});
    // Set rather than typed: the keyboard gives an emoji as one key, not two halves.
    tab.window.titre->setText(title);
    tab.save();

    QCOMPARE(tab.sandbox.read(QStringLiteral("vase.txt")),
             crlf({picture, "120", "80"}) + written + "\r\n" + crlf({"Artiste", "", "", ""}));
    QStringList messages;
    if (!replaced.isEmpty())
        messages << QStringLiteral(
                        "Information: Le fichier « %1 » est enregistré, mais en Windows-1252, qui n'a pas "
                        "ces caractères : chacun y est remplacé par « ? ».\n%2")
                        .arg(tab.sandbox.path(QStringLiteral("vase.txt")), replaced);
    QCOMPARE(tab.messages(), messages);
}

void tst_artwork_tab::picture_shown_data()
{
    // bounds is the rectangle of the control itself, which takes the size of the shown picture.
    // For 60 × 40: left 360 + (568 - 60) / 2 = 614, top 8 + (656 - 40) / 2 = 316. A small picture
    // is not enlarged.
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<QRect>("bounds");
    // The area for the picture is 568 x 656 at (360, 8).
    QTest::newRow("smaller than the area: own size, centred") << QSize(60, 40) << QRect(614, 316, 60, 40);
    QTest::newRow("the area's size") << QSize(568, 656) << QRect(360, 8, 568, 656);
    // The width sets the scale: 568 / 2000 = 0.284, so the height is 284 and the top 8 + (656 -
    // 284) / 2 = 194.
    QTest::newRow("wider: reduced to the width") << QSize(2000, 1000) << QRect(360, 194, 568, 284);
    // The height sets the scale: 656 / 1600 = 0.41, so the width is 205. The left edge would be
    // 360 + 181.5, and the half is dropped: 541.
    QTest::newRow("taller: reduced to the height") << QSize(500, 1600) << QRect(541, 8, 205, 656);
}

void tst_artwork_tab::picture_shown()
{
    QFETCH(QSize, pixels);
    QFETCH(QRect, bounds);
    ArtworkTab tab;
    tab.open(tab.picture(QStringLiteral("vase.jpg"), pixels));
    const PictureControl *shown = tab.window.JvImage2b;
    QCOMPARE(shown->geometry(), bounds);
    QVERIFY(!shown->is_empty());
    // A reduced picture is decoded near the size shown, not at its own.
    if (bounds.size() != pixels)
        QVERIFY2(shown->image().width() < pixels.width(),
                 qPrintable(QString::number(shown->image().width())));
}

void tst_artwork_tab::save_after_a_cancelled_open()
{
    ArtworkTab tab;
    const QString first = tab.picture(QStringLiteral("premier.jpg"));
    tab.open(first);
    // Cancelling must leave the first picture current, so the save still goes to premier.txt.
    tab.dialogs.answer_cancel();
    QTest::mouseClick(tab.window.ProButton2, Qt::LeftButton);
    tab.type(earlier_fields);
    tab.save();
    QCOMPARE(tab.sandbox.read(QStringLiteral("premier.txt")), crlf(QStringList{first} + earlier_fields));
    QVERIFY(tab.messages().isEmpty());
}

void tst_artwork_tab::save_right_after_adding_on_the_wall()
{
    ArtworkTab tab;
    tab.window.Edit6->setText(QStringLiteral("1024"));
    tab.window.Edit5->setText(QStringLiteral("768"));
    tab.window.JvShape1->set_width(200);
    const QString picture = tab.picture(QStringLiteral("salle/vase.jpg"));
    // Three lines are enough to add the picture on the wall: no message follows, where "Ouvrir"
    // would report a file cut short.
    tab.sandbox.write(QStringLiteral("salle/vase.txt"), "vase.jpg\r\n50\r\n40\r\n");
    tab.dialogs.answer_file(picture);
    QTest::mouseClick(tab.window.ProButton1, Qt::LeftButton);
    QCOMPARE(tab.window.mur.liste_mur.size(), 1);

    // Adding on the wall has made this picture the current one for this tab as well; no "Ouvrir"
    // comes before the save.
    tab.type(earlier_fields);
    tab.save();
    QCOMPARE(tab.sandbox.read(QStringLiteral("salle/vase.txt")), crlf(QStringList{picture} + earlier_fields));

    // "Ouvrir" opens where "Ajouter " chose last.
    tab.dialogs.answer_cancel();
    QTest::mouseClick(tab.window.ProButton2, Qt::LeftButton);
    QCOMPARE(tab.dialogs.file_requests.last().directory, tab.sandbox.path(QStringLiteral("salle")));
    QCOMPARE(tab.dialogs.file_requests.last().file_name, QStringLiteral("vase.jpg"));
    QCOMPARE(tab.dialogs.file_requests.last().filter,
             QStringLiteral("Fichier image JPEG (*.jpg)|*.jpg|Fichier image JPEG (*.jpeg)|*.jpeg"));
    QVERIFY(tab.messages().isEmpty());
}

void tst_artwork_tab::dot_in_a_directory_name()
{
    ArtworkTab tab;
    // The only "." of the path is in the folder's name: the description is cut there.
    const QString picture = tab.picture(QStringLiteral("expo.2010/vase"));
    tab.open(picture);
    tab.type(earlier_fields);
    tab.save();
    // Cutting "expo.2010/vase" at its last dot leaves "expo", so the description is expo.txt
    // beside the folder and nothing is added inside it.
    QCOMPARE(tab.sandbox.read(QStringLiteral("expo.txt")), crlf(QStringList{picture} + earlier_fields));
    QCOMPARE(QDir(tab.sandbox.path(QStringLiteral("expo.2010"))).entryList(QDir::Files), QStringList{"vase"});

    // All seven fields are changed first, so the reading that follows must find expo.txt by the
    // same rule to bring the values back.
    tab.type({"1", "2", "", "", "", "", ""});
    tab.open(picture);
    QCOMPARE(tab.texts(), earlier_fields);
}

void tst_artwork_tab::unwritable_folder()
{
    ArtworkTab tab;
    // A plain file stands where the path needs a folder, so nothing below it can be opened or
    // created, whatever rights the user running the test has.
    tab.sandbox.write(QStringLiteral("fichier"), "un fichier, pas un dossier");
    const QString picture = tab.sandbox.path(QStringLiteral("fichier/vase.jpg"));
    tab.open(picture);
    QCOMPARE(tab.messages(),
             QStringList{"Information: Echec de la lecture dd l'image\nImpossible d'ouvrir le "
                         "fichier \"" +
                         picture + "\". Le chemin d'accès spécifié est introuvable."});

    tab.type(earlier_fields);
    tab.save();
    QCOMPARE(tab.messages().last(),
             QStringLiteral("Erreur: Impossible de créer le fichier \"%1\". Le chemin d'accès spécifié est "
                            "introuvable.")
                 .arg(tab.sandbox.path(QStringLiteral("fichier/vase.txt"))));
    QCOMPARE(tab.sandbox.read(QStringLiteral("fichier")), QByteArray("un fichier, pas un dossier"));
    // After the failed save the typed values and the chosen picture are still there, so saving can
    // be tried again.
    QCOMPARE(tab.texts(), earlier_fields);
    QCOMPARE(tab.window.OpenPictureDialog1.file_name, picture);
}

// What is written must read again: fields longer than a description can hold are refused, and
// the description that was there stays.
void tst_artwork_tab::fields_too_long_for_a_description()
{
    ArtworkTab tab;
    const QString picture = tab.picture(QStringLiteral("vase.jpg"));
    const QByteArray before = crlf({picture, "120", "80", "Vase", "Gallé", "Verre", "1900", "Nancy"});
    const QString path = tab.sandbox.write(QStringLiteral("vase.txt"), before);
    tab.open(picture);
    // One byte per character: 1,100,000 bytes for the title alone, over 1 Mo whether that is
    // counted as 1,000,000 or 1,048,576.
    tab.window.titre->setText(QString(1100000, u'T'));
    tab.save();
    QCOMPARE(tab.window.titre->text().size(), 1100000);
    QCOMPARE(tab.messages().size(), 1);
    const QString message = tab.messages().first();
    // The last three digits of the size are left out: the total includes the picture's path, whose
    // length depends on the sandbox.
    QVERIFY2(message.startsWith(QStringLiteral("Erreur: Impossible de créer le fichier \"%1\". Ses champs "
                                               "sont trop longs : 1\u202F100\u202F")
                                    .arg(path)),
             qPrintable(message));
    QVERIFY2(message.endsWith(QStringLiteral(
                 " octets, quand une description ne dépasse pas 1 Mo. Raccourcissez-les, puis enregistrez.")),
             qPrintable(message));
    QCOMPARE(read_bytes(path), before);
}

void tst_artwork_tab::save_before_any_picture()
{
    ArtworkTab tab;
    const QString previous_directory = QDir::currentPath();
    // Restores the directory even when a failed check returns early. Declared after tab, it runs
    // before the sandbox is destroyed.
    const auto back = qScopeGuard([&previous_directory] { QDir::setCurrent(previous_directory); });
    // With the sandbox as current directory, a file written under a relative name would land where
    // the last check looks.
    QDir::setCurrent(tab.sandbox.path());
    tab.type(earlier_fields);
    tab.save();

    QCOMPARE(tab.messages().size(), 1);
    QVERIFY2(tab.messages().first().startsWith("Information: Aucune image"),
             qPrintable(tab.messages().first()));
    // Hidden files are listed too, as a name made of a suffix alone, ".txt", would be hidden on
    // Unix.
    QCOMPARE(QDir(tab.sandbox.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void tst_artwork_tab::fields_in_order_with_their_labels()
{
    ArtworkTab tab;
    // Keyboard focus needs an active window; without it focusWidget() could be null below.
    QVERIFY(QTest::qWaitForWindowActive(&tab.window));
    const QList<QWidget *> order{tab.window.SpinEdit1, tab.window.SpinEdit2, tab.window.titre,
                                 tab.window.artiste,   tab.window.technique, tab.window.localisation,
                                 tab.window.date_,     tab.window.ProButton3};
    order.first()->setFocus();
    QStringList reached{QApplication::focusWidget()->objectName()};
    for (int i = 1; i < order.size(); ++i) {
        // The key goes to whichever widget has the focus, so each step starts where the last one
        // really led and a wrong stop shows in the list.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(reached, QStringList({"SpinEdit1", "SpinEdit2", "titre", "artiste", "technique", "localisation",
                                   "date_", "ProButton3"}));

    // From top to bottom in the order of the description's lines, each named by its label.
    const QStringList captions{"Hauteur réelle", "Largeur réelle", "Titre de l'oeuvre", "Nom de l'artiste",
                               "Technique",      "Date",           "Localisation"};
    int above = -1;
    for (int i = 0; i < captions.size(); ++i) {
        QLineEdit *field = tab.fields()[i];
        QVERIFY2(field->y() > above, qPrintable(field->objectName()));
        above = field->y();
        QCOMPARE(field->accessibleName(), captions[i]);
        // The label is found by its buddy, the field it names, and not by its text. find_if()
        // gives end() when there is none, so that is checked before the label is read.
        const QList<Label *> labels = tab.window.ProPanel6->findChildren<Label *>();
        const auto label = std::find_if(labels.begin(), labels.end(),
                                        [field](const Label *label) { return label->buddy() == field; });
        QVERIFY2(label != labels.end(), qPrintable(field->objectName()));
        QCOMPARE((*label)->text(), captions[i]);
    }
    QVERIFY(tab.window.ProButton3->y() > above);
}

QTEST_MAIN(tst_artwork_tab)
#include "tst_artwork_tab.moc"
