// Times the picture export at display size on a 24-megapixel photograph, at 5, 30, 100 and 200
// percent (the rescaler: the decode at the smallest DCT scale that covers the output, rows and
// columns dropped or repeated, quality 90 baseline, written to a file and synced), against
// ImageMagick's `convert -sample WxH! -quality 90` and a `djpeg -scale M/8 | cjpeg -quality 90
// -baseline` pipeline; and the memory each takes at its peak.
//
// Fairness: every tool reads the same file from the page cache and writes to the same folder;
// the program also makes its file durable (fsync), which the tools do not. The tools are started
// without a shell by the small peak_of, which reads their peaks; their time runs from its start
// to its end. djpeg cannot scale by 5 or 30 percent: its pipeline runs at the smallest of its
// scales that holds every pixel the export keeps (1/8 and 3/8, the scales the program decodes at
// too), and so codes 750 x 500 and 2250 x 1500 pixels where the others code 300 x 200 and
// 1800 x 1200; at 100 and 200 percent its 8/8 and 16/8 give exactly the same size. The sizes
// coded are printed.
//
// Memory: the export runs in a child process of this program (the benchmark run again with
// --export), which reports its resident memory before the export and its peak after it, so that
// nothing the benchmark made is counted and no memory freed before is reused unseen; the size of
// the file it wrote is printed beside, to show that it was not held whole. The pipeline's peak is
// the sum of its two processes' peaks (they run side by side), as the kernel counts them when
// they end (see peak_of.cpp). The aims at 200 percent: a peak under 1.5 times the pipeline's plus
// 60 MB, and a time within 1.0 times the pipeline's.
//
// A turned photograph (EXIF orientation 6, as a camera held upright writes it) is exported too,
// for its peak: its decode is held whole while it is turned.

#include "bench_support.h"
#include "toolkit/pictures/jpeg.h"
#include "wallfiles/redimensionne_jpeg.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr int photo_width = 6000;
constexpr int photo_height = 4000;
constexpr int runs = 5;
const char export_option[] = "--export";

struct Case
{
    int percentage;
    const char *djpeg_scale;
};
constexpr Case cases[] = {{5, "1/8"}, {30, "3/8"}, {100, "8/8"}, {200, "16/8"}};

// What a run of tools took: its time, and the sum of their peaks of resident memory.
struct ToolsCost
{
    double ms = 0;
    double peak_bytes = 0;
};

// The tools run by peak_of (see peak_of.cpp), started without a shell.
ToolsCost run_tools(const QString &peak_of, const QStringList &command)
{
    std::vector<QByteArray> arguments{QFile::encodeName(peak_of)};
    for (const QString &argument : command)
        arguments.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        qFatal("no pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    ToolsCost cost;
    char figure[32] = {};
    cost.ms = elapsed_ms([&] {
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            qFatal("cannot start %s", argv[0]);
        ::close(ends[1]);
        int status = 0;
        if (::read(ends[0], figure, sizeof figure - 1) <= 0 || ::waitpid(pid, &status, 0) != pid ||
            !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            qFatal("failed: %s", qPrintable(command.join(' ')));
    });
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[0]);
    cost.peak_bytes = std::atof(figure);
    return cost;
}

// The child runs of this program, and the figures they print on one line.
QList<QByteArray> child_figures(const QString &self, const QStringList &arguments)
{
    QProcess child;
    child.start(self, arguments);
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        qFatal("a child run failed: %s", child.readAllStandardError().constData());
    return child.readAllStandardOutput().trimmed().split(' ');
}

// The child's part: one export, then its resident memory before and its peak, in bytes.
int export_once(int argc, char **argv)
{
    run_offscreen_unless_told();
    QApplication application(argc, argv);
    if (argc != 5)
        qFatal("usage: %s --export SOURCE DESTINATION PERCENTAGE", argv[0]);
    const double before = status_bytes("VmRSS");
    restart_peak();
    redimensionne_jpeg(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]), std::atoi(argv[4]), 90);
    std::printf("%.0f %.0f\n", before, status_bytes("VmHWM"));
    return 0;
}

// The export's peak above what its process held before it, from a child process.
double export_peak(const QString &self, const QString &source, const QString &destination, int percentage)
{
    const QList<QByteArray> figures =
        child_figures(self, {export_option, source, destination, QString::number(percentage)});
    if (figures.size() != 2)
        qFatal("the export's child told nothing");
    return figures[1].toDouble() - figures[0].toDouble();
}

QString coded_size(const QString &jpeg)
{
    const QSize size = jpeg_size(jpeg);
    return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], export_option) == 0)
        return export_once(argc, argv);
    run_offscreen_unless_told();
    QApplication application(argc, argv);
    const JpegTools tools = find_jpeg_tools();
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty()) {
        std::fprintf(stderr, "ImageMagick's convert is needed: apt-get install imagemagick\n");
        return 1;
    }
    const QString self = QCoreApplication::applicationFilePath();
    const QString peak_of = QCoreApplication::applicationDirPath() + QStringLiteral("/peak_of");
    QTemporaryDir dir;
    const QString photo = make_jpeg(tools.cjpeg, dir, "photo", photo_width, photo_height);
    const QString turned = dir.filePath(QStringLiteral("turned.jpg"));
    write_file(turned, turned_quarter(read_file(photo)));
    std::printf("%d x %d, quality 90, %.1f MB; medians of %d runs taking turns\n", photo_width, photo_height,
                QFile(photo).size() / 1e6, runs);
    std::printf("peak: the export's above what its process held before it; the pipeline's: djpeg's and "
                "cjpeg's added\n");

    const QString out = dir.filePath(QStringLiteral("export.jpg"));
    const QString out_pipeline = dir.filePath(QStringLiteral("pipeline.jpg"));
    for (const Case &one : cases) {
        const QString size = QStringLiteral("%1x%2!")
                                 .arg(photo_width * one.percentage / 100)
                                 .arg(photo_height * one.percentage / 100);
        const QStringList pipeline{tools.djpeg, "-scale",    one.djpeg_scale, photo,
                                   "|",         tools.cjpeg, "-quality",      "90",
                                   "-baseline", "-outfile",  out_pipeline};
        double pipeline_peak = 0;
        const std::vector<double> times = medians_ms(
            {[&] { redimensionne_jpeg(photo, out, one.percentage, 90); },
             [&] {
                 run_tools(peak_of, {convert, photo, "-sample", size, "-quality", "90", out_pipeline});
             },
             [&] {
                 pipeline_peak = std::max(pipeline_peak, run_tools(peak_of, pipeline).peak_bytes);
             }},
            runs);
        const double peak = export_peak(self, photo, out, one.percentage);
        std::printf("%3d %%   program %7.1f ms   convert %7.1f ms   djpeg %s | cjpeg %7.1f ms   ratio to the "
                    "pipeline %.3f   to the fastest %.3f\n",
                    one.percentage, times[0], times[1], one.djpeg_scale, times[2], times[0] / times[2],
                    times[0] / std::min(times[1], times[2]));
        std::printf(
            "        coded: program %s in %.1f MB, pipeline %s   peak: program %.1f MB, pipeline %.1f "
            "MB: program / (1.5 x pipeline + 60 MB) %.3f\n",
            qPrintable(coded_size(out)), QFileInfo(out).size() / 1e6, qPrintable(coded_size(out_pipeline)),
            peak / 1e6, pipeline_peak / 1e6, peak / (1.5 * pipeline_peak + 60e6));
    }
    const double turned_peak = export_peak(self, turned, out, 200);
    std::printf("turned  200 %%: peak %.1f MB (its decode held whole, %.1f MB)\n", turned_peak / 1e6,
                3.0 * photo_width * photo_height / 1e6);
    return 0;
}
