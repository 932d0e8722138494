// The help window on help files beyond what it can show whole: what it shows, and what it tells of
// what it left out, once it shows.

#include "app/aide.h"
#include "large_rtf.h"
#include "testutils.h"
#include "toolkit/dialogs/dialogs.h"
#include "toolkit/formats/rtf/rtf_reader.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>

namespace {

// What the user gets by selecting all of the help and copying it, as its pop-up menu does.
QString copied_all(QTextEdit *text)
{
    text->selectAll();
    text->copy();
    text->moveCursor(QTextCursor::Start);
    return QGuiApplication::clipboard()->text();
}

// The position in `text`'s document of the character `written` of its text as the file wrote it:
// the reader's breaks in long words take positions of their own.
int document_position(const QTextEdit *text, qsizetype written)
{
    const QString shown = text->toPlainText();
    int position = 0;
    for (qsizetype seen = 0; position < shown.size(); ++position)
        if (shown[position] != QChar(0x200B) && seen++ == written)
            break;
    return position;
}

} // namespace

class tst_aide : public QObject
{
    Q_OBJECT

private slots:
    void shows_what_it_can_data();
    void shows_what_it_can();
    void its_text_is_never_narrower_than_the_reader_keeps_to();
    void pictures_beyond_the_others_are_told_as_too_many();
    void long_words_are_copied_as_written_data();
    void long_words_are_copied_as_written();
};

void tst_aide::shows_what_it_can_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("start");        // of the text shown
    QTest::addColumn<QStringList>("messages"); // "%1" stands for the help file

    const QString too_long =
        QStringLiteral("Le fichier d'aide \"%1\" est trop long pour être montré en entier : "
                       "l'aide n'en montre que le début.");
    const QString picture =
        QStringLiteral("Une image du fichier d'aide \"%1\" est trop grande pour être montrée : "
                       "un cadre gris tient sa place.");
    const QString pictures = QStringLiteral("3 images du fichier d'aide \"%1\" sont trop grandes pour être "
                                            "montrées : un cadre gris tient la place de chacune.");
    QImage white_8192(8192, 8192, QImage::Format_Mono);
    white_8192.fill(1);
    const QByteArray too_large = picture_rtf(png_of(white_8192));

    QTest::newRow("the guide") << read_bytes(resource(QStringLiteral("help.rtf")))
                               << u"nexpo — Guide de l'utilisateur"_qs << QStringList();
    QTest::newRow("a word of a million letters")
        << rtf_document(word_of(1'000'000)) << QString::fromLatin1(word_of(1000)) << QStringList();
    QTest::newRow("a font table of 100,000 faces")
        << font_table_rtf(100'000) << u"F1 F2 F3 "_qs << QStringList();
    QTest::newRow("1,000 nested table levels")
        << nested_tables_rtf(1000) << u"x\n"_qs << QStringList{too_long};
    QTest::newRow("100,000 table rows")
        << table_rows_rtf(100'000) << u"a0\nb0\na1\nb1\n"_qs << QStringList{too_long};
    QTest::newRow("1,000,000 paragraphs")
        << paragraphs_rtf(1'000'000) << u"Paragraphe 0\nParagraphe 1\n"_qs << QStringList{too_long};
    QTest::newRow("an 8192 x 8192 picture") << rtf_document("Avant " + too_large + " apr\\'e8s")
                                            << u"Avant \uFFFC après"_qs << QStringList{picture};
    QTest::newRow("three such pictures, and too long")
        << rtf_document(too_large.repeated(3) + QByteArray("Suite\\par ").repeated(60'000))
        << u"\uFFFC\uFFFC\uFFFCSuite\nSuite\n"_qs << QStringList{too_long, pictures};
}

void tst_aide::shows_what_it_can()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, start);
    QFETCH(QStringList, messages);

    const Sandbox sandbox;
    const QString path = sandbox.write(QStringLiteral("help.rtf"), rtf);
    ScriptedDialogs dialogs;
    Taide aide(path);
    QVERIFY2(dialogs.messages.isEmpty(), "told before the window shows");
    aide.show();
    QVERIFY(QTest::qWaitForWindowExposed(&aide));
    aide.repaint();

    QCOMPARE(aide.JvRichEdit1->verticalScrollBar()->value(), 0);
    const QString shown = copied_all(aide.JvRichEdit1);
    QVERIFY2(shown.trimmed().startsWith(start), qPrintable(shown.left(80)));
    QStringList told;
    for (const QString &message : std::as_const(messages))
        told << message.arg(path);
    const QStringList message = told.isEmpty() ? QStringList() : QStringList{told.join(u'\n')};
    QTRY_COMPARE(dialogs.message_texts(), message);
    for (const ShownMessage &message : std::as_const(dialogs.messages))
        QCOMPARE(message.kind, MessageKind::Information);

    // Once.
    aide.hide();
    aide.show();
    QVERIFY(QTest::qWaitForWindowExposed(&aide));
    QCoreApplication::processEvents();
    QCOMPARE(dialogs.message_texts(), message);
}

// Made narrower, the window would lay its text out taller than the reader keeps a document to.
void tst_aide::its_text_is_never_narrower_than_the_reader_keeps_to()
{
    const Sandbox sandbox;
    ScriptedDialogs dialogs;
    Taide aide(sandbox.write(QStringLiteral("help.rtf"), spaced_paragraphs_rtf(4500)));
    aide.resize(100, 300);
    aide.show();
    QVERIFY(QTest::qWaitForWindowExposed(&aide));
    QCOMPARE(aide.JvRichEdit1->geometry(), aide.rect());
    QTextDocument *document = aide.JvRichEdit1->document();
    QVERIFY2(document->textWidth() - 2 * document->documentMargin() >= narrowest_rtf_text_width,
             qPrintable(QString::number(document->textWidth())));
}

// Past what the pictures of a guide may take together, a picture is left out because there are
// too many, not because it is too large; beside a picture that is.
void tst_aide::pictures_beyond_the_others_are_told_as_too_many()
{
    QImage white_8192(8192, 8192, QImage::Format_Mono);
    white_8192.fill(1);
    QImage red(2000, 2000, QImage::Format_RGB32);
    red.fill(Qt::red);
    const QByteArray rtf =
        rtf_document(picture_rtf(png_of(white_8192)) + picture_rtf(png_of(red)).repeated(40));
    QTextDocument read;
    const int beyond = read_rtf(rtf, &read).pictures_beyond_the_others;
    QVERIFY(beyond > 1 && beyond < 40);

    const Sandbox sandbox;
    const QString path = sandbox.write(QStringLiteral("help.rtf"), rtf);
    ScriptedDialogs dialogs;
    Taide aide(path);
    aide.show();
    QVERIFY(QTest::qWaitForWindowExposed(&aide));
    const QString told =
        QStringLiteral("Une image du fichier d'aide \"%1\" est trop grande pour être montrée : un cadre gris "
                       "tient sa place.\nLe fichier d'aide \"%1\" a trop d'images pour que l'aide les montre "
                       "toutes : un cadre gris tient la place de %2 d'entre elles.")
            .arg(path)
            .arg(beyond);
    QTRY_COMPARE(dialogs.message_texts(), QStringList{told});
}

// The window breaks a long word where a line ends; copied, selected with the mouse or whole, the
// word comes as the file wrote it, in plain text and in the formatted text a word processor takes.
void tst_aide::long_words_are_copied_as_written_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("word");

    const QString address = u"https://exemple.fr/"_qs + QString::fromLatin1(word_of(2000));
    QTest::newRow("an address") << rtf_document("Voir " + address.toLatin1() + " ici.") << address;
    QTest::newRow("in the largest font") << large_font_word_rtf(1000) << QString::fromLatin1(word_of(1000));
}

void tst_aide::long_words_are_copied_as_written()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, word);

    const Sandbox sandbox;
    ScriptedDialogs dialogs;
    Taide aide(sandbox.write(QStringLiteral("help.rtf"), rtf));
    aide.show();
    QVERIFY(QTest::qWaitForWindowExposed(&aide));
    QVERIFY2(copied_all(aide.JvRichEdit1).contains(word), "the plain text");
    QVERIFY(!QGuiApplication::clipboard()->mimeData()->html().contains(QChar(0x200B)));
    QVERIFY(QGuiApplication::clipboard()->mimeData()->html().contains(word));

    // Part of the word, dragged over with the mouse.
    QTextEdit *text = aide.JvRichEdit1;
    const qsizetype start = rtf_text_as_written(text->toPlainText()).indexOf(word);
    QVERIFY(start >= 0);
    QTextCursor cursor = text->textCursor();
    cursor.setPosition(document_position(text, start + 10));
    const QPoint from = text->cursorRect(cursor).center();
    cursor.setPosition(document_position(text, start + 410));
    const QPoint to = text->cursorRect(cursor).center();
    QTest::mousePress(text->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(text->viewport(), to);
    QTest::mouseRelease(text->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    text->copy();
    const QString part = QGuiApplication::clipboard()->text();
    QVERIFY2(part.size() > 256 && word.contains(part), qPrintable(part));
}

QTEST_MAIN(tst_aide)
#include "tst_aide.moc"
