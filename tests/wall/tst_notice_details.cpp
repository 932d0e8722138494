// The notice panel and the details view on the real main window: the notice's texts for
// complete and short description files, its size and its hiding, the bare names of a
// transportable wall, the details at full resolution moved and cropped with their frame, a
// picture too large for them, and the "Détails" tab guarded when nothing is selected.

#include "app/nexpo_window.h"
#include "jpeg_markers.h"
#include "magnifier/lentille_form.h"
#include "testutils.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/panel.h"
#include "toolkit/controls/picture_control.h"
#include "toolkit/controls/resizer.h"
#include "toolkit/controls/shape.h"
#include "toolkit/dialogs/dialogs.h"
#include "wall/wall_state.h"
#include "wall_window.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

#include <cerrno>
#include <sys/mman.h>

namespace {

// In the order of the index that quadrants() works out: 0 and 1 on top, 2 and 3 below. Any two of
// them differ by far more than near() allows on at least one channel, so a pixel can match only
// one quadrant.
const QColor quadrant_colours[] = {QColor(200, 30, 30), QColor(30, 200, 30), QColor(30, 30, 200),
                                   QColor(230, 220, 40)};

// A picture in four quadrants: top left, top right, bottom left, bottom right.
QImage quadrants(const QSize &pixels)
{
    // The lower half adds 2 to the colour's index and the right half adds 1, so a pixel at the
    // bottom right takes colour 3. With an odd size the extra row or column goes to the lower or
    // right part.
    QImage image(pixels, QImage::Format_RGB32);
    const int half_width = pixels.width() / 2, half_height = pixels.height() / 2;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            image.setPixelColor(x, y, quadrant_colours[(y >= half_height) * 2 + (x >= half_width)]);
    return image;
}

// JPEG does not keep colours exactly, so each channel may be off by up to 15.
bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 16 && qAbs(a.green() - b.green()) < 16 && qAbs(a.blue() - b.blue()) < 16;
}

// A main window whose wall is 200 pixels a metre on a projector of 1024 x 768.
class Wall : public WallWindow
{
public:
    // A picture of `pixels` with a description of 30 x 40 cm, titled `title`.
    QString documented(const QString &name, const QSize &pixels = QSize(60, 40),
                       const QString &title = QStringLiteral("Titre")) const
    {
        const QString path = sandbox.path(name);
        // The name may hold a folder, as "expo/vase.jpg" does, and saving does not create it.
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!quadrants(pixels).save(path, "JPG"))
            qFatal("cannot write %s", qPrintable(path));
        // The height comes before the width: at 200 pixels a metre, 30 and 40 cm make a picture 80
        // pixels wide and 60 high, whatever the image's own pixels.
        write_description(path, {path, "30", "40", title, "Artiste", "Huile", "2020", "Lyon"});
        return path;
    }

    void write_description(const QString &picture, const QStringList &lines) const
    {
        write_description_bytes(picture, crlf(lines));
    }

    // Takes raw bytes so that a test can write an accented letter in a single byte, or a file cut
    // short.
    void write_description_bytes(const QString &picture, const QByteArray &bytes) const
    {
        // The description stands beside the picture under the same name, "vase.txt" for
        // "vase.jpg". Writing it again replaces the earlier one, which lets a test change a
        // description after the picture was placed.
        const QString description = QFileInfo(picture).path() + '/' + QFileInfo(picture).baseName() + ".txt";
        QFile file(description);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(description));
    }

    // Added through "Ajouter ", centred on a projector `projector_width` wide, and selected.
    void add_and_select(const QString &picture, int projector_width = 1024)
    {
        // The width moves the centre where the picture lands, 300 for 600 and 700 for 1400. Tests
        // that add two pictures use two widths so that the second does not cover the first.
        window.Edit6->setText(QString::number(projector_width));
        dialogs.answer_file(picture);
        QTest::mouseClick(window.ProButton1, Qt::LeftButton);
        // The last picture added has the highest index, one less than the count.
        select(window.mur.compteur_images - 1);
    }

    void notice() { QTest::mouseClick(window.ProButton14, Qt::LeftButton); }

    // Clicks the tab as a user does, instead of setting the current page, so that the window has
    // its chance to refuse. Index 0 is the wall and index 1 the details.
    void choose_tab(int index)
    {
        QTabBar *tabs = window.PageControl1->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
    }

    QStringList notice_texts() const
    {
        return {window.ProLabel1->text(), window.ProLabel2->text(), window.ProLabel3->text()};
    }

    // A point of the notice panel outside its texts.
    QPoint notice_free_point() const
    {
        // The panel's last pixel at the bottom right, still inside it. The tests that depend on it
        // check that no text lies there.
        return QPoint(window.ProPanel7->width() - 1, window.ProPanel7->height() - 1);
    }

    // Puts the kind and the text into one string, so that a single comparison checks the messages,
    // their kinds, their order and their number.
    QStringList messages() const
    {
        QStringList shown;
        for (const ShownMessage &message : dialogs.messages)
            shown << (message.kind == MessageKind::Information ? "Information: " : "Erreur: ") + message.text;
        return shown;
    }
};

// What the panel says after the notice of the first picture in notice(). A row that expects one of
// these again shows that the label was not touched by the second notice.
const QStringList earlier_texts{"Ancien :  Autrefois    1800", "Hauteur 35cm  Largeur 45cm ",
                                "Localisation : Ailleurs"};

// Whether the page at `address`, where a mapping starts, is still mapped in the program: a
// mapping made after it was given back lies at the top of the hole it left, not at its start.
bool mapped(const void *address)
{
    unsigned char resident;
    return ::mincore(const_cast<void *>(address), 1, &resident) == 0 || errno != ENOMEM;
}

} // namespace

class tst_notice_details : public QObject
{
    Q_OBJECT

private slots:
    void notice_data();
    void notice();
    void notice_of_a_bare_name_in_a_wall_from_another_folder();
    void notice_hidden_by_a_click_on_it_data();
    void notice_hidden_by_a_click_on_it();
    void notice_size_follows_its_texts();
    void notice_without_a_selection();
    void notice_goes_with_its_picture_data();
    void notice_goes_with_its_picture();
    void details_at_full_resolution_moved_and_cropped();
    void details_tab_refused_without_a_selection();
    void details_of_a_picture_that_cannot_be_read();
    void details_of_a_picture_the_memory_budget_cannot_hold();
    void details_kept_for_a_return_to_the_tab();
    void details_memory_reused_data();
    void details_memory_reused();
    void details_of_a_damaged_picture_data();
    void details_of_a_damaged_picture();
    void loupe_above_the_details_picture_data();
    void loupe_above_the_details_picture();
};

void tst_notice_details::notice_data()
{
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<bool>("shown_before");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("shown_after");
    const QByteArray head = "vase.jpg\r\n120\r\n80\r\nVase\r\nGall\xe9\r\n";
    QTest::newRow("complete") << head + "Verre\r\n1900\r\nNancy\r\n"
                              << false
                              << QStringList{"Gallé :  Vase    1900", "Hauteur 120cm  Largeur 80cm ",
                                             "Localisation : Nancy"}
                              << QStringList() << true;
    QTest::newRow("seven lines") << head + "Verre\r\n1900\r\n"
                                 << false
                                 << QStringList{"Gallé :  Vase    1900", "Hauteur 120cm  Largeur 80cm ",
                                                "Localisation :  "}
                                 << QStringList() << true;
    QTest::newRow("six lines") << head + "Verre\r\n"
                               << false
                               << QStringList{"Gallé :  Vase     ", "Hauteur 120cm  Largeur 80cm ",
                                              "Localisation :  "}
                               << QStringList() << true;
    QTest::newRow("five lines") << head << false
                                << QStringList{"Gallé :  Vase     ", "Hauteur 120cm  Largeur 80cm ",
                                               earlier_texts[2]}
                                << QStringList{"Erreur: Indice de liste hors limites (7)"} << false;
    QTest::newRow("five lines, notice already shown")
        << head << true << QStringList{"Gallé :  Vase     ", "Hauteur 120cm  Largeur 80cm ", earlier_texts[2]}
        << QStringList{"Erreur: Indice de liste hors limites (7)"} << true;
    QTest::newRow("no description") << QByteArray() << false << earlier_texts
                                    << QStringList{"Information: Echec de la lecture du fichier\nImpossible "
                                                   "d'ouvrir le fichier \"%1/vase.txt\". Le fichier spécifié "
                                                   "est introuvable.",
                                                   "Erreur: Indice de liste hors limites (4)"}
                                    << false;
    QTest::newRow("height 12,5 shown as written")
        << QByteArray("vase.jpg\r\n12,5\r\n80\r\nVase\r\nGall\xe9\r\nVerre\r\n1900\r\nNancy\r\n") << false
        << QStringList{"Gallé :  Vase    1900", "Hauteur 12,5cm  Largeur 80cm ", "Localisation : Nancy"}
        << QStringList() << true;
}

void tst_notice_details::notice()
{
    QFETCH(QByteArray, description);
    QFETCH(bool, shown_before);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, messages);
    QFETCH(bool, shown_after);
    Wall wall;
    const QString earlier = wall.documented(QStringLiteral("avant.jpg"));
    wall.write_description(earlier,
                           {earlier, "35", "45", "Autrefois", "Ancien", "Gravure", "1800", "Ailleurs"});
    wall.add_and_select(earlier, 600);
    wall.notice();
    QCOMPARE(wall.notice_texts(), earlier_texts);
    if (!shown_before)
        QTest::mouseClick(wall.window.ProPanel7, Qt::LeftButton, {}, wall.notice_free_point());
    QCOMPARE(wall.window.ProPanel7->isVisible(), shown_before);

    const QString picture = wall.documented(QStringLiteral("vase.jpg"));
    wall.add_and_select(picture, 1400);
    if (description.isEmpty())
        QVERIFY(QFile::remove(wall.sandbox.path(QStringLiteral("vase.txt"))));
    else
        wall.write_description_bytes(picture, description);
    wall.notice();

    QCOMPARE(wall.notice_texts(), texts);
    // "%1" stands for the sandbox.
    for (QString &message : messages)
        message.replace(QStringLiteral("%1"), wall.sandbox.path());
    QCOMPARE(wall.messages(), messages);
    QCOMPARE(wall.window.ProPanel7->isVisible(), shown_after);
}

void tst_notice_details::notice_of_a_bare_name_in_a_wall_from_another_folder()
{
    Wall wall;
    wall.documented(QStringLiteral("expo/vase.jpg"), QSize(320, 240), QStringLiteral("Au mur"));
    // The current folder holds a picture of the same name, with another description.
    wall.documented(QStringLiteral("ailleurs/vase.jpg"), QSize(64, 48), QStringLiteral("Pas celui-ci"));
    const QString previous_directory = QDir::currentPath();
    // A failed comparison leaves the function at once, and the guard still puts the current folder
    // back. Declared after the wall, it acts before the wall is destroyed, so the sandbox is not
    // removed with the program standing inside it.
    const auto back = qScopeGuard([&previous_directory] { QDir::setCurrent(previous_directory); });
    QDir::setCurrent(wall.sandbox.path(QStringLiteral("ailleurs")));

    Tnexpo &window = wall.window;
    // The wall names its picture without a folder, which is how the two pictures called vase.jpg
    // could be confused.
    const QString wall_file = wall.sandbox.write(QStringLiteral("expo/mur.mur"), "vase.jpg;100;200\r\n");
    wall.dialogs.answer_file(wall_file);
    window.Chargerunmur2->trigger();
    QVERIFY(wall.picture(0));
    wall.select(0);
    wall.notice();
    QTest::mouseClick(window.ProButton7, Qt::LeftButton);

    // "Au mur" and the size of 320 x 240 belong to the picture beside the wall file; the one in
    // the current folder would give "Pas celui-ci" and 64 x 48.
    QCOMPARE(wall.notice_texts(), QStringList({"Artiste :  Au mur    2020", "Hauteur 30cm  Largeur 40cm ",
                                               "Localisation : Lyon"}));
    QCOMPARE(window.Jvdetails->image().size(), QSize(320, 240));
    // The wall's own line keeps the bare name: finding the folder must not write a full path into
    // it.
    QCOMPARE(window.mur.liste_mur, QStringList{"vase.jpg;100;200"});
    QVERIFY(wall.messages().isEmpty());
}

void tst_notice_details::notice_hidden_by_a_click_on_it_data()
{
    QTest::addColumn<QString>("where");
    // A click on a text has to close the notice just as one on the panel does, hence a row for
    // each label.
    QTest::newRow("on the artist and title") << "ProLabel1";
    QTest::newRow("on the sizes") << "ProLabel2";
    QTest::newRow("on the localisation") << "ProLabel3";
    QTest::newRow("outside its texts") << "ProPanel7";
}

// Clicked where the user clicks, through the window, so that the click lands on whatever control
// stands there; the texts stay for the next showing.
void tst_notice_details::notice_hidden_by_a_click_on_it()
{
    QFETCH(QString, where);
    Wall wall;
    wall.add_and_select(wall.documented(QStringLiteral("vase.jpg")));
    wall.notice();
    Panel *notice = wall.window.ProPanel7;
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->pos(), QPoint(72, 592));
    const QStringList texts = wall.notice_texts();
    // The click goes through the window and not to a chosen control, so the window has to be on
    // screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&wall.window));

    const QWidget *target = wall.window.findChild<QWidget *>(where);
    // Two pixels in from the corner is enough for a label; the panel itself needs a point that no
    // label covers.
    const QPoint inside = target == notice ? wall.notice_free_point() : QPoint(2, 2);
    QVERIFY(target->rect().contains(inside));
    if (target == notice)
        QVERIFY(!notice->childAt(inside));
    // Mapped to the window's coordinates, since the window receives the click and finds the
    // control under it.
    const QPoint point = target->mapTo(&wall.window, inside);
    QTest::mouseClick(wall.window.windowHandle(), Qt::LeftButton, {}, point);
    QVERIFY(!notice->isVisible());
    QCOMPARE(wall.notice_texts(), texts);
}

void tst_notice_details::notice_size_follows_its_texts()
{
    Wall wall;
    const QString long_title = wall.documented(QStringLiteral("long.jpg"), QSize(60, 40),
                                               QStringLiteral("Un titre bien plus long que tous les autres"));
    const QString short_title =
        wall.documented(QStringLiteral("court.jpg"), QSize(60, 40), QStringLiteral("T"));
    // The long title comes first, so the panel has to shrink for the second notice; the other
    // order would pass even if it could only grow.
    wall.add_and_select(long_title, 600);
    wall.notice();
    const int long_width = wall.window.ProPanel7->width();
    wall.add_and_select(short_title, 1400);
    wall.notice();

    QVERIFY2(wall.window.ProPanel7->width() < long_width, qPrintable(QString::number(long_width)));
    for (Label *text : {wall.window.ProLabel1, wall.window.ProLabel2, wall.window.ProLabel3}) {
        // A label's geometry is relative to the panel that holds it, so it can be compared with
        // the panel's own rectangle directly.
        QVERIFY2(wall.window.ProPanel7->rect().contains(text->geometry()), qPrintable(text->objectName()));
        // A label narrower than its size hint would cut its text.
        QVERIFY2(text->width() >= text->sizeHint().width(), qPrintable(text->objectName()));
    }
}

void tst_notice_details::notice_without_a_selection()
{
    Wall wall;
    wall.add_and_select(wall.documented(QStringLiteral("vase.jpg")));
    // ">>" leaves no picture selected and "Notice" visible.
    QTest::mouseClick(wall.window.ProButton12, Qt::LeftButton);
    // The button being visible matters: it can be pressed in this state, so the press has to be
    // harmless.
    QVERIFY(wall.window.ProButton14->isVisible());
    wall.notice();
    QVERIFY(!wall.window.ProPanel7->isVisible());
    // No notice was asked for before, so the texts are still empty, and the press neither fills
    // them nor gives a message.
    QCOMPARE(wall.notice_texts(), QStringList({"", "", ""}));
    QVERIFY(wall.messages().isEmpty());
}

void tst_notice_details::notice_goes_with_its_picture_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("shown");
    QTest::newRow("\"Supprimer \" of its picture") << "remove its picture" << false;
    QTest::newRow("\"Supprimer \" of another picture") << "remove another picture" << true;
    QTest::newRow("another wall loaded") << "load another wall" << false;
    QTest::newRow("the same wall loaded again") << "load the same wall" << false;
    QTest::newRow("a load cancelled") << "cancel a load" << true;
    QTest::newRow("another picture selected") << "select another picture" << true;
}

// The notice tells of a picture on the wall: it goes when that picture goes, and not otherwise.
void tst_notice_details::notice_goes_with_its_picture()
{
    QFETCH(QString, action);
    QFETCH(bool, shown);
    Wall wall;
    Tnexpo &window = wall.window;
    wall.add_and_select(wall.documented(QStringLiteral("autre.jpg")));
    wall.add_and_select(wall.documented(QStringLiteral("vase.jpg")));
    const QString wall_file = wall.sandbox.path(QStringLiteral("mur.mur"));
    wall.save(wall_file);
    wall.notice();
    QVERIFY(window.ProPanel7->isVisible());

    if (action == QLatin1String("remove its picture")) {
        QTest::mouseClick(window.ProButton5, Qt::LeftButton);
        QVERIFY(!wall.picture(1));
    } else if (action == QLatin1String("remove another picture")) {
        wall.select(0);
        QTest::mouseClick(window.ProButton5, Qt::LeftButton);
        QVERIFY(!wall.picture(0));
    } else if (action == QLatin1String("load another wall")) {
        wall.load(
            wall.sandbox.write(QStringLiteral("autre.mur"), crlf({wall.sandbox.path("autre.jpg") + ";5;5"})));
        QCOMPARE(wall.picture_names(), QStringList{"jvimage0"});
    } else if (action == QLatin1String("load the same wall")) {
        wall.load(wall_file);
        QCOMPARE(wall.picture_names(), QStringList({"jvimage0", "jvimage1"}));
    } else if (action == QLatin1String("cancel a load")) {
        wall.dialogs.answer_cancel();
        window.Chargerunmur2->trigger();
        QCOMPARE(wall.picture_names(), QStringList({"jvimage0", "jvimage1"}));
    } else {
        wall.select(0);
    }
    QCOMPARE(window.ProPanel7->isVisible(), shown);
    QVERIFY(wall.messages().isEmpty());
}

void tst_notice_details::details_at_full_resolution_moved_and_cropped()
{
    Wall wall;
    const QSize pixels(1600, 1200);
    wall.add_and_select(wall.documented(QStringLiteral("grand.jpg"), pixels), 600);
    QCOMPARE(wall.picture(0)->bounds().size(), QSize(80, 60));
    QTest::mouseClick(wall.window.ProButton7, Qt::LeftButton);

    Tnexpo &window = wall.window;
    QCOMPARE(window.PageControl1->currentWidget(), window.TabSheet4);
    PictureControl *details = window.Jvdetails;
    QCOMPARE(details->geometry(), QRect(QPoint(120, 128), pixels));
    QCOMPARE(details->image().size(), pixels);
    QVERIFY(near(details->image().pixelColor(1500, 1100), quadrant_colours[3]));
    Resizer *frame = window.cyResizer3;
    QVERIFY(frame->isVisible());
    QCOMPARE(frame->control(), details);
    QCOMPARE(frame->geometry(), details->geometry().adjusted(-2, -2, 2, 2));

    // The top-left handle crops the picture: its top-left corner stays at the control's.
    const QPoint handle = handle_box(frame->size(), ResizerPart::TopLeft).center();
    QTest::mousePress(frame, Qt::LeftButton, {}, handle);
    QTest::mouseMove(frame, handle + QPoint(100, 50));
    QTest::mouseRelease(frame, Qt::LeftButton, {}, handle + QPoint(100, 50));
    QCOMPARE(details->geometry(), QRect(220, 178, 1500, 1150));
    QCOMPARE(details->image().size(), pixels);
    QVERIFY(near(window.TabSheet4->grab().toImage().pixelColor(230, 188), quadrant_colours[0]));

    // Dragged up and left, the bottom-right quadrant comes into the tab.
    const QPoint grip(700, 600);
    const QPoint on_tab = frame->mapToParent(grip);
    QTest::mousePress(frame, Qt::RightButton, {}, grip);
    QTest::mouseMove(frame, frame->mapFromParent(on_tab - QPoint(1000, 800)));
    QTest::mouseRelease(frame, Qt::RightButton, {}, frame->mapFromParent(on_tab - QPoint(1000, 800)));
    QCOMPARE(details->geometry(), QRect(-780, -622, 1500, 1150));
    QVERIFY(near(window.TabSheet4->grab().toImage().pixelColor(520, 378), quadrant_colours[3]));

    // Another picture takes the place where this one was left, at its own size.
    wall.choose_tab(0);
    wall.add_and_select(wall.documented(QStringLiteral("petit.jpg"), QSize(300, 200)), 1400);
    QTest::mouseClick(window.ProButton7, Qt::LeftButton);
    QCOMPARE(details->geometry(), QRect(-780, -622, 300, 200));
    QCOMPARE(details->image().size(), QSize(300, 200));
    QVERIFY(wall.messages().isEmpty());
}

void tst_notice_details::details_tab_refused_without_a_selection()
{
    Wall wall;
    Tnexpo &window = wall.window;
    wall.choose_tab(1);
    // The click on the tab is refused without a word, and nothing is loaded.
    QCOMPARE(window.PageControl1->currentWidget(), window.TabSheet1);
    QVERIFY(window.Jvdetails->is_empty());

    wall.add_and_select(wall.documented(QStringLiteral("vase.jpg"), QSize(320, 240)));
    wall.choose_tab(1);
    QCOMPARE(window.PageControl1->currentWidget(), window.TabSheet4);
    QCOMPARE(window.Jvdetails->image().size(), QSize(320, 240));
    QVERIFY(window.cyResizer3->isVisible());

    wall.choose_tab(0);
    // This button leaves no picture selected, so the tab is refused again.
    QTest::mouseClick(window.ProButton5, Qt::LeftButton);
    wall.choose_tab(1);
    QCOMPARE(window.PageControl1->currentWidget(), window.TabSheet1);
    // The details keep the last picture shown.
    QCOMPARE(window.Jvdetails->image().size(), QSize(320, 240));
    QVERIFY(wall.messages().isEmpty());
}

void tst_notice_details::details_of_a_picture_that_cannot_be_read()
{
    Wall wall;
    Tnexpo &window = wall.window;
    wall.add_and_select(wall.documented(QStringLiteral("vase.jpg"), QSize(320, 240)));
    QTest::mouseClick(window.ProButton7, Qt::LeftButton);
    const uchar *vase_memory = window.Jvdetails->image().constBits();
    QVERIFY(mapped(vase_memory));
    wall.choose_tab(0);

    const QString broken = wall.sandbox.write(QStringLiteral("faux.jpg"), "pas une image");
    wall.write_description(broken, {broken, "30", "40"});
    wall.add_and_select(broken, 1400);
    const QString not_placed =
        QStringLiteral(
            "Information: Echec de la lecture de l'image\nLe fichier \"%1\" n'est pas une image JPEG "
            "lisible.")
            .arg(broken);
    QCOMPARE(wall.messages(), QStringList{not_placed});
    QTest::mouseClick(window.ProButton7, Qt::LeftButton);

    const QString unreadable =
        QStringLiteral("Erreur: Le fichier \"%1\" n'est pas une image JPEG lisible.").arg(broken);
    QCOMPARE(wall.messages(), QStringList({not_placed, unreadable}));
    QVERIFY(window.Jvdetails->is_empty());
    QVERIFY(!window.cyResizer3->isVisible());
    // The memory the vase was decoded in is given back, not kept for a picture that did not come.
    QVERIFY(!mapped(vase_memory));

    // Told once: a return to the tab says nothing more and shows nothing.
    wall.choose_tab(0);
    wall.choose_tab(1);
    QCOMPARE(window.PageControl1->currentWidget(), window.TabSheet4);
    QCOMPARE(wall.messages().size(), 2);
    QVERIFY(window.Jvdetails->is_empty());
    QVERIFY(!window.cyResizer3->isVisible());
    // "Détails" pressed again tries again, and tells again.
    wall.choose_tab(0);
    QTest::mouseClick(window.ProButton7, Qt::LeftButton);
    QCOMPARE(wall.messages(), QStringList({not_placed, unreadable, unreadable}));
}

// 543 bytes that libjpeg takes for a progressive picture of 11000 × 11000 pixels: its 726 MB of
// coefficients and the picture at 1/8 fit the memory budget, and the wall shows it; with the
// whole picture they do not, and the details say so.
void tst_notice_details::details_of_a_picture_the_memory_budget_cannot_hold()
{
    Wall wall;
    Tnexpo &window = wall.window;
    const QString picture = wall.sandbox.write(
        QStringLiteral("immense.jpg"),
        with_frame_size(read_bytes(fixture(QStringLiteral("jpeg/quadrants_progressive.jpg"))), 11000, 11000));
    wall.write_description(picture, {picture, "30", "40", "Titre", "Artiste", "Huile", "2020", "Lyon"});
    wall.add_and_select(picture);
    // Its scans hold the 32 × 16 pixels it was made of: the rest is told as damaged.
    const QString damaged = QStringLiteral("Information: Le fichier \"%1\" est endommagé : des données de "
                                           "l'image sont corrompues, elle peut être montrée en partie grise "
                                           "ou brouillée.")
                                .arg(picture);
    QCOMPARE(wall.messages(), QStringList{damaged});
    QVERIFY(!wall.picture(0)->is_empty());

    QTest::mouseClick(window.ProButton7, Qt::LeftButton);
    QCOMPARE(wall.messages(),
             QStringList({damaged, QStringLiteral("Erreur: L'image \"%1\" est trop grande pour être affichée "
                                                  "(11000 × 11000 pixels).")
                                       .arg(picture)}));
    QVERIFY(window.Jvdetails->is_empty());
}

void tst_notice_details::details_kept_for_a_return_to_the_tab()
{
    Wall wall;
    Tnexpo &window = wall.window;
    const QString picture = wall.documented(QStringLiteral("vase.jpg"), QSize(320, 240));
    wall.add_and_select(picture);
    QTest::mouseClick(window.ProButton7, Qt::LeftButton);
    // A new decode gets a new key, so the same key later means that the file was not decoded
    // again.
    const qint64 decoded = window.Jvdetails->image().cacheKey();

    // The same picture, its file unchanged: drawn from the decode it keeps.
    wall.choose_tab(0);
    wall.choose_tab(1);
    QCOMPARE(window.Jvdetails->image().cacheKey(), decoded);
    QCOMPARE(window.Jvdetails->size(), QSize(320, 240));
    QVERIFY(window.cyResizer3->isVisible());

    // Its file written again, larger: decoded again.
    wall.choose_tab(0);
    // Rewritten while the wall's tab is in front, so the change can be noticed only on the return
    // to the details.
    QVERIFY(quadrants(QSize(400, 300)).save(picture, "JPG"));
    wall.choose_tab(1);
    // The new key shows a second decode, and the new size shows that it came from the new file.
    QVERIFY(window.Jvdetails->image().cacheKey() != decoded);
    QCOMPARE(window.Jvdetails->size(), QSize(400, 300));
    QVERIFY(wall.messages().isEmpty());
}

void tst_notice_details::details_memory_reused_data()
{
    QTest::addColumn<QSize>("first");
    QTest::addColumn<QSize>("second");
    QTest::addColumn<bool>("first_kept_elsewhere");
    QTest::addColumn<bool>("reused");
    QTest::newRow("the same size") << QSize(2000, 1500) << QSize(2000, 1500) << false << true;
    QTest::newRow("smaller") << QSize(2000, 1500) << QSize(1800, 1400) << false << true;
    QTest::newRow("larger") << QSize(1800, 1400) << QSize(2000, 1500) << false << false;
    // Memory of more than twice its size is given back rather than held for a small picture.
    QTest::newRow("less than half") << QSize(2000, 1500) << QSize(600, 400) << false << false;
    // A copy of the first picture still holds its memory, which is then not written over.
    QTest::newRow("the first kept elsewhere") << QSize(2000, 1500) << QSize(2000, 1500) << true << false;
}

// "Détails" of one picture after another writes the next one over the memory of the one before,
// when it is no longer held and holds the next, so that the system does not map and zero fresh
// memory for each; what is shown is the new picture whole.
void tst_notice_details::details_memory_reused()
{
    QFETCH(QSize, first);
    QFETCH(QSize, second);
    QFETCH(bool, first_kept_elsewhere);
    QFETCH(bool, reused);
    Wall wall;
    Tnexpo &window = wall.window;
    wall.add_and_select(wall.documented(QStringLiteral("premier.jpg"), first));
    QTest::mouseClick(window.ProButton7, Qt::LeftButton);
    QCOMPARE(window.Jvdetails->image().size(), first);
    const uchar *memory = window.Jvdetails->image().constBits();
    QImage kept, kept_pixels;
    if (first_kept_elsewhere) {
        kept = window.Jvdetails->image();
        kept_pixels = kept.copy();
    }

    // The second picture turned half a turn, so that its pixels differ from the first's.
    wall.choose_tab(0);
    const QString turned = wall.documented(QStringLiteral("second.jpg"), second);
    QVERIFY(quadrants(second).mirrored(true, true).save(turned, "JPG"));
    wall.add_and_select(turned);
    QTest::mouseClick(window.ProButton7, Qt::LeftButton);
    const QImage &shown = window.Jvdetails->image();
    QCOMPARE(shown.size(), second);
    QCOMPARE(shown.constBits() == memory, reused);
    const QPoint corners[] = {
        {2, 2}, {second.width() - 3, 2}, {2, second.height() - 3}, {second.width() - 3, second.height() - 3}};
    for (int i = 0; i < 4; ++i)
        QVERIFY2(near(shown.pixelColor(corners[i]), quadrant_colours[3 - i]), qPrintable(QString::number(i)));
    if (first_kept_elsewhere) {
        QCOMPARE(kept.constBits(), memory);
        QCOMPARE(kept, kept_pixels);
    }
    QVERIFY(wall.messages().isEmpty());
}

void tst_notice_details::details_of_a_damaged_picture_data()
{
    QTest::addColumn<bool>("by_the_button");
    QTest::newRow("Détails pressed") << true;
    QTest::newRow("the tab chosen") << false;
}

// Shown at full size as far as it decodes, and told, as on the wall: each time the file is
// decoded, not at a return to the tab.
void tst_notice_details::details_of_a_damaged_picture()
{
    QFETCH(bool, by_the_button);
    Wall wall;
    Tnexpo &window = wall.window;
    const QByteArray whole = read_bytes(fixture(QStringLiteral("jpeg/quadrants.jpg")));
    const QString cut = wall.sandbox.write(QStringLiteral("coupe.jpg"), whole.left(whole.size() / 2));
    wall.write_description(cut, {cut, "30", "40"});
    wall.add_and_select(cut);
    const QString damaged =
        QStringLiteral("Information: Le fichier \"%1\" est coupé avant sa fin : ce qui manque "
                       "de l'image est montré en gris.")
            .arg(cut);
    QCOMPARE(wall.messages(), QStringList{damaged});

    if (by_the_button)
        QTest::mouseClick(window.ProButton7, Qt::LeftButton);
    else
        wall.choose_tab(1);
    QCOMPARE(window.PageControl1->currentWidget(), window.TabSheet4);
    QCOMPARE(wall.messages(), QStringList({damaged, damaged}));
    QCOMPARE(window.Jvdetails->size(), QSize(400, 300));
    QVERIFY(window.cyResizer3->isVisible());
    // What the file holds, its top, is there; what it lacks, its bottom, is grey.
    QVERIFY(near(window.Jvdetails->image().pixelColor(5, 5), Qt::red));
    QVERIFY(near(window.Jvdetails->image().pixelColor(5, 295), QColor(128, 128, 128)));

    wall.choose_tab(0);
    wall.choose_tab(1);
    QCOMPARE(wall.messages().size(), 2);
    QCOMPARE(window.Jvdetails->size(), QSize(400, 300));
}

void tst_notice_details::loupe_above_the_details_picture_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("dragged over it with the mouse") << "drag";
    QTest::newRow("moved over it with the arrow keys") << "keys";
    QTest::newRow("grown over it with Ctrl and the arrow keys") << "grow";
}

// However the full-size picture comes over "Loupe", the button shows above it and a click there,
// through the window, opens the magnifier.
void tst_notice_details::loupe_above_the_details_picture()
{
    QFETCH(QString, how);
    Wall wall;
    Tnexpo &window = wall.window;
    Tlentille_form loupe;
    window.set_secondary_windows(&loupe, nullptr, nullptr);
    const QSize pixels = how == QLatin1String("grow") ? QSize(60, 40) : QSize(400, 300);
    wall.add_and_select(wall.documented(QStringLiteral("vase.jpg"), pixels));
    QTest::mouseClick(window.ProButton7, Qt::LeftButton);
    PictureControl *details = window.Jvdetails;
    Resizer *frame = window.cyResizer3;
    QCOMPARE(details->geometry(), QRect(QPoint(120, 128), pixels));
    const auto drag_by = [frame](const QPoint &by) {
        const QPoint grip(20, 20);
        QTest::mousePress(frame, Qt::LeftButton, {}, grip);
        QTest::mouseMove(frame, grip + by);
        QTest::mouseRelease(frame, Qt::LeftButton, {}, grip + by);
    };
    // A click on the frame gives the picture the focus, which the arrow keys move.
    const auto press = [frame, details](Qt::Key key, Qt::KeyboardModifiers modifiers, int times) {
        QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(QApplication::focusWidget(), details);
        for (int i = 0; i < times; ++i)
            QTest::keyClick(details, key, modifiers);
    };
    if (how == QLatin1String("drag")) {
        drag_by(QPoint(-120, -128));
    } else if (how == QLatin1String("keys")) {
        press(Qt::Key_Left, Qt::ShiftModifier, 11);
        press(Qt::Key_Up, Qt::ShiftModifier, 12);
    } else {
        // Off to the top left of the button, then grown to the right and down over it.
        drag_by(QPoint(-190, -178));
        QVERIFY(!details->geometry().intersects(window.ProButton11->geometry()));
        press(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, 11);
        press(Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, 10);
    }
    const QRect loupe_button = window.ProButton11->geometry();
    QVERIFY2(details->geometry().contains(loupe_button), qPrintable(QStringLiteral("%1,%2 %3×%4")
                                                                        .arg(details->x())
                                                                        .arg(details->y())
                                                                        .arg(details->width())
                                                                        .arg(details->height())));
    QCOMPARE(window.TabSheet4->childAt(loupe_button.center()), window.ProButton11);
    const QImage tab = window.TabSheet4->grab().toImage();
    QCOMPARE(tab.pixelColor(loupe_button.center()),
             window.ProButton11->grab().toImage().pixelColor(loupe_button.center() - loupe_button.topLeft()));

    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!loupe.isVisible());
    QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {},
                      window.TabSheet4->mapTo(&window, loupe_button.center()));
    QVERIFY(loupe.isVisible());
}

QTEST_MAIN(tst_notice_details)
#include "tst_notice_details.moc"
