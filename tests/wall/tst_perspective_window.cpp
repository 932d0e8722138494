// "Projection" → "Correction de perspective…" on the real main window: the reference asked and
// drawn on the projector's screen, its corners moved by mouse and keyboard, the corners refused,
// the three ways out, the correction kept in the settings file for its screen, and the
// "Calibrage" tab telling when it does not apply.

#include "app/accessibility.h"
#include "magnifier/fake_screen.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/picture_item.h"
#include "toolkit/formats/profile_file.h"
#include "wall/full_screen_wall.h"
#include "wall/perspective_view.h"
#include "wall/perspective_window.h"
#include "wall/wall_scene.h"
#include "wall_window.h"

#include <QAccessible>
#include <QBackingStore>
#include <QComboBox>
#include <QLabel>

namespace {

const QString in_force = QStringLiteral(
    "Correction de perspective en place pour cet écran : le mur plein écran y est projeté corrigé.");

const ConnectedScreen projector{QStringLiteral("HDMI-1"), QRect(1024, 0, 1280, 800),
                                QRect(1024, 0, 1280, 800), QSize(1280, 800), false};
// 100 × 100 cm at the ruler's 200 pixels a metre, centred on the projector's 1280 × 800.
const std::array<QPoint, 4> reference_corners{QPoint(540, 300), QPoint(740, 300), QPoint(740, 500),
                                              QPoint(540, 500)};
const QStringList correction_keys{"CorrectionPerspective_Ecran", "CorrectionPerspective_Resolution",
                                  "CorrectionPerspective_Regle", "CorrectionPerspective_Repere",
                                  "CorrectionPerspective_Coins"};

void choose(Tnexpo &window, int index)
{
    window.ComboBox1->setCurrentIndex(index);
    emit window.ComboBox1->activated(index);
}

// The projector chosen, and the correction window opened on a reference of `centimetres`.
Tcorrection_perspective *opened(WallWindow &wall, const QSizeF &centimetres = QSizeF(100, 100))
{
    choose(wall.window, 1);
    wall.dialogs.answer_size(centimetres);
    wall.window.Correctiondeperspective1->trigger();
    return wall.window.correction_form;
}

QString said(QObject *object, QAccessible::Text kind)
{
    QAccessibleInterface *told = QAccessible::queryAccessibleInterface(object);
    return told ? told->text(kind) : QStringLiteral("<none>");
}

// As the user drags corner `index` by `by` with the mouse.
void drag(Tcorrection_perspective *form, int index, const QPoint &by)
{
    CoinPerspective *coin = form->coin(index);
    const QPoint middle(CoinPerspective::reach, CoinPerspective::reach);
    QTest::mousePress(coin, Qt::LeftButton, {}, middle);
    QTest::mouseMove(coin, middle + by / 2);
    QTest::mouseMove(coin, middle + by - by / 2);
    QTest::mouseRelease(coin, Qt::LeftButton, {}, middle);
}

QStringList values_of(const QString &path)
{
    const ProfileFile file(path);
    QStringList values;
    for (const QString &key : correction_keys)
        values << file.value(QStringLiteral("Tnexpo"), key, QStringLiteral("<absente>"));
    return values;
}

// A correction of the projector made and kept: the reference's left corners brought 30 pixels
// right, its top right one 20 down.
QTransform corrected(WallWindow &wall)
{
    Tcorrection_perspective *form = opened(wall);
    drag(form, 0, QPoint(30, 0));
    drag(form, 3, QPoint(30, 0));
    drag(form, 1, QPoint(0, 20));
    QTest::mouseClick(form->Valider, Qt::LeftButton);
    return form->transformation();
}

// How far apart two colours are, channel by channel.
int colour_distance(const QColor &a, const QColor &b)
{
    return std::max(
        {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

} // namespace

class tst_perspective_window : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void reference_asked_and_drawn_on_the_projector();
    void reference_that_cannot_be_drawn_data();
    void reference_that_cannot_be_drawn();
    void corners_named_with_their_places();
    void corners_moved_by_the_keys_data();
    void corners_moved_by_the_keys();
    void corner_dragged_by_the_mouse();
    void refused_corner_goes_back_data();
    void refused_corner_goes_back();
    void grid_drawn_through_the_correction();
    void ways_out_data();
    void ways_out();
    void keys_of_the_ways_out_data();
    void keys_of_the_ways_out();
    void reopened_on_the_correction_in_force();
    void kept_in_the_settings_file();
    void applied_to_its_screen_only();
    void projector_s_view_drawn_through_the_correction();
    void blend_written_wherever_the_view_is_painted();
    void view_through_a_correction_it_cannot_draw_is_filled();
    void correction_kept_that_cannot_draw_the_screen_is_not_applied();
    void focus_mark_on_the_projector_after_a_key_only();
    void pictures_hidden_under_an_opaque_one_are_not_drawn();
    void click_on_the_corrected_view_selects_the_picture_under_it();
    void projector_s_view_follows_the_screen_and_the_ruler();
};

void tst_perspective_window::initTestCase()
{
    install_accessible_interfaces();
}

void tst_perspective_window::reference_asked_and_drawn_on_the_projector()
{
    FakeScreen screens;
    screens.others = {projector};
    WallWindow wall;
    Tcorrection_perspective *form = opened(wall);

    QCOMPARE(wall.dialogs.size_requests.size(), 1);
    const SizeRequest &asked = wall.dialogs.size_requests[0];
    QCOMPARE(asked.title, QStringLiteral("Correction de perspective"));
    QVERIFY(asked.proposals.isEmpty());
    QCOMPARE(asked.initial, QSizeF(100, 100));
    QCOMPARE(asked.width_name, QStringLiteral("Largeur du repère"));
    QCOMPARE(asked.height_name, QStringLiteral("Hauteur du repère"));
    QVERIFY(asked.width_first);

    QVERIFY(form->isVisible());
    QVERIFY(form->isModal());
    QVERIFY(form->windowState() & Qt::WindowFullScreen);
    QCOMPARE(form->geometry(), projector.geometry);
    QCOMPARE(form->coins(), reference_corners);
    QCOMPARE(form->transformation(), QTransform());
    QVERIFY(form->Label1->text().contains(QStringLiteral("100 cm de large et 100 cm de haut")));
    QCOMPARE(form->Valider->text(), QStringLiteral("Valider"));
    QCOMPARE(form->Annuler->text(), QStringLiteral("Annuler"));
    QCOMPARE(form->SansCorrection->text(), QStringLiteral("Sans correction"));
    QCOMPARE(form->focusWidget(), form->coin(0));
    form->reject();
}

void tst_perspective_window::reference_that_cannot_be_drawn_data()
{
    QTest::addColumn<QSizeF>("centimetres");
    QTest::addColumn<QString>("message");
    QTest::newRow("taller than the screen")
        << QSizeF(100, 450)
        << QStringLiteral(
               "Un repère de 100 cm de large et 450 cm de haut ne tient pas sur l'écran du "
               "vidéoprojecteur : à 200 pixels par mètre, il y ferait 200 × 900 pixels, pour 1280 × 800. "
               "Choisissez un repère plus petit.");
    QTest::newRow("too small for its corners")
        << QSizeF(29.7, 5)
        << QStringLiteral(
               "Un repère de 29,7 cm de large et 5 cm de haut ne ferait que 59 × 10 pixels sur l'écran "
               "du vidéoprojecteur, trop peu pour placer ses coins. Choisissez un repère plus grand.");
}

void tst_perspective_window::reference_that_cannot_be_drawn()
{
    QFETCH(QSizeF, centimetres);
    QFETCH(QString, message);
    FakeScreen screens;
    screens.others = {projector};
    WallWindow wall;
    Tcorrection_perspective *form = opened(wall, centimetres);
    QVERIFY(!form->isVisible());
    QCOMPARE(wall.dialogs.message_texts(), QStringList{message});
    QCOMPARE(wall.dialogs.messages[0].kind, MessageKind::Information);
}

void tst_perspective_window::corners_named_with_their_places()
{
    FakeScreen screens;
    screens.others = {projector};
    WallWindow wall;
    Tcorrection_perspective *form = opened(wall);
    const QStringList names{"Coin haut gauche", "Coin haut droit", "Coin bas droit", "Coin bas gauche"};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(said(form->coin(i), QAccessible::Name), names[i]);
        QCOMPARE(said(form->coin(i), QAccessible::Value), QStringLiteral("gauche %1, haut %2 pixels")
                                                              .arg(reference_corners[i].x())
                                                              .arg(reference_corners[i].y()));
        QAccessibleInterface *told = QAccessible::queryAccessibleInterface(form->coin(i));
        QCOMPARE(told->role(), QAccessible::Pane);
        QVERIFY(told->state().focusable);
        QVERIFY(told->state().movable);
    }
    // Tab goes round the corners in their order, then to the buttons.
    QStringList reached;
    for (int i = 0; i < 5; ++i) {
        reached << form->focusWidget()->objectName();
        QTest::keyClick(form->focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(reached, QStringList({"Coin1", "Coin2", "Coin3", "Coin4", "Valider"}));
    form->reject();
}

void tst_perspective_window::corners_moved_by_the_keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QPoint>("by");
    QTest::newRow("left") << int(Qt::Key_Left) << false << QPoint(-1, 0);
    QTest::newRow("right") << int(Qt::Key_Right) << false << QPoint(1, 0);
    QTest::newRow("up") << int(Qt::Key_Up) << false << QPoint(0, -1);
    QTest::newRow("down") << int(Qt::Key_Down) << false << QPoint(0, 1);
    QTest::newRow("Maj+left") << int(Qt::Key_Left) << true << QPoint(-10, 0);
    QTest::newRow("Maj+down") << int(Qt::Key_Down) << true << QPoint(0, 10);
}

// On the bottom right corner, reached by Tab; its value follows.
void tst_perspective_window::corners_moved_by_the_keys()
{
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(QPoint, by);
    FakeScreen screens;
    screens.others = {projector};
    WallWindow wall;
    Tcorrection_perspective *form = opened(wall);
    for (int i = 0; i < 2; ++i)
        QTest::keyClick(form->focusWidget(), Qt::Key_Tab);
    CoinPerspective *coin = form->coin(2);
    QCOMPARE(form->focusWidget(), coin);
    QTest::keyClick(coin, Qt::Key(key), shift ? Qt::ShiftModifier : Qt::NoModifier);
    const QPoint moved = reference_corners[2] + by;
    QCOMPARE(coin->place(), moved);
    QCOMPARE(said(coin, QAccessible::Value),
             QStringLiteral("gauche %1, haut %2 pixels").arg(moved.x()).arg(moved.y()));
    QVERIFY(wall.dialogs.messages.isEmpty());
    // The correction follows: the reference's corner goes where the corner is.
    QCOMPARE(form->transformation().map(QPointF(reference_corners[2])), QPointF(moved));
    form->reject();
}

void tst_perspective_window::corner_dragged_by_the_mouse()
{
    FakeScreen screens;
    screens.others = {projector};
    WallWindow wall;
    Tcorrection_perspective *form = opened(wall);
    drag(form, 0, QPoint(12, -7));
    QCOMPARE(form->coin(0)->place(), reference_corners[0] + QPoint(12, -7));
    QCOMPARE(form->transformation().map(QPointF(reference_corners[0])),
             QPointF(reference_corners[0] + QPoint(12, -7)));
    // A corner taken off its middle keeps the distance from where it was taken.
    CoinPerspective *coin = form->coin(1);
    QTest::mousePress(coin, Qt::LeftButton, {}, QPoint(4, 20));
    QTest::mouseMove(coin, QPoint(14, 20));
    QTest::mouseRelease(coin, Qt::LeftButton, {}, QPoint(4, 20));
    QCOMPARE(coin->place(), reference_corners[1] + QPoint(10, 0));
    QVERIFY(wall.dialogs.messages.isEmpty());
    form->reject();

    // A corner is kept on the screen: 630 × 390 cm are 1260 × 780 pixels, 10 from its edges.
    wall.dialogs.answer_size(QSizeF(630, 390));
    wall.window.Correctiondeperspective1->trigger();
    QCOMPARE(form->coin(2)->place(), QPoint(1270, 790));
    drag(form, 2, QPoint(50, 50));
    QCOMPARE(form->coin(2)->place(), QPoint(1279, 799));
    QVERIFY(wall.dialogs.messages.isEmpty());
    form->reject();
}

void tst_perspective_window::refused_corner_goes_back_data()
{
    QTest::addColumn<int>("coin");
    QTest::addColumn<QPoint>("by");
    QTest::addColumn<QString>("message");
    QTest::newRow("crossed") << 0 << QPoint(250, 100)
                             << QStringLiteral(
                                    "Les côtés gauche et droit du repère se croisent : deux coins ont pris "
                                    "la place l'un de l'autre.\nLe coin haut gauche revient où il était.");
    QTest::newRow("inside the others")
        << 2 << QPoint(-150, -150)
        << QStringLiteral("Le coin bas droit est à l'intérieur du triangle des trois "
                          "autres : le repère n'est plus convexe.\nLe coin bas droit "
                          "revient où il était.");
    QTest::newRow("in a line") << 1 << QPoint(-100, 100)
                               << QStringLiteral(
                                      "Le coin haut droit est aligné avec ses deux voisins : le repère "
                                      "n'a plus que trois coins.\nLe coin haut droit revient où il était.");
}

// By the mouse, as by the keys: the message, and the corner back where it was before the drag,
// the correction as it was.
void tst_perspective_window::refused_corner_goes_back()
{
    QFETCH(int, coin);
    QFETCH(QPoint, by);
    QFETCH(QString, message);
    FakeScreen screens;
    screens.others = {projector};
    WallWindow wall;
    Tcorrection_perspective *form = opened(wall);
    drag(form, 3, QPoint(5, 5));
    const QTransform before = form->transformation();
    drag(form, coin, by);
    QCOMPARE(wall.dialogs.message_texts(), QStringList{message});
    QCOMPARE(wall.dialogs.messages[0].kind, MessageKind::Information);
    QCOMPARE(form->coin(coin)->place(), reference_corners[coin] + (coin == 3 ? QPoint(5, 5) : QPoint()));
    QCOMPARE(form->transformation(), before);
    form->reject();
}

// The projection area's outline and the 10 cm grid go where the correction puts them: the grid's
// lines through the reference's sides lie on the reference, wherever its corners are.
void tst_perspective_window::grid_drawn_through_the_correction()
{
    FakeScreen screens;
    screens.others = {projector};
    WallWindow wall;
    Tcorrection_perspective *form = opened(wall);
    drag(form, 1, QPoint(-40, 0));
    drag(form, 2, QPoint(40, 0));
    const QImage shown = form->grab().toImage();
    const QTransform correction = form->transformation();
    // The lightest of the four pixels nearest to the point: a line a pixel wide, smoothed, may
    // fall across two.
    const auto lightness = [&shown, &correction](const QPointF &on_the_wall) {
        const QPointF at = correction.map(on_the_wall) - QPointF(0.5, 0.5);
        int lightest = 0;
        for (const int x : {int(std::floor(at.x())), int(std::ceil(at.x()))})
            for (const int y : {int(std::floor(at.y())), int(std::ceil(at.y()))})
                lightest = std::max(lightest, shown.pixelColor(x, y).lightness());
        return lightest;
    };
    // The grid's lines cross every 20 pixels (10 cm) from the reference's corner: lit where they
    // cross, dark in the middle of their squares, far from the reference as near it.
    for (const QPointF crossing :
         {QPointF(560, 320), QPointF(1000, 500), QPointF(100, 80), QPointF(1220, 120)}) {
        QVERIFY2(lightness(crossing) > 60,
                 qPrintable(QStringLiteral("%1, %2").arg(crossing.x()).arg(crossing.y())));
        QCOMPARE(lightness(crossing + QPointF(10, 10)), 0);
    }
    // The projection area's top edge, at the wall's top.
    QVERIFY(lightness(QPointF(640, 0)) > 60);
    // The reference's top side, from corner to corner.
    const QPointF top = (QPointF(form->coin(0)->place()) + QPointF(form->coin(1)->place())) / 2;
    QCOMPARE(shown.pixelColor(top.toPoint()), QColor(Qt::yellow));
    form->reject();
}

void tst_perspective_window::ways_out_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("kept");
    QTest::newRow("Valider") << "Valider" << true;
    QTest::newRow("Annuler") << "Annuler" << false;
    QTest::newRow("Sans correction") << "Sans correction" << false;
}

// A first correction, then another made and ended by one of the buttons.
void tst_perspective_window::ways_out()
{
    QFETCH(QString, button);
    QFETCH(bool, kept);
    FakeScreen screens;
    screens.others = {projector};
    WallWindow wall;
    Tcorrection_perspective *form = opened(wall);
    drag(form, 0, QPoint(10, 0));
    QTest::mouseClick(form->Valider, Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QVERIFY(wall.window.correction);
    const correction_perspective first = *wall.window.correction;
    QCOMPARE(first.ecran, projector.name);
    QCOMPARE(first.resolution, projector.pixels);
    QCOMPARE(first.pixels_metre, quint16(200));
    QCOMPARE(first.repere, QRectF(540, 300, 200, 200));
    QCOMPARE(first.coins[0], QPoint(550, 300));

    wall.dialogs.answer_size(QSizeF(100, 100));
    wall.window.Correctiondeperspective1->trigger();
    drag(form, 2, QPoint(0, 10));
    const correction_perspective second = form->correction();
    QPushButton *clicked = button == "Valider"   ? form->Valider
                           : button == "Annuler" ? form->Annuler
                                                 : form->SansCorrection;
    QTest::mouseClick(clicked, Qt::LeftButton);
    QVERIFY(!form->isVisible());
    if (kept)
        QVERIFY(wall.window.correction == second);
    else if (button == "Annuler")
        QVERIFY(wall.window.correction == first);
    else
        QVERIFY(!wall.window.correction);
}

void tst_perspective_window::keys_of_the_ways_out_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("kept");
    QTest::newRow("Entrée") << int(Qt::Key_Return) << true;
    QTest::newRow("Entrée of the keypad") << int(Qt::Key_Enter) << true;
    QTest::newRow("Échap") << int(Qt::Key_Escape) << false;
}

// Pressed on a corner, which has the focus.
void tst_perspective_window::keys_of_the_ways_out()
{
    QFETCH(int, key);
    QFETCH(bool, kept);
    FakeScreen screens;
    screens.others = {projector};
    WallWindow wall;
    Tcorrection_perspective *form = opened(wall);
    QTest::keyClick(form->coin(0), Qt::Key_Right);
    QTest::keyClick(form->coin(0), Qt::Key(key));
    QVERIFY(!form->isVisible());
    QCOMPARE(bool(wall.window.correction), kept);
}

// Opened again, its corners start where the correction in force puts the reference's, and the
// grid is drawn as it draws it.
void tst_perspective_window::reopened_on_the_correction_in_force()
{
    FakeScreen screens;
    screens.others = {projector};
    WallWindow wall;
    Tcorrection_perspective *form = opened(wall);
    drag(form, 0, QPoint(10, 4));
    drag(form, 3, QPoint(-6, 0));
    QTest::mouseClick(form->Valider, Qt::LeftButton);
    const std::array<QPoint, 4> made = form->coins();
    const QTransform in_force = form->transformation();

    wall.dialogs.answer_size(QSizeF(100, 100));
    wall.window.Correctiondeperspective1->trigger();
    QCOMPARE(form->coins(), made);
    QCOMPARE(form->transformation(), in_force);
    form->reject();

    // A larger reference starts where the correction draws its corners.
    wall.dialogs.answer_size(QSizeF(200, 150));
    wall.window.Correctiondeperspective1->trigger();
    const QPointF larger_corner = in_force.map(QPointF(440, 250));
    QCOMPARE(form->coins()[0], larger_corner.toPoint());
    form->reject();
}

// Written after the other keys, read back by the next run, and taken out of the file by "Sans
// correction": the file is then as a run without a correction writes it.
void tst_perspective_window::kept_in_the_settings_file()
{
    FakeScreen screens;
    screens.others = {projector};
    Sandbox sandbox;
    const QString path = sandbox.path(QStringLiteral("videoproj.ini"));
    std::optional<correction_perspective> made;
    {
        WallWindow wall(path);
        Tcorrection_perspective *form = opened(wall);
        drag(form, 0, QPoint(10, 4));
        QTest::mouseClick(form->Valider, Qt::LeftButton);
        made = wall.window.correction;
        wall.window.close();
    }
    QCOMPARE(values_of(path), QStringList({"HDMI-1", "1280x800", "200", "540,300,740,500",
                                           "550,304,740,300,740,500,540,500"}));
    QStringList lines =
        QString::fromLatin1(read_bytes(path)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.mid(lines.size() - 7, 2),
             QStringList({"EcranProjecteur_Nom=HDMI-1", "EcranProjecteur_Resolution=1280x800"}));
    for (int i = 0; i < 5; ++i)
        QVERIFY(lines[lines.size() - 5 + i].startsWith(correction_keys[i] + "="));

    {
        WallWindow wall(path);
        QVERIFY(wall.window.correction == made);
        QCOMPARE(wall.window.Label13->text(), in_force);
        wall.window.close();
    }
    {
        WallWindow wall(path);
        Tcorrection_perspective *form = opened(wall);
        QTest::mouseClick(form->SansCorrection, Qt::LeftButton);
        wall.window.close();
    }
    QCOMPARE(values_of(path), QStringList(5, "<absente>"));
    lines.resize(lines.size() - 5);
    QCOMPARE(read_bytes(path), (lines.join("\r\n") + "\r\n").toLatin1());
}

void tst_perspective_window::applied_to_its_screen_only()
{
    FakeScreen screens;
    screens.others = {projector};
    WallWindow wall;
    Tnexpo &window = wall.window;
    Tcorrection_perspective *form = opened(wall);
    QVERIFY(window.Label13->isHidden());
    QTest::mouseClick(form->Valider, Qt::LeftButton);
    QVERIFY(!window.Label13->isHidden());
    QCOMPARE(window.Label13->text(), in_force);

    const QString elsewhere =
        QStringLiteral("La correction de perspective a été faite sur « HDMI-1 — 1280 × 800 » :\n"
                       "sur cet écran, le mur est projeté sans correction.");
    choose(window, 0);
    QCOMPARE(window.Label13->text(), elsewhere);
    choose(window, 1);
    QCOMPARE(window.Label13->text(), in_force);
    // The projector set to another resolution.
    ConnectedScreen changed = projector;
    changed.pixels = QSize(1920, 1080);
    changed.geometry.setSize(changed.pixels);
    changed.available = changed.geometry;
    screens.others = {changed};
    emit screen_events().screens_changed();
    QTRY_COMPARE(window.Label13->text(), elsewhere);
    screens.others = {projector};
    emit screen_events().screens_changed();
    QTRY_COMPARE(window.Label13->text(), in_force);
}

// The picture lands where the correction puts it, on the wall's colour; the tab's view stays in
// the wall's pixels.
void tst_perspective_window::projector_s_view_drawn_through_the_correction()
{
    FakeScreen screens;
    screens.others = {projector};
    WallWindow wall;
    Tnexpo &window = wall.window;
    choose(window, 1);
    // 50 × 50 cm at 200 pixels a metre: 100 × 100 pixels, centred on the projector's 1280 × 800.
    wall.add(wall.documented(QStringLiteral("vase.jpg"), 50, 50, QSize(100, 100), Qt::darkRed));
    const QTransform correction = corrected(wall);
    window.Murpleinecran1->trigger();
    PerspectiveWallView *view = window.mur_plein_ecran->view();
    QCOMPARE(view->transform(), correction);
    QCOMPARE(window.vue_mur->transform(), QTransform());

    const QImage shown = view->viewport()->grab().toImage();
    QVERIFY(view->draws_through_its_table());
    const QRect picture(590, 350, 100, 100);
    const QColor wall_colour = window.scene_mur->wall_colour();
    int inside = 0, outside = 0;
    for (int y = 300; y < 500; y += 3) {
        for (int x = 540; x < 740; x += 3) {
            const QPointF at(x + 0.5, y + 0.5);
            const QPoint there = correction.map(at).toPoint();
            const QColor colour = shown.pixelColor(there);
            if (picture.toRectF().adjusted(2, 2, -2, -2).contains(at)) {
                QVERIFY2(colour_distance(colour, Qt::darkRed) <= 8,
                         qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
                ++inside;
            } else if (!picture.toRectF().adjusted(-2, -2, 2, 2).contains(at)) {
                QVERIFY2(colour_distance(colour, wall_colour) <= 1,
                         qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
                ++outside;
            }
        }
    }
    QVERIFY(inside > 500 && outside > 1000);
}

// Wherever the view is painted, the same pixels: into the window's backing store, which the blend
// writes itself at the viewport's place there; into a pixmap (a grab); into a picture of another
// format, through a picture of the view's own.
void tst_perspective_window::blend_written_wherever_the_view_is_painted()
{
    WallScene scene(nullptr);
    scene.set_wall_colour(Qt::white);
    scene.addRect(QRectF(200, 150, 100, 60), Qt::NoPen, QColor(Qt::red));
    QTransform trapeze;
    QVERIFY(QTransform::quadToQuad(
        QPolygonF({QPointF(0, 0), QPointF(640, 0), QPointF(640, 400), QPointF(0, 400)}),
        QPolygonF({QPointF(30, 10), QPointF(600, 0), QPointF(640, 400), QPointF(0, 390)}), trapeze));
    QWidget window;
    window.resize(700, 460);
    PerspectiveWallView view(&scene, &window);
    view.setGeometry(30, 20, 640, 400);
    view.set_correction(trapeze);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Into a picture of 24 bits a pixel, through the view's own: where the correction puts it.
    QImage reference(view.viewport()->size(), QImage::Format_RGB888);
    view.viewport()->render(&reference);
    QVERIFY(view.draws_through_its_table());
    reference = reference.convertToFormat(QImage::Format_RGB32);
    QCOMPARE(reference.pixelColor(trapeze.map(QPointF(250, 180)).toPoint()), QColor(Qt::red));
    QCOMPARE(reference.pixelColor(trapeze.map(QPointF(190, 140)).toPoint()), QColor(Qt::white));

    QCOMPARE(view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32), reference);
    view.viewport()->repaint();
    QPaintDevice *backing = window.backingStore()->paintDevice();
    QCOMPARE(backing->devType(), int(QInternal::Image));
    const QImage painted = static_cast<QImage *>(backing)->copy(
        QRect(view.viewport()->mapTo(&window, QPoint()), reference.size()));
    QCOMPARE(painted.convertToFormat(QImage::Format_RGB32), reference);
}

// A correction that the view cannot draw through its table (one made before the screen's edges
// were checked, whose line at infinity crosses the screen): the view still covers every pixel,
// with the wall's colour where nothing of the wall shows.
void tst_perspective_window::view_through_a_correction_it_cannot_draw_is_filled()
{
    const QColor wall_colour(40, 40, 90);
    WallScene scene(nullptr);
    scene.set_wall_colour(wall_colour);
    QTransform beyond;
    QVERIFY(QTransform::quadToQuad(
        QPolygonF({QPointF(540, 300), QPointF(740, 300), QPointF(740, 500), QPointF(540, 500)}),
        QPolygonF({QPointF(576, 273), QPointF(794, 338), QPointF(742, 539), QPointF(570, 467)}), beyond));
    QWidget window;
    window.resize(1280, 800);
    PerspectiveWallView view(&scene, &window);
    view.setGeometry(0, 0, 1280, 800);
    view.set_correction(beyond);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QImage shown(view.viewport()->size(), QImage::Format_RGB32);
    shown.fill(Qt::red);
    view.viewport()->render(&shown);
    QVERIFY(!view.draws_through_its_table());
    for (int y = 0; y < shown.height(); y += 7)
        for (int x = 0; x < shown.width(); x += 7)
            QVERIFY2(shown.pixelColor(x, y) == wall_colour,
                     qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
}

// A correction of the projector's screen kept from before, which could not draw the whole screen:
// the wall is projected without it, the tab says why, and the correction stays until the user
// makes another.
void tst_perspective_window::correction_kept_that_cannot_draw_the_screen_is_not_applied()
{
    FakeScreen screens;
    screens.others = {projector};
    WallWindow wall;
    Tnexpo &window = wall.window;
    choose(window, 1);
    const correction_perspective kept{
        projector.name,
        projector.pixels,
        200,
        QRectF(540, 300, 200, 200),
        {QPoint(576, 273), QPoint(794, 338), QPoint(742, 539), QPoint(570, 467)}};
    window.correction = kept;
    window.suit_la_correction();
    QCOMPARE(window.mur_plein_ecran->view()->transform(), QTransform());
    QCOMPARE(window.Label13->text(),
             QStringLiteral(
                 "La correction de perspective de cet écran ne peut pas y dessiner tout le mur : le mur "
                 "est projeté sans correction.\nRefaites-la avec « Correction de perspective… » (menu "
                 "« Projection »)."));
    QVERIFY(window.correction == kept);
    // Opened again, the corners start from the reference as drawn.
    Tcorrection_perspective *form = opened(wall);
    QCOMPARE(form->coins(), reference_corners);
    form->reject();
}

// The focus that came to the projector's view with "Mur plein écran" shows no mark to the
// audience; Tab there shows it, drawn through the correction along the picture's edges; shown
// again, the view waits for a key again.
void tst_perspective_window::focus_mark_on_the_projector_after_a_key_only()
{
    FakeScreen screens;
    screens.others = {projector};
    WallWindow wall;
    Tnexpo &window = wall.window;
    choose(window, 1);
    const QString path = wall.documented(QStringLiteral("vase.jpg"), 50, 50, QSize(100, 100), Qt::darkRed);
    wall.add(path);
    wall.add(path);
    const QRectF picture(400, 350, 100, 100);
    wall.picture(1)->set_bounds(picture.toRect());
    const QTransform correction = corrected(wall);
    // The last picture reached by Shift+Tab on the tab, which selects it; its frame out of the way,
    // so that the mark alone changes the pixels.
    window.vue_mur->setFocus(Qt::BacktabFocusReason);
    QCOMPARE(window.vue_mur->focused_picture(), wall.picture(1));
    window.cyResizer2->hide();
    window.Murpleinecran1->trigger();
    PerspectiveWallView *view = window.mur_plein_ecran->view();
    QTRY_COMPARE(view->focused_picture(), wall.picture(1));
    const QImage unmarked = view->viewport()->grab().toImage();
    QVERIFY(view->draws_through_its_table());

    // Past the last picture, round to the first, and back, which selects it again.
    QTest::keyClick(view, Qt::Key_Tab);
    QTest::keyClick(view, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(view->focused_picture(), wall.picture(1));
    window.cyResizer2->hide();
    const QImage marked = view->viewport()->grab().toImage();
    QCOMPARE(marked.size(), unmarked.size());
    // The middle of each side of the mark, two pixels wide round the picture.
    const QList<QPoint> sides{
        correction.map(QPointF(399, 400)).toPoint(), correction.map(QPointF(501, 400)).toPoint(),
        correction.map(QPointF(450, 349)).toPoint(), correction.map(QPointF(450, 451)).toPoint()};
    for (const QPoint &side : sides)
        QVERIFY2(colour_distance(marked.pixelColor(side), unmarked.pixelColor(side)) > 100,
                 qPrintable(QStringLiteral("%1, %2").arg(side.x()).arg(side.y())));
    // Nothing changes but what the mark's pixels are blended into.
    const QTransform inverse = correction.inverted();
    for (int y = 0; y < marked.height(); ++y) {
        for (int x = 0; x < marked.width(); ++x) {
            if (marked.pixel(x, y) == unmarked.pixel(x, y))
                continue;
            const QPointF from = inverse.map(QPointF(x + 0.5, y + 0.5)) - QPointF(0.5, 0.5);
            QVERIFY2(picture.adjusted(-3.5, -3.5, 3.5, 3.5).contains(from) &&
                         !picture.adjusted(1.5, 1.5, -1.5, -1.5).contains(from),
                     qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
        }
    }

    window.Murpleinecran1->trigger();
    window.Murpleinecran1->trigger();
    QTRY_COMPARE(view->focused_picture(), wall.picture(1));
    const QImage shown_again = view->viewport()->grab().toImage();
    for (const QPoint &side : sides)
        QCOMPARE(shown_again.pixelColor(side), unmarked.pixelColor(side));
}

// Pictures stacked exactly, as "Ajouter " puts them, the corrected view draws the one on top
// alone, as a view without a correction does.
void tst_perspective_window::pictures_hidden_under_an_opaque_one_are_not_drawn()
{
    FakeScreen screens;
    screens.others = {projector};
    WallWindow wall;
    Tnexpo &window = wall.window;
    choose(window, 1);
    const QString path = wall.documented(QStringLiteral("vase.jpg"), 50, 50, QSize(100, 100));
    for (int n = 0; n < 3; ++n)
        wall.add(path);
    corrected(wall);
    window.Murpleinecran1->trigger();
    PerspectiveWallView *view = window.mur_plein_ecran->view();
    QVERIFY(QTest::qWaitForWindowExposed(window.mur_plein_ecran));
    const auto paints = [view] {
        const quint64 before = PictureItem::paint_count();
        view->viewport()->repaint();
        return PictureItem::paint_count() - before;
    };
    const quint64 stacked = paints();
    QVERIFY(view->draws_through_its_table());
    QVERIFY(stacked > 0);
    wall.picture(0)->hide();
    wall.picture(1)->hide();
    QCOMPARE(paints(), stacked);
}

// A click where the projector shows the picture selects it; a click where the wall's pixels
// alone would put it, which the correction shows elsewhere, does not. A drag there moves it by
// as many of the wall's pixels as the mouse went on the corrected wall.
void tst_perspective_window::click_on_the_corrected_view_selects_the_picture_under_it()
{
    FakeScreen screens;
    screens.others = {projector};
    WallWindow wall;
    Tnexpo &window = wall.window;
    choose(window, 1);
    const QString picture = wall.documented(QStringLiteral("vase.jpg"), 50, 50);
    wall.add(picture);
    const QTransform correction = corrected(wall);
    window.Murpleinecran1->trigger();
    PerspectiveWallView *view = window.mur_plein_ecran->view();
    // The picture's left edge is at 590; the correction shows 595 some 25 pixels further right.
    const QPoint near_its_left_edge(595, 400);
    QVERIFY(!wall.picture(0)->bounds().contains(correction.inverted().map(near_its_left_edge)));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, near_its_left_edge);
    QVERIFY(!window.selected_picture());
    click_on_wall(view, near_its_left_edge);
    QCOMPARE(window.selected_picture(), wall.picture(0));

    drag_on_wall(view, window.cyResizer2->bounds().topLeft() + QPoint(30, 30), QPoint(30, 20),
                 Qt::RightButton, 2);
    QCOMPARE(wall.picture(0)->bounds(), QRect(620, 370, 100, 100));
    QCOMPARE(window.mur.liste_mur, QStringList{picture + QStringLiteral(";370;620")});
}

// Through the correction on the screen it was made on, and not on another; a metre of the wall
// kept a metre when the ruler is stretched again.
void tst_perspective_window::projector_s_view_follows_the_screen_and_the_ruler()
{
    FakeScreen screens;
    screens.others = {projector};
    WallWindow wall;
    Tnexpo &window = wall.window;
    const QTransform correction = corrected(wall);
    window.Murpleinecran1->trigger();
    PerspectiveWallView *view = window.mur_plein_ecran->view();
    QCOMPARE(view->transform(), correction);
    choose(window, 0);
    QCOMPARE(view->transform(), QTransform());
    choose(window, 1);
    QCOMPARE(view->transform(), correction);
    window.JvShape1->set_width(250);
    QCOMPARE(view->transform(), transformation_du_mur(window.correction, 250));
    QVERIFY(view->transform() != correction);
    wall.dialogs.answer_size(QSizeF(100, 100));
    window.Correctiondeperspective1->trigger();
    QTest::mouseClick(window.correction_form->SansCorrection, Qt::LeftButton);
    QCOMPARE(view->transform(), QTransform());
}

QTEST_MAIN(tst_perspective_window)
#include "tst_perspective_window.moc"
