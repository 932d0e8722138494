#pragma once

#include <QFont>
#include <QRect>

class QApplication;
class QWidget;

// The windows' layout is given in pixels, as on the system the program was
// first drawn for; these helpers keep every place and size.

// The windows' face at `pixel_height` pixels: the face chosen for their
// "MS Sans Serif", 11 pixels high, narrowed to the widths of their layouts.
QFont ui_font(int pixel_height = 11);

// Places a window by its outer rectangle, title bar and borders included.
// Window managers only tell the frame's size once the window is shown, so the
// frame of a standard sizeable window is assumed.
void set_outer_geometry(QWidget *window, const QRect &outer);

// The top of that assumed frame: the title bar and the border above the client area.
int title_bar_height();

// The client size of a window whose outer size is `outer`.
QSize client_size_for_outer(const QSize &outer);

// Qt reads the locale of its texts, dates, sizes and numbers from the
// environment, once, when the application object is made: this makes it French
// there, as on a French desktop, whatever the user's settings. To be called
// before the application object is made. The C library keeps the locale the
// environment gave it unless the French one is installed; no file the program
// reads or writes depends on either.
void use_french_locale();

// The windows' widget style and colours, whatever the desktop's theme: Qt's Fusion style with its
// own light palette, the style the layouts were measured with, so that every caption keeps its
// room and the focus marks their contrast. The desktop's theme would give another style (wider
// check boxes and group box titles, other margins) or a dark palette.
void use_program_style(QApplication &application);

// Makes Qt's own dialogs show their French texts whole.
void fit_qt_dialogs(QApplication &application);

// Loads Qt's French translations and the program's own, which holds what Qt's
// lacks, so that the standard dialogs and the edit fields' context menus speak
// French.
void install_french_translations(QApplication &application);
