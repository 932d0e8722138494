// The ruler shape: its width told only when it really changes, its click, its drawing and the
// names of its fill styles.

#include "testutils.h"
#include "toolkit/controls/shape.h"

#include <QSignalSpy>

namespace {

// Differs from the fill and from the black outline, so that an exact comparison tells which of the
// three a pixel shows.
const QColor background(Qt::green);
const QColor fill(Qt::red);

// A shape 40 × 20 on a green parent, so that what the shape leaves unpainted shows.
class Stage
{
public:
    Stage()
    {
        m_parent.resize(120, 60);
        QPalette colors = m_parent.palette();
        colors.setColor(QPalette::Window, background);
        m_parent.setPalette(colors);
        m_parent.setAutoFillBackground(true);
        shape = new Shape(&m_parent);
        shape->setGeometry(10, 10, 40, 20);
    }

    QWidget &parent() { return m_parent; }
    // Grabs the shape's rectangle from the parent, not the shape alone, so that the parent's green
    // is in the image wherever the shape paints nothing. The grab needs no window on screen, which
    // is why the drawing tests never show the parent.
    QImage drawn() { return m_parent.grab(shape->geometry()).toImage(); }

    // Owned by m_parent as its child widget, and deleted with it.
    Shape *shape;

private:
    QWidget m_parent;
};

enum class WidthChange
{
    None,
    Resize,
    SetWidth
};

// Exact, with no tolerance: a pixel blended from two colours matches neither.
bool is(const QImage &image, int x, int y, const QColor &color)
{
    return image.pixelColor(x, y) == color;
}

// Pixels of `color` inside the outline whose neighbour one step right and `step_y` down has it
// too.
int diagonal_pairs(const QImage &image, const QColor &color, int step_y)
{
    int pairs = 0;
    // The bounds keep the neighbour off the outline whichever way it lies. At 40 × 20, y runs from
    // 2 to 17, so y + step_y stays within 1 to 18, and x from 1 to 37, so x + 1 stays within 2 to
    // 38.
    for (int y = 2; y < image.height() - 2; ++y) {
        for (int x = 1; x < image.width() - 2; ++x)
            pairs += is(image, x, y, color) && is(image, x + 1, y + step_y, color);
    }
    return pairs;
}

} // namespace

// Lets addColumn() and QFETCH carry the type. It stands outside the unnamed namespace because the
// macro specializes a template of Qt's global namespace.
Q_DECLARE_METATYPE(WidthChange)
Q_DECLARE_METATYPE(BrushStyle)

class tst_shape : public QObject
{
    Q_OBJECT

private slots:
    void width_told_data();
    void width_told();
    void left_click_only_data();
    void left_click_only();
    void drawn_data();
    void drawn();
    void diagonal_direction_data();
    void diagonal_direction();
    void style_names_data();
    void style_names();
    void unknown_style_name();
};

void tst_shape::width_told_data()
{
    QTest::addColumn<bool>("visible");
    QTest::addColumn<WidthChange>("change");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QList<int>>("told");

    // No size is asked for, so the QSize() here is invalid and width_told() expects the original
    // 40 instead.
    QTest::newRow("first shown at the size it was made with")
        << true << WidthChange::None << QSize() << QList<int>();
    // Only the height changes, from 20 to 30: a resize event alone must not tell a width.
    QTest::newRow("resized to the same width")
        << true << WidthChange::Resize << QSize(40, 30) << QList<int>();
    QTest::newRow("resized to a new width")
        << true << WidthChange::Resize << QSize(357, 20) << QList<int>{357};
    QTest::newRow("hidden, given a new width")
        << false << WidthChange::SetWidth << QSize(357, 20) << QList<int>{357};
    // The width is already 40, so setting it again is no change, even before the first show.
    QTest::newRow("hidden, given the width it was made with")
        << false << WidthChange::SetWidth << QSize(40, 20) << QList<int>();
}

// Checked at once after the change, then again once the shape is on screen, where Qt delivers
// the resize events it held back.
void tst_shape::width_told()
{
    QFETCH(bool, visible);
    QFETCH(WidthChange, change);
    QFETCH(QSize, size);
    QFETCH(QList<int>, told);
    Stage stage;
    // Made after the stage, so that the geometry given in its constructor is not among the widths
    // recorded.
    QSignalSpy spy(stage.shape, &Shape::width_changed);
    if (visible) {
        // The visible rows take their first show before the change, so "told" also covers that
        // show: going on screen at 40 must tell nothing.
        stage.parent().show();
        QVERIFY(QTest::qWaitForWindowExposed(&stage.parent()));
    }

    if (change == WidthChange::Resize)
        stage.shape->resize(size);
    else if (change == WidthChange::SetWidth)
        stage.shape->set_width(size.width());
    // Holds the spy by reference and builds the list anew at each call, so the second comparison
    // also sees what was told since the first.
    const auto told_widths = [&spy] {
        QList<int> widths;
        for (const QList<QVariant> &arguments : spy)
            widths << arguments.at(0).toInt();
        return widths;
    };
    QCOMPARE(told_widths(), told);

    // For a hidden shape this is the first show. The list must stay as it was: a width of 357 told
    // by set_width() and told again by the late resize event would give {357, 357} and fail.
    stage.parent().show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage.parent()));
    QCOMPARE(stage.shape->width(), change == WidthChange::None ? 40 : size.width());
    QCOMPARE(told_widths(), told);
}

void tst_shape::left_click_only_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("clicks");
    QTest::newRow("left") << Qt::LeftButton << 1;
    QTest::newRow("right") << Qt::RightButton << 0;
}

void tst_shape::left_click_only()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, clicks);
    Stage stage;
    stage.parent().show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage.parent()));
    QSignalSpy spy(stage.shape, &Shape::clicked);
    // The middle of the 40 × 20 shape, in its own coordinates.
    QTest::mouseClick(stage.shape, button, {}, QPoint(20, 10));
    QCOMPARE(spy.count(), clicks);
}

void tst_shape::drawn_data()
{
    QTest::addColumn<BrushStyle>("style");
    QTest::addColumn<bool>("fill_inside");
    QTest::addColumn<bool>("background_inside");
    // A solid fill must hide the parent entirely and a clear one must leave only the parent, while
    // a pattern shows its lines with the parent between them.
    QTest::newRow("bsSolid") << BrushStyle::bsSolid << true << false;
    QTest::newRow("bsClear") << BrushStyle::bsClear << false << true;
    QTest::newRow("bsHorizontal") << BrushStyle::bsHorizontal << true << true;
    QTest::newRow("bsDiagCross") << BrushStyle::bsDiagCross << true << true;
}

// Whatever the fill, a 1-pixel black outline on the shape's own edge.
void tst_shape::drawn()
{
    QFETCH(BrushStyle, style);
    QFETCH(bool, fill_inside);
    QFETCH(bool, background_inside);
    Stage stage;
    stage.shape->set_brush(ShapeBrush{ColorValue::fromQColor(fill), style});
    const QImage image = stage.drawn();

    QCOMPARE(image.size(), QSize(40, 20));
    // The four corners and a point on each side, on the outermost pixels: an outline drawn one
    // pixel inside or outside the shape would miss them.
    for (const QPoint &edge : {QPoint(0, 0), QPoint(39, 0), QPoint(0, 19), QPoint(39, 19), QPoint(20, 0),
                               QPoint(20, 19), QPoint(0, 10), QPoint(39, 10)})
        QVERIFY2(is(image, edge.x(), edge.y(), Qt::black),
                 qPrintable(QStringLiteral("%1,%2").arg(edge.x()).arg(edge.y())));
    // One matching pixel among the 38 × 18 inside the outline sets a flag, so an expected false
    // means that not a single pixel has that colour.
    bool found_fill = false;
    bool found_background = false;
    for (int y = 1; y < 19; ++y) {
        for (int x = 1; x < 39; ++x) {
            found_fill |= is(image, x, y, fill);
            found_background |= is(image, x, y, background);
        }
    }
    QCOMPARE(found_fill, fill_inside);
    QCOMPARE(found_background, background_inside);
}

void tst_shape::diagonal_direction_data()
{
    QTest::addColumn<BrushStyle>("style");
    QTest::addColumn<int>("step_y");
    // Image rows count downwards, so a step of 1 goes down and -1 goes up.
    QTest::newRow("bsFDiagonal runs down to the right") << BrushStyle::bsFDiagonal << 1;
    QTest::newRow("bsBDiagonal runs up to the right") << BrushStyle::bsBDiagonal << -1;
}

void tst_shape::diagonal_direction()
{
    QFETCH(BrushStyle, style);
    QFETCH(int, step_y);
    Stage stage;
    stage.shape->set_brush(ShapeBrush{ColorValue::fromQColor(fill), style});
    const QImage image = stage.drawn();
    // Both checks are needed. Horizontal lines one pixel thick would give no pairs and fail the
    // first; a solid fill or a diagonal cross has pairs both ways and would fail the second.
    QVERIFY(diagonal_pairs(image, fill, step_y) > 0);
    QCOMPARE(diagonal_pairs(image, fill, -step_y), 0);
}

void tst_shape::style_names_data()
{
    QTest::addColumn<BrushStyle>("style");
    QTest::addColumn<QString>("name");
    QTest::newRow("solid") << BrushStyle::bsSolid << "bsSolid";
    QTest::newRow("clear") << BrushStyle::bsClear << "bsClear";
    QTest::newRow("horizontal") << BrushStyle::bsHorizontal << "bsHorizontal";
    QTest::newRow("vertical") << BrushStyle::bsVertical << "bsVertical";
    QTest::newRow("forward diagonal") << BrushStyle::bsFDiagonal << "bsFDiagonal";
    QTest::newRow("backward diagonal") << BrushStyle::bsBDiagonal << "bsBDiagonal";
    QTest::newRow("cross") << BrushStyle::bsCross << "bsCross";
    QTest::newRow("diagonal cross") << BrushStyle::bsDiagCross << "bsDiagCross";
}

void tst_shape::style_names()
{
    QFETCH(BrushStyle, style);
    QFETCH(QString, name);
    QCOMPARE(brush_style_name(style), name);
    QCOMPARE(brush_style_from_name(name), std::optional<BrushStyle>(style));
    // Names are read whatever their case, though brush_style_name() writes just the one spelling.
    QCOMPARE(brush_style_from_name(name.toUpper()), std::optional<BrushStyle>(style));
    QCOMPARE(brush_style_from_name(name.toLower()), std::optional<BrushStyle>(style));
}

void tst_shape::unknown_style_name()
{
    // Near misses count as unknown too: the prefix alone, or a right name with a space after it,
    // since nothing is trimmed. The name is also the failure message, to tell which one was
    // accepted.
    for (const char *name : {"none", "", "bs", "bsSolid "})
        QVERIFY2(!brush_style_from_name(QLatin1String(name)), name);
}

// Makes the application object that must exist before a Stage can create its widgets.
QTEST_MAIN(tst_shape)
#include "tst_shape.moc"
