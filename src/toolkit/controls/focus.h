#pragma once

#include <QColor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

class QApplication;
class QWidget;

// What the controls share for the keyboard focus, and the mark that shows where it is.

// Space or Enter with no modifier: the keys that work a control as a click does.
inline bool is_activation_key(const QKeyEvent &event)
{
    const bool key =
        event.key() == Qt::Key_Space || event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    return key && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The focus came with Tab or Shift+Tab: the keyboard is in use.
inline bool is_tab_focus(const QFocusEvent &event)
{
    return event.reason() == Qt::TabFocusReason || event.reason() == Qt::BacktabFocusReason;
}

// The focus mark is a solid line this wide, black or white, whichever stands out more from the
// colour it is drawn on (ink_for): a contrast of 4.5:1 at least, whatever the colour.
constexpr int focus_mark_width = 2;

// The mark along the inside of `bounds`, over `background`.
void draw_focus_mark(QPainter &painter, const QRect &bounds, const QColor &background);

// From now on the control that has the focus shows the mark around it, over the colour of what it
// stands on (its panel, the wall), in any window of the application, whatever the widget style
// draws of its own; except the controls that draw the mark themselves.
void mark_the_focus(QApplication &application);

// For a control that draws the mark itself, on the part of it that has the focus: the keys of a
// keyboard.
void set_draws_its_own_focus_mark(QWidget *control);
