#include "toolkit/controls/focus.h"

#include "toolkit/formats/color_value.h"

#include <QApplication>
#include <QEvent>
#include <QFocusFrame>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEvent>
#include <QPointer>

namespace {

const char own_mark_property[] = "nexpo_draws_its_own_focus_mark";

// The colour that shows where a control stands: that of the nearest of it or its parents that
// fills its background (a panel, the wall, the window).
QColor surface_colour(const QWidget *widget)
{
    for (const QWidget *surface = widget; surface; surface = surface->parentWidget()) {
        if (surface->autoFillBackground() || surface->isWindow())
            return surface->palette().color(surface->backgroundRole());
    }
    return QApplication::palette().color(QPalette::Window);
}

// The mark around the control that has the focus. It is a child of the control's window, above
// its other children, as Qt's own focus frames are where a style draws them around a control: the
// panels and the wall keep their children as they stacked them. A focus frame is no control, and
// screen readers are not told of it.
class FocusRing : public QFocusFrame
{
public:
    using QFocusFrame::QFocusFrame;

    void set_background(const QColor &background)
    {
        m_background = background;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        draw_focus_mark(painter, rect(), m_background);
    }

private:
    QColor m_background;
};

bool takes_a_ring(const QWidget *control)
{
    if (!control || control->isWindow() || control->property(own_mark_property).toBool())
        return false;
    // Menus show their highlighted item, and a pop-up list its current line.
    if (qobject_cast<const QMenu *>(control) || qobject_cast<const QMenuBar *>(control))
        return false;
    return control->window()->windowType() != Qt::Popup;
}

// Follows the focus from control to control, and the control with the focus wherever it moves
// or whatever moves it: its own moves, its parents' (a dragged panel, a scrolled area), and the
// wall taken into another window.
class FocusMarks : public QObject
{
public:
    explicit FocusMarks(QApplication &application) : QObject(&application)
    {
        connect(&application, &QApplication::focusChanged, this,
                [this](QWidget *, QWidget *now) { follow(now); });
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        // The wall's new colour, say.
        case QEvent::PaletteChange:
            place();
            break;
        case QEvent::ParentChange:
            follow(m_control);
            break;
        default:
            break;
        }
        return false;
    }

private:
    void follow(QWidget *control)
    {
        for (const QPointer<QWidget> &watched : std::as_const(m_watched)) {
            if (watched)
                watched->removeEventFilter(this);
        }
        m_watched.clear();
        m_control = takes_a_ring(control) ? control : nullptr;
        if (m_control) {
            for (QWidget *step = m_control; step && !step->isWindow(); step = step->parentWidget()) {
                step->installEventFilter(this);
                m_watched << step;
            }
        }
        place();
    }

    // Around the control, on what its parent shows of the window: where the control touches the
    // edge of what shows, the mark comes inside it.
    void place()
    {
        if (!m_control || !m_control->isVisible()) {
            if (m_ring)
                m_ring->hide();
            return;
        }
        QWidget *window = m_control->window();
        if (!m_ring || m_ring->parentWidget() != window) {
            delete m_ring;
            m_ring = new FocusRing(window);
        }
        QRect shown = window->rect();
        for (const QWidget *parent = m_control->parentWidget(); parent && parent != window;
             parent = parent->parentWidget())
            shown &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
        const QRect around =
            QRect(m_control->mapTo(window, QPoint(0, 0)), m_control->size())
                .adjusted(-focus_mark_width, -focus_mark_width, focus_mark_width, focus_mark_width);
        m_ring->setGeometry(around & shown);
        m_ring->set_background(surface_colour(m_control->parentWidget()));
        m_ring->raise();
        m_ring->show();
    }

    QPointer<QWidget> m_control;
    QList<QPointer<QWidget>> m_watched;
    QPointer<FocusRing> m_ring;
};

} // namespace

void draw_focus_mark(QPainter &painter, const QRect &bounds, const QColor &background)
{
    const QColor colour = ink_for(background);
    const int width = std::min({focus_mark_width, bounds.width() / 2, bounds.height() / 2});
    painter.fillRect(QRect(bounds.left(), bounds.top(), bounds.width(), width), colour);
    painter.fillRect(QRect(bounds.left(), bounds.bottom() - width + 1, bounds.width(), width), colour);
    painter.fillRect(QRect(bounds.left(), bounds.top(), width, bounds.height()), colour);
    painter.fillRect(QRect(bounds.right() - width + 1, bounds.top(), width, bounds.height()), colour);
}

void mark_the_focus(QApplication &application)
{
    new FocusMarks(application);
}

void set_draws_its_own_focus_mark(QWidget *control)
{
    control->setProperty(own_mark_property, true);
}
