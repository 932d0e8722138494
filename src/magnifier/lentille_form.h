#pragma once

#include <QWidget>

#include <array>

class QAction;
class QLabel;
class QSlider;
class QStatusBar;
class QToolBar;
class QToolButton;
class TKivJvZoom;

// The magnifier window: always above the other windows, it shows the screen
// around the mouse cursor enlarged, two-fold at start. It is made hidden at
// start-up and its capture runs from then on; closing it hides it and
// switches the capture off.
class Tlentille_form : public QWidget
{
    Q_OBJECT

public:
    Tlentille_form();

    // The strip at the top, with its two bands on one row: the toggle's tool
    // bar, then the slider's, which takes the rest of the row.
    QWidget *CoolBar1;
    QToolBar *ToolBar1;
    // Mirrors ActionActive: down while the capture runs.
    QToolButton *ToolButton1;
    QToolBar *ToolBar2;
    QWidget *ToolButton2;
    // 10 (ten-fold magnification) to 200 (reduced to half).
    QSlider *ZoomLevel;
    // Panel 0: the zoom level; panel 1: the cursor's position.
    QStatusBar *StatusBar;
    std::array<QLabel *, 2> Panels;
    TKivJvZoom *ZoomArea;
    QAction *ActionActive;

    void FormCreate();
    void FormClose();
    void FormResize();
    void ToolBar2Resize();
    void ActionActiveExecute();
    void ZoomLevelChange();
    void ZoomLevelEnter();
    void ZoomAreaContentsChanged();
    void SetStayOnTop();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void make_cool_bar();
    void make_status_bar();
    void apply_stored_settings();
    void connect_handlers();
    void align_bars();
    void give_button_width(QObject *child);

    // The width of ToolBar2's buttons, from the creation step on.
    int m_toolbar2_button_width = 0;
};
