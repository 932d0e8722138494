#pragma once

#include "toolkit/platform/screen_set.h"

#include <QWidget>

class QVBoxLayout;

// The window that holds the wall panel while it fills the projector's screen: the panel keeps
// its pictures, frame and toolbars, so that everything done on the tab is done there alike.
// Échap, or the window system closing it, asks for the wall to go back into its tab.
class Tmur_plein_ecran : public QWidget
{
    Q_OBJECT

public:
    // A window of `owner`'s, which it follows out of the program.
    explicit Tmur_plein_ecran(QWidget *owner);

    // Takes `wall` into itself and fills `screen` with it.
    void show_wall(QWidget *wall, const ConnectedScreen &screen);
    // Fills another screen, the wall staying in place.
    void move_to(const ConnectedScreen &screen);
    // Hides itself; the wall is the caller's to take back.
    void give_back();

    // The screen it fills, as it was told.
    const ConnectedScreen &screen_filled() const { return m_screen; }

signals:
    void leave_asked();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QVBoxLayout *m_fill;
    ConnectedScreen m_screen;
};
