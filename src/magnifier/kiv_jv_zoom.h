#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include <optional>

class QTimer;
class Screen;

// A control that shows, stretched over its whole area, the rectangle of the
// screen around the mouse cursor; a timer repeats the capture every `Delay`
// milliseconds while it is `Active`. The copy is of the screen as displayed,
// so it holds every window, this control's own too. A small cross can mark
// the point under the cursor. Switched off, the control keeps showing the
// last image, or its plain background colour.
//
// It knows nothing of the window that holds it. The screen is the one of
// toolkit/screen at the control's creation.
class TKivJvZoom : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(int ZoomLevel READ ZoomLevel WRITE SetZoomLevel)
    Q_PROPERTY(uint Delay READ Delay WRITE SetDelay)
    Q_PROPERTY(bool Crosshair READ Crosshair WRITE SetCrosshair)
    Q_PROPERTY(QColor CrosshairColor READ CrosshairColor WRITE SetCrosshairColor)
    Q_PROPERTY(int CrosshairSize READ CrosshairSize WRITE SetCrosshairSize)
    Q_PROPERTY(bool CacheOnDeactivate READ CacheOnDeactivate WRITE SetCacheOnDeactivate)

public:
    explicit TKivJvZoom(QWidget *parent = nullptr);

    bool Active() const { return FActive; }
    // The captured rectangle in percent of the control's size: 100 copies an
    // area as large as the control, 50 half as wide and high (two-fold
    // magnification), 200 twice as large (reduced to half).
    int ZoomLevel() const { return FZoomLevel; }
    // The capture period in milliseconds; 0 stops the ticks while it lasts.
    uint Delay() const { return FDelay; }
    bool Crosshair() const { return FCrosshair; }
    QColor CrosshairColor() const { return FCrosshairColor; }
    // The nominal length of each bar of the cross, in pixels.
    int CrosshairSize() const { return FCrosshairSize; }
    // Whether the last image stays when the control is switched off.
    bool CacheOnDeactivate() const { return FCacheOnDeactivate; }

    // Switching off keeps the image on show (or, without CacheOnDeactivate,
    // shows the background colour); switching on draws nothing by itself:
    // the next tick captures.
    void SetActive(bool Value);
    void SetDelay(uint Value);
    void SetCacheOnDeactivate(bool Value);
    // These take effect from the next capture on.
    void SetZoomLevel(int Value) { FZoomLevel = Value; }
    void SetCrosshair(bool Value) { FCrosshair = Value; }
    void SetCrosshairColor(const QColor &Value) { FCrosshairColor = Value; }
    void SetCrosshairSize(int Value) { FCrosshairSize = Value; }

    // The holder applies its stored settings between these two: meanwhile
    // switching on or off leaves the timer alone, and Loaded then runs it
    // exactly when the control is active.
    void BeginLoading();
    void Loaded();

    // The timer's handler: draws the control at once, with a fresh capture
    // when the cursor has moved since the last one.
    void TimerTick();

signals:
    // After every capture that drew.
    void OnContentsChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Paint();
    void PaintZoom();
    void CacheImage();
    void FreeCache();
    void EnableTimer(bool enabled);
    // The picture the control shows, at the control's size: what a capture
    // or a switch-off draws stays there until the next drawing.
    QImage &canvas();
    QColor background() const;

    QTimer *FTimer;
    bool FActive = true;
    int FZoomLevel = 100;
    uint FDelay = 100;
    // Where the copies come from, taken once at creation.
    Screen *FScreenCanvas;
    QPoint FLastPoint;
    bool FCrosshair = false;
    QColor FCrosshairColor = Qt::black;
    int FCrosshairSize = 20;
    bool FCacheOnDeactivate = true;
    // Exists only while CacheOnDeactivate is true.
    std::optional<QImage> FCacheBitmap;

    QImage FCanvas;
    bool FTimerEnabled = false;
    bool FLoading = false;
};
