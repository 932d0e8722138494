#include "app/form_storage.h"
#include "app/startup.h"
#include "toolkit/fonts.h"
#include "toolkit/screen.h"
#include "toolkit/ui_style.h"

#include <QApplication>
#include <csignal>

int main(int argc, char *argv[])
{
    // A write beyond the file-size limit then fails with its French message
    // instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    prefer_x11_for_screen_capture();
    use_french_locale();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("nexpo"));
    // The desktop entry the window belongs to, for the desktop's icon and name.
    QGuiApplication::setDesktopFileName(QStringLiteral("nexpo"));
    install_french_translations(application);
    fit_qt_dialogs(application);
    choose_fonts();
    // Qt's own dialogs, menus and tooltips in the windows' face.
    QApplication::setFont(ui_font());
    const auto windows = start_nexpo(settings_file_path());
    return QApplication::exec();
}
