#include "app/startup.h"
#include "toolkit/ui_style.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("nexpo"));
    install_french_translations(application);
    const auto windows = start_nexpo();
    return QApplication::exec();
}
