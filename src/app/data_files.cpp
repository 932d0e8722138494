/*
 * Resolves a data file's name by probing the disk on each call, caching nothing.
 */
#include "app/data_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString data_file(const QString &name, const QString &program_folder)
{
    if (QFileInfo(name).isFile())
        return name;
    const QString installed =
        QDir(program_folder).absoluteFilePath(QStringLiteral(NEXPO_DATA_FROM_PROGRAM "/") + name);
    // A folder of that name does not count; cleanPath folds any ".." the join left.
    if (QFileInfo(installed).isFile())
        return QDir::cleanPath(installed);
    return name;
}

QString data_file(const QString &name)
{
    // Qt knows this folder only once the application object exists.
    return data_file(name, QCoreApplication::applicationDirPath());
}
