#pragma once

#include <QString>

// Where the program finds the data files it reads by name ("splash.jpg",
// "help.rtf"): the working folder first, as it always has; then the data
// folder installed beside the program (share/nexpo next to its bin/), so
// that an installed nexpo started from any folder still finds them.
// `name` itself when neither holds it, so that the load names the file it
// could not read.
QString data_file(const QString &name, const QString &program_folder);

// The same for this process, whose program folder is the executable's.
QString data_file(const QString &name);
