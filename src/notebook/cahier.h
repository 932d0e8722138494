#pragma once

#include <QWidget>

// The notebook window: a note typed on the keyboard or, with the mouse alone,
// on an on-screen keyboard.
class Tcahier : public QWidget
{
    Q_OBJECT

public:
    Tcahier();
};
