// What a paint of the wall leaves out: the pictures that one opaque picture above covers wherever
// the paint shows them. The rule on rectangles; then the wall, which looks the same whether the
// covered pictures are drawn or not, draws each picture that shows and none that one covers, and
// draws again one that a move uncovers.

#include "wall/covered_pictures.h"
#include "wall_window.h"

namespace {

using Pictures = std::vector<ShownPicture>;
using Covered = std::vector<bool>;

// A solid colour as the JPEG keeps it.
bool near(const QColor &colour, Qt::GlobalColor expected)
{
    const QColor wanted(expected);
    return qAbs(colour.red() - wanted.red()) < 12 && qAbs(colour.green() - wanted.green()) < 12 &&
           qAbs(colour.blue() - wanted.blue()) < 12;
}

} // namespace

class tst_covered_pictures : public QObject
{
    Q_OBJECT

private slots:
    void the_rule_data();
    void the_rule();
    void the_wall_draws_what_shows();
};

void tst_covered_pictures::the_rule_data()
{
    QTest::addColumn<Pictures>("top_first");
    QTest::addColumn<QRectF>("shown");
    QTest::addColumn<Covered>("covered");
    const QRectF wall(0, 0, 1000, 800);
    const QRectF picture(100, 100, 60, 40);
    QTest::newRow("a stack, as Ajouter centres its pictures")
        << Pictures{{picture, true}, {picture, true}, {picture, true}} << wall << Covered{false, true, true};
    QTest::newRow("small ones under a large one")
        << Pictures{{QRectF(50, 50, 400, 300), true}, {picture, true}, {QRectF(440, 340, 30, 30), true}}
        << wall << Covered{false, true, false};
    QTest::newRow("a see-through one covers nothing")
        << Pictures{{QRectF(50, 50, 400, 300), false}, {picture, true}} << wall << Covered{false, false};
    QTest::newRow("one above shows") << Pictures{{picture, true}, {QRectF(50, 50, 400, 300), true}} << wall
                                     << Covered{false, false};
    QTest::newRow("two halves that cover it together, one alone does not")
        << Pictures{{QRectF(100, 100, 30, 40), true}, {QRectF(130, 100, 30, 40), true}, {picture, true}}
        << wall << Covered{false, false, false};
    QTest::newRow("a picture off by a pixel")
        << Pictures{{picture, true}, {picture.translated(1, 0), true}} << wall << Covered{false, false};
    QTest::newRow("covered where the paint shows it, not beyond")
        << Pictures{{QRectF(100, 100, 30, 40), true}, {picture, true}} << QRectF(90, 90, 35, 60)
        << Covered{false, true};
    QTest::newRow("covered by one that is covered")
        << Pictures{{QRectF(0, 0, 500, 500), true}, {QRectF(50, 50, 200, 200), true}, {picture, true}} << wall
        << Covered{false, true, true};
    QTest::newRow("beside the part shown")
        << Pictures{{picture, true}} << QRectF(0, 0, 100, 100) << Covered{true};
    QTest::newRow("a large picture over many cells, a small one under its far corner")
        << Pictures{{QRectF(0, 0, 1000, 800), true}, {QRectF(960, 780, 40, 20), true}, {picture, false}}
        << wall << Covered{false, true, true};
}

void tst_covered_pictures::the_rule()
{
    QFETCH(Pictures, top_first);
    QFETCH(QRectF, shown);
    QFETCH(Covered, covered);
    QCOMPARE(covered_pictures(top_first, shown), covered);
}

// Five pictures stacked by "Ajouter " and a small blue one under a large green one: a repaint
// draws the top of the stack, the green one and another small one beside; the view shows the same
// colours as before; the top one moved away, the one under it is drawn and shows.
void tst_covered_pictures::the_wall_draws_what_shows()
{
    WallWindow wall;
    Tnexpo &window = wall.window;
    const QString red = wall.documented(QStringLiteral("rouge.jpg"), 20, 30, QSize(30, 20), Qt::red);
    const QString yellow = wall.documented(QStringLiteral("jaune.jpg"), 20, 30, QSize(30, 20), Qt::yellow);
    for (int n = 0; n < 4; ++n)
        wall.add(yellow);
    wall.add(red);
    const QString blue = wall.documented(QStringLiteral("bleu.jpg"), 10, 10, QSize(20, 20), Qt::blue);
    const QString green = wall.documented(QStringLiteral("vert.jpg"), 100, 150, QSize(60, 40), Qt::green);
    wall.add(blue);
    wall.add(green);
    wall.add(blue);
    wall.picture(5)->set_bounds(QRect(100, 100, 20, 20));
    wall.picture(6)->set_bounds(QRect(50, 50, 300, 200));
    wall.picture(7)->set_bounds(QRect(400, 100, 20, 20));
    QCOMPARE(wall.picture(4)->bounds(), QRect(482, 364, 60, 40));
    QCoreApplication::processEvents();

    WallView *view = window.vue_mur;
    const quint64 before = PictureItem::paint_count();
    view->viewport()->repaint();
    // The red on top of the stack, the green and the blue beside it.
    QCOMPARE(PictureItem::paint_count() - before, quint64(3));
    const QImage shown = view->grab().toImage();
    QVERIFY(near(shown.pixelColor(512, 384), Qt::red));
    QVERIFY(near(shown.pixelColor(110, 110), Qt::green));
    QVERIFY(near(shown.pixelColor(410, 110), Qt::blue));

    // A drag moves the red one off the stack: the yellow one under it shows, and is drawn.
    wall.select(4);
    wall.drag_frame(QPoint(10, 10), QPoint(100, 0));
    QCOMPARE(wall.picture(4)->bounds(), QRect(582, 364, 60, 40));
    const QImage moved = view->grab().toImage();
    QVERIFY(near(moved.pixelColor(500, 384), Qt::yellow));
    QVERIFY(near(moved.pixelColor(600, 384), Qt::red));
    const quint64 again = PictureItem::paint_count();
    view->viewport()->repaint();
    QCOMPARE(PictureItem::paint_count() - again, quint64(4));

    // ">>" lays the green one under the others, and "Annuler" lays it back: the whole view painted
    // again each time draws the blue one under it only while it shows.
    wall.select(6);
    QTest::mouseClick(window.ProButton12, Qt::LeftButton);
    QVERIFY(near(view->grab().toImage().pixelColor(110, 110), Qt::blue));
    window.Annuler1->trigger();
    QVERIFY(near(view->grab().toImage().pixelColor(110, 110), Qt::green));
}

QTEST_MAIN(tst_covered_pictures)
#include "tst_covered_pictures.moc"
