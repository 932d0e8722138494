// Times the projector's view of the wall with a perspective correction against the same view
// without one: the real main window, a wall of 1,000 pictures of 60 x 40 on a grid over the whole
// screen, shown full screen ("Mur plein écran"), each run a repaint of the whole view, from the
// request to the end of the flush to the X server. The correction is that of a projector tilted
// up about 15 degrees and a little sideways, the one the user makes with "Correction de
// perspective…". Both views draw every picture at each repaint: the benchmark counts them, and
// says so when they do not. The two take turns, so that a busy machine slows both alike; the
// first of each is left out (the X server's shared memory). Each repaint is timed on the clock and
// by the processor time of all the program's threads, helpers included: a correction drawn on more
// cores than a plain view uses is no cheaper for taking less time. The aim: a repaint with the
// correction within 2 times one without, on the clock and in processor time.
//
// The benchmark runs itself again under xvfb-run, on an X server of its own with a 1920 x 1080
// screen, as a projector's.

#include "app/nexpo_window.h"
#include "bench_support.h"
#include "toolkit/controls/picture_item.h"
#include "toolkit/controls/shape.h"
#include "toolkit/dialogs/dialogs.h"
#include "wall/full_screen_wall.h"
#include "wall/perspective.h"

#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int picture_count = 1000;
constexpr int runs = 101;
constexpr int pixels_metre = 200;

const char *const in_xvfb = "NEXPO_BENCH_IN_XVFB";

int run_under_xvfb(const char *self)
{
    const QString xvfb_run = QStandardPaths::findExecutable("xvfb-run");
    if (xvfb_run.isEmpty()) {
        std::fprintf(stderr, "an X server is needed: apt-get install xvfb xauth\n");
        return 1;
    }
    qputenv(in_xvfb, "1");
    return QProcess::execute(xvfb_run, {"-a", "-s", "-screen 0 1920x1080x24", QString::fromLocal8Bit(self)});
}

// One small picture under 1,000 lines, 40 a row, each 48 pixels right of the one before and each
// row 43 down: they cover the screen, each a little under its neighbours.
QString wall_of_pictures(const QTemporaryDir &dir, const QString &cjpeg)
{
    make_jpeg(cjpeg, dir, "petit", 64, 48);
    write_file(dir.filePath(QStringLiteral("petit.txt")), "petit.jpg\r\n20\r\n30\r\n");
    QByteArray lines;
    for (int n = 0; n < picture_count; ++n)
        lines += QStringLiteral("petit.jpg;%1;%2\r\n").arg(n / 40 * 43).arg(n % 40 * 48).toLatin1();
    const QString wall_file = dir.filePath(QStringLiteral("petits.mur"));
    write_file(wall_file, lines);
    return wall_file;
}

// The reference's corners where a projector tilted up about 15 degrees, and a little to the left,
// draws them: its picture narrower at the top.
correction_perspective tilted_projector(const ConnectedScreen &screen)
{
    const QSize pixels = screen.geometry.size();
    const QRectF reference = repere_centre(QSizeF(500, 400), pixels_metre, pixels);
    const quadrilatere drawn = coins_du_rectangle(reference);
    const std::array<QPoint, 4> corners{
        (drawn[0] + QPointF(38, 12)).toPoint(), (drawn[1] + QPointF(-30, 4)).toPoint(),
        (drawn[2] + QPointF(6, -2)).toPoint(), (drawn[3] + QPointF(-4, -6)).toPoint()};
    return {screen.name, screen.pixels, pixels_metre, reference, corners};
}

// A repaint's time on the clock, the processor time of all the program's threads over it, and
// the pictures it drew.
struct Repaint
{
    double ms;
    double cpu_ms;
    quint64 paints;
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty(in_xvfb))
        return run_under_xvfb(argv[0]);
    qputenv("QT_QPA_PLATFORM", "xcb");
    use_a_cache_folder_of_its_own();
    QApplication application(argc, argv);
    const JpegTools tools = find_jpeg_tools();
    QTemporaryDir dir;
    const QString wall_file = wall_of_pictures(dir, tools.cjpeg);

    ScriptedDialogs dialogs;
    Tnexpo window(dir.filePath(QStringLiteral("videoproj.ini")));
    window.show();
    window.JvShape1->set_width(pixels_metre);
    dialogs.answer_file(wall_file);
    window.Chargerunmur2->trigger();
    const QList<PictureItem *> pictures = window.wall_pictures();
    if (pictures.size() != picture_count || !dialogs.messages.isEmpty() ||
        std::any_of(pictures.begin(), pictures.end(),
                    [](const PictureItem *picture) { return picture->is_empty(); }))
        qFatal("the wall of %d pictures was not loaded", picture_count);
    window.Murpleinecran1->trigger();
    PerspectiveWallView *view = window.mur_plein_ecran->view();
    if (!QTest::qWaitForWindowExposed(window.mur_plein_ecran))
        qFatal("the full-screen wall is not shown");
    const correction_perspective tilted = tilted_projector(window.ecran_projecteur());

    const auto repaint_with = [&](const std::optional<correction_perspective> &correction) {
        window.correction = correction;
        window.suit_la_correction();
        view->viewport()->repaint();
        const quint64 before = PictureItem::paint_count();
        const double cpu_before = cpu_ms();
        const double time = elapsed_ms([view] { view->viewport()->repaint(); });
        return Repaint{time, cpu_ms() - cpu_before, PictureItem::paint_count() - before};
    };
    const double first = elapsed_ms([&] { repaint_with(tilted); });
    std::vector<double> plain, corrected, plain_cpu, corrected_cpu;
    quint64 fewest_plain = picture_count, fewest_corrected = picture_count;
    for (int run = 0; run < runs; ++run) {
        const Repaint without = repaint_with(std::nullopt);
        const Repaint with = repaint_with(tilted);
        if (run == 0)
            continue;
        plain.push_back(without.ms);
        corrected.push_back(with.ms);
        plain_cpu.push_back(without.cpu_ms);
        corrected_cpu.push_back(with.cpu_ms);
        fewest_plain = std::min(fewest_plain, without.paints);
        fewest_corrected = std::min(fewest_corrected, with.paints);
    }
    if (!view->draws_through_its_table())
        std::printf("the corrected view did not draw the correction itself\n");
    if (fewest_plain < picture_count || fewest_corrected < picture_count)
        std::printf("some repaints drew fewer pictures: at least %llu without the correction, %llu with it\n",
                    static_cast<unsigned long long>(fewest_plain),
                    static_cast<unsigned long long>(fewest_corrected));

    const QSize screen = view->viewport()->size();
    const double without = quantile(plain, 0.5), with = quantile(corrected, 0.5);
    std::printf("projector's view, %d x %d, %d pictures of 60 x 40, a whole repaint, medians of %d\n",
                screen.width(), screen.height(), picture_count, runs - 1);
    const double without_cpu = quantile(plain_cpu, 0.5), with_cpu = quantile(corrected_cpu, 0.5);
    std::printf(
        "  on the clock    without a correction %7.2f ms   with one %7.2f ms   ratio %.2f (aim: at most 2)\n",
        without, with, with / without);
    std::printf(
        "  processor time  without a correction %7.2f ms   with one %7.2f ms   ratio %.2f (aim: at most 2)\n",
        without_cpu, with_cpu, with_cpu / without_cpu);
    std::printf("  the first repaint with the correction, which prepares it: %.1f ms\n", first);
    return 0;
}
