// The wall file rules without a window: bare names, the wall's folder, reading picture lines for
// placing, and the entries of a transportable export.

#include "testutils.h"
#include "wallfiles/wall_file_rules.h"

// Checks the wall file rules as plain string and number work, with a Sandbox folder only where a
// description has to be read from disk. Most tests come in pairs: Qt Test finds the slot with the
// same name plus "_data", runs it first to fill the table, then calls the test once per row. The
// paths go from telling a bare name from a path, through joining it to the wall's folder, to
// reading, saving and exporting whole lines. Expected values are literals, so a change of wording
// or separator in the rules shows up here.
class tst_wall_file_rules : public QObject
{
    Q_OBJECT

private slots:
    void bare_names_data();
    void bare_names();
    void wall_folder_data();
    void wall_folder();
    void bare_name_in_the_root();
    void picture_lines_data();
    void picture_lines();
    void line_past_the_end();
    void lines_saved_into_another_folder_data();
    void lines_saved_into_another_folder();
    void export_entries();
};

// Only a name without slash, backslash or drive colon is bare. A bare name is joined to "/expo";
// any other path must come back untouched, even a relative one, while its last part is still
// found.
void tst_wall_file_rules::bare_names_data()
{
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<bool>("nu");
    QTest::addColumn<QString>("dans_le_dossier");
    QTest::addColumn<QString>("nom");
    QTest::newRow("bare") << "vase.jpg" << true << "/expo/vase.jpg"
                          << "vase.jpg";
    QTest::newRow("full path") << "/photos/vase.jpg" << false << "/photos/vase.jpg"
                               << "vase.jpg";
    QTest::newRow("relative with a folder") << "sub/vase.jpg" << false << "sub/vase.jpg"
                                            << "vase.jpg";
    QTest::newRow("written on Windows") << "D:\\expo\\vase.jpg" << false << "D:\\expo\\vase.jpg"
                                        << "vase.jpg";
    QTest::newRow("Windows folder, no drive") << "sub\\vase.jpg" << false << "sub\\vase.jpg"
                                              << "vase.jpg";
    // The colon alone counts as a separator here: "D:vase.jpg" is not bare, and its file name
    // starts after the colon.
    QTest::newRow("drive without a folder") << "D:vase.jpg" << false << "D:vase.jpg"
                                            << "vase.jpg";
    QTest::newRow("accented bare name") << "fresque été.jpg" << true << "/expo/fresque été.jpg"
                                        << "fresque été.jpg";
}

void tst_wall_file_rules::bare_names()
{
    QFETCH(QString, chemin);
    QFETCH(bool, nu);
    QFETCH(QString, dans_le_dossier);
    QFETCH(QString, nom);
    QCOMPARE(nom_nu(chemin), nu);
    QCOMPARE(chemin_image(chemin, QStringLiteral("/expo")), dans_le_dossier);
    QCOMPARE(nom_fichier(chemin), nom);
}

// Both separators are recognised whatever system the test runs on, since a wall file may carry
// paths written on another one.
void tst_wall_file_rules::wall_folder_data()
{
    QTest::addColumn<QString>("fichier_mur");
    QTest::addColumn<QString>("dossier");
    QTest::newRow("folder") << "/home/expo/mur.mur"
                            << "/home/expo";
    // Cutting at the last separator would leave an empty string, which is the answer for a name
    // with no folder at all, so the root has to keep its slash.
    QTest::newRow("root keeps its separator") << "/mur.mur"
                                              << "/";
    QTest::newRow("Windows folder") << "D:\\expo\\mur.mur"
                                    << "D:\\expo";
    // The backslash stays because "D:" alone means the current folder of that drive on Windows,
    // not its root.
    QTest::newRow("Windows drive root") << "D:\\mur.mur"
                                        << "D:\\";
    QTest::newRow("no folder") << "mur.mur"
                               << "";
}

void tst_wall_file_rules::wall_folder()
{
    QFETCH(QString, fichier_mur);
    QFETCH(QString, dossier);
    QCOMPARE(dossier_de(fichier_mur), dossier);
}

// The folder already ends with a separator here, so joining must not add a second one and give
// "//vase.jpg".
void tst_wall_file_rules::bare_name_in_the_root()
{
    QCOMPARE(chemin_image(QStringLiteral("vase.jpg"), QStringLiteral("/")), QStringLiteral("/vase.jpg"));
}

// A row with an empty raison must be read successfully; otherwise raison is text the error has to
// contain, and the empty chemin and QRect are fillers that are not compared.
void tst_wall_file_rules::picture_lines_data()
{
    QTest::addColumn<QString>("ligne");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("chemin");
    // The line holds the top before the left, whereas QRect takes the left first:
    // "vase.jpg;112;340" becomes QRect(340, 112, ...).
    QTest::addColumn<QRect>("place"); // left, top, width, height
    QTest::addColumn<QString>("raison");
    // The second line is the height and the third the width, in centimetres. With the 200 passed
    // by the test, each centimetre gives 2 units, so 50 by 70 becomes 100 high and 140 wide.
    const QString description = QStringLiteral("vase.jpg\r\n50\r\n70\r\nTitre\r\n");
    QTest::newRow("bare name in the wall's folder")
        << "vase.jpg;112;340" << description << "vase.jpg" << QRect(340, 112, 140, 100) << "";
    QTest::newRow("negative place") << "vase.jpg;-30;-116" << description << "vase.jpg"
                                    << QRect(-116, -30, 140, 100) << "";
    // Sizes are read up to the first character that doesn't fit a whole number: "12.5" gives 12,
    // hence a height of 24, and "40 cm" gives 40, hence a width of 80.
    QTest::newRow("whole-number reading of the sizes") << "vase.jpg;0;0"
                                                       << "vase.jpg\r\n12.5\r\n40 cm\r\n"
                                                       << "vase.jpg" << QRect(0, 0, 80, 24) << "";
    QTest::newRow("leading spaces before the top")
        << "vase.jpg; 5;6" << description << "vase.jpg" << QRect(6, 5, 140, 100) << "";
    QTest::newRow("three semicolons")
        << "vase.jpg;1;2;3" << description << "" << QRect()
        << "« vase.jpg;1;2;3 » n'est pas de la forme chemin;haut;gauche, le haut et la gauche en "
           "nombres entiers.";
    QTest::newRow("one semicolon") << "vase.jpg;1" << description << "" << QRect()
                                   << "« vase.jpg;1 » n'est pas de la forme chemin;haut;gauche, le haut et "
                                      "la gauche en nombres entiers.";
    // The place is read more strictly than the sizes: "1.5" refuses the whole line, although
    // "12.5" is accepted as a height.
    QTest::newRow("top not a number") << "vase.jpg;1.5;2" << description << "" << QRect()
                                      << "« vase.jpg;1.5;2 » n'est pas de la forme chemin;haut;gauche, le "
                                         "haut et la gauche en nombres entiers.";
    QTest::newRow("no description") << "vase.jpg;1;2"
                                    << "" << QString() << QRect() << "Impossible d'ouvrir le fichier";
    QTest::newRow("description without the width")
        << "vase.jpg;1;2"
        << "vase.jpg\r\n50\r\n"
        << "" << QRect() << "n'a pas de lignes de hauteur et de largeur";
    // A size that would leave nothing to see: the whole-number reading of a line is 0 or less.
    QTest::newRow("height line empty")
        << "vase.jpg;1;2"
        << "vase.jpg\r\n\r\n70\r\n"
        << "" << QRect() << "ne donne pas la hauteur de l'oeuvre : sa ligne de hauteur est vide.";
    QTest::newRow("width 0")
        << "vase.jpg;1;2"
        << "vase.jpg\r\n50\r\n0\r\n"
        << "" << QRect()
        << "ne donne pas la largeur de l'oeuvre : sa ligne de largeur, « 0 », ne se lit pas "
           "comme un nombre de centimètres plus grand que 0.";
    // Reading stops at the comma and gives 0, so the size is refused although the written value is
    // above zero. The message quotes the text as written, not the number read.
    QTest::newRow("height 0,5 reads as 0") << "vase.jpg;1;2"
                                           << "vase.jpg\r\n0,5\r\n70\r\n"
                                           << "" << QRect() << "sa ligne de hauteur, « 0,5 », ne se lit pas";
    QTest::newRow("negative width") << "vase.jpg;1;2"
                                    << "vase.jpg\r\n50\r\n-70\r\n"
                                    << "" << QRect() << "sa ligne de largeur, « -70 », ne se lit pas";
}

void tst_wall_file_rules::picture_lines()
{
    QFETCH(QString, ligne);
    QFETCH(QString, description);
    QFETCH(QString, chemin);
    QFETCH(QRect, place);
    QFETCH(QString, raison);
    Sandbox sandbox;
    // With an empty description no file is written, which is how the "no description" row gets its
    // opening error.
    if (!description.isEmpty())
        sandbox.write(QStringLiteral("vase.txt"), description.toLatin1());
    // Line 1 is the one read; a blank line stands before it.
    const QStringList liste_mur{QString(), ligne};

    // The two cases must be split: every string contains the empty string, so the check below
    // would prove nothing for a row without a raison.
    if (!raison.isEmpty()) {
        QVERIFY(raised_message([&] { lit_image_mur(liste_mur, 1, sandbox.path(), 200); }).contains(raison));
        return;
    }
    const image_mur image = lit_image_mur(liste_mur, 1, sandbox.path(), 200);
    // The bare name on the line comes back joined to the folder passed in, here the sandbox.
    QCOMPARE(image.chemin, sandbox.path(chemin));
    QCOMPARE(QRect(image.gauche, image.haut, image.taille.largeur, image.taille.hauteur), place);
}

// Index 1 is just past a list of one line. The error gives the index as passed, counted from 0,
// while rapport_ligne adds one for the reader: index 4 is reported as "ligne 5".
void tst_wall_file_rules::line_past_the_end()
{
    QCOMPARE(raised_message([] { lit_image_mur({QStringLiteral("a.jpg;1;2")}, 1, QString(), 200); }),
             QStringLiteral("Indice de liste hors limites (1)"));
    QCOMPARE(rapport_ligne(4, QStringLiteral("raison")), QStringLiteral("ligne 5 : raison"));
}

// A bare name depends on the wall's folder, so saving elsewhere must turn it into a full path or
// the picture would be looked for in the new folder. Lines that are not path;top;left pass through
// unchanged, even when they start with a bare name.
void tst_wall_file_rules::lines_saved_into_another_folder_data()
{
    QTest::addColumn<QString>("ligne");
    QTest::addColumn<QString>("ecrite");
    // The wall's folder is "/expo"; it is saved into "/ailleurs".
    QTest::newRow("bare name") << "vase.jpg;112;340"
                               << "/expo/vase.jpg;112;340";
    // Only the path part is replaced. The numbers are not rewritten from their values, so " -3"
    // keeps its space and "+07" does not become "7".
    QTest::newRow("bare name, signs and spaces kept") << "vase.jpg; -3;+07"
                                                      << "/expo/vase.jpg; -3;+07";
    QTest::newRow("full path") << "/photos/vase.jpg;1;2"
                               << "/photos/vase.jpg;1;2";
    QTest::newRow("written on Windows") << "D:\\expo\\vase.jpg;1;2"
                                        << "D:\\expo\\vase.jpg;1;2";
    QTest::newRow("blank") << ""
                           << "";
    // Lines the load keeps as they stand, since they are not path;top;left.
    QTest::newRow("three semicolons") << "vase.jpg;1;2;3"
                                      << "vase.jpg;1;2;3";
    QTest::newRow("one semicolon") << "vase.jpg;1"
                                   << "vase.jpg;1";
    QTest::newRow("no semicolon") << "vase.jpg"
                                  << "vase.jpg";
    QTest::newRow("a note") << "à accrocher plus bas"
                            << "à accrocher plus bas";
    QTest::newRow("spaces") << "   "
                            << "   ";
    QTest::newRow("top not a number") << "vase.jpg;1.5;2"
                                      << "vase.jpg;1.5;2";
    QTest::newRow("left empty") << "vase.jpg;1;"
                                << "vase.jpg;1;";
    QTest::newRow("no path") << ";1;2"
                             << ";1;2";
}

void tst_wall_file_rules::lines_saved_into_another_folder()
{
    QFETCH(QString, ligne);
    QFETCH(QString, ecrite);
    // The first line is a well-formed one that must be rewritten in every row, which shows that an
    // odd line after it does not stop the rest from being handled.
    const QStringList liste_mur{QStringLiteral("a.jpg;0;0"), ligne};
    QCOMPARE(lignes_pour_dossier(liste_mur, QStringLiteral("/expo"), QStringLiteral("/ailleurs")),
             QStringList({QStringLiteral("/expo/a.jpg;0;0"), ecrite}));
    // Into its own folder, every line stays.
    QCOMPARE(lignes_pour_dossier(liste_mur, QStringLiteral("/expo"), QStringLiteral("/expo/")), liste_mur);
}

// Each entry pairs the source to copy with the name and line used in the export, where every path
// is cut to its file name. The two blank lines give no entry, so seven lines make five entries in
// the wall's order.
void tst_wall_file_rules::export_entries()
{
    const QStringList liste_mur{
        QStringLiteral("vase.jpg;112;340"), QString(), QStringLiteral("/photos/fresque.jpg;-3;+07"),
        QStringLiteral("sub/bol.jpg;0;1"),  QString(), QStringLiteral("D:\\expo\\cruche.jpeg;5;6"),
        QStringLiteral("sans champs"),
    };
    const QList<entree_export> entrees = entrees_export(liste_mur, QStringLiteral("/expo"));
    QStringList sources, noms, lignes;
    for (const entree_export &entree : entrees) {
        sources << entree.source;
        noms << entree.nom;
        lignes << entree.ligne;
    }
    // Bare names are in the wall's folder; every other path as written. The top and left stay
    // as the wall holds them.
    QCOMPARE(sources, QStringList({"/expo/vase.jpg", "/photos/fresque.jpg", "sub/bol.jpg",
                                   "D:\\expo\\cruche.jpeg", "/expo/sans champs"}));
    QCOMPARE(noms, QStringList({"vase.jpg", "fresque.jpg", "bol.jpg", "cruche.jpeg", "sans champs"}));
    // A line without semicolons is taken whole as a path, and its exported line gains one: "sans
    // champs" becomes "sans champs;". Saving into another folder, by contrast, leaves such a line
    // alone.
    QCOMPARE(lignes, QStringList({"vase.jpg;112;340", "fresque.jpg;-3;+07", "bol.jpg;0;1", "cruche.jpeg;5;6",
                                  "sans champs;"}));
}

QTEST_GUILESS_MAIN(tst_wall_file_rules)
#include "tst_wall_file_rules.moc"
