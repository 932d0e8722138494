// Colour values as the settings file stores them, the colours they stand for, and the ink that
// stands out from a colour.

#include "testutils.h"
#include "toolkit/formats/color_value.h"

// Checks the 32-bit form of a colour in both directions, then the contrast arithmetic built on
// real colours. A stored value is either red, green and blue from the low byte up, or a system
// colour, negative, with its index in the low byte; the latter gets its colour only from a
// palette. The tables feed the test function of the same name, one run a row. The last test sweeps
// a grid instead, since the ink must be readable on any background.
class tst_color_value : public QObject
{
    Q_OBJECT

private slots:
    void stored_values_data();
    void stored_values();
    void rgb_both_ways();
    void system_colours_from_palette_data();
    void system_colours_from_palette();
    void contrast_ratios_data();
    void contrast_ratios();
    void ink_stands_out_from_every_colour();
};

void tst_color_value::stored_values_data()
{
    QTest::addColumn<qint32>("value");
    QTest::addColumn<qint32>("stored");
    QTest::addColumn<bool>("system");
    // -16777201 is 0xFF00000F read as signed: 0xFF in the high byte marks a system colour, and 15
    // is its index.
    QTest::newRow("button face") << ColorValue::ButtonFace.value() << -16777201 << true;
    QTest::newRow("window") << ColorValue::Window.value() << -16777211 << true;
    QTest::newRow("window text") << ColorValue::WindowText.value() << -16777208 << true;
    QTest::newRow("pure red") << ColorValue::fromRgb(255, 0, 0).value() << 255 << false;
    QTest::newRow("white") << ColorValue::fromRgb(255, 255, 255).value() << 16777215 << false;
    // Three different bytes show up a swapped order: red 0x12 lands lowest, blue 0x56 highest,
    // giving 0x563412.
    QTest::newRow("blue in the high byte")
        << ColorValue::fromRgb(0x12, 0x34, 0x56).value() << 0x563412 << false;
}

void tst_color_value::stored_values()
{
    QFETCH(qint32, value);
    QFETCH(qint32, stored);
    QFETCH(bool, system);
    QCOMPARE(value, stored);
    // Rebuilt from the bare number, as after reading the settings, so the kind must be told from
    // the value alone.
    QCOMPARE(ColorValue(stored).isSystemColor(), system);
}

void tst_color_value::rgb_both_ways()
{
    const QPalette palette;
    QCOMPARE(ColorValue(0x563412).toQColor(palette), QColor(0x12, 0x34, 0x56));
    // The alpha of 10 has no place in the stored value and is dropped.
    QCOMPARE(ColorValue::fromQColor(QColor(0x12, 0x34, 0x56, 10)), ColorValue(0x563412));
    // A colour held as hue, saturation and value must be converted first: this one is pure red, so
    // 255.
    QCOMPARE(ColorValue::fromQColor(QColor::fromHsv(0, 255, 255)), ColorValue(255));
}

void tst_color_value::system_colours_from_palette_data()
{
    QTest::addColumn<qint32>("value");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("button face, as read from the settings file") << -16777201 << QColor(1, 2, 3);
    // The expected colour is the one set for QPalette::Base, not for QPalette::Window.
    QTest::newRow("window is the background of fields") << ColorValue::Window.value() << QColor(4, 5, 6);
    QTest::newRow("window text") << ColorValue::WindowText.value() << QColor(7, 8, 9);
    QTest::newRow("grey text is disabled text")
        << ColorValue::fromSystemIndex(17).value() << QColor(10, 11, 12);
    // An index without a palette role gives black, inside the table or past its end.
    QTest::newRow("index the system table leaves out")
        << ColorValue::fromSystemIndex(25).value() << QColor(Qt::black);
    QTest::newRow("index beyond the table") << ColorValue::fromSystemIndex(200).value() << QColor(Qt::black);
}

void tst_color_value::system_colours_from_palette()
{
    QFETCH(qint32, value);
    QFETCH(QColor, colour);
    QPalette palette(Qt::white);
    palette.setColor(QPalette::Button, QColor(1, 2, 3));
    palette.setColor(QPalette::Base, QColor(4, 5, 6));
    palette.setColor(QPalette::Text, QColor(7, 8, 9));
    // Must come after the plain Text line: setColor() without a group sets every group, and would
    // overwrite the disabled colour with (7, 8, 9).
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(10, 11, 12));
    QCOMPARE(ColorValue(value).toQColor(palette), colour);
}

void tst_color_value::contrast_ratios_data()
{
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    // The order of the two colours must not matter: the lighter is always divided by the darker,
    // (1 + 0.05) / (0 + 0.05) = 21.
    QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("a colour on itself") << QColor(12, 150, 200) << QColor(12, 150, 200) << 1.0;
    // Figures that the guidelines' own examples give.
    QTest::newRow("grey #767676 on white") << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
    // Green has a luminance of 0.7152, so 1.05 / 0.7652 = 1.37.
    QTest::newRow("pure green on white") << QColor(0, 255, 0) << QColor(Qt::white) << 1.37;
    QTest::newRow("pure blue on black") << QColor(0, 0, 255) << QColor(Qt::black) << 2.44;
}

void tst_color_value::contrast_ratios()
{
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    QFETCH(double, ratio);
    // The expected figures are rounded to two decimals, hence the tolerance.
    QVERIFY2(qAbs(contrast_ratio(first, second) - ratio) < 0.01,
             qPrintable(QString::number(contrast_ratio(first, second))));
}

// Every colour of a grid through the whole cube, the greys included.
void tst_color_value::ink_stands_out_from_every_colour()
{
    // Steps of 15 reach 255 exactly (17 x 15), so pure colours, black and white are in the grid.
    for (int red = 0; red < 256; red += 15) {
        for (int green = 0; green < 256; green += 15) {
            for (int blue = 0; blue < 256; blue += 15) {
                const QColor background(red, green, blue);
                const QColor ink = ink_for(background);
                QVERIFY(ink == QColor(Qt::black) || ink == QColor(Qt::white));
                // Within reach for any colour: its ratios to black and to white multiply to 21, so
                // the larger is at least the square root, about 4.58.
                QVERIFY2(contrast_ratio(ink, background) >= 4.5, qPrintable(background.name()));
                // The one of the two that stands out more.
                QCOMPARE(contrast_ratio(ink, background),
                         std::max(contrast_ratio(QColor(Qt::black), background),
                                  contrast_ratio(QColor(Qt::white), background)));
            }
        }
    }
}

QTEST_GUILESS_MAIN(tst_color_value)
#include "tst_color_value.moc"
