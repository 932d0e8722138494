// The faces the program draws with are its own choice, on a machine whose font configuration
// would pick others: this test runs with one that puts DejaVu Sans before every face asked for,
// as a machine with ghostscript's URW faces puts those before the Office names.

#include "large_rtf.h"
#include "notebook/cahier.h"
#include "notebook/keyboard_controls.h"
#include "testutils.h"
#include "toolkit/formats/rtf/rtf_reader.h"
#include "toolkit/platform/fonts.h"
#include "toolkit/platform/ui_style.h"

#include <QApplication>
#include <QFontInfo>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// QFontInfo tells the face that was matched, whereas QFont::family() would only repeat the name
// asked for.
QString face_drawn(const QFont &font)
{
    return QFontInfo(font).family();
}

QString face_asked(const QString &family)
{
    QFont font(family);
    font.setPixelSize(16);
    return face_drawn(font);
}

// The face the machine's configuration gives `family`, without the substitutions choose_fonts
// makes for the whole process, whichever test function made them first.
QString face_the_machine_gives(const QString &family)
{
    const QStringList substitutes = QFont::substitutes(family);
    QFont::removeSubstitutions(family);
    const QString face = face_asked(family);
    QFont::insertSubstitutions(family, substitutes);
    return face;
}

} // namespace

class tst_fonts : public QObject
{
    Q_OBJECT

private slots:
    void machine_prefers_other_faces();
    void names_resolve_to_their_metric_twins_data();
    void names_resolve_to_their_metric_twins();
    void windows_and_keys_have_the_chosen_faces();
    void documents_take_twins_or_the_program_defaults_data();
    void documents_take_twins_or_the_program_defaults();
    void documents_of_many_faces();
};

// What the test stands on: left to the machine, the Office names would not find their twins.
void tst_fonts::machine_prefers_other_faces()
{
    QCOMPARE(face_the_machine_gives(QStringLiteral("Courier New")), QStringLiteral("DejaVu Sans"));
    QCOMPARE(face_the_machine_gives(QStringLiteral("Nom de police inconnu")), QStringLiteral("DejaVu Sans"));
}

void tst_fonts::names_resolve_to_their_metric_twins_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("face");
    QTest::newRow("Arial") << "Arial"
                           << "Liberation Sans";
    QTest::newRow("Helvetica") << "Helvetica"
                               << "Liberation Sans";
    QTest::newRow("MS Sans Serif") << "MS Sans Serif"
                                   << "Liberation Sans";
    QTest::newRow("Times New Roman") << "Times New Roman"
                                     << "Liberation Serif";
    QTest::newRow("Courier New") << "Courier New"
                                 << "Liberation Mono";
    QTest::newRow("Calibri") << "Calibri"
                             << "Carlito";
    QTest::newRow("Cambria") << "Cambria"
                             << "Caladea";
}

void tst_fonts::names_resolve_to_their_metric_twins()
{
    QFETCH(QString, family);
    QFETCH(QString, face);
    // The name is looked up first, without drawing. choose_fonts() takes no argument and acts on
    // the whole process, so from the second row on it is being called again and must give the same
    // faces.
    QCOMPARE(chosen_face(family), face);
    choose_fonts();
    QCOMPARE(face_asked(family), face);
}

void tst_fonts::windows_and_keys_have_the_chosen_faces()
{
    QCOMPARE(face_drawn(ui_font()), QStringLiteral("Liberation Sans"));
    // Built only to read the font of its label; the window is not shown.
    Tcahier cahier;
    const QFont keys = cahier.StaticText1->font();
    QCOMPARE(face_drawn(keys), QStringLiteral("Liberation Mono"));
    QVERIFY(QFontInfo(keys).bold());
    QCOMPARE(QFontInfo(keys).pixelSize(), 21);
}

void tst_fonts::documents_take_twins_or_the_program_defaults_data()
{
    QTest::addColumn<QByteArray>("font_entry"); // of the document's font table
    QTest::addColumn<QString>("face");
    // \froman, \fswiss, \fmodern and \fnil are RTF's words for the kind of a font. The kind picks
    // the default when the name is neither known nor installed.
    QTest::newRow("twin") << QByteArray("\\froman Times New Roman") << "Liberation Serif";
    QTest::newRow("unknown serif") << QByteArray("\\froman Garamond Inconnu") << "Liberation Serif";
    QTest::newRow("unknown sans-serif") << QByteArray("\\fswiss Frutiger Inconnu") << "Liberation Sans";
    QTest::newRow("unknown monospaced") << QByteArray("\\fmodern Consolas Inconnu") << "Liberation Mono";
    QTest::newRow("unknown of no kind") << QByteArray("\\fnil Police Inconnue") << "Liberation Sans";
    // Marked as sans-serif but expected in its own serif face: an installed name wins over the
    // kind declared beside it.
    QTest::newRow("installed") << QByteArray("\\fswiss DejaVu Serif") << "DejaVu Serif";
}

void tst_fonts::documents_take_twins_or_the_program_defaults()
{
    QFETCH(QByteArray, font_entry);
    QFETCH(QString, face);
    QTextDocument document;
    // The entry follows "\f0" directly, so it must begin with a backslash word; a bare name would
    // run into the "f0". The text then selects font 0.
    read_rtf("{\\rtf1\\ansi{\\fonttbl{\\f0" + font_entry + ";}}\\f0 Texte\\par}", &document);
    choose_document_fonts(document);
    // Taken after choose_document_fonts(), which changes the formats inside the document. The
    // check on the text below makes sure the fragment is the one meant.
    const QTextFragment text = document.begin().begin().fragment();
    QCOMPARE(text.text(), QStringLiteral("Texte"));
    QCOMPARE(face_drawn(text.charFormat().font()), face);
}

// A font table of 100,000 faces that no machine has: every word shows, the first faces drawn after
// their kind and the ones beyond those the reader keeps in the document's default face.
void tst_fonts::documents_of_many_faces()
{
    QTextDocument document;
    QVERIFY(!read_rtf(font_table_rtf(100'000), &document).any());
    choose_document_fonts(document);
    QCOMPARE(document.toPlainText(), font_table_text(100'000));
    const auto face_of = [&](const QString &word) {
        return face_drawn(document.find(word + u' ').charFormat().font());
    };
    QCOMPARE(face_of(u"F1"_qs), QStringLiteral("Liberation Serif"));
    QCOMPARE(face_of(u"F100"_qs), QStringLiteral("Liberation Serif"));
    QCOMPARE(face_of(u"F100000"_qs), QStringLiteral("Liberation Sans"));
}

// Written out instead of a QTEST macro because the font configuration has to be in place before
// the application object exists.
int main(int argc, char *argv[])
{
    // Declared first, so destroyed last: the configuration file outlives the application that uses
    // it.
    const Sandbox sandbox;
    // The machine's own configuration is included so that its fonts are found. The rule after it
    // then puts DejaVu Sans at the head of the list of families in each request.
    const QString configuration = sandbox.write(QStringLiteral("fonts.conf"), R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <match target="pattern">
    <edit name="family" mode="prepend_first" binding="strong"><string>DejaVu Sans</string></edit>
  </match>
</fontconfig>
)");
    // fontconfig reads this variable when it starts up, so setting it after the QApplication line
    // could come too late.
    qputenv("FONTCONFIG_FILE", QFile::encodeName(configuration));
    QApplication application(argc, argv);
    tst_fonts test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_fonts.moc"
