#include "wall/full_screen_wall.h"

#include "toolkit/platform/screen.h"

#include <QCloseEvent>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

Tmur_plein_ecran::Tmur_plein_ecran(QWidget *owner, WallScene *wall)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint), m_view(new PerspectiveWallView(wall, this))
{
    setObjectName(QStringLiteral("mur_plein_ecran"));
    setWindowTitle(QStringLiteral("nexpo — mur plein écran"));
    setAccessibleName(QStringLiteral("Mur plein écran"));
    // The empty frames' captions in the window's face.
    setFont(owner->font());
    m_view->setObjectName(QStringLiteral("vue_projecteur"));
    m_view->setAccessibleName(QStringLiteral("Mur"));
    // The audience sees the mark only where the user works the wall from the keyboard there.
    m_view->set_mark_after_keys_only(true);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_view);
    auto *leave = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(leave, &QShortcut::activated, this, &Tmur_plein_ecran::leave_asked);
}

void Tmur_plein_ecran::show_on(const ConnectedScreen &screen)
{
    move_to(screen);
    raise();
    activateWindow();
    m_view->setFocus(Qt::ActiveWindowFocusReason);
}

// A window system fills the screen the window stands on when it is made full screen: it is
// put there in the normal state first. Without a window manager the window's own place is
// what fills the screen.
void Tmur_plein_ecran::move_to(const ConnectedScreen &screen)
{
    m_screen = screen;
    if (isVisible())
        setWindowState(windowState() & ~Qt::WindowFullScreen);
    if (QScreen *own = qt_screen(screen))
        setScreen(own);
    setGeometry(screen.geometry);
    showFullScreen();
}

void Tmur_plein_ecran::hide_wall()
{
    hide();
    setWindowState(windowState() & ~Qt::WindowFullScreen);
}

void Tmur_plein_ecran::closeEvent(QCloseEvent *event)
{
    event->ignore();
    emit leave_asked();
}
