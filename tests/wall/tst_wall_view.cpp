// The wall on real widgets: "Ajouter " end to end, selecting, dragging the
// frame with and without the lock, "Supprimer ", ">>", the toolbar drag, the
// empty frame of a picture that cannot be read and the picture of a damaged
// file.

#include "app/accessibility.h"
#include "app/nexpo_window.h"
#include "artwork/description.h"
#include "testutils.h"
#include "toolkit/controls/panel.h"
#include "toolkit/controls/picture_item.h"
#include "toolkit/controls/resizer_item.h"
#include "toolkit/controls/shape.h"
#include "toolkit/dialogs/dialogs.h"
#include "wall/wall_accessible.h"
#include "wall_window.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The main window of the window tests, with size lines written as they stand.
class Wall : public WallWindow
{
public:
    // A picture of `pixels` with its description file, whose size lines are
    // given as they stand in the file.
    QString documented(const QString &name, const QString &height_line, const QString &width_line,
                       const QSize &pixels = QSize(60, 40)) const
    {
        // The description goes where chemin_description looks for it beside the picture, so the
        // add step finds it without being told. The sandbox writes by relative name, hence the
        // conversion of the path. Height comes before width in the file: "100" then "150" is a
        // picture 100 cm high and 150 cm wide.
        const QString picture = picture_file(name, pixels);
        sandbox.write(QDir(sandbox.path()).relativeFilePath(chemin_description(picture)),
                      crlf({picture, height_line, width_line, "Titre", "Artiste", "Huile", "2020", "Lyon"}));
        return picture;
    }

    QStringList visible_buttons() const
    {
        // findChildren also goes down into nested widgets, and isVisible() is true only when the
        // parents are shown too, so the result depends on the window being on screen. Sorting
        // frees the expected lists from the order in which the controls were created; the sort is
        // by text, so "ProButton18" comes before "ProButton5".
        QStringList shown;
        for (const QWidget *control : window.ProPanel5->findChildren<QWidget *>())
            if (control->isVisible())
                shown << control->objectName();
        shown.sort();
        return shown;
    }
};

// The colour of the pixel at `at`, without its alpha.
QRgb colour_at(const QImage &image, const QPoint &at)
{
    // The mask must also be put on the colour compared with the result, because QColor::rgb() sets
    // the alpha byte to 255 and an unmasked value would never match.
    return image.pixel(at) & RGB_MASK;
}

// A file of tests/data/jpeg cut or spoilt as `damage` says.
QByteArray damaged_quadrants(const QString &damage)
{
    // Both kinds of damage start from the same good file and leave its beginning as it is, so the
    // picture's top left can still be decoded. A value of `damage` other than "cut short" takes
    // the second path.
    QByteArray jpeg = read_bytes(fixture(QStringLiteral("jpeg/quadrants.jpg")));
    if (damage == QLatin1String("cut short"))
        return jpeg.left(jpeg.size() / 2);
    // Bytes in the middle of the coded blocks that libjpeg cannot decode.
    jpeg.replace(jpeg.size() * 6 / 10, 64, QByteArray(64, '\x55'));
    return jpeg;
}

} // namespace

// Qt Test runs the private slots in turn and calls a test once for each row that its "_data" slot
// made. The names and types given to QFETCH must be those of addColumn, or the test stops there.
// Each test builds its own Wall, with its own window, sandbox and scripted dialogs, so the tests
// pass in whatever order they run and a failing one leaves nothing behind for the next.
class tst_wall_view : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot by its name, once, before the first test.
    void initTestCase();
    void add_places_the_picture_centred_at_real_size_data();
    void add_places_the_picture_centred_at_real_size();
    void add_refusals_data();
    void add_refusals();
    void add_with_a_projector_field_that_is_not_a_number();
    void undecodable_picture_stays_as_an_empty_control();
    void empty_frame_stands_out_from_the_wall_data();
    void empty_frame_stands_out_from_the_wall();
    void damaged_picture_is_shown_and_told_data();
    void damaged_picture_is_shown_and_told();
    void add_cancelled_changes_nothing();
    void selection_shows_the_buttons();
    void frame_drags_data();
    void frame_drags();
    void lock_brings_the_selected_size_back();
    void lock_caption();
    void remove_leaves_a_blank_line();
    void bring_others_forward();
    void toolbar_follows_the_mouse();
    void panels_stay_above_the_pictures();
};

void tst_wall_view::initTestCase()
{
    // Done before any window exists, so that the test of the empty frame can ask for the texts a
    // screen reader gets.
    install_accessible_interfaces();
}

void tst_wall_view::add_places_the_picture_centred_at_real_size_data()
{
    // The expected rectangles follow from two steps. A side in pixels is its centimetres times
    // pixels_metre / 100, cut to a whole number: 10 cm at 1001 is 100.1, so 100. Then left is
    // (1024 - width) / 2 and top is (768 - height) / 2, rounded toward zero: 1001 high gives -233
    // / 2 = -116, and 25 high gives 743 / 2 = 371.
    QTest::addColumn<int>("pixels_metre");
    QTest::addColumn<QString>("height_line");
    QTest::addColumn<QString>("width_line");
    QTest::addColumn<QRect>("bounds");
    QTest::newRow("centred") << 200 << "100"
                             << "150" << QRect(362, 284, 300, 200);
    QTest::newRow("higher than the projector") << 1001 << "100"
                                               << "10" << QRect(462, -116, 100, 1001);
    // Reading stops at the comma, so "12,5" counts as 12 cm and gives 24 pixels, where "12.5" in
    // the next row gives 25.
    QTest::newRow("decimal comma reads up to it") << 200 << "12,5"
                                                  << "40" << QRect(472, 372, 80, 24);
    QTest::newRow("decimal point") << 200 << "12.5"
                                   << "40" << QRect(472, 371, 80, 25);
}

void tst_wall_view::add_places_the_picture_centred_at_real_size()
{
    QFETCH(int, pixels_metre);
    QFETCH(QString, height_line);
    QFETCH(QString, width_line);
    QFETCH(QRect, bounds);
    Wall wall;
    // The scale is changed through the shape on the window and not in the wall's data, and the
    // next line checks that it got there. This has to come before the add, which uses the scale to
    // work out the size.
    wall.window.JvShape1->set_width(pixels_metre);
    QCOMPARE(wall.window.mur.pixels_metre, quint16(pixels_metre));
    const QString picture = wall.documented(QStringLiteral("vase.jpg"), height_line, width_line);
    wall.add(picture);

    QVERIFY(wall.dialogs.messages.isEmpty());
    QVERIFY(wall.picture(0));
    QCOMPARE(wall.picture(0)->bounds(), bounds);
    // A line of the wall list is path;top;left, with top before left, the reverse of the usual x,
    // y order. The size is not in it.
    QCOMPARE(wall.window.mur.liste_mur,
             QStringList{QStringLiteral("%1;%2;%3").arg(picture).arg(bounds.top()).arg(bounds.left())});
    QCOMPARE(wall.window.mur.compteur_images, 1);
    // The file was decoded, so this is a real picture and not the empty frame. The three controls
    // checked after it are shown once a picture is on the wall.
    QVERIFY(!wall.picture(0)->is_empty());
    QVERIFY(wall.window.ProButton13->isVisible());
    QVERIFY(wall.window.Enregistrerlemur1->isVisible());
    QVERIFY(wall.window.Exporterunmur1->isVisible());
    QCOMPARE(wall.dialogs.file_requests.first().filter,
             QStringLiteral("Fichier image JPEG (*.jpg)|*.jpg|Fichier image JPEG (*.jpeg)|*.jpeg"));
}

void tst_wall_view::add_refusals_data()
{
    // The description beside vase.jpg, its size lines as they stand; "%1" in a message stands for
    // the sandbox.
    QTest::addColumn<QByteArray>("description");
    // The text may keep a "%1", which add_refusals replaces with the sandbox's path, since that
    // path is not known while the rows are made.
    QTest::addColumn<QString>("message");
    const QString not_read = QStringLiteral("Echec de la lecture du fichier\n");
    // The rows fill this with one arg() call of several arguments, which replaces the markers in a
    // single pass. Passing "%1" as the first argument therefore puts the marker back for
    // add_refusals to fill. Chained arg() calls would not do: the second would take the "%1" just
    // put back.
    const QString no_side =
        not_read + QStringLiteral("La description \"%1/vase.txt\" ne donne pas la %2 de "
                                  "l'oeuvre : sa ligne de %2, « %3 », ne se lit pas comme "
                                  "un nombre de centimètres plus grand que 0.");
    const QString empty_side = not_read + QStringLiteral("La description \"%1/vase.txt\" ne donne pas la %2 "
                                                         "de l'oeuvre : sa ligne de %2 est vide.");
    // Takes height then width, the order of the file. The first line only holds the picture's name
    // and the title is there so that the size lines are not the last ones.
    const auto sizes = [](const char *height, const char *width) {
        return QByteArray("vase.jpg\r\n") + height + "\r\n" + width + "\r\nTitre\r\n";
    };
    // A null byte array means that no file is written at all, which is a different case from a
    // file with too few lines, tried in the next row.
    QTest::newRow("no description") << QByteArray() << "l'image n'est pas documentée - échec de l'ouverture";
    QTest::newRow("two lines only") << QByteArray("vase.jpg\r\n50\r\n")
                                    << not_read + "La description \"%1/vase.txt\" n'a pas de lignes de "
                                                  "hauteur et de largeur.";
    // "folder" is not the content of a description: it tells add_refusals to make a folder named
    // vase.txt, so that the description exists but cannot be opened.
    QTest::newRow("description is a folder")
        << QByteArray("folder") << not_read + "Impossible d'ouvrir le fichier \"%1/vase.txt\". Accès refusé.";
    QTest::newRow("height line empty") << sizes("", "50") << empty_side.arg("%1", "hauteur");
    // A line of nothing but spaces gets the message of an empty line, not the one that quotes what
    // could not be read.
    QTest::newRow("width line of spaces") << sizes("50", "   ") << empty_side.arg("%1", "largeur");
    QTest::newRow("height 0") << sizes("0", "50") << no_side.arg("%1", "hauteur", "0");
    QTest::newRow("width 0.0") << sizes("50", "0.0") << no_side.arg("%1", "largeur", "0.0");
    // Height is checked before width and the first bad side ends the add, so there is a single
    // message even when both are wrong.
    QTest::newRow("both 0: the height told") << sizes("0", "0") << no_side.arg("%1", "hauteur", "0");
    QTest::newRow("negative height") << sizes("-50", "50") << no_side.arg("%1", "hauteur", "-50");
    QTest::newRow("negative width") << sizes("50", "-0.5") << no_side.arg("%1", "largeur", "-0.5");
    QTest::newRow("width not a number") << sizes("50", "cm") << no_side.arg("%1", "largeur", "cm");
    // 200 pixels a metre: 0.4 cm is 0.8 pixel.
    QTest::newRow("under a pixel")
        << sizes("0.4", "50")
        << not_read + "L'oeuvre de la description \"%1/vase.txt\" serait moins haute qu'un pixel sur le mur "
                      "(« 0.4 » cm à 200 pixels par mètre) : elle n'y serait pas visible.";
    // Another marker for add_refusals, not a description. The lines of the wall list are split by
    // semicolons, path;top;left, and a path holding one would add a field.
    QTest::newRow("path with a semicolon") << QByteArray("semicolon") << "point-virgule";
    // Its control would cover the whole wall.
    QTest::newRow("larger than a screen can show")
        << sizes("2147483647", "2147483647")
        << "L'image \"%1/vase.jpg\" ferait 2147483647 × 2147483647 pixels sur le mur à sa taille réelle : "
           "c'est plus qu'un écran ne peut montrer, 16777211 pixels de côté au plus.";
}

// Nothing is placed, no line added, and the message says why.
void tst_wall_view::add_refusals()
{
    QFETCH(QByteArray, description);
    QFETCH(QString, message);
    Wall wall;
    QString picture = wall.picture_file(QStringLiteral("vase.jpg"));
    // Two values of the column choose a setup and the others are written as they stand. The last
    // test is isNull() and not isEmpty(), so that a missing file stays distinct from an empty one.
    if (description == "folder") {
        QDir(wall.sandbox.path()).mkdir(QStringLiteral("vase.txt"));
    } else if (description == "semicolon") {
        QDir(wall.sandbox.path()).mkdir(QStringLiteral("a;b"));
        // This description is a good one with good sizes, which leaves the semicolon in the
        // folder's name as the only reason for a refusal.
        picture = wall.documented(QStringLiteral("a;b/vase.jpg"), QStringLiteral("50"), QStringLiteral("50"));
    } else if (!description.isNull()) {
        wall.sandbox.write(QStringLiteral("vase.txt"), description);
    }
    // The wall is at its starting scale here, 200 pixels a metre, which the messages of some rows
    // quote.
    wall.add(picture);

    QCOMPARE(wall.dialogs.messages.size(), 1);
    QCOMPARE(wall.dialogs.messages.first().kind, MessageKind::Information);
    // For the semicolon the column holds just a part of the message, so it is looked for inside
    // the text; elsewhere the whole text must match.
    if (description == "semicolon")
        QVERIFY(wall.dialogs.messages.first().text.contains(message));
    else
        QCOMPARE(wall.dialogs.messages.first().text,
                 message.replace(QStringLiteral("%1"), wall.sandbox.path()));
    // A refusal has to leave the list, the counter and the scene as they were. The number of a
    // picture is also its line in the list, so a counter that moved alone would put later pictures
    // out of step with their lines.
    QVERIFY(wall.window.mur.liste_mur.isEmpty());
    QCOMPARE(wall.window.mur.compteur_images, 0);
    QVERIFY(wall.window.wall_pictures().isEmpty());
    QVERIFY(!wall.window.ProButton13->isVisible());
}

void tst_wall_view::add_with_a_projector_field_that_is_not_a_number()
{
    Wall wall;
    // The picture and its description are both good, so the message can only come from this field.
    // It is told as an Error, where the refusals about the picture or its description are told as
    // Information.
    wall.window.Edit5->setText(QStringLiteral("abc"));
    wall.add(wall.documented(QStringLiteral("vase.jpg"), QStringLiteral("50"), QStringLiteral("50")));
    QCOMPARE(wall.dialogs.messages.size(), 1);
    QCOMPARE(wall.dialogs.messages.first().kind, MessageKind::Error);
    QCOMPARE(wall.dialogs.messages.first().text,
             QStringLiteral("'abc' n'est pas une valeur entière correcte."));
    QVERIFY(wall.window.mur.liste_mur.isEmpty());
    QVERIFY(!wall.picture(0));
}

// Its frame is worked like any picture: by the mouse, by the keys, by a screen reader.
void tst_wall_view::undecodable_picture_stays_as_an_empty_control()
{
    Wall wall;
    const QString picture = wall.sandbox.write(QStringLiteral("faux.jpg"), "pas une image");
    // The description is readable even though the picture is not, and its sizes are what give the
    // empty frame its place: 150 × 100 cm at 200 pixels a metre is 300 × 200, centred at (362,
    // 284).
    wall.sandbox.write(QStringLiteral("faux.txt"), "faux.jpg\r\n100\r\n150\r\nAurore\r\nAtelier\r\n");
    wall.add(picture);
    QCOMPARE(
        wall.dialogs.message_texts(),
        QStringList{QStringLiteral("Echec de la lecture de l'image\nLe fichier \"%1\" n'est pas une image "
                                   "JPEG lisible.")
                        .arg(picture)});
    // The failure is told once, yet the picture is kept: it has a control, a number and a line in
    // the list like one that was read. Taking it off the wall is left to the user.
    PictureItem *frame = wall.picture(0);
    QVERIFY(frame);
    QVERIFY(frame->is_empty());
    QVERIFY(frame->shows_empty_frame());
    QCOMPARE(frame->empty_caption(), QStringLiteral("faux.jpg"));
    QCOMPARE(frame->bounds(), QRect(362, 284, 300, 200));
    QCOMPARE(wall.window.mur.liste_mur, QStringList{picture + QStringLiteral(";284;362")});

    // A screen reader finds it by its title and the name it shows, and hears that it is empty.
    QAccessibleInterface *said = accessible_picture(wall.window.vue_mur, frame);
    QVERIFY(said);
    QCOMPARE(said->role(), QAccessible::Graphic);
    QCOMPARE(said->text(QAccessible::Name), QStringLiteral("Aurore, cadre vide : faux.jpg"));
    QCOMPARE(
        said->text(QAccessible::Description),
        QStringLiteral("Le fichier de l'image n'a pas pu être lu ; Atelier, 100 cm de haut sur 150 cm de "
                       "large"));
    QVERIFY(said->state().selectable);
    QVERIFY(!said->state().selected);

    // The mouse selects it and drags it; the wall list follows.
    wall.select(0);
    QCOMPARE(wall.window.selected_picture(), frame);
    // The same accessible object is asked again after the click, so its state has to be read from
    // the window at each call and not kept from when it was made.
    QVERIFY(said->state().selected);
    // Moves by (30, 20): left 362 becomes 392 and top 284 becomes 304, and the line in the list is
    // rewritten with them.
    wall.drag_frame(QPoint(40, 40), QPoint(30, 20));
    QCOMPARE(frame->bounds(), QRect(392, 304, 300, 200));
    QCOMPARE(wall.window.mur.liste_mur, QStringList{picture + QStringLiteral(";304;392")});

    // The keys: Tab reaches it and selects it, the arrows move it, Space on "Supprimer " removes it.
    wall.window.activateWindow();
    // Without an active window QApplication::focusWidget() is null and the key below would have
    // nowhere to go.
    QVERIFY(QTest::qWaitForWindowActive(&wall.window));
    // Clears the selection first, so that the selection found after Tab is the work of Tab and not
    // what the mouse left.
    QTest::mouseClick(wall.window.ProButton12, Qt::LeftButton);
    QVERIFY(!wall.window.selected_picture());
    // The focus is put on the control just before the wall in the Tab order, so that a single Tab
    // lands on the first picture.
    wall.window.ProButton10->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(wall.window.vue_mur->focused_picture(), frame);
    QCOMPARE(wall.window.selected_picture(), frame);
    // With Shift one press of the arrow moves the picture 10 pixels, here top 304 to 314.
    QTest::keyClick(wall.window.vue_mur, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(frame->bounds(), QRect(392, 314, 300, 200));
    QCOMPARE(wall.window.mur.liste_mur, QStringList{picture + QStringLiteral(";314;392")});
    wall.window.ProButton5->setFocus(Qt::TabFocusReason);
    QTest::keyClick(wall.window.ProButton5, Qt::Key_Space);
    // The list keeps one blank line in place of the picture's; it does not become empty.
    QCOMPARE(wall.window.mur.liste_mur, QStringList{QString()});
    QVERIFY(wall.window.wall_pictures().isEmpty());
    QVERIFY(!wall.window.selected_picture());
    // Still the one message of the add: selecting, moving and removing the empty frame tell
    // nothing more.
    QCOMPARE(wall.dialogs.messages.size(), 1);
}

void tst_wall_view::empty_frame_stands_out_from_the_wall_data()
{
    QTest::addColumn<qint32>("wall_colour"); // as the settings store it
    QTest::addColumn<QColor>("ink");
    // This value stands for a colour of the desktop and not for an RGB triple, so the real colour
    // is known only once it is looked up in a palette.
    QTest::newRow("the desktop's button face") << ColorValue::ButtonFace.value() << QColor(Qt::black);
    QTest::newRow("black") << ColorValue::fromRgb(0, 0, 0).value() << QColor(Qt::white);
    QTest::newRow("white") << ColorValue::fromRgb(255, 255, 255).value() << QColor(Qt::black);
    QTest::newRow("navy") << ColorValue::fromRgb(0, 0, 128).value() << QColor(Qt::white);
    // A light colour that a plain average of its channels would call dark.
    QTest::newRow("pure green") << ColorValue::fromRgb(0, 255, 0).value() << QColor(Qt::black);
    // By the WCAG formula red gives about 5.3 to 1 with black and 4.0 to 1 with white, so black is
    // the better ink although red is often taken for a dark colour.
    QTest::newRow("pure red") << ColorValue::fromRgb(255, 0, 0).value() << QColor(Qt::black);
    // Where black and white stand out about as much: 4.6 and 4.5 to 1.
    QTest::newRow("middle grey") << ColorValue::fromRgb(118, 118, 118).value() << QColor(Qt::black);
}

// The frame and the file's name, over a picture made before it, in the colour that stands out
// from the wall's, whatever the wall's colour.
void tst_wall_view::empty_frame_stands_out_from_the_wall()
{
    QFETCH(qint32, wall_colour);
    QFETCH(QColor, ink);
    Wall wall;
    // Set before the pictures are added, and through the panel, as the ink is expected to follow
    // the colour the wall really has.
    wall.window.ProPanel4->set_color(ColorValue(wall_colour));
    // Both 100 × 150 cm: the frame lies exactly over the dark red picture.
    wall.add(wall.documented(QStringLiteral("dessous.jpg"), QStringLiteral("100"), QStringLiteral("150")));
    const QString picture = wall.sandbox.write(QStringLiteral("illisible.jpg"), "pas une image");
    wall.sandbox.write(QStringLiteral("illisible.txt"), "illisible.jpg\r\n100\r\n150\r\n");
    wall.add(picture);
    const QRect bounds = wall.picture(1)->bounds();
    // The two must cover the same pixels: only then does finding the wall's colour inside the
    // frame prove that the picture below is hidden.
    QCOMPARE(bounds, wall.picture(0)->bounds());

    const QColor wall_rgb = ColorValue(wall_colour).toQColor(wall.window.palette());
    // Checks the row itself before the drawing: an expected ink that hardly differs from the wall
    // would make the pixel checks below worth little.
    QVERIFY2(contrast_ratio(ink, wall_rgb) >= 3, qPrintable(QString::number(contrast_ratio(ink, wall_rgb))));
    // The whole panel is grabbed, so the pictures' bounds serve directly as positions in the
    // image. Note that QRect::bottomRight() is the last pixel inside the rectangle, not the one
    // after it, which is why the frame's line is found there.
    const QImage shown = wall.window.ProPanel4->grab().toImage();
    const QRgb ink_rgb = ink.rgb() & RGB_MASK;
    // The frame's line, 3 pixels wide, on every side.
    for (const QPoint &on_line :
         {bounds.topLeft(), bounds.topLeft() + QPoint(2, 2), QPoint(bounds.center().x(), bounds.top() + 1),
          QPoint(bounds.left() + 1, bounds.center().y()), QPoint(bounds.center().x(), bounds.bottom() - 1),
          bounds.bottomRight()})
        QCOMPARE(colour_at(shown, on_line), ink_rgb);
    // Inside, the wall's colour hides the picture below.
    for (const QPoint &inside : {bounds.topLeft() + QPoint(8, 8), bounds.bottomRight() - QPoint(8, 8)})
        QCOMPARE(colour_at(shown, inside), wall_rgb.rgb() & RGB_MASK);
    // The name in the middle, in the ink: its letters' cores, smoothed at their edges.
    const QRect middle(bounds.center() - QPoint(80, 15), QSize(160, 30));
    int ink_pixels = 0;
    for (int y = middle.top(); y <= middle.bottom(); ++y) {
        for (int x = middle.left(); x <= middle.right(); ++x) {
            const QColor pixel = shown.pixelColor(x, y);
            // Adds 1 when red, green and blue are each within 64 of the ink. An exact match would
            // miss most of a letter, whose edges are blended with the wall's colour.
            ink_pixels += qAbs(pixel.red() - ink.red()) < 64 && qAbs(pixel.green() - ink.green()) < 64 &&
                          qAbs(pixel.blue() - ink.blue()) < 64;
        }
    }
    QVERIFY2(ink_pixels > 50, qPrintable(QString::number(ink_pixels)));
    // Nothing of it outside the middle, where only the wall's colour is.
    QCOMPARE(colour_at(shown, QPoint(middle.left() - 1, middle.center().y())), wall_rgb.rgb() & RGB_MASK);

    // A picture shown does not draw the frame.
    const QImage below = drawn_alone(wall.picture(0));
    QVERIFY(colour_at(below, QPoint(1, 1)) != ink_rgb);
}

void tst_wall_view::damaged_picture_is_shown_and_told_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    QTest::newRow("cut short") << "cut short"
                               << "Le fichier \"%1\" est coupé avant sa fin : ce qui manque de l'image est "
                                  "montré en gris.";
    QTest::newRow("corrupt data")
        << "corrupt data"
        << "Le fichier \"%1\" est endommagé : des données de l'image sont corrompues, "
           "elle peut être montrée en partie grise ou brouillée.";
}

// The picture stands on the wall with what could be read of it, and the message names its file.
void tst_wall_view::damaged_picture_is_shown_and_told()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);
    Wall wall;
    // The name given to write has to match the description's, abime.jpg and abime.txt, or the add
    // would stop for want of a description before decoding anything.
    const QString picture = wall.sandbox.write(QStringLiteral("abime.jpg"), damaged_quadrants(damage));
    // 30 × 40 cm: 60 × 80 pixels, drawn from quadrants.jpg's red top left.
    wall.sandbox.write(QStringLiteral("abime.txt"), "abime.jpg\r\n30\r\n40\r\n");
    wall.add(picture);

    // Compares the full list, so a second message, for instance one for each bad block, would fail
    // the test.
    QCOMPARE(wall.dialogs.message_texts(), QStringList{message.arg(picture)});
    QCOMPARE(wall.dialogs.messages.first().kind, MessageKind::Information);
    PictureItem *shown = wall.picture(0);
    // This is the difference from a file that cannot be read at all: there is an image to show, so
    // no empty frame is drawn.
    QVERIFY(shown && !shown->is_empty());
    QVERIFY(!shown->shows_empty_frame());
    // Limits and not an exact colour, because JPEG is lossy and the picture is scaled. The pixel
    // is near the start of the file's data, which both kinds of damage spare.
    const QRgb top_left = shown->image().pixel(2, 2);
    QVERIFY2(qRed(top_left) > 200 && qGreen(top_left) < 60, qPrintable(QColor(top_left).name()));
    // 80 pixels wide and 60 high, so top is (768 - 60) / 2 = 354 and left is (1024 - 80) / 2 =
    // 472.
    QCOMPARE(wall.window.mur.liste_mur, QStringList{picture + QStringLiteral(";354;472")});
    QVERIFY(wall.window.ProButton13->isVisible());
}

void tst_wall_view::add_cancelled_changes_nothing()
{
    Wall wall;
    // The answer has to be waiting before the click, because the dialog is asked for and answered
    // while the click is being handled.
    wall.dialogs.answer_cancel();
    QTest::mouseClick(wall.window.ProButton1, Qt::LeftButton);
    QVERIFY(wall.dialogs.messages.isEmpty());
    QVERIFY(wall.window.mur.liste_mur.isEmpty());
    QCOMPARE(wall.dialogs.unanswered, 0);
}

void tst_wall_view::selection_shows_the_buttons()
{
    Wall wall;
    QCOMPARE(wall.visible_buttons(),
             QStringList({"CheckBox1", "ProButton1", "ProButton10", "ProButton18", "ProButton5"}));
    wall.add(wall.documented(QStringLiteral("vase.jpg"), QStringLiteral("50"), QStringLiteral("50")));
    wall.select(0);
    QCOMPARE(wall.window.selected_picture(), wall.picture(0));
    // The selection frame goes 2 pixels beyond the picture on every side: for the picture at (462,
    // 334), 100 × 100, it is at (460, 332), 104 × 104.
    QCOMPARE(wall.window.cyResizer2->bounds(), wall.picture(0)->bounds().adjusted(-2, -2, 2, 2));
    QCOMPARE(wall.visible_buttons(),
             QStringList({"CheckBox1", "ProButton1", "ProButton10", "ProButton12", "ProButton13",
                          "ProButton14", "ProButton18", "ProButton5", "ProButton7", "ProButton9"}));
    // Selecting also notes the picture's size, here 50 cm at 200 pixels a metre, so 100 on each
    // side. This is the size that the lock gives back after a drag.
    QCOMPARE(wall.window.mur.taille_verrou.largeur, 100);
    QCOMPARE(wall.window.mur.taille_verrou.hauteur, 100);

    // A click on the empty wall keeps the selection.
    click_on_wall(wall.window.vue_mur, QPoint(20, 600));
    QCOMPARE(wall.window.selected_picture(), wall.picture(0));
}

void tst_wall_view::frame_drags_data()
{
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("part");
    QTest::addColumn<QRect>("bounds");
    // The picture is 100 × 100 at (462, 334); every drag goes 30 right and 20 down.
    QTest::newRow("move, locked") << true << "body" << QRect(492, 354, 100, 100);
    QTest::newRow("move, free") << false << "body" << QRect(492, 354, 100, 100);
    QTest::newRow("right handle, locked") << true << "right" << QRect(462, 334, 100, 100);
    QTest::newRow("bottom handle, locked") << true << "bottom" << QRect(462, 334, 100, 100);
    QTest::newRow("bottom-right handle, locked") << true << "bottom-right" << QRect(462, 334, 100, 100);
    // The left edge goes 30 to the right, from 462 to 492, and then the lock puts the width back
    // to 100 from that new edge. So a locked left or top handle ends up moving the picture, while
    // right and bottom handles, which leave the origin alone, change nothing.
    QTest::newRow("left handle, locked") << true << "left" << QRect(492, 334, 100, 100);
    QTest::newRow("top handle, locked") << true << "top" << QRect(462, 354, 100, 100);
    QTest::newRow("right handle, free") << false << "right" << QRect(462, 334, 130, 100);
    QTest::newRow("bottom-right handle, free") << false << "bottom-right" << QRect(462, 334, 130, 120);
    // The opposite corner stays put: left and top gain 30 and 20, width and height lose as much,
    // 100 - 30 = 70 and 100 - 20 = 80.
    QTest::newRow("top-left handle, free") << false << "top-left" << QRect(492, 354, 70, 80);
}

void tst_wall_view::frame_drags()
{
    QFETCH(bool, locked);
    QFETCH(QString, part);
    QFETCH(QRect, bounds);
    Wall wall;
    const QString picture =
        wall.documented(QStringLiteral("vase.jpg"), QStringLiteral("50"), QStringLiteral("50"));
    wall.add(picture);
    wall.select(0);
    // The window starts locked, so one click is needed for the free rows and none for the others.
    // The check that follows guards this starting state.
    if (!locked)
        QTest::mouseClick(wall.window.CheckBox1, Qt::LeftButton);
    QCOMPARE(wall.window.CheckBox1->isChecked(), locked);

    // The handles are placed from the size of the frame, 104 × 104 here, and not of the picture,
    // since drag_frame takes positions within the frame.
    const QSize frame = wall.window.cyResizer2->bounds().size();
    const QMap<QString, QPoint> grips = {
        {"body", QPoint(30, 30)},
        {"right", handle_box(frame, ResizerPart::Right).center()},
        {"bottom", handle_box(frame, ResizerPart::Bottom).center()},
        {"bottom-right", handle_box(frame, ResizerPart::BottomRight).center()},
        {"left", handle_box(frame, ResizerPart::Left).center()},
        {"top", handle_box(frame, ResizerPart::Top).center()},
        {"top-left", handle_box(frame, ResizerPart::TopLeft).center()},
    };
    // The body is dragged with the right button here; other tests drag it with drag_frame's
    // default button.
    wall.drag_frame(grips.value(part), QPoint(30, 20),
                    part == QLatin1String("body") ? Qt::RightButton : Qt::LeftButton);

    QCOMPARE(wall.picture(0)->bounds(), bounds);
    QCOMPARE(wall.window.cyResizer2->bounds(), bounds.adjusted(-2, -2, 2, 2));
    // The list holds only the corner, so a drag that changes just the size leaves the line as it
    // was.
    QCOMPARE(wall.window.mur.liste_mur,
             QStringList{QStringLiteral("%1;%2;%3").arg(picture).arg(bounds.top()).arg(bounds.left())});
}

void tst_wall_view::lock_brings_the_selected_size_back()
{
    Wall wall;
    wall.add(wall.documented(QStringLiteral("vase.jpg"), QStringLiteral("40"), QStringLiteral("50")));
    wall.select(0);
    // 40 cm high and 50 cm wide gives 80 by 100 pixels; QSize takes the width first. Unequal sides
    // would show a swap of the two.
    QCOMPARE(wall.picture(0)->bounds().size(), QSize(100, 80));
    QTest::mouseClick(wall.window.CheckBox1, Qt::LeftButton);
    const QSize frame = wall.window.cyResizer2->bounds().size();
    wall.drag_frame(handle_box(frame, ResizerPart::BottomRight).center(), QPoint(50, 40));
    QCOMPARE(wall.picture(0)->bounds().size(), QSize(150, 120));

    // Locked again: the next record step gives back the size it had when selected.
    QTest::mouseClick(wall.window.CheckBox1, Qt::LeftButton);
    // Checking the box does not resize anything by itself. The size comes back with the next drag,
    // even one that only moves the picture.
    QCOMPARE(wall.picture(0)->bounds().size(), QSize(150, 120));
    wall.drag_frame(QPoint(40, 40), QPoint(-10, 0));
    QCOMPARE(wall.picture(0)->bounds().size(), QSize(100, 80));
    QCOMPARE(wall.window.cyResizer2->bounds(), wall.picture(0)->bounds().adjusted(-2, -2, 2, 2));
}

void tst_wall_view::lock_caption()
{
    Wall wall;
    QCOMPARE(wall.window.CheckBox1->text(), QStringLiteral("verrou"));
    QTest::mouseClick(wall.window.CheckBox1, Qt::LeftButton);
    QCOMPARE(wall.window.CheckBox1->text(), QStringLiteral("sans verrou"));
    QTest::mouseClick(wall.window.CheckBox1, Qt::LeftButton);
    QCOMPARE(wall.window.CheckBox1->text(), QStringLiteral("verrou"));
}

void tst_wall_view::remove_leaves_a_blank_line()
{
    Wall wall;
    QStringList pictures;
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg"}) {
        pictures << wall.documented(QString::fromLatin1(name), QStringLiteral("50"), QStringLiteral("50"));
        wall.add(pictures.last());
    }
    // Takes the middle one, so that a list which closed the gap would move the third picture's
    // line and be noticed.
    wall.select(1);
    QTest::mouseClick(wall.window.ProButton5, Qt::LeftButton);

    QCOMPARE(wall.window.mur.liste_mur.size(), 3);
    QCOMPARE(wall.window.mur.liste_mur[1], QString());
    QVERIFY(wall.picture(0) && !wall.picture(1) && wall.picture(2));
    QCOMPARE(wall.window.mur.compteur_images, 3);
    QVERIFY(!wall.window.selected_picture());
    QVERIFY(!wall.window.cyResizer2->isVisible());
    QVERIFY(!wall.window.ProButton5->isVisible());
    QVERIFY(wall.window.ProButton12->isVisible());
    // Nothing selected: ">>" and "Supprimer " do nothing.
    QTest::mouseClick(wall.window.ProButton12, Qt::LeftButton);
    QVERIFY(wall.window.ProButton12->isVisible());
    // The button is hidden by now, so its handler is called directly. With no picture selected it
    // must not blank another line.
    wall.window.ProButton5Click();
    QCOMPARE(wall.window.mur.liste_mur.size(), 3);

    // The next picture gets the next number and line.
    wall.add(pictures.first());
    // The blank line left by the removal is not used again: the new picture is number 3, the
    // counter's value before the add. It is also the file already on the wall as number 0, which
    // is allowed.
    QVERIFY(wall.picture(3));
    QCOMPARE(wall.window.mur.liste_mur.size(), 4);
    QVERIFY(wall.dialogs.messages.isEmpty());
}

void tst_wall_view::bring_others_forward()
{
    Wall wall;
    for (const char *name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"})
        wall.add(wall.documented(QString::fromLatin1(name), QStringLiteral("50"), QStringLiteral("50")));
    // Lists the pictures from the lowest to the highest and slips in an extra word wherever the
    // frame or a panel is in the wrong place. One comparison then checks both the order and the
    // layers, and a failure shows which of them is wrong.
    const auto bottom_to_top = [&wall] {
        QStringList pictures;
        // The scene's items() gives hidden items too, so the frame is found even with nothing
        // selected. Were it not in the scene, indexOf would give -1 and it would count as under
        // every picture.
        const QList<QGraphicsItem *> stack = wall.window.scene_mur->items(Qt::AscendingOrder);
        for (const QGraphicsItem *item : stack) {
            if (const auto *picture = qgraphicsitem_cast<const PictureItem *>(item)) {
                pictures << picture->objectName();
                // The frame stays above every picture, and the view they are drawn in under every
                // panel of the wall.
                if (stack.indexOf(wall.window.cyResizer2) < stack.indexOf(item))
                    pictures << "under the frame";
            }
        }
        // Sibling widgets are drawn in the order of children(), the last on top, so a panel with a
        // lower index than the view would be covered by it.
        const QObjectList &panels = wall.window.ProPanel4->children();
        for (const QWidget *panel : {wall.window.ProPanel5, wall.window.ProPanel7, wall.window.ProPanel8})
            if (panels.indexOf(panel) < panels.indexOf(wall.window.vue_mur))
                pictures << "over " + panel->objectName();
        return pictures;
    };
    wall.select(1);
    QTest::mouseClick(wall.window.ProButton12, Qt::LeftButton);
    // ">>" brings the others forward, which leaves picture 1 at the bottom, and it ends the
    // selection.
    QCOMPARE(bottom_to_top(), QStringList({"jvimage1", "jvimage0", "jvimage2", "jvimage3"}));
    QVERIFY(!wall.window.selected_picture());
    QVERIFY(!wall.window.ProButton12->isVisible());
    QVERIFY(!wall.window.ProButton5->isVisible());
    QVERIFY(wall.window.ProButton14->isVisible());

    // Again with another picture: the others come back in the order they were made.
    wall.select(2);
    QTest::mouseClick(wall.window.ProButton12, Qt::LeftButton);
    // The order is rebuilt from the numbers and not from the previous stack: keeping the stack
    // would have given 2, 1, 0, 3.
    QCOMPARE(bottom_to_top(), QStringList({"jvimage2", "jvimage0", "jvimage1", "jvimage3"}));
    // A picture added next lies on top, below the panels.
    wall.add(wall.documented(QStringLiteral("e.jpg"), QStringLiteral("50"), QStringLiteral("50")));
    QCOMPARE(bottom_to_top(), QStringList({"jvimage2", "jvimage0", "jvimage1", "jvimage3", "jvimage4"}));
}

void tst_wall_view::toolbar_follows_the_mouse()
{
    Wall wall;
    Panel *toolbar = wall.window.ProPanel5;
    QCOMPARE(toolbar->pos(), QPoint(112, 8));
    // A place on the toolbar with no control over it, checked on the next line, so that the press
    // belongs to the panel itself. A layout change that puts a button there will stop the test at
    // that check.
    const QPoint free_part(590, 20);
    QVERIFY(!toolbar->childAt(free_part));
    QTest::mousePress(toolbar, Qt::RightButton, {}, free_part);
    // Positions are relative to the toolbar. From (112, 8) a move of (-50, 100) gives (62, 108).
    // The release repeats the same relative point although the toolbar has moved under it, and the
    // shift must not be applied a second time.
    QTest::mouseMove(toolbar, free_part + QPoint(-50, 100));
    QTest::mouseRelease(toolbar, Qt::RightButton, {}, free_part + QPoint(-50, 100));
    QCOMPARE(toolbar->pos(), QPoint(62, 108));

    // A press on one of its buttons does not move it.
    QTest::mouseClick(wall.window.ProButton5, Qt::LeftButton);
    QCOMPARE(toolbar->pos(), QPoint(62, 108));
}

// What the user sees: the toolbar over the picture that lies under it, and over the frame.
void tst_wall_view::panels_stay_above_the_pictures()
{
    Wall wall;
    // At 200 pixels a metre this is 1000 wide and 800 high, from (12, -16), so it passes under the
    // toolbar at (112, 8). A smaller picture in the middle would prove nothing, which is why the
    // overlap is checked first.
    wall.add(wall.documented(QStringLiteral("grand.jpg"), QStringLiteral("400"), QStringLiteral("500")));
    Panel *toolbar = wall.window.ProPanel5;
    QVERIFY(wall.picture(0)->bounds().intersects(toolbar->geometry()));
    const QObjectList &stack = wall.window.ProPanel4->children();
    QVERIFY(stack.indexOf(wall.window.vue_mur) < stack.indexOf(toolbar));
    wall.select(0);
    // Two orders are at work: inside the scene the z value puts the frame over the picture, and
    // outside it the order of the widgets puts the toolbar over the whole view.
    QVERIFY(wall.window.cyResizer2->zValue() > wall.picture(0)->zValue());
    const QImage shown = wall.window.ProPanel4->grab().toImage();
    // The same spot of the toolbar is taken from the grab of the wall and from the toolbar grabbed
    // alone. They agree only if nothing of the wall is drawn over it there.
    QCOMPARE(shown.pixelColor(toolbar->geometry().center() + QPoint(0, 8)),
             toolbar->grab().toImage().pixelColor(toolbar->rect().center() + QPoint(0, 8)));
}

// Makes a main() with a QApplication, which widgets need. The moc file is included below because
// the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_wall_view)
#include "tst_wall_view.moc"
