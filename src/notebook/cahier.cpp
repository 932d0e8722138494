#include "notebook/cahier.h"

#include "toolkit/ui_style.h"

Tcahier::Tcahier()
{
    setObjectName(QStringLiteral("cahier"));
    setWindowTitle(QStringLiteral("cahier"));
    setFont(ui_font());
    setAttribute(Qt::WA_QuitOnClose, false);
    set_outer_geometry(this, QRect(188, 115, 779, 596));
}
