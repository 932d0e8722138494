#include "fuzz_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

void fuzz_check_failed(const char *condition, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: broken: %s\n", file, line, condition);
    std::abort();
}

namespace {

// Qt's warnings about an input are the reader's business; a fatal message still ends the run.
void quiet_messages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type == QtFatalMsg)
        std::abort();
}

// In memory where the system offers it: every save of the program ends with an fsync.
QString scratch_template()
{
    const QFileInfo memory(QStringLiteral("/dev/shm"));
    const QString base = memory.isDir() && memory.isWritable() ? memory.filePath() : QDir::tempPath();
    return base + QStringLiteral("/nexpo-fuzz-XXXXXX");
}

} // namespace

// Every target has the Qt application, offscreen, whether it draws or not.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quiet_messages);
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
    return 0;
}

QString scratch_path(const QString &name)
{
    static QTemporaryDir folder(scratch_template());
    if (!folder.isValid())
        fuzz_check_failed("a scratch folder", __FILE__, __LINE__);
    return folder.filePath(name);
}

QString write_scratch_file(const QString &name, const QByteArray &bytes)
{
    const QString path = scratch_path(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fuzz_check_failed("the scratch file is written", __FILE__, __LINE__);
    return path;
}
