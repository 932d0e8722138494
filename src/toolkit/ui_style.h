#pragma once

#include <QFont>
#include <QRect>

class QApplication;
class QWidget;

// The windows' layout is given in pixels, as on the system the program was
// first drawn for; these helpers keep every place and size.

// The system's sans-serif face at `pixel_height` pixels (the windows' own
// face is 11 pixels high; that face does not exist here).
QFont ui_font(int pixel_height = 11);

// Places a window by its outer rectangle, title bar and borders included.
// Window managers only tell the frame's size once the window is shown, so the
// frame of a standard sizeable window is assumed.
void set_outer_geometry(QWidget *window, const QRect &outer);

// The top of that assumed frame: the title bar and the border above the client area.
int title_bar_height();

// The client size of a window whose outer size is `outer`.
QSize client_size_for_outer(const QSize &outer);

// Loads Qt's French translations so that the standard dialogs and the edit
// fields' context menus speak French.
void install_french_translations(QApplication &application);
