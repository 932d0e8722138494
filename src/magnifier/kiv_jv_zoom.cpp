#include "magnifier/kiv_jv_zoom.h"

#include "magnifier/zoom_geometry.h"
#include "toolkit/platform/screen.h"

#include <QPainter>
#include <QTimer>

#include <climits>

namespace {

// No cursor can stand there: the capture after a size change always draws.
const QPoint no_cursor(INT_MAX, INT_MAX);

} // namespace

TKivJvZoom::TKivJvZoom(QWidget *parent)
    : QWidget(parent), FTimer(new QTimer(this)), FScreenCanvas(&current_screen())
{
    resize(100, 100);
    // Every pixel comes from the canvas: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(FTimer, &QTimer::timeout, this, &TKivJvZoom::TimerTick);
    FTimer->setInterval(int(FDelay));
    EnableTimer(true);
}

void TKivJvZoom::SetActive(bool Value)
{
    if (Value == FActive)
        return;
    FActive = Value;
    if (!FLoading)
        EnableTimer(FActive);
    if (FActive)
        return;
    if (FCacheOnDeactivate)
        CacheImage();
    else
        Paint();
}

void TKivJvZoom::SetDelay(uint Value)
{
    FDelay = Value;
    FTimer->setInterval(int(Value));
    EnableTimer(FTimerEnabled);
}

void TKivJvZoom::SetCacheOnDeactivate(bool Value)
{
    if (Value == FCacheOnDeactivate)
        return;
    FCacheOnDeactivate = Value;
    if (Value)
        return;
    FreeCache();
    if (!FActive)
        Paint();
}

void TKivJvZoom::BeginLoading()
{
    FLoading = true;
}

void TKivJvZoom::Loaded()
{
    FLoading = false;
    EnableTimer(FActive);
}

void TKivJvZoom::TimerTick()
{
    Paint();
}

void TKivJvZoom::paintEvent(QPaintEvent *)
{
    QPainter(this).drawImage(0, 0, canvas());
}

void TKivJvZoom::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FLastPoint = no_cursor;
    TimerTick();
}

void TKivJvZoom::Paint()
{
    if (FActive) {
        PaintZoom();
        return;
    }
    QPainter painter(&canvas());
    painter.fillRect(rect(), background());
    if (FCacheBitmap)
        painter.drawImage(0, 0, *FCacheBitmap);
    painter.end();
    repaint();
}

void TKivJvZoom::PaintZoom()
{
    const QPoint cursor = FScreenCanvas->cursor_position();
    if (cursor == FLastPoint)
        return;
    FLastPoint = cursor;
    // The copy is held within the display the cursor is on.
    const QRect display = FScreenCanvas->display_at(cursor);
    ZoomFrame frame = zoom_frame(cursor - display.topLeft(), size(), display.size(), FZoomLevel);
    frame.source.translate(display.topLeft());
    QPainter painter(&canvas());
    // Without smooth transformation the painter repeats pixels to enlarge
    // and skips them to reduce.
    painter.drawImage(rect(), FScreenCanvas->copy(frame.source));
    if (FCrosshair) {
        for (const QLine &bar : crosshair_lines(size(), frame.cross_offset, FCrosshairSize))
            painter.fillRect(line_pixels(bar), FCrosshairColor);
    }
    painter.end();
    repaint();
    emit OnContentsChanged();
}

void TKivJvZoom::CacheImage()
{
    FCacheBitmap = canvas();
}

void TKivJvZoom::FreeCache()
{
    FCacheBitmap.reset();
}

// A Qt timer with a zero interval would fire at every turn of the event
// loop; a Delay of 0 stops the ticks instead.
void TKivJvZoom::EnableTimer(bool enabled)
{
    FTimerEnabled = enabled;
    if (enabled && FDelay > 0)
        FTimer->start();
    else
        FTimer->stop();
}

QImage &TKivJvZoom::canvas()
{
    if (FCanvas.size() != size()) {
        FCanvas = QImage(size(), QImage::Format_RGB32);
        FCanvas.fill(background());
    }
    return FCanvas;
}

QColor TKivJvZoom::background() const
{
    return palette().color(backgroundRole());
}
