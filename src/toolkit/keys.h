#pragma once

#include <QKeyEvent>

// Space or Enter with no modifier: the keys that work a control as a click does.
inline bool is_activation_key(const QKeyEvent &event)
{
    const bool key =
        event.key() == Qt::Key_Space || event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    return key && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}
