// The wall as one scene and its two views, the tab's and the projector's: the same click, drag of
// the frame and keys in either view, each change shown at once in the other; the pictures as
// accessible children of each view; pictures out of view left out of the paint; and a view that
// shows the wall through a transform, the mouse coming back through it.

#include "app/accessibility.h"
#include "magnifier/fake_screen.h"
#include "toolkit/controls/accessible.h"
#include "wall/full_screen_wall.h"
#include "wall/wall_accessible.h"
#include "wall_window.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QMenu>

namespace {

const ConnectedScreen projector{QStringLiteral("HDMI-1"), QRect(1024, 0, 1280, 800),
                                QRect(1024, 0, 1280, 800), QSize(1280, 800), false};
const QColor wall_colour(40, 40, 90);

// A projector beside the primary screen, from before the window is made.
struct WithProjector
{
    WithProjector() { screens.others = {projector}; }
    FakeScreen screens;
};

// The main window with two pictures apart on a dark wall, the projector chosen and the wall full
// screen on it: a red one, 100 × 60 at (200, 300), and a green one, 80 × 80 at (600, 250).
class ProjectedWall : public WithProjector, public WallWindow
{
public:
    ProjectedWall()
    {
        window.ComboBox1->setCurrentIndex(1);
        emit window.ComboBox1->activated(1);
        dialogs.answer_color(wall_colour);
        window.ProButton4->click();
        paths << documented(QStringLiteral("rouge.jpg"), 30, 50, QSize(50, 30), Qt::red);
        paths << documented(QStringLiteral("vert.jpg"), 40, 40, QSize(40, 40), Qt::green);
        for (const QString &path : paths)
            add(path);
        // As if the user had put them there.
        for (const auto &[n, place] :
             {std::pair{0, QRect(200, 300, 100, 60)}, std::pair{1, QRect(600, 250, 80, 80)}}) {
            picture(n)->set_bounds(place);
            place_image(window.mur.liste_mur, n, place.top(), place.left());
        }
        window.Murpleinecran1->trigger();
    }

    WallView *view(const QString &which) const
    {
        return which == QLatin1String("tab") ? window.vue_mur : window.mur_plein_ecran->view();
    }
    WallView *other_view(const QString &which) const
    {
        return view(which == QLatin1String("tab") ? QStringLiteral("projector") : QStringLiteral("tab"));
    }

    void activate(const QString &which)
    {
        QWidget *shown = view(which)->window();
        shown->activateWindow();
        QTRY_COMPARE(QGuiApplication::focusWindow(), shown->windowHandle());
    }

    QString line_of(int n) const
    {
        return compose_ligne(paths[n], picture(n)->bounds().top(), picture(n)->bounds().left());
    }

    QStringList paths;
};

// The colour a view shows at a point of the wall.
QColor shown_colour(WallView *view, const QPoint &wall_point)
{
    return view->grab().toImage().pixelColor(shown_at(view, wall_point));
}

bool near(const QColor &colour, const QColor &expected)
{
    return qAbs(colour.red() - expected.red()) < 40 && qAbs(colour.green() - expected.green()) < 40 &&
           qAbs(colour.blue() - expected.blue()) < 40;
}

bool is_red(const QColor &colour)
{
    return near(colour, Qt::red);
}

// The children of a view that stand for pictures.
QList<QAccessibleInterface *> pictures_of(WallView *view)
{
    QAccessibleInterface *wall = QAccessible::queryAccessibleInterface(view);
    QList<QAccessibleInterface *> pictures;
    for (int i = 0; i < wall->childCount(); ++i)
        if (wall->child(i)->role() == QAccessible::Graphic)
            pictures << wall->child(i);
    return pictures;
}

} // namespace

class tst_wall_scene : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void either_view_works_the_wall_data();
    void either_view_works_the_wall();
    void the_pop_up_menu_opens_from_either_view_data();
    void the_pop_up_menu_opens_from_either_view();
    void pictures_are_children_of_each_view();
    void children_in_number_order_as_pictures_come_and_go();
    void pictures_out_of_view_are_not_drawn();
    void a_view_scaled_maps_the_mouse_back_data();
    void a_view_scaled_maps_the_mouse_back();
    void a_transform_places_the_wall_as_it_says_data();
    void a_transform_places_the_wall_as_it_says();
    void visible_part_of_the_wall();
};

void tst_wall_scene::initTestCase()
{
    install_accessible_interfaces();
}

void tst_wall_scene::either_view_works_the_wall_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<QRect>("bounds"); // the red picture's, after the gesture
    for (const char *view : {"tab", "projector"}) {
        const auto row = [view](const char *gesture, const QRect &bounds) {
            QTest::addRow("%s, %s", view, gesture) << view << gesture << bounds;
        };
        row("click", QRect(200, 300, 100, 60));
        row("drag of the frame", QRect(230, 320, 100, 60));
        row("drag of a handle, the lock off", QRect(200, 300, 130, 80));
        row("Right", QRect(201, 300, 100, 60));
        row("Shift+Down", QRect(200, 310, 100, 60));
        row("Ctrl+Right, the lock off", QRect(200, 300, 101, 60));
        // Tab from the green picture, which a click selected, back round to the red one.
        row("Tab", QRect(200, 300, 100, 60));
    }
}

// The red picture selected and worked in one view: the wall list records it, and the other view
// shows it at once where it went.
void tst_wall_scene::either_view_works_the_wall()
{
    QFETCH(QString, view);
    QFETCH(QString, gesture);
    QFETCH(QRect, bounds);
    ProjectedWall wall;
    Tnexpo &window = wall.window;
    WallView *shown = wall.view(view);
    wall.activate(view);
    if (gesture.contains(QLatin1String("lock off")))
        QTest::mouseClick(window.CheckBox1, Qt::LeftButton);
    const QRect before = wall.picture(0)->bounds();

    if (gesture == QLatin1String("Tab")) {
        wall.select(1, shown);
        QCOMPARE(shown->focused_picture(), wall.picture(1));
        QTest::keyClick(shown, Qt::Key_Tab);
        // Past the last picture the focus leaves the view; on the projector, the view is the
        // window's only control and takes it back, at its first picture.
        if (view == QLatin1String("tab"))
            shown->setFocus(Qt::TabFocusReason);
    } else {
        wall.select(0, shown);
    }
    QCOMPARE(window.selected_picture(), wall.picture(0));
    QCOMPARE(shown->focused_picture(), wall.picture(0));
    QVERIFY(window.ProButton5->isVisible());
    if (gesture == QLatin1String("drag of the frame"))
        wall.drag_frame(QPoint(40, 30), QPoint(30, 20), Qt::LeftButton, shown);
    else if (gesture == QLatin1String("drag of a handle, the lock off"))
        wall.drag_frame(handle_box(window.cyResizer2->bounds().size(), ResizerPart::BottomRight).center(),
                        QPoint(30, 20), Qt::LeftButton, shown);
    else if (gesture == QLatin1String("Right"))
        QTest::keyClick(shown, Qt::Key_Right);
    else if (gesture == QLatin1String("Shift+Down"))
        QTest::keyClick(shown, Qt::Key_Down, Qt::ShiftModifier);
    else if (gesture == QLatin1String("Ctrl+Right, the lock off"))
        QTest::keyClick(shown, Qt::Key_Right, Qt::ControlModifier);

    QCOMPARE(wall.picture(0)->bounds(), bounds);
    QCOMPARE(window.cyResizer2->bounds(), bounds.adjusted(-2, -2, 2, 2));
    QCOMPARE(window.mur.liste_mur[0], wall.line_of(0));
    QCOMPARE(window.mur.liste_mur[1], wall.line_of(1));
    // Both views draw the picture where it is, the frame round it, and the wall where it left.
    for (WallView *seen : {shown, wall.other_view(view)}) {
        QVERIFY2(is_red(shown_colour(seen, bounds.bottomRight() - QPoint(5, 5))),
                 qPrintable(seen->objectName()));
        // The corner box of the frame, inside the focus mark.
        QCOMPARE(shown_colour(seen, bounds.topLeft() + QPoint(1, 1)), QColor(Qt::black));
        for (const QPoint &left : {before.topLeft(), before.bottomRight()})
            if (!bounds.adjusted(-2, -2, 2, 2).contains(left))
                QCOMPARE(shown_colour(seen, left), wall_colour);
    }
}

void tst_wall_scene::the_pop_up_menu_opens_from_either_view_data()
{
    QTest::addColumn<QString>("view");
    QTest::addColumn<QPoint>("at");
    QTest::newRow("tab, on the empty wall") << "tab" << QPoint(100, 600);
    QTest::newRow("tab, on a picture") << "tab" << QPoint(220, 320);
    QTest::newRow("projector, on the empty wall") << "projector" << QPoint(100, 600);
    QTest::newRow("projector, on a picture") << "projector" << QPoint(620, 270);
}

// A right click on the wall, which the window system tells as a context menu event to the view,
// opens the pop-up menu of the window it is in, with its commands.
void tst_wall_scene::the_pop_up_menu_opens_from_either_view()
{
    QFETCH(QString, view);
    QFETCH(QPoint, at);
    ProjectedWall wall;
    Tnexpo &window = wall.window;
    wall.activate(view);
    QWidget *clicked = wall.view(view)->viewport();
    QContextMenuEvent click(QContextMenuEvent::Mouse, shown_at(wall.view(view), at),
                            clicked->mapToGlobal(shown_at(wall.view(view), at)));
    QApplication::sendEvent(clicked, &click);
    QMenu *menu =
        view == QLatin1String("tab") ? window.PopupMenu1 : window.mur_plein_ecran->findChild<QMenu *>();
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(menu->actions().contains(window.Murpleinecran1));
    QVERIFY(menu->actions().contains(window.Chargerunmur3));
    QCOMPARE(window.mur.liste_mur[0], wall.line_of(0));
    menu->hide();
}

// Each view has its own children for the same pictures: their names, descriptions, places on
// the screen, and the selection made through either.
void tst_wall_scene::pictures_are_children_of_each_view()
{
    ProjectedWall wall;
    Tnexpo &window = wall.window;
    WallView *tab = window.vue_mur;
    WallView *projected = window.mur_plein_ecran->view();
    const QList<QAccessibleInterface *> on_the_tab = pictures_of(tab);
    const QList<QAccessibleInterface *> on_the_projector = pictures_of(projected);
    QCOMPARE(on_the_tab.size(), 2);
    QCOMPARE(on_the_projector.size(), 2);
    for (int n = 0; n < 2; ++n) {
        QVERIFY(on_the_tab[n] != on_the_projector[n]);
        QCOMPARE(on_the_tab[n], accessible_picture(tab, wall.picture(n)));
        QCOMPARE(on_the_projector[n], accessible_picture(projected, wall.picture(n)));
        for (QAccessibleInterface *picture : {on_the_tab[n], on_the_projector[n]}) {
            QCOMPARE(picture->text(QAccessible::Name), QStringLiteral("Titre"));
            QCOMPARE(picture->text(QAccessible::Description),
                     n == 0 ? QStringLiteral("Artiste, 30 cm de haut sur 50 cm de large")
                            : QStringLiteral("Artiste, 40 cm de haut sur 40 cm de large"));
            QVERIFY(picture->state().selectable);
            QVERIFY(!picture->state().selected);
        }
        // Each where its view shows it on the screen.
        const QRect bounds = wall.picture(n)->bounds();
        QCOMPARE(on_the_tab[n]->rect(),
                 QRect(tab->viewport()->mapToGlobal(shown_at(tab, bounds.topLeft())), bounds.size()));
        QCOMPARE(
            on_the_projector[n]->rect(),
            QRect(projected->viewport()->mapToGlobal(shown_at(projected, bounds.topLeft())), bounds.size()));
        QCOMPARE(QAccessible::queryAccessibleInterface(projected)->childAt(
                     on_the_projector[n]->rect().center().x(), on_the_projector[n]->rect().center().y()),
                 on_the_projector[n]);
    }
    QVERIFY(on_the_tab[0]->rect() != on_the_projector[0]->rect());

    on_the_projector[1]->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(window.selected_picture(), wall.picture(1));
    QVERIFY(on_the_tab[1]->state().selected);
    QVERIFY(on_the_projector[1]->state().selected);
    QVERIFY(!on_the_tab[0]->state().selected);
    QAccessibleInterface *tab_wall = QAccessible::queryAccessibleInterface(tab);
    QAccessibleInterface *frame = tab_wall->child(tab_wall->childCount() - 1);
    QCOMPARE(frame->text(QAccessible::Name), QStringLiteral("Cadre de sélection"));
    QCOMPARE(frame->text(QAccessible::Value),
             QStringLiteral("Titre : ") + accessible_place(wall.picture(1)->bounds()));

    // A picture removed is no child any more, in either view.
    QTest::mouseClick(window.ProButton5, Qt::LeftButton);
    QVERIFY(!on_the_tab[1]->isValid());
    QVERIFY(!on_the_projector[1]->isValid());
    QCOMPARE(pictures_of(tab).size(), 1);
    QCOMPARE(pictures_of(projected).size(), 1);
}

// A picture removed, then put back by "Annuler", takes its place again among the others, for the
// keyboard as for a screen reader: the children in the order of the numbers, each found at its
// index.
void tst_wall_scene::children_in_number_order_as_pictures_come_and_go()
{
    WallWindow wall;
    Tnexpo &window = wall.window;
    const QString path = wall.documented(QStringLiteral("vase.jpg"), 10, 10);
    for (int n = 0; n < 4; ++n)
        wall.add(path);
    const auto names = [&window] {
        QStringList named;
        for (const PictureItem *picture : window.scene_mur->pictures())
            named << picture->objectName();
        return named;
    };
    wall.select(1);
    QTest::mouseClick(window.ProButton5, Qt::LeftButton);
    QCOMPARE(names(), QStringList({"jvimage0", "jvimage2", "jvimage3"}));
    window.Annuler1->trigger();
    QCOMPARE(names(), QStringList({"jvimage0", "jvimage1", "jvimage2", "jvimage3"}));
    QAccessibleInterface *view = QAccessible::queryAccessibleInterface(window.vue_mur);
    QCOMPARE(view->childCount(), 5);
    for (int i = 0; i < view->childCount(); ++i) {
        QAccessibleInterface *child = view->child(i);
        QCOMPARE(view->indexOfChild(child), i);
        if (i < 4)
            QCOMPARE(child, accessible_picture(window.vue_mur, window.scene_mur->pictures()[i]));
    }
    QCOMPARE(view->child(4)->text(QAccessible::Name), QStringLiteral("Cadre de sélection"));
    QCOMPARE(view->child(5), nullptr);
    QCOMPARE(view->child(-1), nullptr);
}

// Of a wall of many pictures, a view draws those it shows: the others cost no paint.
void tst_wall_scene::pictures_out_of_view_are_not_drawn()
{
    WallWindow wall;
    Tnexpo &window = wall.window;
    const QString picture = wall.documented(QStringLiteral("petit.jpg"), 10, 10);
    for (int n = 0; n < 60; ++n)
        wall.add(picture);
    const QRect shown = window.vue_mur->visible_wall();
    // Ten in view, in a row at the top; the others far to the right of it.
    for (int n = 0; n < 60; ++n) {
        const QPoint place = n < 10 ? QPoint(10 + n * 30, 100) : QPoint(shown.right() + 100 + n * 30, 100);
        wall.picture(n)->set_bounds(QRect(place, QSize(20, 20)));
    }
    QCoreApplication::processEvents();
    const quint64 before = PictureItem::paint_count();
    window.vue_mur->viewport()->repaint();
    QCOMPARE(PictureItem::paint_count() - before, quint64(10));
}

void tst_wall_scene::a_view_scaled_maps_the_mouse_back_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::newRow("half") << 0.5;
    QTest::newRow("a third") << 1.0 / 3;
    QTest::newRow("twice") << 2.0;
}

// The view drawn at a scale: the wall's corner stays at the view's, a click lands on the picture
// shown there, and a drag of the frame moves the picture by the wall's pixels the screen's
// stand for (10 pixels on the screen at 1/2 are 20 on the wall).
void tst_wall_scene::a_view_scaled_maps_the_mouse_back()
{
    QFETCH(qreal, scale);
    WallWindow wall;
    Tnexpo &window = wall.window;
    const QString path = wall.documented(QStringLiteral("vase.jpg"), 50, 50);
    wall.add(path);
    wall.picture(0)->set_bounds(QRect(120, 90, 100, 100));
    WallView *view = window.vue_mur;
    view->setTransform(QTransform::fromScale(scale, scale));
    QCOMPARE(view->mapFromScene(QPointF(0, 0)), QPoint(0, 0));
    QCOMPARE(view->shown_at(QRectF(120, 90, 100, 100)),
             QRectF(120 * scale, 90 * scale, 100 * scale, 100 * scale).toAlignedRect());

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPointF(QPointF(170, 140) * scale).toPoint());
    QCOMPARE(window.selected_picture(), wall.picture(0));
    const QPoint grip = QPointF(QPointF(150, 120) * scale).toPoint();
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, grip);
    QTest::mouseMove(view->viewport(), grip + QPoint(10, 6));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, grip + QPoint(10, 6));
    const QPoint moved = (QPointF(10, 6) / scale).toPoint();
    QCOMPARE(wall.picture(0)->bounds(), QRect(QPoint(120, 90) + moved, QSize(100, 100)));
    QCOMPARE(window.mur.liste_mur, QStringList{compose_ligne(path, 90 + moved.y(), 120 + moved.x())});
    const QImage shown = view->grab().toImage();
    QVERIFY(near(shown.pixelColor(view->shown_at(wall.picture(0)->bounds()).center()), Qt::darkRed));
    QVERIFY(!near(shown.pixelColor(view->shown_at(QRect(120, 90, 100, 100)).topLeft() + QPoint(1, 1)),
                  Qt::darkRed));
}

void tst_wall_scene::a_transform_places_the_wall_as_it_says_data()
{
    QTest::addColumn<QTransform>("transform");
    QTransform keystone;
    QVERIFY(QTransform::quadToQuad(
        QPolygonF({QPointF(0, 0), QPointF(1280, 0), QPointF(1280, 800), QPointF(0, 800)}),
        QPolygonF({QPointF(40, 20), QPointF(1250, 0), QPointF(1280, 800), QPointF(0, 760)}), keystone));
    QTest::newRow("a projector not square to the wall") << keystone;
    QTest::newRow("shifted") << QTransform::fromTranslate(30, 20);
    QTest::newRow("shifted back") << QTransform::fromTranslate(-30, -20);
    QTest::newRow("shrunk and shifted") << QTransform(0.8, 0, 0, 0.8, 100, 60);
}

// The projector's view given a transform, as a correction of perspective gives it: each point of
// the wall is shown where the transform takes it, and a click there comes back to the picture.
void tst_wall_scene::a_transform_places_the_wall_as_it_says()
{
    QFETCH(QTransform, transform);
    ProjectedWall wall;
    Tnexpo &window = wall.window;
    WallView *projected = window.mur_plein_ecran->view();
    projected->setTransform(transform);
    const QRectF red(200, 300, 100, 60);
    QCOMPARE(projected->shown_at(red), transform.mapRect(red).toAlignedRect());
    // The first click after the change lands where the transform shows the picture.
    QTest::mouseClick(projected->viewport(), Qt::LeftButton, {}, transform.map(QPointF(640, 290)).toPoint());
    QCOMPARE(window.selected_picture(), wall.picture(1));
    for (const QPointF &point : {QPointF(0, 0), QPointF(640, 400), QPointF(1280, 800), QPointF(250, 330)})
        QCOMPARE(QPointF(projected->mapFromScene(point)), QPointF(transform.map(point).toPoint()));
    QVERIFY(is_red(projected->grab().toImage().pixelColor(transform.map(QPointF(250, 330)).toPoint())));
}

void tst_wall_scene::visible_part_of_the_wall()
{
    WallWindow wall;
    Tnexpo &window = wall.window;
    QCOMPARE(window.parties_visibles_du_mur(),
             QRegion(QRect(QPoint(0, 0), window.vue_mur->viewport()->size())));
    QCOMPARE(window.vue_mur->size(), window.ProPanel4->size());
    window.vue_mur->setTransform(QTransform::fromScale(0.25, 0.25));
    const QRect tab(QPoint(0, 0), window.vue_mur->viewport()->size() * 4);
    QCOMPARE(window.parties_visibles_du_mur(), QRegion(tab));

    // The projector's view beside it while the wall is shown full screen: from a point of the wall
    // that the tab does not show.
    window.Murpleinecran1->trigger();
    WallView *projected = window.mur_plein_ecran->view();
    QVERIFY(QTest::qWaitForWindowExposed(window.mur_plein_ecran));
    projected->setTransform(QTransform::fromTranslate(-(tab.right() + 100), -50));
    const QRect on_the_projector(QPoint(tab.right() + 100, 50), projected->viewport()->size());
    QCOMPARE(projected->visible_wall(), on_the_projector);
    QCOMPARE(window.parties_visibles_du_mur(), QRegion(tab) + on_the_projector);
    window.Murpleinecran1->trigger();
    QVERIFY(!window.mur_plein_ecran->isVisible());
    QCOMPARE(window.parties_visibles_du_mur(), QRegion(tab));
}

QTEST_MAIN(tst_wall_scene)
#include "tst_wall_scene.moc"
