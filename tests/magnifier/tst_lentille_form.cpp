// The magnifier window on a fake screen: its state after creation, its place,
// the slider and the status bar, its layout, and closing and showing again.

#include "fake_screen.h"
#include "magnifier/kiv_jv_zoom.h"
#include "magnifier/lentille_form.h"
#include "testutils.h"
#include "toolkit/platform/ui_style.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QSlider>
#include <QStatusBar>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

void show_active(Tlentille_form &form)
{
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
}

// One tick of the zoom control with the cursor at `cursor`.
void tick_at(FakeScreen &screen, Tlentille_form &form, QPoint cursor)
{
    screen.cursor = cursor;
    form.ZoomArea->TimerTick();
}

QImage zoom_image(const Tlentille_form &form)
{
    return form.ZoomArea->grab().toImage();
}

} // namespace

class tst_lentille_form : public QObject
{
    Q_OBJECT

private slots:
    void capture_runs_after_creation();
    void placed_at_the_display_top_right_data();
    void placed_at_the_display_top_right();
    void slider_width_follows_its_tool_bar_data();
    void slider_width_follows_its_tool_bar();
    void window_size_lays_out_the_bars_and_the_zoom_area();
    void slider_sets_the_zoom_level_data();
    void slider_sets_the_zoom_level();
    void slider_pages_by_five_and_gives_up_the_focus();
    void tab_reaches_the_toggle_and_the_slider();
    void slider_ticks_thumb_and_button_width();
    void cursor_position_in_panel_1_data();
    void cursor_position_in_panel_1();
    void closing_freezes_the_image_until_the_toggle();
    void toggle_twice_waits_for_the_cursor();
};

// Hidden, the window already captures: its zoom area has its place and size
// and panel 1 follows the cursor.
void tst_lentille_form::capture_runs_after_creation()
{
    FakeScreen screen;
    Tlentille_form form;
    QVERIFY(!form.isVisible());
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!(form.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form.ActionActive->isChecked());
    QVERIFY(form.ToolButton1->isChecked());
    QCOMPARE(form.ZoomLevel->value(), 50);
    QCOMPARE(form.Panels[0]->text(), QStringLiteral("50"));

    TKivJvZoom *zoom = form.ZoomArea;
    QVERIFY(zoom->Active());
    QCOMPARE(zoom->ZoomLevel(), 50);
    QCOMPARE(zoom->Delay(), 100u);
    QVERIFY(zoom->Crosshair());
    QCOMPARE(zoom->CrosshairColor(), QColor(Qt::black));
    QCOMPARE(zoom->CrosshairSize(), 20);
    const QSize client = client_size_for_outer(QSize(400, 400));
    QCOMPARE(zoom->geometry(), QRect(0, 30, client.width(), client.height() - 19 - 30));

    screen.cursor = QPoint(512, 384);
    QTRY_COMPARE(form.Panels[1]->text(), QStringLiteral("512x384"));
    const int hw = zoom->width() / 2 / 2, hh = zoom->height() / 2 / 2;
    QCOMPARE(screen.copies.last(), QRect(512 - hw, 384 - hh, 2 * hw, 2 * hh));
}

void tst_lentille_form::placed_at_the_display_top_right_data()
{
    QTest::addColumn<int>("display_width");
    QTest::addColumn<int>("left");
    QTest::newRow("1024") << 1024 << 624;
    QTest::newRow("1920") << 1920 << 1520;
}

void tst_lentille_form::placed_at_the_display_top_right()
{
    QFETCH(int, display_width);
    QFETCH(int, left);
    FakeScreen screen;
    screen.display = QSize(display_width, 768);
    Tlentille_form form;
    QCOMPARE(form.pos(), QPoint(left, 0));
    QCOMPARE(form.size(), client_size_for_outer(QSize(400, 400)));
}

void tst_lentille_form::slider_width_follows_its_tool_bar_data()
{
    QTest::addColumn<int>("tool_bar");
    QTest::addColumn<int>("slider");
    QTest::newRow("331") << 331 << 221;
    QTest::newRow("121") << 121 << 11;
    QTest::newRow("120") << 120 << 10;
    QTest::newRow("60") << 60 << 10;
}

void tst_lentille_form::slider_width_follows_its_tool_bar()
{
    QFETCH(int, tool_bar);
    QFETCH(int, slider);
    FakeScreen screen;
    Tlentille_form form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.ToolBar2->resize(tool_bar, 21);
    QCOMPARE(form.ZoomLevel->width(), slider);
}

// The second band takes what the first leaves of the row; the zoom area
// fills the space between the bars and captures at once at its new size.
void tst_lentille_form::window_size_lays_out_the_bars_and_the_zoom_area()
{
    FakeScreen screen;
    Tlentille_form form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.ZoomLevel->width(), form.ToolBar2->width() - 110);
    tick_at(screen, form, QPoint(500, 400));
    screen.copies.clear();

    form.resize(500, 420);
    QCOMPARE(form.ToolBar2->width(), 500 - 93 - 13);
    QCOMPARE(form.ZoomLevel->width(), 500 - 93 - 13 - 110);
    QCOMPARE(form.StatusBar->geometry(), QRect(0, 401, 500, 19));
    QCOMPARE(form.ZoomArea->geometry(), QRect(0, 30, 500, 371));
    QCOMPARE(screen.copies, QList<QRect>{QRect(375, 308, 250, 184)});
}

void tst_lentille_form::slider_sets_the_zoom_level_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QSize>("captured");
    // The zoom area is 384 × 312.
    QTest::newRow("10: ten-fold") << 10 << QSize(38, 30);
    QTest::newRow("200: reduced to half") << 200 << QSize(768, 624);
}

// The new level shows at the next capture, as soon as the cursor moves.
void tst_lentille_form::slider_sets_the_zoom_level()
{
    QFETCH(int, level);
    QFETCH(QSize, captured);
    FakeScreen screen;
    Tlentille_form form;
    QCOMPARE(form.ZoomArea->size(), QSize(384, 312));
    tick_at(screen, form, QPoint(512, 384));
    screen.copies.clear();

    form.ZoomLevel->setValue(level);
    QCOMPARE(form.ZoomArea->ZoomLevel(), level);
    QCOMPARE(form.Panels[0]->text(), QString::number(level));
    form.ZoomArea->TimerTick();
    QVERIFY(screen.copies.isEmpty());
    tick_at(screen, form, QPoint(513, 384));
    QCOMPARE(screen.copies.size(), 1);
    QCOMPARE(screen.copies.first().size(), captured);
}

// Worked with the mouse only: the focus a click gives goes back to the
// window, so the arrow keys never move the slider.
void tst_lentille_form::slider_pages_by_five_and_gives_up_the_focus()
{
    FakeScreen screen;
    Tlentille_form form;
    show_active(form);
    QSlider *slider = form.ZoomLevel;
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() - 2, slider->height() / 2));
    QCOMPARE(slider->value(), 55);
    QCOMPARE(form.Panels[0]->text(), QStringLiteral("55"));
    QVERIFY(!slider->hasFocus());
    QCOMPARE(QApplication::focusWidget(), &form);

    QTest::keyClick(&form, Qt::Key_Right);
    QTest::keyClick(&form, Qt::Key_PageUp);
    QCOMPARE(slider->value(), 55);
}

// The keyboard works the window too: Tab gives the slider a focus that it keeps.
void tst_lentille_form::tab_reaches_the_toggle_and_the_slider()
{
    FakeScreen screen;
    Tlentille_form form;
    show_active(form);
    form.ToolButton1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form.ToolButton1, Qt::Key_Space);
    QVERIFY(!form.ActionActive->isChecked());
    QVERIFY(!form.ZoomArea->Active());

    QTest::keyClick(form.ToolButton1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form.ZoomLevel);
    QTest::keyClick(form.ZoomLevel, Qt::Key_Right);
    QCOMPARE(form.ZoomLevel->value(), 60);
    QCOMPARE(form.Panels[0]->text(), QStringLiteral("60"));
    QTest::keyClick(form.ZoomLevel, Qt::Key_PageDown);
    QCOMPARE(form.ZoomArea->ZoomLevel(), 55);
}

// A tick every 10 on both sides, which shape the thumb and are not drawn; the thumb 15 pixels
// long; the buttons of the slider's tool bar 25 pixels wide.
void tst_lentille_form::slider_ticks_thumb_and_button_width()
{
    FakeScreen screen;
    Tlentille_form form;
    QAction *added = form.ToolBar2->addAction(QStringLiteral("x"));
    form.show();
    QSlider *slider = form.ZoomLevel;
    QCOMPARE(slider->tickInterval(), 10);
    QCOMPARE(slider->tickPosition(), QSlider::TicksBothSides);
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = Qt::Horizontal;
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->value();
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    option.rect = slider->rect();
    QCOMPARE(
        slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).width(),
        15);
    QCOMPARE(form.ToolBar2->widgetForAction(added)->width(), 25);

    // Drawn as a slider without ticks, beside it in the same bar.
    QSlider plain(Qt::Horizontal, form.ToolBar2);
    plain.setRange(slider->minimum(), slider->maximum());
    plain.setValue(slider->value());
    plain.setGeometry(slider->geometry());
    QCOMPARE(slider->grab().toImage(), plain.grab().toImage());
}

void tst_lentille_form::cursor_position_in_panel_1_data()
{
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QString>("text");
    QTest::newRow("middle") << QPoint(512, 384) << "512x384";
    QTest::newRow("left of the display") << QPoint(-5, 20) << "-5x20";
    QTest::newRow("top-right corner") << QPoint(1023, 0) << "1023x0";
}

void tst_lentille_form::cursor_position_in_panel_1()
{
    QFETCH(QPoint, cursor);
    QFETCH(QString, text);
    FakeScreen screen;
    Tlentille_form form;
    tick_at(screen, form, cursor);
    QCOMPARE(form.Panels[1]->text(), text);
}

// Shown again, the window keeps the image of its closing, toggle up; one
// click makes it live again, a second freezes it.
void tst_lentille_form::closing_freezes_the_image_until_the_toggle()
{
    FakeScreen screen;
    Tlentille_form form;
    show_active(form);
    tick_at(screen, form, QPoint(300, 300));
    const QImage at_closing = zoom_image(form);

    QVERIFY(form.close());
    QVERIFY(!form.isVisible());
    QVERIFY(!form.ZoomArea->Active());
    QVERIFY(!form.ActionActive->isChecked());
    QVERIFY(!form.findChild<QTimer *>()->isActive());
    show_active(form);
    QVERIFY(!form.ToolButton1->isChecked());
    tick_at(screen, form, QPoint(600, 200));
    QCOMPARE(zoom_image(form), at_closing);

    screen.copies.clear();
    QTest::mouseClick(form.ToolButton1, Qt::LeftButton);
    QVERIFY(form.ZoomArea->Active());
    QVERIFY(form.ToolButton1->isChecked());
    tick_at(screen, form, QPoint(610, 200));
    QCOMPARE(screen.copies.size(), 1);
    const QImage live = zoom_image(form);
    QVERIFY(live != at_closing);

    QTest::mouseClick(form.ToolButton1, Qt::LeftButton);
    QVERIFY(!form.ZoomArea->Active());
    QVERIFY(!form.ToolButton1->isChecked());
    tick_at(screen, form, QPoint(620, 200));
    QCOMPARE(screen.copies.size(), 1);
    QCOMPARE(zoom_image(form), live);
}

void tst_lentille_form::toggle_twice_waits_for_the_cursor()
{
    FakeScreen screen;
    Tlentille_form form;
    show_active(form);
    tick_at(screen, form, QPoint(300, 300));
    screen.copies.clear();

    QTest::mouseClick(form.ToolButton1, Qt::LeftButton);
    QTest::mouseClick(form.ToolButton1, Qt::LeftButton);
    QVERIFY(form.ZoomArea->Active());
    QVERIFY(form.ActionActive->isChecked());
    form.ZoomArea->TimerTick();
    QVERIFY(screen.copies.isEmpty());
    tick_at(screen, form, QPoint(301, 300));
    QCOMPARE(screen.copies.size(), 1);
}

QTEST_MAIN(tst_lentille_form)
#include "tst_lentille_form.moc"
