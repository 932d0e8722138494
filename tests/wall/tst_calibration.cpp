// The calibration tab on the real main window: the ruler and the pixels per
// metre, the resolution fields, the colours, and what the settings file keeps
// of them between runs.

#include "app/nexpo_window.h"
#include "testutils.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/panel.h"
#include "toolkit/controls/picture_item.h"
#include "toolkit/controls/resizer.h"
#include "toolkit/controls/shape.h"
#include "toolkit/dialogs/dialogs.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <memory>

namespace {

// A Calibration owns a sandbox folder, scripted dialog answers and the real main window opened on
// its calibration tab, and each test makes its own. Tests queue an answer before the click that
// opens a dialog, then compare the widgets with the wall data in `mur`. A restart replaces the
// window but keeps the sandbox, so the settings file carries the state from one run to the next;
// pointers to the old window are dead after it. Members are destroyed in reverse order, the window
// before the dialogs and the folder.
class Calibration
{
public:
    Calibration() { open(); }

    void open()
    {
        window = std::make_unique<Tnexpo>(settings());
        window->show();
        window->PageControl1->setCurrentWidget(window->TabSheet2);
    }

    // Closes the window as the user does, and makes it again, as a new run does.
    void restart()
    {
        window->close();
        // The old window must be gone before open(): its assignment would otherwise build the new
        // window while the old one still exists.
        window.reset();
        open();
    }

    QString settings() const { return sandbox.path(QStringLiteral("videoproj.ini")); }

    // Drags the calibration frame's `part` by `delta`, in steps.
    void drag(ResizerPart part, const QPoint &delta)
    {
        Resizer *frame = window->cyResizer1;
        const QPoint from = handle_box(frame->size(), part).center();
        // The frame moves or grows under the mouse, so the path is kept in the parent's
        // coordinates, which stay still, and each point is mapped back to the frame just before it
        // is sent.
        const QPoint start = frame->mapToParent(from);
        QTest::mousePress(frame, Qt::LeftButton, {}, from);
        // For a delta of 157 the steps fall at 31, 63, 94, 126 and 157, so the last move already
        // reaches the end point and the release adds no distance.
        for (int step = 1; step <= 5; ++step)
            QTest::mouseMove(frame, frame->mapFromParent(start + delta * step / 5));
        QTest::mouseRelease(frame, Qt::LeftButton, {}, frame->mapFromParent(start + delta));
    }

    Sandbox sandbox;
    ScriptedDialogs dialogs;
    std::unique_ptr<Tnexpo> window;
};

QString screen_width()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Qt gives the geometry in device-independent pixels; the ratio brings it back to the screen's
    // own. A width of 1280 at a ratio of 1.5 gives 1920.
    return QString::number(qRound(screen->geometry().width() * screen->devicePixelRatio()));
}

} // namespace

class tst_calibration : public QObject
{
    Q_OBJECT

private slots:
    void start_values();
    void ruler_stretched_sets_the_pixels_per_metre();
    void typing_in_the_ruler_field_changes_nothing();
    void resolution_is_read_again_when_the_tab_shows();
    void clicks_attach_the_frame_data();
    void clicks_attach_the_frame();
    void wall_colour();
    void ruler_colour();
    void settings_come_back_after_a_restart();
    void stored_wall_colour_is_not_the_remembered_one();
    void maximized_window_comes_back_maximized();
};

void tst_calibration::start_values()
{
    Calibration tab;
    Tnexpo &window = *tab.window;
    QCOMPARE(window.Edit2->text(), QStringLiteral("200"));
    QCOMPARE(window.mur.pixels_metre, quint16(200));
    // The ruler stands for one metre: its 200 pixels of width are the 200 pixels per metre checked
    // above.
    QCOMPARE(window.JvShape1->geometry(), QRect(232, 288, 200, 10));
    QCOMPARE(window.JvShape1->brush().color, ColorValue(255));
    QCOMPARE(window.ProPanel3->color(), ColorValue::ButtonFace);
    QCOMPARE(window.ProPanel4->color(), ColorValue::ButtonFace);
    QCOMPARE(window.mur.couleur_mur, ColorValue::ButtonFace);
    QCOMPARE(window.Edit6->text(), screen_width());
    QVERIFY(!window.cyResizer1->isVisible());
    QCOMPARE(window.Edit5->accessibleName(), QStringLiteral("Hauteur du vidéoprojecteur en pixels"));
}

void tst_calibration::ruler_stretched_sets_the_pixels_per_metre()
{
    Calibration tab;
    Tnexpo &window = *tab.window;
    // The click attaches the resizing frame to the ruler, which has to happen before its handles
    // can be dragged.
    QTest::mouseClick(window.JvShape1, Qt::LeftButton, {}, QPoint(100, 5));
    QCOMPARE(window.cyResizer1->control(), window.JvShape1);
    // 200 pixels stretched by 157 make 357, which must reach the ruler, the field and the wall
    // alike.
    tab.drag(ResizerPart::Right, QPoint(157, 0));
    QCOMPARE(window.JvShape1->width(), 357);
    QCOMPARE(window.Edit2->text(), QStringLiteral("357"));
    QCOMPARE(window.mur.pixels_metre, quint16(357));

    // Pictures placed afterwards take the new value: 100 cm are 357 pixels.
    const QString picture = tab.sandbox.path(QStringLiteral("vase.jpg"));
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(picture, "JPG"));
    // The text beside the picture gives its name, its height and its width in centimetres. At 357
    // pixels a metre, the width of 100 gives 357 pixels and the height of 50 gives 178.5, expected
    // as 178.
    tab.sandbox.write(QStringLiteral("vase.txt"), "vase.jpg\r\n50\r\n100\r\n");
    tab.dialogs.answer_file(picture);
    window.ProButton1Click();
    QCOMPARE(window.wall_pictures().size(), 1);
    const PictureItem *placed = window.wall_pictures().first();
    QCOMPARE(placed->objectName(), QStringLiteral("jvimage0"));
    QCOMPARE(placed->bounds().size(), QSize(357, 178));
}

void tst_calibration::typing_in_the_ruler_field_changes_nothing()
{
    Calibration tab;
    // The key is added after the "200" already there. The field shows the ruler's value but does
    // not drive it.
    QTest::keyClicks(tab.window->Edit2, QStringLiteral("5"));
    QCOMPARE(tab.window->Edit2->text(), QStringLiteral("2005"));
    QCOMPARE(tab.window->JvShape1->width(), 200);
    QCOMPARE(tab.window->mur.pixels_metre, quint16(200));
}

void tst_calibration::resolution_is_read_again_when_the_tab_shows()
{
    Calibration tab;
    Tnexpo &window = *tab.window;
    // A value that cannot be mistaken for one just read from the screen, unless the screen is
    // itself 1280 wide.
    window.Edit6->setText(QStringLiteral("1280"));
    window.PageControl1->setCurrentWidget(window.TabSheet1);
    // Leaving the tab does not touch the field; coming back to it is what reads the screen again.
    QCOMPARE(window.Edit6->text(), QStringLiteral("1280"));
    window.PageControl1->setCurrentWidget(window.TabSheet2);
    QCOMPARE(window.Edit6->text(), screen_width());

    // The button does the same reading while the tab stays shown.
    window.Edit6->setText(QStringLiteral("1280"));
    QTest::mouseClick(window.ProButton6, Qt::LeftButton);
    QCOMPARE(window.Edit6->text(), screen_width());
}

void tst_calibration::clicks_attach_the_frame_data()
{
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("attached");
    QTest::newRow("free part of the resolution panel") << "ProPanel2"
                                                       << "ProPanel2";
    QTest::newRow("free part of the ruler panel") << "ProPanel1"
                                                  << "ProPanel1";
    QTest::newRow("free part of the colour panel") << "ProPanel3"
                                                   << "ProPanel3";
    // A click on a child of a panel attaches nothing, not even the panel around it.
    QTest::newRow("a label in a panel") << "Label3"
                                        << "";
    QTest::newRow("a field in a panel") << "Edit5"
                                        << "";
}

void tst_calibration::clicks_attach_the_frame()
{
    QFETCH(QString, clicked);
    QFETCH(QString, attached);
    Calibration tab;
    auto *target = tab.window->TabSheet2->findChild<QWidget *>(clicked);
    QVERIFY(target);
    // Panels are clicked at a point that no child covers, which the next check confirms; a child
    // there would make the case test something else. Other widgets are clicked near their corner.
    const QPoint where = qobject_cast<Panel *>(target) ? QPoint(160, 135) : QPoint(3, 3);
    QVERIFY(!qobject_cast<Panel *>(target) || !target->childAt(where));
    QTest::mouseClick(target, Qt::LeftButton, {}, where);
    QWidget *control = tab.window->cyResizer1->control();
    // With no control attached the name compared is empty, as in the last two rows, and the frame
    // must then be hidden.
    QCOMPARE(control ? control->objectName() : QString(), attached);
    QCOMPARE(tab.window->cyResizer1->isVisible(), !attached.isEmpty());
}

void tst_calibration::wall_colour()
{
    Calibration tab;
    Tnexpo &window = *tab.window;
    tab.dialogs.answer_color(QColor(10, 20, 30));
    QTest::mouseClick(window.ProButton4, Qt::LeftButton);
    const ColorValue chosen = ColorValue::fromRgb(10, 20, 30);
    QCOMPARE(window.mur.couleur_mur, chosen);
    QCOMPARE(window.ProPanel3->color(), chosen);
    QCOMPARE(window.ProPanel4->color(), chosen);

    // Cancelling after a choice made in the same run keeps that choice on both panels.
    tab.dialogs.answer_cancel();
    QTest::mouseClick(window.ProButton4, Qt::LeftButton);
    QCOMPARE(window.ProPanel3->color(), chosen);
    QCOMPARE(window.ProPanel4->color(), chosen);
    // The dialog opens on black, then on the colour it returned last.
    QCOMPARE(tab.dialogs.color_requests, QList<QColor>({QColor(Qt::black), QColor(10, 20, 30)}));
}

void tst_calibration::ruler_colour()
{
    Calibration tab;
    Tnexpo &window = *tab.window;
    // Cancelled first, so that the initial colour is shown to survive before a real choice
    // replaces it.
    tab.dialogs.answer_cancel();
    QTest::mouseClick(window.ProButton8, Qt::LeftButton);
    QCOMPARE(window.JvShape1->brush().color, ColorValue(255));
    tab.dialogs.answer_color(QColor(0, 128, 0));
    QTest::mouseClick(window.ProButton8, Qt::LeftButton);
    QCOMPARE(window.JvShape1->brush().color, ColorValue::fromRgb(0, 128, 0));
    // The wall keeps its colour.
    QCOMPARE(window.ProPanel4->color(), ColorValue::ButtonFace);
}

void tst_calibration::settings_come_back_after_a_restart()
{
    Calibration tab;
    // A pointer and not a reference, as in the other tests, because it must be set to the new
    // window after the restart.
    Tnexpo *window = tab.window.get();
    QTest::mouseClick(window->JvShape1, Qt::LeftButton, {}, QPoint(100, 5));
    tab.drag(ResizerPart::Right, QPoint(157, 0));
    tab.dialogs.answer_color(QColor(0, 0, 255));
    window->ProButton8Click();
    tab.dialogs.answer_color(QColor(250, 240, 230));
    window->ProButton4Click();
    // These places differ from one another, so that a value restored to the wrong panel or window
    // would show.
    window->ProPanel1->move(300, 40);
    window->ProPanel5->move(20, 500);
    window->move(60, 70);

    tab.restart();
    window = tab.window.get();
    QCOMPARE(window->JvShape1->width(), 357);
    QCOMPARE(window->Edit2->text(), QStringLiteral("357"));
    QCOMPARE(window->mur.pixels_metre, quint16(357));
    QCOMPARE(window->JvShape1->brush().color, ColorValue::fromRgb(0, 0, 255));
    QCOMPARE(window->ProPanel4->color(), ColorValue::fromRgb(250, 240, 230));
    QCOMPARE(window->ProPanel3->color(), ColorValue::fromRgb(250, 240, 230));
    QCOMPARE(window->ProPanel1->pos(), QPoint(300, 40));
    QCOMPARE(window->ProPanel5->pos(), QPoint(20, 500));
    QCOMPARE(window->pos(), QPoint(60, 70));
    QVERIFY(!window->isMaximized());
    // Reading the settings back must not bring up any message.
    QVERIFY(tab.dialogs.messages.isEmpty());
    const QByteArray written = read_bytes(tab.settings());
    QVERIFY(written.startsWith("[Tnexpo]\r\nFormVersion=0\r\n"));
    QVERIFY(written.contains("\r\nJvShape1_Width=357\r\n"));
    // Red is stored in the lowest byte and blue in the highest: 250 + 240 × 256 + 230 × 65536 =
    // 15134970.
    QVERIFY(written.contains("\r\nProPanel4_Color=15134970\r\n"));
}

void tst_calibration::stored_wall_colour_is_not_the_remembered_one()
{
    Calibration tab;
    tab.dialogs.answer_color(QColor(250, 240, 230));
    tab.window->ProButton4Click();
    // The new window shows the stored colour on its panels, but the colour that a cancelled dialog
    // falls back on starts afresh. Within one run, as wall_colour() checks, cancelling gives the
    // chosen colour instead.
    tab.restart();
    QCOMPARE(tab.window->ProPanel4->color(), ColorValue::fromRgb(250, 240, 230));
    // Cancelling gives both panels the colour remembered at creation.
    tab.dialogs.answer_cancel();
    tab.window->ProButton4Click();
    QCOMPARE(tab.window->ProPanel3->color(), ColorValue::ButtonFace);
    QCOMPARE(tab.window->ProPanel4->color(), ColorValue::ButtonFace);
}

void tst_calibration::maximized_window_comes_back_maximized()
{
    Calibration tab;
    // Taken before maximizing, as the size the window has to return to.
    const QRect normal = tab.window->normalGeometry();
    tab.window->showMaximized();
    // The window system may apply the state later, so the check is retried until it holds;
    // restarting earlier could save a window not yet maximized.
    QTRY_VERIFY(tab.window->isMaximized());
    tab.restart();
    QVERIFY(tab.window->isMaximized());
    QVERIFY(read_bytes(tab.settings()).contains("\r\nShowCmd=3\r\n"));
    // The size alone is compared, and not the position.
    QCOMPARE(tab.window->normalGeometry().size(), normal.size());
}

QTEST_MAIN(tst_calibration)
#include "tst_calibration.moc"
