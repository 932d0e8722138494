#include "app/accessibility.h"

#include "notebook/keyboard_accessible.h"
#include "toolkit/controls/accessible.h"
#include "wall/perspective_window.h"
#include "wall/wall_accessible.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

// The magnifier's zoom area is a live picture of the screen around the cursor.
QAccessibleInterface *magnifier_accessible(const QString &class_name, QObject *object)
{
    if (class_name == QLatin1String("TKivJvZoom"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Graphic);
    return nullptr;
}

// The secondary windows are plain widgets, which Qt would show as mere fillers: they are
// announced as windows, under their titles.
QAccessibleInterface *window_accessible(const QString &class_name, QObject *object)
{
    static const QStringList windows{QStringLiteral("Tlentille_form"), QStringLiteral("Tcahier"),
                                     QStringLiteral("Taide"), QStringLiteral("TSplashScreen")};
    if (windows.contains(class_name))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

// The subjects' interfaces first: a picture of the main window is the wall's before it is the
// toolkit's.
QAccessibleInterface *nexpo_accessible(const QString &class_name, QObject *object)
{
    for (const auto factory : {window_accessible, wall_accessible, perspective_accessible,
                               notebook_accessible, magnifier_accessible, toolkit_accessible})
        if (QAccessibleInterface *made = factory(class_name, object))
            return made;
    return nullptr;
}

} // namespace

void install_accessible_interfaces()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(nexpo_accessible);
}
