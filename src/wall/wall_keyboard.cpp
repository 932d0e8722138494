#include "wall/wall_keyboard.h"

#include "app/nexpo_window.h"
#include "toolkit/controls/focus.h"
#include "toolkit/controls/panel.h"
#include "toolkit/controls/picture_control.h"

#include <QPushButton>

#include <QChildEvent>
#include <QFocusEvent>

namespace {

// Watches the wall for its pictures, then each picture for the keys that select it. The keys that
// move it are the selection frame's own (toolkit/controls/resizer.h).
class WallKeyboard : public QObject
{
public:
    explicit WallKeyboard(Tnexpo &window) : QObject(&window), m_window(window), m_wall(window.ProPanel4)
    {
        window.ProPanel4->installEventFilter(this);
    }

protected:
    // The wall's own pointer is kept: the window is already gone in part when the wall, one of
    // its children, is destroyed and sends its last events.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_wall) {
            // A picture is polished once made, whoever made it.
            if (event->type() == QEvent::ChildPolished)
                watch(qobject_cast<PictureControl *>(static_cast<QChildEvent *>(event)->child()));
            return false;
        }
        auto *picture = qobject_cast<PictureControl *>(watched);
        if (!picture)
            return false;
        if (event->type() == QEvent::FocusIn) {
            if (is_tab_focus(*static_cast<QFocusEvent *>(event)))
                m_window.select_picture(picture);
        } else if (event->type() == QEvent::KeyPress && is_activation_key(*static_cast<QKeyEvent *>(event))) {
            m_window.select_picture(picture);
            return true;
        }
        return false;
    }

private:
    // A click gives it the focus too, so that the arrow keys move what the mouse selected.
    void watch(PictureControl *picture)
    {
        if (!picture)
            return;
        picture->setFocusPolicy(Qt::StrongFocus);
        picture->installEventFilter(this);
    }

    Tnexpo &m_window;
    const QObject *m_wall;
};

} // namespace

void make_wall_keyboard(Tnexpo &window)
{
    new WallKeyboard(window);
    // Tab goes down the wall: the notice, at its foot, after the export panel. The pictures follow
    // in the order they were made.
    QWidget::setTabOrder(window.ProButton17, window.ProPanel7);
}
