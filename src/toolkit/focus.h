#pragma once

#include <QColor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

// What the controls the program draws itself share for the keyboard focus.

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

// A dotted line along `bounds`, white on a dark `background` and black on a light one, so that it
// shows on any colour the user chose.
inline void draw_focus_mark(QPainter &painter, const QRect &bounds, const QColor &background)
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(qGray(background.rgb()) < 128 ? Qt::white : Qt::black, 1, Qt::DotLine));
    painter.drawRect(bounds.adjusted(0, 0, -1, -1));
    painter.restore();
}
