// The data files that come beside the program: they must read with the
// program's own readers, as a user's first run will read them.

#include "app/aide.h"
#include "artwork/description.h"
#include "testutils.h"
#include "toolkit/formats/file_io.h"
#include "toolkit/formats/rtf/rtf_reader.h"
#include "toolkit/formats/text_list.h"
#include "toolkit/pictures/jpeg.h"
#include "wall/wall_state.h"
#include "wallfiles/wall_file_rules.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

// Checks the splash picture, the help text and the demo wall, each in a slot of its own that Qt
// Test runs in turn. The slots share no state and find their data through resource(). The help is
// loaded into a QTextDocument so that both its words and its formatting can be examined, while the
// demo wall is followed line by line to a picture and its description.
class tst_resources : public QObject
{
    Q_OBJECT

private slots:
    void splash_fits_its_control();
    void help_reads_with_its_formatting();
    void demo_wall_names_documented_pictures();
};

void tst_resources::splash_fits_its_control()
{
    QCOMPARE(jpeg_size(resource(QStringLiteral("splash.jpg"))), QSize(673, 457));
}

void tst_resources::help_reads_with_its_formatting()
{
    QTextDocument document;
    read_rtf(read_whole_file(resource(QStringLiteral("help.rtf")), plus_grande_aide), &document);
    const QString text = document.toRawText();
    // Every command of the wall and of its files is explained.
    for (const char *caption : {"Ajouter", "Supprimer", "Notice", "Sauver le mur", "Charger un mur",
                                "Exporter le mur", "Calibrage", "Forcer la détection", "Loupe", "Notes",
                                "Parametrer des images", "Enregistrer", "videoproj.ini", "demo.mur"})
        QVERIFY2(text.contains(QString::fromUtf8(caption)), caption);
    // RTF control words start with a backslash, so one left here means markup came through as
    // text. The help itself can therefore show no backslash, even in a path.
    QVERIFY(!text.contains(QLatin1Char('\\')));
    QVERIFY(!text.contains(QStringLiteral("rtf1")));

    bool bold_heading = false;
    bool picture = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            picture = picture || format.isImageFormat();
            // The caption must lie whole within one bold fragment; a format change in mid-word
            // would split it and not count.
            bold_heading = bold_heading || (format.fontWeight() >= QFont::Bold &&
                                            fragment.fragment().text().contains(QStringLiteral("Calibrage")));
        }
    }
    QVERIFY(bold_heading);
    QVERIFY(picture);
}

void tst_resources::demo_wall_names_documented_pictures()
{
    const QString folder = resource(QStringLiteral("demo/"));
    const QStringList wall = load_text_lines(folder + QStringLiteral("demo.mur"), plus_grand_mur);
    // An empty list would let the loop below pass without checking a single line.
    QVERIFY(wall.size() >= 4);
    for (const QString &line : wall) {
        const QString name = chemin_ligne(line);
        QVERIFY2(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')), qPrintable(line));
        // Printing the number back must give the same text, so "007" fails even if it reads as 7.
        QCOMPARE(QString::number(lecture_stricte(haut_ligne(line))), haut_ligne(line));
        QCOMPARE(QString::number(lecture_stricte(gauche_ligne(line))), gauche_ligne(line));

        const QString picture = folder + name;
        const QStringList description = lit_description(picture);
        // Stops the test before the indexes below could run past a shorter list.
        QCOMPARE(description.size(), 8);
        const qint32 height = lecture_stricte(description[1]);
        const qint32 width = lecture_stricte(description[2]);
        QVERIFY(!description[3].isEmpty() && !description[4].isEmpty());
        // The picture is proportioned like the artwork it stands for.
        const QSize size = jpeg_size(picture);
        // For 30 wide by 20 high the ratio is 1.5: 602x400 pixels pass at 1.505, 606x400 fail at
        // 1.515.
        QVERIFY2(qAbs(double(size.width()) / size.height() - double(width) / height) < 0.01,
                 qPrintable(name));
    }
}

QTEST_MAIN(tst_resources)
#include "tst_resources.moc"
