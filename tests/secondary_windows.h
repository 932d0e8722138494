#pragma once

// The secondary windows as the window tests build them beside the main one: the magnifier, the
// notebook, and the help window on a small WordPad document.

#include "app/aide.h"
#include "magnifier/lentille_form.h"
#include "notebook/cahier.h"
#include "testutils.h"

struct SecondaryWindows
{
    Tlentille_form loupe;
    Tcahier cahier;
    Taide aide{fixture(QStringLiteral("rtf/wordpad.rtf"))};
};
