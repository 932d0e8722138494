// Times the wall files' heavy work on the same 24-megapixel photograph:
// - the picture export at 5, 30, 100 and 200 percent (the rescaler: decode at
//   the smallest DCT scale that covers the output, rows and columns dropped or
//   repeated, quality 90 baseline, written to a file) against ImageMagick's
//   `convert -sample WxH! -quality 90` and a
//   `djpeg -scale M/8 | cjpeg -quality 90 -baseline` pipeline;
// - loading a wall of 50 such pictures, each shown 300 x 200, on the real main
//   window, against the sum of `djpeg -scale N/8` of each to its displayed
//   size.
//
// Fairness: every tool reads the same file from the page cache and writes to
// the same folder; the program's export also makes its file durable (fsync),
// which the tools do not. djpeg cannot scale by 5 or 30 percent: its pipeline
// runs at the smallest of its scales that holds every pixel the export keeps
// (1/8 and 3/8, the scales the program decodes at too), and so encodes
// 750 x 500 and 2250 x 1500 where the others encode 300 x 200 and
// 1800 x 1200; at 100 and 200 percent its 8/8 and 16/8 give exactly the same
// size. The load is timed from the
// command to the end of the wall's repaint; djpeg's process start is measured
// apart and each load ratio is also printed without it. Works take turns, run
// after run, so that a busy machine slows them alike.

#include "app/nexpo_window.h"
#include "bench_support.h"
#include "toolkit/dialogs.h"
#include "toolkit/panel.h"
#include "toolkit/shape.h"
#include "wallfiles/redimensionne_jpeg.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int photo_width = 6000;
constexpr int photo_height = 4000;
constexpr int export_runs = 5;
constexpr int picture_count = 50;
constexpr int load_runs = 5;
// A work of 150 x 100 cm at 200 pixels a metre: shown 300 x 200.
constexpr int pixels_metre = 200;
constexpr QSize shown(300, 200);

std::function<void()> shell_run(const QString &command)
{
    return [command] {
        if (QProcess::execute(QStringLiteral("/bin/sh"), {"-c", command}) != 0)
            qFatal("failed: %s", qPrintable(command));
    };
}

// Seen every time a progress dialog shows itself.
class ProgressWatch : public QObject
{
public:
    bool shown = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QProgressDialog *>(watched))
            shown = true;
        return false;
    }
};

void export_benchmark(const QString &convert, const JpegTools &tools, const QTemporaryDir &dir,
                      const QString &photo)
{
    struct Case
    {
        int percentage;
        const char *djpeg_scale;
    };
    std::printf("export     medians of %d runs; peak: the memory held above what was in use before\n",
                export_runs);
    for (const Case &one : {Case{5, "1/8"}, Case{30, "3/8"}, Case{100, "8/8"}, Case{200, "16/8"}}) {
        const QString out = dir.filePath(QStringLiteral("export.jpg"));
        const QString size = QStringLiteral("%1x%2!")
                                 .arg(photo_width * one.percentage / 100)
                                 .arg(photo_height * one.percentage / 100);
        const std::function<void()> program = [&] {
            redimensionne_jpeg(photo, out, one.percentage, 90);
        };
        const std::function<void()> magick =
            shell_run(QStringLiteral("'%1' '%2' -sample %3 -quality 90 '%4'").arg(convert, photo, size, out));
        const std::function<void()> pipeline =
            shell_run(QStringLiteral("'%1' -scale %2 '%3' | '%4' -quality 90 "
                                     "-baseline -outfile '%5'")
                          .arg(tools.djpeg, one.djpeg_scale, photo, tools.cjpeg, out));

        const double before = status_bytes("VmRSS");
        const bool peak_known = restart_peak();
        program();
        const double peak = status_bytes("VmHWM") - before;
        const std::vector<double> times = medians_ms({program, magick, pipeline}, export_runs);
        const double fastest = std::min(times[1], times[2]);
        std::printf("%3d %%      program %7.1f ms   convert %7.1f ms   djpeg %s | cjpeg %7.1f ms\n",
                    one.percentage, times[0], times[1], one.djpeg_scale, times[2]);
        std::printf(
            "           ratio to the pipeline %.3f   to the fastest %.3f   program's peak %s%.0f MB\n",
            times[0] / times[2], times[0] / fastest, peak_known ? "" : "(not restarted) ", peak / 1e6);
        QFile::remove(out);
    }
}

QByteArray description(const QString &picture)
{
    const QStringList lines{picture, QString::number(shown.height() * 100 / pixels_metre),
                            QString::number(shown.width() * 100 / pixels_metre)};
    return (lines.join("\r\n") + "\r\n").toLatin1();
}

// One photograph under many names, each with its description, and a wall of
// their bare names in a grid; symbolic links keep one copy in the page cache.
QString wall_of_pictures(const QTemporaryDir &dir, const QString &photo)
{
    QDir().mkpath(dir.filePath(QStringLiteral("expo")));
    QByteArray wall;
    for (int n = 0; n < picture_count; ++n) {
        const QString name = QStringLiteral("oeuvre%1.jpg").arg(n);
        const QString picture = dir.filePath(QStringLiteral("expo/") + name);
        if (!QFile::link(photo, picture))
            qFatal("cannot make %s", qPrintable(picture));
        write_file(dir.filePath(QStringLiteral("expo/oeuvre%1.txt").arg(n)), description(picture));
        wall += QStringLiteral("%1;%2;%3\r\n").arg(name).arg(n / 10 * 150).arg(n % 10 * 90).toLatin1();
    }
    const QString wall_file = dir.filePath(QStringLiteral("expo/mur.mur"));
    write_file(wall_file, wall);
    return wall_file;
}

void load_benchmark(const JpegTools &tools, const QTemporaryDir &dir, const QString &photo)
{
    const QString wall_file = wall_of_pictures(dir, photo);
    const QString tiny = make_jpeg(tools.cjpeg, dir, "tiny", 8, 8);
    ScriptedDialogs dialogs;
    Tnexpo window(dir.filePath(QStringLiteral("videoproj.ini")));
    window.show();
    window.JvShape1->set_width(pixels_metre);
    QCoreApplication::processEvents();
    ProgressWatch progress;
    qApp->installEventFilter(&progress);

    const std::function<void()> load = [&] {
        dialogs.answer_file(wall_file);
        window.Chargerunmur2->trigger();
        window.ProPanel4->repaint();
        if (window.wall_pictures().size() != picture_count || !dialogs.messages.isEmpty())
            qFatal("the wall was not loaded");
    };
    // libjpeg's scale for 300 x 200 out of 6000 x 4000: 1/8 gives 750 x 500.
    const std::function<void()> djpegs = [&] {
        for (int n = 0; n < picture_count; ++n)
            djpeg_run(tools.djpeg, {"-scale", "1/8", "-outfile", "/dev/null", photo})();
    };
    const double start = medians_ms({djpeg_run(tools.djpeg, {"-outfile", "/dev/null", tiny})}, 11)[0];
    const std::vector<double> times = medians_ms({load, djpegs}, load_runs);
    const double without_starts = times[1] - picture_count * start;
    std::printf("load       %d pictures shown %d x %d, medians of %d loads; djpeg's start %.1f ms\n",
                picture_count, shown.width(), shown.height(), load_runs, start);
    std::printf(
        "           program %7.1f ms   %d djpeg -scale 1/8 %7.1f ms   ratio %.3f   without djpeg's starts "
        "%.3f\n",
        times[0], picture_count, times[1], times[0] / times[1], times[0] / without_starts);
    std::printf("           progress bar shown: %s\n", progress.shown ? "yes" : "no");
}

} // namespace

int main(int argc, char **argv)
{
    run_offscreen_unless_told();
    QApplication application(argc, argv);
    const JpegTools tools = find_jpeg_tools();
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty()) {
        std::fprintf(stderr, "ImageMagick's convert is needed: apt-get install imagemagick\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString photo = make_jpeg(tools.cjpeg, dir, "photo", photo_width, photo_height);
    std::printf("%d x %d, quality 90, %.1f MB\n", photo_width, photo_height, QFile(photo).size() / 1e6);
    export_benchmark(convert, tools, dir, photo);
    load_benchmark(tools, dir, photo);
    return 0;
}
