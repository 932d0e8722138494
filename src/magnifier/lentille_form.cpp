#include "magnifier/lentille_form.h"

#include "toolkit/ui_style.h"

#include <QGuiApplication>
#include <QScreen>

Tlentille_form::Tlentille_form()
{
    setObjectName(QStringLiteral("lentille_form"));
    setWindowTitle(QStringLiteral("Loupe"));
    setFont(ui_font());
    setAttribute(Qt::WA_QuitOnClose, false);
    // Its right edge on the primary display's right edge.
    const int display_width = QGuiApplication::primaryScreen()->geometry().width();
    set_outer_geometry(this, QRect(display_width - 400, 0, 400, 400));
}
