#pragma once

#include <QRect>
#include <QString>

class Label;
class QAbstractScrollArea;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QWidget;
class SpinEdit;

// The windows are laid out in code, control by control, at fixed places; a
// control keeps its form name as its object name, so that the settings store
// and the tests find it by name.

QPushButton *make_button(QWidget *parent, const char *name, const QString &caption, const QRect &bounds,
                         const QString &hint = {});

QCheckBox *make_check_box(QWidget *parent, const char *name, const QString &caption, const QRect &bounds,
                          const QString &hint = {});

// A label at `top_left`, sized to its text unless `size` is given.
Label *make_label(QWidget *parent, const char *name, const QString &text, const QPoint &top_left,
                  const QSize &size = {});

// An edit field; a screen reader names it after the label beside it.
QLineEdit *make_edit(QWidget *parent, const char *name, const QRect &bounds, Label *beside);

// A whole-number field with its arrows, named after its label in the same way.
SpinEdit *make_spin_edit(QWidget *parent, const char *name, const QRect &bounds, Label *beside);

// Names the scroll bars of a text box after the box's own accessible name.
void name_scroll_bars(QAbstractScrollArea *box);
