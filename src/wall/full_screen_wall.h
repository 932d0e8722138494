#pragma once

#include "toolkit/platform/screen_set.h"
#include "wall/perspective_view.h"

#include <QWidget>

class WallScene;

// The window that fills the projector's screen with a view of the wall alone, at 1:1: the
// projector's pixels are the wall's, the wall's (0, 0) at the screen's top-left corner, unless a
// perspective correction applies to the screen, through which the view then draws the wall. The
// pictures are selected, moved and resized there as on the tab, whose own view of the same scene
// shows each change at once. Échap, or the window system closing it, asks for the full screen to
// end.
class Tmur_plein_ecran : public QWidget
{
    Q_OBJECT

public:
    // A window of `owner`'s, which it follows out of the program.
    Tmur_plein_ecran(QWidget *owner, WallScene *wall);

    PerspectiveWallView *view() const { return m_view; }

    // Fills `screen` with the wall.
    void show_on(const ConnectedScreen &screen);
    // Fills another screen.
    void move_to(const ConnectedScreen &screen);
    void hide_wall();

    // The screen it fills, as it was told.
    const ConnectedScreen &screen_filled() const { return m_screen; }

signals:
    void leave_asked();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    PerspectiveWallView *m_view;
    ConnectedScreen m_screen;
};
