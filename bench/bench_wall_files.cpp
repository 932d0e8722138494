// Times "Charger un mur" on walls of 50, 200 and 1,000 pictures of the same 24-megapixel
// photograph, each shown 300 x 200, on the real main window, against `djpeg -scale 1/8` of each
// (the scale libjpeg picks for that size) run by xargs as many at a time as there are cores;
// with the cores the load kept busy (the process's CPU time over the load's time) and its
// memory peak against the bytes its pictures show. (The picture export has its own benchmark,
// bench_picture_export.)
//
// Fairness: every djpeg reads the same file from the page cache. A load is timed from the
// command to the end of the wall's repaint; djpeg's process start is printed for scale, since
// every djpeg pays it and the program does not. Works take turns, run after run, so that a busy
// machine slows them alike.

#include "app/nexpo_window.h"
#include "bench_support.h"
#include "toolkit/controls/panel.h"
#include "toolkit/controls/picture_item.h"
#include "toolkit/controls/shape.h"
#include "toolkit/dialogs/dialogs.h"
#include "toolkit/pictures/shown_cache.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int photo_width = 6000;
constexpr int photo_height = 4000;
// The walls loaded, and what the program may hold beyond their pictures: Qt, the windows, the
// fonts.
constexpr std::array picture_counts{50, 200, 1000};
constexpr double memory_allowance = 150e6;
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

// What one load of a wall cost: its time from the command to the end of the wall's repaint,
// and the process's CPU time meanwhile, every thread counted.
struct LoadCost
{
    double wall_ms;
    double cpu_ms;
};

void load_benchmark(const JpegTools &tools, const QTemporaryDir &dir, const QString &photo)
{
    const int cores = QThread::idealThreadCount();
    const QStringList pictures = documented_links(dir, photo, picture_counts.back(), shown, pixels_metre);
    const QString tiny = make_jpeg(tools.cjpeg, dir, "tiny", 8, 8);
    const QString empty_wall = dir.filePath(QStringLiteral("expo/vide.mur"));
    write_file(empty_wall, QByteArray());
    ScriptedDialogs dialogs;
    Tnexpo window(dir.filePath(QStringLiteral("videoproj.ini")));
    window.show();
    window.JvShape1->set_width(pixels_metre);
    // The loads decode every time, as a wall opened for the first time does: the reopen of a wall
    // from the cache of shown pictures is bench_reopen_wall's.
    set_shown_cache_bound(0);
    QCoreApplication::processEvents();
    ProgressWatch progress;
    qApp->installEventFilter(&progress);

    const auto load = [&](const QString &wall, int count) {
        dialogs.answer_file(wall);
        const double cpu_before = cpu_ms();
        const double wall_ms = elapsed_ms([&] {
            window.Chargerunmur2->trigger();
            window.ProPanel4->repaint();
        });
        if (window.wall_pictures().size() != count || !dialogs.messages.isEmpty())
            qFatal("the wall was not loaded");
        return LoadCost{wall_ms, cpu_ms() - cpu_before};
    };
    // libjpeg's scale for 300 x 200 out of 6000 x 4000: 1/8 gives 750 x 500.
    const auto djpegs = [&](int count, int at_a_time) {
        const QString list = dir.filePath(QStringLiteral("expo/liste%1.txt").arg(count));
        write_file(list, (pictures.mid(0, count).join(u'\n') + u'\n').toLocal8Bit());
        return shell_run(
            QStringLiteral("xargs -a '%1' -d '\\n' -P %2 -I{} '%3' -scale 1/8 -outfile /dev/null {}")
                .arg(list)
                .arg(at_a_time)
                .arg(tools.djpeg));
    };
    const double start = medians_ms({djpeg_run(tools.djpeg, {"-outfile", "/dev/null", tiny})}, 11)[0];
    std::printf(
        "load       pictures shown %d x %d from a %d x %d photograph, %d cores; djpeg's start %.1f ms\n",
        shown.width(), shown.height(), photo_width, photo_height, cores, start);
    std::printf("           peak: the process's highest resident memory during a load that starts on an "
                "empty wall\n");
    for (const int count : picture_counts) {
        const QString wall = grid_wall(dir, count, window.ProPanel4->size(), shown);
        load(empty_wall, 0);
        const bool peak_known = restart_peak();
        const LoadCost first = load(wall, count);
        const double peak = status_bytes("VmHWM");
        double shown_bytes = 0;
        for (const PictureItem *picture : window.wall_pictures())
            shown_bytes += 4.0 * picture->bounds().width() * picture->bounds().height();

        const int runs = count >= 1000 ? 3 : 5;
        std::vector<double> load_times{first.wall_ms}, djpeg_times;
        double cpu = first.cpu_ms, elapsed = first.wall_ms;
        const std::function<void()> parallel = djpegs(count, cores);
        for (int run = 1; run < runs; ++run) {
            const LoadCost cost = load(wall, count);
            load_times.push_back(cost.wall_ms);
            cpu += cost.cpu_ms;
            elapsed += cost.wall_ms;
            djpeg_times.push_back(elapsed_ms(parallel));
        }
        djpeg_times.push_back(elapsed_ms(parallel));
        const double program = quantile(load_times, 0.5), reference = quantile(djpeg_times, 0.5);
        std::printf("%5d      program %8.1f ms   djpeg -scale 1/8, %d at a time %8.1f ms   ratio %.3f   "
                    "(medians of %d)\n",
                    count, program, cores, reference, program / reference, runs);
        std::printf("           cores used %.1f   peak %s%.0f MB   shown %.0f MB   (peak - %.0f MB) / shown "
                    "%.2f\n",
                    cpu / elapsed, peak_known ? "" : "(not restarted) ", peak / 1e6, shown_bytes / 1e6,
                    memory_allowance / 1e6, (peak - memory_allowance) / shown_bytes);
        if (count == picture_counts.front()) {
            // The reference of earlier runs of this benchmark: the same djpegs one after the other.
            const double serial = medians_ms({djpegs(count, 1)}, 3)[0];
            std::printf("           against the %d djpegs one after the other %.1f ms: ratio %.3f\n", count,
                        serial, program / serial);
        }
    }
    std::printf("           progress bar shown: %s\n", progress.shown ? "yes" : "no");
}

} // namespace

int main(int argc, char **argv)
{
    run_offscreen_unless_told();
    use_a_cache_folder_of_its_own();
    QApplication application(argc, argv);
    const JpegTools tools = find_jpeg_tools();
    QTemporaryDir dir;
    const QString photo = make_jpeg(tools.cjpeg, dir, "photo", photo_width, photo_height);
    std::printf("%d x %d, quality 90, %.1f MB\n", photo_width, photo_height, QFile(photo).size() / 1e6);
    load_benchmark(tools, dir, photo);
    return 0;
}
