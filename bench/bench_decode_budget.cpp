// The decodes' shared memory budget on a wall of hostile pictures: 543-byte files that libjpeg
// takes for progressive pictures of 10500 x 10500 pixels, colours at full resolution, each
// making it keep 660 MB of coefficients even at 1/8. On the real main window, offscreen:
// - "Charger un mur" of eight of them, from the command to the end of the wall's repaint,
//   against `djpeg -scale 1/8` of the same file eight times one after the other (the budget
//   lets one such decode run at a time) and eight at a time (what the machine would do without
//   it, at eight times the memory); with the load's memory peak against the budget;
// - "Annuler" pressed while one of them is decoded, from the click to the end of the load,
//   against one djpeg of the file: the decodes in flight stop at libjpeg's next row of blocks,
//   those waiting for memory give up. The aim: under a fifth of a second.
// Works take turns, run after run, so that a busy machine slows them alike.

#include "app/nexpo_window.h"
#include "bench_support.h"
#include "jpeg_markers.h"
#include "toolkit/controls/panel.h"
#include "toolkit/controls/picture_control.h"
#include "toolkit/controls/shape.h"
#include "toolkit/dialogs/dialogs.h"
#include "toolkit/pictures/jpeg.h"
#include "toolkit/pictures/shown_cache.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

constexpr int hostile_count = 8;
constexpr int runs = 5;

// Presses "Annuler" as soon as the first picture of the load stands on the wall, and keeps the
// time of the click.
class CancelAtFirstPicture : public QObject
{
public:
    explicit CancelAtFirstPicture(const Tnexpo &window) : m_window(window) {}

    bool armed = false;
    QElapsedTimer since_click;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (armed && event->type() == QEvent::Show && watched->objectName() == QLatin1String("jvimage0")) {
            armed = false;
            since_click.start();
            m_window.findChild<QProgressDialog *>()->findChild<QPushButton *>()->click();
        }
        return false;
    }

private:
    const Tnexpo &m_window;
};

// djpeg started on the hostile file, its warnings for the data the file lacks silenced.
QProcess *start_djpeg(const QString &djpeg, const QString &picture)
{
    auto *process = new QProcess;
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(djpeg, {"-scale", "1/8", "-outfile", "/dev/null", picture});
    return process;
}

// Waits for its end: 2 is djpeg's answer for a file it decoded with warnings.
void finish_djpeg(QProcess *process)
{
    if (!process->waitForFinished(-1) || (process->exitCode() != 0 && process->exitCode() != 2))
        qFatal("djpeg failed");
    delete process;
}

} // namespace

int main(int argc, char **argv)
{
    run_offscreen_unless_told();
    use_a_cache_folder_of_its_own();
    QApplication application(argc, argv);
    const JpegTools tools = find_jpeg_tools();
    QTemporaryDir dir;
    const QByteArray hostile = with_frame_size(
        read_file(QStringLiteral(NEXPO_TEST_DATA "/jpeg/quadrants_progressive.jpg")), 10500, 10500);
    QByteArray lines;
    for (int n = 0; n < hostile_count; ++n) {
        const QString picture = dir.filePath(QStringLiteral("hostile%1.jpg").arg(n));
        write_file(picture, hostile);
        write_file(dir.filePath(QStringLiteral("hostile%1.txt").arg(n)),
                   (picture + "\r\n20\r\n20\r\n").toLatin1());
        lines += QStringLiteral("hostile%1.jpg;%2;%2\r\n").arg(n).arg(10 * n).toLatin1();
    }
    const QString wall = dir.filePath(QStringLiteral("hostile.mur"));
    write_file(wall, lines);

    ScriptedDialogs dialogs;
    Tnexpo window(dir.filePath(QStringLiteral("videoproj.ini")));
    window.show();
    window.JvShape1->set_width(200);
    // Every load decodes: the pictures that the hostile files give are not read back from the
    // cache of shown pictures.
    set_shown_cache_bound(0);
    QCoreApplication::processEvents();
    CancelAtFirstPicture cancel(window);
    qApp->installEventFilter(&cancel);
    const auto load = [&] {
        dialogs.answer_file(wall);
        window.Chargerunmur2->trigger();
        window.ProPanel4->repaint();
    };

    const QString first = dir.filePath(QStringLiteral("hostile0.jpg"));
    const std::function<void()> one_djpeg = [&] {
        finish_djpeg(start_djpeg(tools.djpeg, first));
    };
    const std::function<void()> serial = [&] {
        for (int n = 0; n < hostile_count; ++n)
            one_djpeg();
    };
    const std::function<void()> parallel = [&] {
        std::vector<QProcess *> running;
        for (int n = 0; n < hostile_count; ++n)
            running.push_back(start_djpeg(tools.djpeg, first));
        for (QProcess *process : running)
            finish_djpeg(process);
    };

    const bool peak_known = restart_peak();
    const double before = status_bytes("VmRSS");
    load();
    const double peak = status_bytes("VmHWM");
    // The load tells the pictures as damaged, which they are past their first 32 x 16 pixels.
    if (window.wall_pictures().size() != hostile_count)
        qFatal("the wall was not loaded");
    const std::vector<double> times = medians_ms({load, serial, parallel}, runs);
    std::printf("%d pictures of 10500 x 10500, progressive, 4:4:4, shown 40 x 40; budget %.0f MB\n",
                hostile_count, max_jpeg_decode_bytes / 1e6);
    std::printf("load       program %8.1f ms   djpeg -scale 1/8 one after the other %8.1f ms   ratio %.3f\n",
                times[0], times[1], times[0] / times[1]);
    std::printf("           %d djpegs at a time %8.1f ms   ratio %.3f   (medians of %d)\n", hostile_count,
                times[2], times[0] / times[2], runs);
    std::printf("           peak %s%.0f MB above the %.0f MB before the load: %.2f of the budget\n",
                peak_known ? "" : "(not restarted) ", (peak - before) / 1e6, before / 1e6,
                (peak - before) / max_jpeg_decode_bytes);

    std::vector<double> cancel_times;
    for (int run = 0; run < runs; ++run) {
        cancel.armed = true;
        load();
        cancel_times.push_back(double(cancel.since_click.nsecsElapsed()) / 1e6);
        if (window.wall_pictures().size() == hostile_count)
            qFatal("the load was not cancelled");
    }
    const double decode = medians_ms({one_djpeg}, runs)[0];
    const double cancelled = quantile(cancel_times, 0.5);
    std::printf("Annuler    from the click to the end of the load %6.1f ms   one djpeg -scale 1/8 %6.1f ms   "
                "ratio %.3f   (medians of %d; the aim: under 200 ms)\n",
                cancelled, decode, cancelled / decode, runs);
    return 0;
}
