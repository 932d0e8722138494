#include "app/form_storage.h"
#include "app/startup.h"

#include <csignal>

int main(int argc, char *argv[])
{
    // A write beyond the file-size limit then fails with its French message
    // instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    NexpoApplication application(argc, argv);
    const auto windows = start_nexpo(settings_file_path());
    return QApplication::exec();
}
