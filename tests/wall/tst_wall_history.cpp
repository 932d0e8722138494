// "Édition" → "Annuler" and "Rétablir" on real widgets: each change of the wall undone gives back
// the bytes "Sauver le mur" wrote before it, the numbers and the stacking, and redone the bytes
// after it; a removed picture back under its number, an undone "Ajouter " giving its number to the
// next picture, a load starting the history again, and the keys from either view of the wall
// (tst_undo_keys_x11: the text fields keep theirs).

#include "app/accessibility.h"
#include "history_wall.h"
#include "toolkit/pictures/shown_cache.h"
#include "wall/full_screen_wall.h"

#include <QMenu>
#include <QMenuBar>

class tst_wall_history : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void each_change_undone_and_redone_data();
    void each_change_undone_and_redone();
    void nothing_to_undo_at_the_start();
    void removed_picture_back_under_its_number_data();
    void removed_picture_back_under_its_number();
    void undone_add_gives_its_number_again();
    void removed_pictures_keep_no_pixels();
    void picture_put_back_read_at_its_size();
    void what_a_picture_put_back_tells_data();
    void what_a_picture_put_back_tells();
    void lines_of_a_loaded_wall_given_back_as_written_data();
    void lines_of_a_loaded_wall_given_back_as_written();
    void arrows_apart_are_changes_apart();
    void load_starts_an_empty_history();
    void keys_from_either_view_data();
    void keys_from_either_view();
};

void tst_wall_history::initTestCase()
{
    install_accessible_interfaces();
}

void tst_wall_history::each_change_undone_and_redone_data()
{
    QTest::addColumn<QStringList>("changes");
    for (const char *change : {"add", "drag", "arrows", "resize", "keys resize", "remove", "bring forward"})
        QTest::newRow(change) << QStringList{QString::fromLatin1(change)};
    QTest::newRow("a mix") << QStringList{"drag",   "add",         "bring forward", "arrows",
                                          "resize", "keys resize", "remove"};
    QTest::newRow("the same picture again and again")
        << QStringList{"arrows", "keys resize", "arrows", "bring forward", "arrows"};
}

// After each change, an undo at a time back to the first save, then a redo at a time forward to
// the last one.
void tst_wall_history::each_change_undone_and_redone()
{
    QFETCH(QStringList, changes);
    HistoryWall wall;
    Tnexpo &window = wall.window;
    QList<QByteArray> bytes{wall.saved()};
    QList<QStringList> states{wall_state(window)};
    QStringList captions;
    for (const QString &change : changes) {
        captions << wall.change(change);
        bytes << wall.saved();
        states << wall_state(window);
        QVERIFY2(states.last() != states[states.size() - 2], qPrintable(change));
        QCOMPARE(window.Annuler1->text(), QStringLiteral("Annuler ") + captions.last());
        QVERIFY(window.Annuler1->isEnabled());
        QVERIFY(!window.Retablir1->isEnabled());
        QCOMPARE(window.Retablir1->text(), QStringLiteral("Rétablir"));
    }
    QVERIFY(wall.dialogs.messages.isEmpty());

    for (qsizetype step = changes.size(); step > 0; --step) {
        window.Annuler1->trigger();
        QCOMPARE(wall_state(window), states[step - 1]);
        QCOMPARE(wall.saved(), bytes[step - 1]);
        QCOMPARE(window.Retablir1->text(), QStringLiteral("Rétablir ") + captions[step - 1]);
        QVERIFY(window.Retablir1->isEnabled());
    }
    // Back to the wall's last picture added.
    QCOMPARE(window.Annuler1->text(), QStringLiteral("Annuler l'ajout"));

    for (qsizetype step = 1; step <= changes.size(); ++step) {
        window.Retablir1->trigger();
        QCOMPARE(wall_state(window), states[step]);
        QCOMPARE(wall.saved(), bytes[step]);
    }
    QVERIFY(!window.Retablir1->isEnabled());
    QVERIFY(wall.dialogs.messages.isEmpty());
}

void tst_wall_history::nothing_to_undo_at_the_start()
{
    WallWindow wall;
    Tnexpo &window = wall.window;
    QVERIFY(!window.Annuler1->isEnabled());
    QVERIFY(!window.Retablir1->isEnabled());
    // The menu comes after "Fichiers".
    const QList<QAction *> menus = window.JvMainMenu1->actions();
    QCOMPARE(menus.indexOf(window.Edition1->menuAction()),
             menus.indexOf(window.Chargerunmur1->menuAction()) + 1);
    QCOMPARE(window.Edition1->actions(), (QList<QAction *>{window.Annuler1, window.Retablir1}));
    QCOMPARE(window.Annuler1->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Z)});
    QCOMPARE(window.Retablir1->shortcuts(),
             (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y),
                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
}

void tst_wall_history::removed_picture_back_under_its_number_data()
{
    QTest::addColumn<bool>("readable");
    QTest::newRow("a picture") << true;
    QTest::newRow("the frame of a file that cannot be read") << false;
}

// Its number, name, line, place, stacking and pixels, and a place in the keyboard's order by its
// number.
void tst_wall_history::removed_picture_back_under_its_number()
{
    QFETCH(bool, readable);
    HistoryWall wall;
    Tnexpo &window = wall.window;
    if (!readable) {
        const QString unreadable = wall.sandbox.write(QStringLiteral("x.jpg"), "not a picture");
        wall.describe(unreadable, 20, 20);
        wall.add(unreadable);
        QCOMPARE(wall.dialogs.messages.size(), 1);
        QVERIFY(wall.picture(3)->shows_empty_frame());
    }
    const qint32 removed = readable ? 1 : 3;
    const QStringList before = wall_state(window);
    const QImage pixels = wall.picture(removed)->image();
    wall.select(removed);
    QTest::mouseClick(window.ProButton5, Qt::LeftButton);
    QVERIFY(!wall.picture(removed));
    QCOMPARE(window.mur.liste_mur[removed], QString());

    window.Annuler1->trigger();
    PictureItem *back = wall.picture(removed);
    QVERIFY(back);
    QCOMPARE(back->objectName(), QStringLiteral("jvimage%1").arg(removed));
    QCOMPARE(wall_state(window), before);
    QCOMPARE(back->image(), pixels);
    QCOMPARE(back->shows_empty_frame(), !readable);
    QCOMPARE(wall.picture_names(), (QStringList{"jvimage0", "jvimage1", "jvimage2"} +
                                    (readable ? QStringList() : QStringList{"jvimage3"})));
    // Nothing selected, as after the removal; it can be selected and removed again.
    QVERIFY(!window.selected_picture());
    wall.select(removed);
    QCOMPARE(window.selected_picture(), back);
    QTest::mouseClick(window.ProButton5, Qt::LeftButton);
    QVERIFY(!wall.picture(removed));
    window.Annuler1->trigger();
    window.Retablir1->trigger();
    QVERIFY(!wall.picture(removed));
    QCOMPARE(window.mur.liste_mur[removed], QString());
}

// The undone picture's line is gone from the wall list, so that its bytes are those of the wall
// before it: the counter goes back with it, and the next picture added takes that number.
void tst_wall_history::undone_add_gives_its_number_again()
{
    HistoryWall wall;
    Tnexpo &window = wall.window;
    const QStringList lines = window.mur.liste_mur;
    const QRect placed = wall.picture(2)->bounds();
    wall.select(2);
    window.Annuler1->trigger();
    QVERIFY(!wall.picture(2));
    QVERIFY(!window.selected_picture());
    QVERIFY(!window.ProButton5->isVisible());
    QCOMPARE(window.mur.liste_mur, lines.mid(0, 2));
    QCOMPARE(window.mur.compteur_images, 2);

    window.Retablir1->trigger();
    QVERIFY(wall.picture(2));
    QCOMPARE(wall.picture(2)->bounds(), placed);
    QCOMPARE(window.mur.liste_mur, lines);
    QCOMPARE(window.mur.compteur_images, 3);

    window.Annuler1->trigger();
    const QString other = wall.documented(QStringLiteral("e.jpg"), 20, 20);
    wall.add(other);
    QCOMPARE(wall.picture(2)->objectName(), QStringLiteral("jvimage2"));
    QCOMPARE(window.mur.liste_mur.size(), 3);
    QVERIFY(window.mur.liste_mur[2].startsWith(other + u';'));
    // The undone picture cannot come back over the new one.
    QVERIFY(!window.Retablir1->isEnabled());
}

// The history keeps what a removed picture was, not its pixels: a wall where large pictures come
// and go would hold them all. They are read again when it comes back.
void tst_wall_history::removed_pictures_keep_no_pixels()
{
    HistoryWall wall;
    Tnexpo &window = wall.window;
    PictureItem *removed = wall.picture(1);
    const QString file = window.mur.liste_mur[1].section(u';', 0, 0);
    // Pixels that tell when the last copy of them goes.
    bool released = false;
    std::vector<uchar> bytes(removed->bounds().width() * removed->bounds().height() * 4, 0x40);
    removed->set_decoded_file(file, QImage(
                                        bytes.data(), removed->bounds().width(), removed->bounds().height(),
                                        QImage::Format_RGB32,
                                        [](void *flag) { *static_cast<bool *>(flag) = true; }, &released));
    wall.select(1);
    QTest::mouseClick(window.ProButton5, Qt::LeftButton);
    QVERIFY(!wall.picture(1));
    QVERIFY(released);

    window.Annuler1->trigger();
    QVERIFY(wall.picture(1));
    QCOMPARE(wall.picture(1)->image(), cached_for_display(file, wall.picture(1)->bounds().size()));
    QVERIFY(wall.dialogs.messages.isEmpty());
}

// Resized, then removed before its file was decoded again at its new size: it comes back sharp,
// read at the size it had.
void tst_wall_history::picture_put_back_read_at_its_size()
{
    HistoryWall wall;
    Tnexpo &window = wall.window;
    QTest::mouseClick(window.CheckBox1, Qt::LeftButton);
    QVERIFY(!window.CheckBox1->isChecked());
    const QString file = wall.documented(QStringLiteral("grande.jpg"), 30, 30, QSize(600, 600));
    wall.add(file);
    wall.select(3);
    QCOMPARE(wall.picture(3)->image().size(), QSize(60, 60));
    const QSize frame = window.cyResizer2->bounds().size();
    wall.drag_frame(handle_box(frame, ResizerPart::BottomRight).center(), QPoint(120, 120));
    QCOMPARE(wall.picture(3)->bounds().size(), QSize(180, 180));
    QTest::mouseClick(window.ProButton5, Qt::LeftButton);

    window.Annuler1->trigger();
    PictureItem *back = wall.picture(3);
    QVERIFY(back);
    QCOMPARE(back->bounds().size(), QSize(180, 180));
    QCOMPARE(back->image(), cached_for_display(file, QSize(180, 180)));
    window.Annuler1->trigger();
    QCOMPARE(back->bounds().size(), QSize(60, 60));
    QVERIFY(wall.dialogs.messages.isEmpty());
}

void tst_wall_history::what_a_picture_put_back_tells_data()
{
    QTest::addColumn<QString>("undone");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("gone_meanwhile");
    QTest::addColumn<bool>("shown_back");
    QTest::addColumn<QStringList>("told_back");
    const QStringList unread{QStringLiteral("Echec de la lecture de l'image\n")};
    for (const char *undone : {"removal", "add"}) {
        const auto row = [&](const char *what) -> QTestData & {
            return QTest::addRow("%s undone: %s", undone, what) << QString::fromLatin1(undone);
        };
        row("a picture") << "good" << false << true << QStringList();
        row("a picture whose file went away meanwhile") << "good" << true << false << unread;
        row("a damaged file, told when it was added") << "damaged" << false << true << QStringList();
        row("the frame of a file that cannot be read, told when it was added")
            << "unreadable" << false << false << QStringList();
    }
}

// A picture put back (a removal undone, an "Ajouter " undone and redone) tells what the user has
// not been told yet: a damaged or unreadable file was told when the picture was added, and is not
// told again at each undo; a picture that showed its pixels and whose file went away since comes
// back as its frame, and says why.
void tst_wall_history::what_a_picture_put_back_tells()
{
    QFETCH(QString, undone);
    QFETCH(QString, picture);
    QFETCH(bool, gone_meanwhile);
    QFETCH(bool, shown_back);
    QFETCH(QStringList, told_back);
    HistoryWall wall;
    Tnexpo &window = wall.window;
    const QString file = wall.documented(QStringLiteral("d.jpg"), 20, 20);
    if (picture == QLatin1String("damaged")) {
        const QByteArray jpeg = read_bytes(fixture(QStringLiteral("jpeg/quadrants.jpg")));
        wall.sandbox.write(QStringLiteral("d.jpg"), jpeg.left(jpeg.size() / 2));
    } else if (picture == QLatin1String("unreadable")) {
        wall.sandbox.write(QStringLiteral("d.jpg"), "not a picture");
    }
    wall.add(file);
    QCOMPARE(wall.dialogs.messages.size(), picture == QLatin1String("good") ? 0 : 1);
    const QStringList before = wall_state(window);

    if (undone == QLatin1String("removal")) {
        wall.select(3);
        QTest::mouseClick(window.ProButton5, Qt::LeftButton);
    } else {
        window.Annuler1->trigger();
    }
    QVERIFY(!wall.picture(3));
    if (gone_meanwhile)
        QVERIFY(QFile::remove(file));
    wall.dialogs.messages.clear();
    if (undone == QLatin1String("removal"))
        window.Annuler1->trigger();
    else
        window.Retablir1->trigger();

    PictureItem *back = wall.picture(3);
    QVERIFY(back);
    QCOMPARE(!back->is_empty(), shown_back);
    QCOMPARE(back->shows_empty_frame(), !shown_back);
    QStringList told;
    for (const QString &text : wall.dialogs.message_texts())
        told << text.left(text.indexOf(u'\n') + 1);
    QCOMPARE(told, told_back);
    if (!gone_meanwhile)
        QCOMPARE(wall_state(window), before);
}

void tst_wall_history::lines_of_a_loaded_wall_given_back_as_written_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("a picture selected") << QString();
    QTest::newRow("a picture dragged, the drag undone") << "drag";
    QTest::newRow("arrow presses undone") << "arrows";
    QTest::newRow("a picture resized, the resize undone") << "resize";
}

// A wall file written by hand, or by another program, gives its lines in its own way ("+0354",
// " 12"): selecting a picture does not write them again, and an undo gives them back as they were,
// so that the wall saves as it was loaded.
void tst_wall_history::lines_of_a_loaded_wall_given_back_as_written()
{
    QFETCH(QString, change);
    HistoryWall wall;
    const QByteArray written = crlf({"a.jpg;+0334;0462", "b.jpg; 344; 452", "c.jpg;354;+482", ""});
    wall.load(wall.sandbox.write(QStringLiteral("main.mur"), written));
    QVERIFY2(wall.dialogs.messages.isEmpty(), qPrintable(wall.dialogs.message_texts().join('\n')));
    QCOMPARE(wall.picture_names(), (QStringList{"jvimage0", "jvimage1", "jvimage2"}));
    const QStringList loaded = wall_state(wall.window);

    if (change.isEmpty()) {
        for (int number : {0, 1, 2})
            wall.select(number);
        QCOMPARE(wall.saved(), written);
        return;
    }
    wall.change(change);
    QVERIFY(wall.saved() != written);
    wall.window.Annuler1->trigger();
    QCOMPARE(wall_state(wall.window), loaded);
    QCOMPARE(wall.saved(), written);
}

// Arrow presses are one change while nothing comes between them: a click, another key, the focus
// gone elsewhere.
void tst_wall_history::arrows_apart_are_changes_apart()
{
    HistoryWall wall;
    Tnexpo &window = wall.window;
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    wall.select(2);
    const QRect start = wall.picture(2)->bounds();
    wall.press(Qt::Key_Right);
    wall.press(Qt::Key_Right);
    const QRect after_two = wall.picture(2)->bounds();
    wall.press(Qt::Key_Space);
    wall.press(Qt::Key_Down);
    const QRect after_space = wall.picture(2)->bounds();
    window.Edit1->setFocus();
    window.vue_mur->setFocus();
    window.scene_mur->setFocusItem(wall.picture(2));
    wall.press(Qt::Key_Left);
    QCOMPARE(wall.picture(2)->bounds(), after_space.translated(-1, 0));

    window.Annuler1->trigger();
    QCOMPARE(wall.picture(2)->bounds(), after_space);
    window.Annuler1->trigger();
    QCOMPARE(wall.picture(2)->bounds(), after_two);
    window.Annuler1->trigger();
    QCOMPARE(wall.picture(2)->bounds(), start);
    // Back at the start of a row: a press of the next row is a change of its own.
    wall.press(Qt::Key_Up);
    window.Annuler1->trigger();
    QCOMPARE(wall.picture(2)->bounds(), start);
    QCOMPARE(window.Annuler1->text(), QStringLiteral("Annuler l'ajout"));
}

void tst_wall_history::load_starts_an_empty_history()
{
    HistoryWall wall;
    Tnexpo &window = wall.window;
    wall.change(QStringLiteral("drag"));
    const QString file = wall.sandbox.path(QStringLiteral("chargé.mur"));
    wall.save(file);
    QVERIFY(window.Annuler1->isEnabled());
    wall.load(file);
    QVERIFY(!window.Annuler1->isEnabled());
    QVERIFY(!window.Retablir1->isEnabled());
    const QStringList loaded = wall_state(window);
    window.Annuler1->trigger();
    QCOMPARE(wall_state(window), loaded);

    // A file that cannot be read leaves the wall, and its history.
    wall.change(QStringLiteral("arrows"));
    wall.load(wall.sandbox.path(QStringLiteral("absent.mur")));
    QCOMPARE(wall.dialogs.messages.size(), 1);
    QVERIFY(window.Annuler1->isEnabled());
}

void tst_wall_history::keys_from_either_view_data()
{
    QTest::addColumn<bool>("full_screen");
    QTest::newRow("the tab's view") << false;
    QTest::newRow("the projector's view") << true;
}

void tst_wall_history::keys_from_either_view()
{
    QFETCH(bool, full_screen);
    HistoryWall wall;
    Tnexpo &window = wall.window;
    WallView *view = window.vue_mur;
    QWidget *active = &window;
    if (full_screen) {
        window.Murpleinecran1->trigger();
        view = window.mur_plein_ecran->view();
        active = window.mur_plein_ecran;
    }
    active->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(active));
    wall.select(2, view);
    const QStringList before = wall_state(window);
    QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
    const QStringList after = wall_state(window);
    QVERIFY(after != before);

    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(wall_state(window), before);
    QTest::keyClick(view, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(wall_state(window), after);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(wall_state(window), after);
    // The arrows go on moving the picture after an undo.
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(wall.picture(2)->bounds(), window.cyResizer2->bounds().adjusted(2, 2, -2, -2));
    QVERIFY(wall_state(window) != before);
}

QTEST_MAIN(tst_wall_history)
#include "tst_wall_history.moc"
