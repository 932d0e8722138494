// "Édition" → "Annuler" and "Rétablir" on real widgets: each change of the wall undone gives back
// the bytes "Sauver le mur" wrote before it, the numbers and the stacking, and redone the bytes
// after it; a removed picture back under its number, an undone "Ajouter " giving its number to the
// next picture, a load starting the history again, and the keys from either view of the wall
// (tst_undo_keys_x11: the text fields keep theirs).

#include "app/accessibility.h"
#include "history_wall.h"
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
