// The wall list and its picture lines, the picture number of a control, the real-size rule, and a
// change of the wall list undone and redone.

#include "artwork/description.h"
#include "testutils.h"
#include "toolkit/platform/errors.h"
#include "wall/historique_mur.h"
#include "wall/wall_state.h"

#include <functional>
#include <limits>

// Checks the wall state as plain data, with no window or control. Each picture is one text line,
// path;top;left, found in the list by the number that ends its control's name, so most tests pass
// a line or a small list through the wall functions and compare the text that results. Number and
// index stay equal because removal blanks a line and never shortens the list, while the counter
// follows the number of lines. The remaining tests cover the arithmetic of real sizes and
// centring, then single-line changes taken back and applied again. Out-of-range numbers must raise
// an error and leave the list untouched.
class tst_wall_state : public QObject
{
    Q_OBJECT

private slots:
    void line_fields_data();
    void line_fields();
    void line_composed_data();
    void line_composed();
    void storable_path_data();
    void storable_path();
    void removed_picture_keeps_its_place();
    void missing_line();
    void place_written_only_when_it_changes_data();
    void place_written_only_when_it_changes();
    void picture_number_data();
    void picture_number();
    void picture_number_refused_data();
    void picture_number_refused();
    void real_size_data();
    void real_size();
    void centred_place_data();
    void centred_place();
    void line_change_undone_and_redone_data();
    void line_change_undone_and_redone();
    void line_change_refused_data();
    void line_change_refused();
};

// The first two semicolons cut the line; whatever follows the second belongs to the left. The
// fields come back as raw text, so a missing one is an empty string and not an error: "a.jpg;1"
// gives "a.jpg", "1" and "". A blank line, which is what a removed picture leaves, gives three
// empty fields.
void tst_wall_state::line_fields_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("left");
    QTest::newRow("picture line") << "D:\\expo\\vase.jpg;120;-30"
                                  << "D:\\expo\\vase.jpg"
                                  << "120"
                                  << "-30";
    QTest::newRow("bare file name") << "vase.jpg;0;0"
                                    << "vase.jpg"
                                    << "0"
                                    << "0";
    QTest::newRow("blank line") << ""
                                << ""
                                << ""
                                << "";
    QTest::newRow("three separators: the left takes the rest") << "a.jpg;1;2;3"
                                                               << "a.jpg"
                                                               << "1"
                                                               << "2;3";
    QTest::newRow("one separator") << "a.jpg;1"
                                   << "a.jpg"
                                   << "1"
                                   << "";
    QTest::newRow("no separator") << "a.jpg"
                                  << "a.jpg"
                                  << ""
                                  << "";
    QTest::newRow("empty fields") << ";;"
                                  << ""
                                  << ""
                                  << "";
}

void tst_wall_state::line_fields()
{
    QFETCH(QString, line);
    QFETCH(QString, path);
    QFETCH(QString, top);
    QFETCH(QString, left);
    QCOMPARE(chemin_ligne(line), path);
    QCOMPARE(haut_ligne(line), top);
    QCOMPARE(gauche_ligne(line), left);
}

void tst_wall_state::line_composed_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<qint32>("top");
    QTest::addColumn<qint32>("left");
    QTest::addColumn<QString>("line");
    QTest::newRow("dragged past the left edge") << "/expo/vase.jpg" << 120 << -30 << "/expo/vase.jpg;120;-30";
    QTest::newRow("corner") << "vase.jpg" << 0 << 0 << "vase.jpg;0;0";
    // The lowest value is spelled as a subtraction because 2147483648 does not fit an int, and the
    // minus sign would apply after the literal is typed. Both extremes must come out in full.
    QTest::newRow("32-bit bounds") << "D:\\expo\\vase.jpg" << qint32(-2147483647 - 1) << 2147483647
                                   << "D:\\expo\\vase.jpg;-2147483648;2147483647";
}

void tst_wall_state::line_composed()
{
    QFETCH(QString, path);
    QFETCH(qint32, top);
    QFETCH(qint32, left);
    QFETCH(QString, line);
    QCOMPARE(compose_ligne(path, top, left), line);
}

// A path is refused when its line could not be read back as it was written. The semicolon
// separates the fields: "/home/expo/vase;2.jpg" would be cut after "vase", and "2.jpg" taken for
// the top.
void tst_wall_state::storable_path_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("storable");
    QTest::newRow("plain path") << "/home/expo/vase.jpg" << true;
    QTest::newRow("Windows path") << "D:\\expo\\vase.jpg" << true;
    QTest::newRow("semicolon in the file name") << "/home/expo/vase;2.jpg" << false;
    QTest::newRow("semicolon in a folder name") << "/home/a;b/vase.jpg" << false;
    // The ligature œ exists in Windows-1252 but not in Latin-1, so this row would fail if the
    // check used the narrower set.
    QTest::newRow("accents of Windows-1252") << "/home/expo/été/œuvre.jpg" << true;
    // Ł and ź have no code in Windows-1252, though the ó between them has one; a single such
    // character is enough to refuse the path.
    QTest::newRow("character outside Windows-1252") << "/home/expo/Łódź/vase.jpg" << false;
}

void tst_wall_state::storable_path()
{
    QFETCH(QString, path);
    QFETCH(bool, storable);
    QCOMPARE(chemin_enregistrable(path), storable);
}

void tst_wall_state::removed_picture_keeps_its_place()
{
    // What "Ajouter" and "Supprimer" do to the wall state, without the controls.
    etat_mur mur;
    QStringList names;
    const auto add = [&](const QString &path, qint32 top, qint32 left) {
        // The name takes the counter's value before the increment, and the next statement appends
        // the line at that same index. The two must go together, or names and lines drift apart.
        names += nom_image(mur.compteur_images++);
        ajoute_ligne(mur.liste_mur, path, top, left);
    };
    add(QStringLiteral("/expo/a.jpg"), 10, 20);
    add(QStringLiteral("/expo/b.jpg"), 30, 40);
    add(QStringLiteral("/expo/c.jpg"), 50, 60);

    // The number comes from the control's name, "jvimage1", and the line at index 1 becomes empty
    // instead of being taken out. Were it taken out, c.jpg would slide to index 1 while its
    // control still said 2.
    efface_image(mur.liste_mur, numero_image(names[1]));
    QCOMPARE(mur.liste_mur, QStringList({"/expo/a.jpg;10;20", "", "/expo/c.jpg;50;60"}));
    QCOMPARE(mur.compteur_images, 3);

    // The new picture gets number 3, not the freed 1: the counter does not go down on a removal,
    // so a number is not given twice here.
    add(QStringLiteral("/expo/d.jpg"), 0, 0);
    QCOMPARE(names, QStringList({"jvimage0", "jvimage1", "jvimage2", "jvimage3"}));
    QCOMPARE(mur.compteur_images, qint32(mur.liste_mur.size()));
    QCOMPARE(ligne_image(mur.liste_mur, numero_image(names[3])), QStringLiteral("/expo/d.jpg;0;0"));

    // Past the blank line, number 2 still reaches c.jpg. The left of -30 shows that a place off
    // the wall's edge is kept with its sign.
    place_image(mur.liste_mur, numero_image(names[2]), 55, -30);
    QCOMPARE(mur.liste_mur, QStringList({"/expo/a.jpg;10;20", "", "/expo/c.jpg;55;-30", "/expo/d.jpg;0;0"}));
    QCOMPARE(gauche_ligne(ligne_image(mur.liste_mur, 2)), QStringLiteral("-30"));
}

// Reading, moving and erasing share one bounds check and one message, which quotes the index asked
// for. The blank line at index 1 counts as a line, so the valid indices here are 0 to 2.
void tst_wall_state::missing_line()
{
    QStringList liste_mur = {"/expo/a.jpg;10;20", "", "/expo/c.jpg;50;60"};
    const QStringList before = liste_mur;
    const QString message = QStringLiteral("Indice de liste hors limites (5)");
    QCOMPARE(raised_message([&] { ligne_image(liste_mur, 5); }), message);
    QCOMPARE(raised_message([&] { place_image(liste_mur, 5, 0, 0); }), message);
    QCOMPARE(raised_message([&] { efface_image(liste_mur, 5); }), message);
    // Index 3 equals the size, the first one out of range, and catches a check written with
    // "greater than" instead of "greater or equal".
    QCOMPARE(raised_message([&] { ligne_image(liste_mur, 3); }),
             QStringLiteral("Indice de liste hors limites (3)"));
    QCOMPARE(raised_message([&] { ligne_image(liste_mur, -1); }),
             QStringLiteral("Indice de liste hors limites (-1)"));
    // The refused move and erasure must have failed before touching the list, without adding lines
    // to reach index 5.
    QCOMPARE(liste_mur, before);
}

// The comparison is between numbers, not texts: "+0354" reads as 354, so asking for top 354 keeps
// the text. Once either coordinate differs, the whole line is composed afresh, and
// "c.jpg;+0354;482" moved to top 355 loses its sign and zero.
void tst_wall_state::place_written_only_when_it_changes_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<qint32>("top");
    QTest::addColumn<qint32>("left");
    QTest::addColumn<QString>("written");
    QTest::newRow("as the program writes it, in place") << "c.jpg;354;482" << 354 << 482 << "c.jpg;354;482";
    QTest::newRow("a sign and a zero before the top, in place")
        << "c.jpg;+0354;482" << 354 << 482 << "c.jpg;+0354;482";
    QTest::newRow("spaces before both, in place")
        << "D:\\expo\\c.jpg; -12; 7" << -12 << 7 << "D:\\expo\\c.jpg; -12; 7";
    QTest::newRow("minus zero, in place") << "c.jpg;-0;00" << 0 << 0 << "c.jpg;-0;00";
    QTest::newRow("moved down a pixel") << "c.jpg;+0354;482" << 355 << 482 << "c.jpg;355;482";
    QTest::newRow("moved left a pixel") << "c.jpg;+0354;482" << 354 << 481 << "c.jpg;354;481";
    // Both numbers are already in the line but in the wrong fields; a check that ignored which is
    // which would leave it alone.
    QTest::newRow("top and left swapped") << "c.jpg;482;354" << 354 << 482 << "c.jpg;354;482";
    // The left field here is "482;1", which is no integer, so the line cannot count as already in
    // place. It is rewritten and the extra field goes.
    QTest::newRow("a line that does not read as a place")
        << "c.jpg;354;482;1" << 354 << 482 << "c.jpg;354;482";
}

// A line that reads as the picture's place already keeps its text, so that a wall file written by
// hand or by another program is saved as it was read until its picture moves.
void tst_wall_state::place_written_only_when_it_changes()
{
    QFETCH(QString, line);
    QFETCH(qint32, top);
    QFETCH(qint32, left);
    QFETCH(QString, written);
    // The picture sits at index 1 behind another line, so that a write to the wrong index shows
    // up.
    QStringList liste_mur{"a.jpg;1;2", line};
    place_image(liste_mur, 1, top, left);
    QCOMPARE(liste_mur, (QStringList{"a.jpg;1;2", written}));
}

void tst_wall_state::picture_number_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint32>("number");
    QTest::newRow("first") << "jvimage0" << 0;
    QTest::newRow("two digits") << "jvimage12" << 12;
    QTest::newRow("largest") << "jvimage2147483647" << 2147483647;
}

void tst_wall_state::picture_number()
{
    QFETCH(QString, name);
    QFETCH(qint32, number);
    QCOMPARE(numero_image(name), number);
    // The name and the number must convert both ways, since the number is recovered from the
    // control's name alone.
    QCOMPARE(nom_image(number), name);
}

// What follows "jvimage" must be a whole 32-bit integer, and the error quotes that remainder, not
// the full name. It is empty when the prefix stands alone.
void tst_wall_state::picture_number_refused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("prefix alone") << "jvimage"
                                  << "";
    QTest::newRow("letter after the digit") << "jvimage1a"
                                            << "1a";
    // Stricter than the coordinates of a line, where "; -12" with its space is accepted.
    QTest::newRow("space before the digit") << "jvimage 1"
                                            << " 1";
    QTest::newRow("beyond 32 bits") << "jvimage2147483648"
                                    << "2147483648";
}

void tst_wall_state::picture_number_refused()
{
    QFETCH(QString, name);
    QFETCH(QString, suffix);
    QCOMPARE(raised_message([&] { numero_image(name); }),
             QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(suffix));
}

// Pixels are pixels per metre times centimetres, divided by 100, with the fraction dropped: 357 ×
// 45.5 / 100 = 162.435 gives 162. Results beyond 32 bits stop at the nearest bound. The last
// column says whether the size is a whole number, and so also goes through the integer version.
void tst_wall_state::real_size_data()
{
    QTest::addColumn<int>("pixels_metre");
    QTest::addColumn<QString>("size_line");
    QTest::addColumn<qint32>("pixels");
    QTest::addColumn<bool>("whole_centimetres");
    QTest::newRow("200 px/m, 50 cm") << 200 << "50" << 100 << true;
    QTest::newRow("200 px/m, 70 cm") << 200 << "70" << 140 << true;
    QTest::newRow("357 px/m, 45.5 cm") << 357 << "45.5" << 162 << false;
    QTest::newRow("357 px/m, 45 cm") << 357 << "45" << 160 << true;
    QTest::newRow("100 px/m, 0.57 cm") << 100 << "0.57" << 0 << false;
    QTest::newRow("100 px/m, 99.99 cm") << 100 << "99.99" << 99 << false;
    // 357 × -45 / 100 = -160.65, which gives -160; rounding down would give -161.
    QTest::newRow("negative size truncates toward zero") << 357 << "-45" << -160 << true;
    QTest::newRow("product beyond 32 bits") << 65535 << "2147483647" << 2147483647 << true;
    QTest::newRow("product beyond 32 bits, negative")
        << 65535 << "-2147483648" << qint32(-2147483647 - 1) << true;
    // The product, 8 589 900 000, exceeds 32 bits although the result fits. Multiplied in 32 bits
    // it would wrap to -34592 and give -345 pixels, so the division must come after a wider
    // multiplication.
    QTest::newRow("product that would wrap to a small size") << 50000 << "171798" << 85899000 << true;
    QTest::newRow("size read as infinite") << 200 << "1e5000" << 2147483647 << false;
    // Zero times infinity is not a number in floating point, and comparisons against bounds are
    // false for it, so limiting the range is not enough to reach the 0 expected here.
    QTest::newRow("no ruler, size read as infinite") << 0 << "1e5000" << 0 << false;
}

void tst_wall_state::real_size()
{
    QFETCH(int, pixels_metre);
    QFETCH(QString, size_line);
    QFETCH(qint32, pixels);
    QFETCH(bool, whole_centimetres);
    QCOMPARE(pixels_reels(quint16(pixels_metre), lecture_decimale(size_line)), pixels);
    // Whole sizes must give the same pixels by the decimal and the integer route.
    if (whole_centimetres)
        QCOMPARE(pixels_reels_entiers(quint16(pixels_metre), lecture_entiere(size_line)), pixels);
}

// The place is half of the area less the picture: (768 - 200) / 2 = 284. An odd difference drops
// its half pixel, as 723 / 2 gives 361.
void tst_wall_state::centred_place_data()
{
    QTest::addColumn<qint32>("projector");
    QTest::addColumn<qint32>("picture");
    QTest::addColumn<qint32>("place");
    QTest::newRow("fits, height") << 768 << 200 << 284;
    QTest::newRow("fits, width") << 1024 << 300 << 362;
    QTest::newRow("odd difference") << 1024 << 301 << 361;
    // Larger than the area: the halving truncates toward zero, -116 and not -117.
    QTest::newRow("larger than the area") << 768 << 1001 << -116;
    // The difference is -4294967295, beyond 32 bits, while its half, -2147483647 once truncated,
    // fits. The subtraction therefore needs a wider type than its arguments.
    QTest::newRow("extremes do not wrap")
        << std::numeric_limits<qint32>::min() << std::numeric_limits<qint32>::max() << -2147483647;
}

void tst_wall_state::centred_place()
{
    QFETCH(qint32, projector);
    QFETCH(qint32, picture);
    QFETCH(qint32, place);
    QCOMPARE(decalage_centre(projector, picture), place);
}

// A change holds a line number with the text before and after. A null QVariant stands for no line
// at all, which differs from an empty text: undoing an add shortens the list, while a removal
// leaves a blank line in place.
void tst_wall_state::line_change_undone_and_redone_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<qint32>("numero");
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QVariant>("after");
    QTest::addColumn<QStringList>("changed");
    const QStringList wall{"a.jpg;1;2", "", "c.jpg;+05;3"};
    const QVariant none;
    QTest::newRow("added") << wall << 3 << none << QVariant("d.jpg;4;5") << wall + QStringList{"d.jpg;4;5"};
    QTest::newRow("first added") << QStringList() << 0 << none << QVariant("a.jpg;1;2")
                                 << QStringList{"a.jpg;1;2"};
    // Undoing restores the stored text "c.jpg;+05;3" with its sign and zero; composing the line
    // again from its numbers would give "c.jpg;5;3".
    QTest::newRow("moved, the line as it was written coming back")
        << wall << 2 << QVariant("c.jpg;+05;3") << QVariant("c.jpg;9;3")
        << QStringList{"a.jpg;1;2", "", "c.jpg;9;3"};
    QTest::newRow("removed") << wall << 0 << QVariant("a.jpg;1;2") << QVariant("")
                             << QStringList{"", "", "c.jpg;+05;3"};
}

// Undone, the list is the list before, line for line; redone, the list after. The counter is the
// number of lines, as between commands.
void tst_wall_state::line_change_undone_and_redone()
{
    QFETCH(QStringList, lines);
    QFETCH(qint32, numero);
    QFETCH(QVariant, before);
    QFETCH(QVariant, after);
    QFETCH(QStringList, changed);
    // Carries the null QVariant over to an empty optional, and keeps "" as a text that is present.
    const auto text = [](const QVariant &line) {
        return line.isNull() ? std::nullopt : std::optional<QString>(line.toString());
    };
    const changement_ligne change{numero, text(before), text(after)};
    etat_mur mur;
    // The state starts as the command left it, with the change already applied, because undoing
    // comes first.
    mur.liste_mur = changed;
    mur.compteur_images = qint32(changed.size());
    defait(mur, change);
    QCOMPARE(mur.liste_mur, lines);
    QCOMPARE(mur.compteur_images, qint32(lines.size()));
    // Redoing works on the list that the undo produced, so the pair must be exact inverses for the
    // final comparison to hold.
    refait(mur, change);
    QCOMPARE(mur.liste_mur, changed);
    QCOMPARE(mur.compteur_images, qint32(changed.size()));
}

// Against three lines, a text may replace indices 0 to 2 or be appended at 3, and a line may be
// taken off only at the end, index 2. Each row breaks one of these limits.
void tst_wall_state::line_change_refused_data()
{
    QTest::addColumn<qint32>("numero");
    QTest::addColumn<bool>("line");
    QTest::newRow("an add undone that is not the last line") << 1 << false;
    // Index 3 would append; writing at 4 would leave a gap with no line.
    QTest::newRow("a line past the next") << 4 << true;
    QTest::newRow("no line to take off") << 3 << false;
    QTest::newRow("a negative number") << -1 << true;
}

// A change that the wall cannot have been given is refused, and leaves the list as it was.
void tst_wall_state::line_change_refused()
{
    QFETCH(qint32, numero);
    QFETCH(bool, line);
    etat_mur mur;
    mur.liste_mur = QStringList{"a.jpg;1;2", "", "c.jpg;3;4"};
    mur.compteur_images = 3;
    const etat_mur before = mur;
    QCOMPARE(raised_message([&] {
                 remet_ligne(mur, numero, line ? std::optional<QString>("x.jpg;0;0") : std::nullopt);
             }),
             QStringLiteral("Indice de liste hors limites (%1)").arg(numero));
    // The refusal must come before any write, and the counter must still match the three lines.
    QCOMPARE(mur.liste_mur, before.liste_mur);
    QCOMPARE(mur.compteur_images, 3);
}

// Runs under QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(tst_wall_state)
#include "tst_wall_state.moc"
