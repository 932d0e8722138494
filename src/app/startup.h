#pragma once

#include <QApplication>
#include <functional>
#include <memory>

class QString;
class QWidget;
class TSplashScreen;
class Taide;
class Tcahier;
class Tlentille_form;
class Tnexpo;

// The application as nexpo runs, whatever the desktop's settings: in French, drawn with the
// program's own faces, widget style, colours and focus marks. The windows' tests that measure what
// the user sees run under it too.
class NexpoApplication : public QApplication
{
public:
    NexpoApplication(int &argc, char **argv);
};

// The five windows, made once at start-up. All but the splash live until the
// program ends.
struct NexpoWindows
{
    std::unique_ptr<Tnexpo> nexpo;
    std::unique_ptr<Tlentille_form> lentille_form;
    std::unique_ptr<Taide> aide;
    std::unique_ptr<Tcahier> cahier;

    NexpoWindows();
    ~NexpoWindows();
};

// Makes the windows in their order: the splash shown and painted first, then
// the main window, the magnifier, the help and the notebook windows, hidden;
// the splash is then closed and released and the main window shown.
// `settings_path` is the settings file of the main window; `made` is told of
// each window just after it is made, the splash included.
std::unique_ptr<NexpoWindows> start_nexpo(const QString &settings_path,
                                          const std::function<void(QWidget *)> &made = {});
