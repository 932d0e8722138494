// Times a wall opened again, its pictures read from the cache of shown pictures, on the real main
// window, offscreen, with the dialogs scripted: "Charger un mur" of a wall of 1,000 pictures of a
// 6000 × 4000 photograph, each shown 300 × 200 (bare names in the wall file, symbolic links to
// the one photograph, on a grid where a part of each shows), from the command to the end of the
// wall's repaint, each load starting on an empty wall:
// - the first load, the cache emptied before it (every picture decoded, and kept in the cache);
// - the same with the cache left out (decoded, nothing kept), each run just after a first load:
//   the ratio of the two in each pair tells what keeping costs, and its spread over the pairs how
//   far the machine's noise goes;
// - the load again with the cache warm, every picture read from it;
// against `cat` reading the cache's files to /dev/null, one process, and the same files read by
// as many cats at a time as there are cores. The cache's own counts tell what a reopen did: the
// pictures found, those decoded, the bytes read, which must be the bytes cat reads.
//
// Fairness: the cache's files and the photograph are in the page cache for every work, since the
// works take turns, run after run; cat and the program read the same bytes. What the program does
// beside reading (the descriptions, checking each entry, placing 1,000 pictures and drawing the
// wall) is in its time, not in cat's.

#include "app/nexpo_window.h"
#include "bench_support.h"
#include "toolkit/controls/panel.h"
#include "toolkit/controls/shape.h"
#include "toolkit/dialogs/dialogs.h"
#include "toolkit/pictures/shown_cache.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

constexpr int photo_width = 6000;
constexpr int photo_height = 4000;
constexpr int picture_count = 1000;
constexpr int first_runs = 3;
constexpr int reopen_runs = 7;
// A work of 150 x 100 cm at 200 pixels a metre: shown 300 x 200.
constexpr int pixels_metre = 200;
constexpr QSize shown(300, 200);

QString cache_entries_folder()
{
    return QDir(own_cache_folder()).filePath(QStringLiteral("nexpo"));
}

QStringList cache_entries()
{
    const QDir folder(cache_entries_folder());
    QStringList entries;
    for (const QString &name : folder.entryList({QStringLiteral("*.shown")}, QDir::Files))
        entries << folder.filePath(name);
    return entries;
}

std::function<void()> run(const QString &program, const QStringList &arguments)
{
    return [program, arguments] {
        if (QProcess::execute(program, arguments) != 0)
            qFatal("failed: %s", qPrintable(program));
    };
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
    documented_links(dir, photo, picture_count, shown, pixels_metre);
    const QString empty_wall = dir.filePath(QStringLiteral("expo/vide.mur"));
    write_file(empty_wall, QByteArray());
    ScriptedDialogs dialogs;
    Tnexpo window(dir.filePath(QStringLiteral("videoproj.ini")));
    window.show();
    window.JvShape1->set_width(pixels_metre);
    QCoreApplication::processEvents();
    const QString wall = grid_wall(dir, picture_count, window.ProPanel4->size(), shown);

    const auto load = [&](const QString &file) {
        dialogs.answer_file(file);
        window.Chargerunmur2->trigger();
        window.ProPanel4->repaint();
    };
    // The wall's load from an empty wall, timed; what the cache did meanwhile.
    struct Reopen
    {
        double ms;
        ShownCache::Counts counts;
    };
    const auto timed_load = [&] {
        load(empty_wall);
        const ShownCache::Counts before = shown_cache() ? shown_cache()->counts() : ShownCache::Counts();
        const double ms = elapsed_ms([&] { load(wall); });
        if (window.wall_pictures().size() != picture_count || !dialogs.messages.isEmpty())
            qFatal("the wall was not loaded");
        ShownCache::Counts done = shown_cache() ? shown_cache()->counts() : ShownCache::Counts();
        done.hits -= before.hits;
        done.misses -= before.misses;
        done.bytes_read -= before.bytes_read;
        done.kept -= before.kept;
        return Reopen{ms, done};
    };

    std::printf("%d pictures shown %d x %d from a %d x %d photograph of %.1f MB, %d cores\n", picture_count,
                shown.width(), shown.height(), photo_width, photo_height, QFileInfo(photo).size() / 1e6,
                QThread::idealThreadCount());
    std::vector<double> first_times, uncached_times, keeping_ratios;
    qint64 kept = 0;
    for (int n = 0; n < first_runs; ++n) {
        QDir(cache_entries_folder()).removeRecursively();
        const Reopen first = timed_load();
        first_times.push_back(first.ms);
        kept = first.counts.kept;
        set_shown_cache_bound(0);
        uncached_times.push_back(timed_load().ms);
        set_shown_cache_bound(default_shown_cache_bound);
        keeping_ratios.push_back(first_times.back() / uncached_times.back());
    }
    // The cache as the last first load left it, warm.
    const QStringList entries = cache_entries();
    qint64 entry_bytes = 0;
    for (const QString &entry : entries)
        entry_bytes += QFileInfo(entry).size();
    // cat's output goes to /dev/null, as xargs's below.
    const std::function<void()> cat = [&entries] {
        QProcess reading;
        reading.setStandardOutputFile(QProcess::nullDevice());
        reading.start(QStringLiteral("cat"), entries);
        if (!reading.waitForFinished(-1) || reading.exitStatus() != QProcess::NormalExit ||
            reading.exitCode() != 0)
            qFatal("cat failed");
    };
    const QString list = dir.filePath(QStringLiteral("entrees.txt"));
    write_file(list, (entries.join(u'\n') + u'\n').toLocal8Bit());
    const std::function<void()> cats = run(
        QStringLiteral("/bin/sh"),
        {"-c", QStringLiteral("xargs -a '%1' -d '\\n' -P %2 -n %3 cat > /dev/null")
                   .arg(list)
                   .arg(QThread::idealThreadCount())
                   .arg((entries.size() + QThread::idealThreadCount() - 1) / QThread::idealThreadCount())});
    std::vector<double> reopen_times, cat_times, cats_times;
    Reopen last{};
    cat();
    cats();
    for (int n = 0; n < reopen_runs; ++n) {
        last = timed_load();
        reopen_times.push_back(last.ms);
        cat_times.push_back(elapsed_ms(cat));
        cats_times.push_back(elapsed_ms(cats));
    }
    const double first = quantile(first_times, 0.5), uncached = quantile(uncached_times, 0.5);
    const double reopen = quantile(reopen_times, 0.5), one_cat = quantile(cat_times, 0.5),
                 parallel_cats = quantile(cats_times, 0.5);
    std::printf("first load, cache emptied   %8.1f ms   (median of %d; %lld pictures kept)\n", first,
                first_runs, kept);
    std::printf("first load, no cache        %8.1f ms   with the cache / without, run by run: median %.2f "
                "(%.2f to %.2f)\n",
                uncached, quantile(keeping_ratios, 0.5), quantile(keeping_ratios, 0),
                quantile(keeping_ratios, 1));
    std::printf(
        "reopen, cache warm          %8.1f ms   (median of %d)   ratio to the first load %.3f (aim 0.15)\n",
        reopen, reopen_runs, reopen / first);
    std::printf("cat of the cache's %lld files  %8.1f ms   %.0f MB   reopen / cat %.2f (aim 2)\n",
                qint64(entries.size()), one_cat, entry_bytes / 1e6, reopen / one_cat);
    std::printf("%d cats at a time           %8.1f ms   reopen / those cats %.2f\n",
                QThread::idealThreadCount(), parallel_cats, reopen / parallel_cats);
    std::printf("a reopen: %lld pictures found in the cache, %lld decoded, %.0f MB read (cat: %.0f MB)\n",
                last.counts.hits, last.counts.misses, last.counts.bytes_read / 1e6, entry_bytes / 1e6);
    return 0;
}
