#pragma once

#include <QWidget>

// The magnifier window: always above the other windows, it shows the screen
// around the mouse cursor enlarged.
class Tlentille_form : public QWidget
{
    Q_OBJECT

public:
    Tlentille_form();
};
