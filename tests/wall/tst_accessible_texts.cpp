// What a screen reader says of an artwork, from the lines of its description file.

#include "testutils.h"
#include "wall/accessible_texts.h"

// Checks the name and the sentence that textes_accessibles builds from the lines of a description.
// Each row gives the lines and the two expected texts, and the test passes them with a.jpg as the
// picture's own name. The rows go from a complete file down to none, so each missing part is seen
// to drop out with its joining words.
class tst_accessible_texts : public QObject
{
    Q_OBJECT

private slots:
    void said_of_an_artwork_data();
    void said_of_an_artwork();
};

void tst_accessible_texts::said_of_an_artwork_data()
{
    QTest::addColumn<QStringList>("description");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("said");

    // Only the artist and the sizes are said; the lines after the artist add nothing.
    QTest::newRow("complete") << QStringList{"a.jpg",   "60",    "80",   "Aurore",
                                             "Atelier", "Huile", "2020", "Lyon"}
                              << "Aurore"
                              << "Atelier, 60 cm de haut sur 80 cm de large";
    // The decimal comma stays and the blanks around 80 go.
    QTest::newRow("sizes as written") << QStringList{"a.jpg", "12,5", " 80 ", "Aurore", "Atelier"} << "Aurore"
                                      << "Atelier, 12,5 cm de haut sur 80 cm de large";
    // A title made only of blanks counts as none, so the file name replaces it.
    QTest::newRow("no title") << QStringList{"a.jpg", "60", "80", "  ", "Atelier"} << "a.jpg"
                              << "Atelier, 60 cm de haut sur 80 cm de large";
    QTest::newRow("sizes only") << QStringList{"a.jpg", "60", "80"} << "a.jpg"
                                << "60 cm de haut sur 80 cm de large";
    // An empty artist takes its comma away too.
    QTest::newRow("no artist") << QStringList{"a.jpg", "60", "80", "Aurore", ""} << "Aurore"
                               << "60 cm de haut sur 80 cm de large";
    // Without a width, "sur" goes as well.
    QTest::newRow("no width") << QStringList{"a.jpg", "60", "", "Aurore", "Atelier"} << "Aurore"
                              << "Atelier, 60 cm de haut";
    QTest::newRow("unreadable") << QStringList{} << "a.jpg"
                                << "";
}

void tst_accessible_texts::said_of_an_artwork()
{
    QFETCH(QStringList, description);
    QFETCH(QString, name);
    QFETCH(QString, said);
    const textes_oeuvre texts = textes_accessibles(description, QStringLiteral("a.jpg"));
    QCOMPARE(texts.nom, name);
    QCOMPARE(texts.description, said);
}

QTEST_MAIN(tst_accessible_texts)
#include "tst_accessible_texts.moc"
