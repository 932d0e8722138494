#include "app/startup.h"

#include "app/accessibility.h"
#include "app/aide.h"
#include "app/data_files.h"
#include "app/nexpo_window.h"
#include "app/splash_screen.h"
#include "magnifier/lentille_form.h"
#include "notebook/cahier.h"
#include "toolkit/controls/focus.h"
#include "toolkit/platform/fonts.h"
#include "toolkit/platform/screen.h"
#include "toolkit/platform/ui_style.h"

#include <QIcon>

// Defined here, where the window classes are complete, as destroying their unique_ptr members
// requires.
NexpoWindows::NexpoWindows() = default;

namespace {

// What the environment must say before Qt reads it, when the application object is made.
int &prepare_environment(int &argc)
{
    prefer_x11_for_screen_capture();
    use_french_locale();
    return argc;
}

// The icon every window shows, at the sizes the desktop asks for.
QIcon nexpo_icon()
{
    QIcon icon;
    for (const char *size : {"48", "128", "256"})
        icon.addFile(QStringLiteral(":/icons/nexpo-%1.png").arg(QLatin1String(size)));
    return icon;
}

} // namespace

NexpoApplication::NexpoApplication(int &argc, char **argv) : QApplication(prepare_environment(argc), argv)
{
    setApplicationName(QStringLiteral("nexpo"));
    // The desktop entry the window belongs to, for the desktop's icon and name.
    setDesktopFileName(QStringLiteral("nexpo"));
    install_french_translations(*this);
    fit_qt_dialogs(*this);
    use_program_style(*this);
    mark_the_focus(*this);
    choose_fonts();
    // Qt's own dialogs, menus and tooltips in the windows' face.
    setFont(ui_font());
}

// The secondary windows go before the main window, which the commands of the
// others never reach once it is gone.
NexpoWindows::~NexpoWindows()
{
    cahier.reset();
    aide.reset();
    lentille_form.reset();
    nexpo.reset();
}

std::unique_ptr<NexpoWindows> start_nexpo(const QString &settings_path,
                                          const std::function<void(QWidget *)> &made)
{
    install_accessible_interfaces();
    // An empty `made` is allowed; calling it unchecked would throw.
    const auto tell = [&made](QWidget *window) {
        if (made)
            made(window);
    };
    QApplication::setWindowIcon(nexpo_icon());
    auto splash = std::make_unique<TSplashScreen>(data_file(QStringLiteral("splash.jpg")));
    splash->show_now();
    tell(splash.get());

    auto windows = std::make_unique<NexpoWindows>();
    windows->nexpo = std::make_unique<Tnexpo>(settings_path);
    tell(windows->nexpo.get());
    windows->lentille_form = std::make_unique<Tlentille_form>();
    tell(windows->lentille_form.get());
    windows->aide = std::make_unique<Taide>(data_file(QStringLiteral("help.rtf")));
    tell(windows->aide.get());
    windows->cahier = std::make_unique<Tcahier>();
    tell(windows->cahier.get());
    windows->nexpo->set_secondary_windows(windows->lentille_form.get(), windows->aide.get(),
                                          windows->cahier.get());

    splash->close();
    splash.reset();
    // This first show also triggers the reading of the settings, through Tnexpo::setVisible.
    windows->nexpo->show();
    return windows;
}
