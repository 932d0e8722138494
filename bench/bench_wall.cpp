// Times the wall on the real main window, driven as a user drives it:
// "Ajouter " of a 24-megapixel photograph shown at 300 x 200 pixels against
// djpeg decoding the same file at the same DCT scale, the drag of one picture
// among 50 that overlap, and the memory the program holds for those 50.
//
// Fairness: an add is timed from the click on the button to the end of the
// wall's repaint, so it holds the whole command: the description read, the
// decode at the scale shown, the control made, the picture scaled into it and
// drawn. djpeg only decodes, to /dev/null; its process start is measured
// apart, as in bench_jpeg_decode, and the ratio is printed with and without
// it. Every add is followed by one djpeg run, so that a machine busy with
// something else slows both alike; the medians leave out the first add's
// one-time costs (fonts, the backing store). Last, ">>" on walls of 1,000 and
// 3,000 small pictures: its time per picture should not grow with the wall.

#include "app/nexpo_window.h"
#include "bench_support.h"
#include "toolkit/controls/panel.h"
#include "toolkit/controls/picture_item.h"
#include "toolkit/controls/resizer_item.h"
#include "toolkit/controls/shape.h"
#include "toolkit/dialogs/dialogs.h"
#include "wall/wall_scene_view.h"
#include "wall/wall_state.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int photo_width = 6000;
constexpr int photo_height = 4000;
constexpr int picture_count = 50;
constexpr int drag_steps = 500;
constexpr int djpeg_start_runs = 11;
// A work of 150 x 100 cm at 200 pixels a metre.
constexpr int pixels_metre = 200;
constexpr QSize shown(300, 200);
// What the program may hold beyond its pictures: Qt, the windows, the fonts.
constexpr double memory_allowance = 150e6;

QByteArray description(const QString &picture)
{
    const QString height_cm = QString::number(shown.height() * 100 / pixels_metre);
    const QString width_cm = QString::number(shown.width() * 100 / pixels_metre);
    const QStringList lines{picture,   height_cm,         width_cm, "Paysage",
                            "Artiste", "Huile sur toile", "2020",   "Lyon"};
    return (lines.join("\r\n") + "\r\n").toLatin1();
}

// The pictures the user adds: one photograph under many names, each with its
// own description. Symbolic links keep one copy in the page cache, as a file
// read again and again is kept.
QStringList documented_pictures(const QTemporaryDir &dir, const QString &photo)
{
    QStringList pictures;
    for (int n = 0; n < picture_count; ++n) {
        const QString picture = dir.filePath(QStringLiteral("oeuvre%1.jpg").arg(n));
        if (!QFile::link(photo, picture))
            qFatal("cannot make %s", qPrintable(picture));
        write_file(dir.filePath(QStringLiteral("oeuvre%1.txt").arg(n)), description(picture));
        pictures << picture;
    }
    return pictures;
}

// Ten columns and five rows over the wall: each picture covers part of its
// neighbours, as on a wall being arranged. A picture is centred on the
// projection area, which starts at the wall's edge: an area twice the
// centre's coordinates puts it there.
QPoint grid_centre(int n, const QSize &wall)
{
    constexpr int columns = 10, rows = picture_count / columns;
    const int left = n % columns * (wall.width() - shown.width()) / (columns - 1);
    const int top = n / columns * (wall.height() - shown.height()) / (rows - 1);
    return QPoint(left + shown.width() / 2, top + shown.height() / 2);
}

// libjpeg's choice for a picture shown at `size`: the smallest N/8 whose
// scaled lengths, rounded up, reach it both ways.
int eighths_for(const QSize &size)
{
    int eighths = 1;
    while (eighths < 8 && ((photo_width * eighths + 7) / 8 < size.width() ||
                           (photo_height * eighths + 7) / 8 < size.height()))
        ++eighths;
    return eighths;
}

// Two rounds of a figure of eight about where the drag starts, a few pixels a
// step as a hand moves, across the pictures around.
QPoint figure_eight(int step, const QSize &wall)
{
    const double turn = 2 * M_PI * step / (drag_steps / 2);
    return QPoint(qRound(wall.width() / 4 * std::sin(turn)), qRound(wall.height() / 5 * std::sin(2 * turn)));
}

PictureItem *picture(const Tnexpo &window, int number)
{
    return window.wall_pictures().value(number);
}

// ">>" on walls of many small pictures, which overlap: from the click to the end of the wall's
// repaint, with the picture in the middle selected. Its time should grow as the number of
// pictures, so the time per picture is printed for each wall.
void bring_forward_benchmark(Tnexpo &window, ScriptedDialogs &dialogs, const QTemporaryDir &dir,
                             const QString &cjpeg)
{
    constexpr int runs = 7;
    const QString small = make_jpeg(cjpeg, dir, "petit", 64, 48);
    write_file(dir.filePath(QStringLiteral("petit.txt")), "petit.jpg\r\n20\r\n30\r\n");
    std::printf(">>         pictures of 60 x 40 on a grid, the middle one selected, medians of %d\n", runs);
    double first_per_picture = 0;
    for (const int count : {1000, 3000}) {
        QByteArray lines;
        for (int n = 0; n < count; ++n)
            lines += QStringLiteral("petit.jpg;%1;%2\r\n").arg(n / 50 * 8).arg(n % 50 * 16).toLatin1();
        const QString wall_file = dir.filePath(QStringLiteral("petits%1.mur").arg(count));
        write_file(wall_file, lines);
        dialogs.answer_file(wall_file);
        window.Chargerunmur2->trigger();
        if (window.wall_pictures().size() != count || !dialogs.messages.isEmpty())
            qFatal("the wall of %d pictures was not loaded", count);
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            window.select_picture(picture(window, count / 2));
            window.ProPanel4->repaint();
            times.push_back(elapsed_ms([&window] {
                QTest::mouseClick(window.ProButton12, Qt::LeftButton);
                window.ProPanel4->repaint();
            }));
        }
        const double median = quantile(times, 0.5);
        if (first_per_picture == 0)
            first_per_picture = median / count;
        std::printf("%5d      %7.2f ms   %.2f us a picture   (%.2f times the first wall's)\n", count, median,
                    median / count * 1e3, median / count / first_per_picture);
    }
}

} // namespace

int main(int argc, char **argv)
{
    run_offscreen_unless_told();
    use_a_cache_folder_of_its_own();
    QApplication application(argc, argv);
    const auto [cjpeg, djpeg] = find_jpeg_tools();
    QTemporaryDir dir;
    const QString photo = make_jpeg(cjpeg, dir, "photo", photo_width, photo_height);
    const QString tiny = make_jpeg(cjpeg, dir, "tiny", 8, 8);
    const QStringList pictures = documented_pictures(dir, photo);
    if (!restart_peak())
        std::printf("(the peak below includes the photograph made for cjpeg)\n");

    ScriptedDialogs dialogs;
    Tnexpo window(dir.filePath(QStringLiteral("videoproj.ini")));
    window.show();
    window.JvShape1->set_width(pixels_metre);
    QCoreApplication::processEvents();
    const QSize wall = window.ProPanel4->size();
    const double before_adds = status_bytes("VmRSS");

    const double start = medians_ms({djpeg_run(djpeg, {"-outfile", "/dev/null", tiny})}, djpeg_start_runs)[0];
    std::printf("%d x %d, quality 90, %.1f MB, %d times on a wall of %d x %d\n", photo_width, photo_height,
                QFile(photo).size() / 1e6, picture_count, wall.width(), wall.height());
    std::printf("djpeg's start (8 x 8 file): %.1f ms\n", start);

    std::vector<double> add_times, djpeg_times;
    double displayed_bytes = 0;
    QSize shown_size;
    for (int n = 0; n < picture_count; ++n) {
        const QPoint centre = grid_centre(n, wall);
        window.Edit6->setText(QString::number(2 * centre.x()));
        window.Edit5->setText(QString::number(2 * centre.y()));
        dialogs.answer_file(pictures[n]);
        add_times.push_back(elapsed_ms([&window] {
            QTest::mouseClick(window.ProButton1, Qt::LeftButton);
            window.ProPanel4->repaint();
        }));
        const PictureItem *added = picture(window, n);
        if (!added || added->is_empty() || !dialogs.messages.isEmpty())
            qFatal("%s was not added", qPrintable(pictures[n]));
        shown_size = added->bounds().size();
        displayed_bytes += 4.0 * shown_size.width() * shown_size.height();
        const QString scale = QStringLiteral("%1/8").arg(eighths_for(shown_size));
        djpeg_times.push_back(
            elapsed_ms(djpeg_run(djpeg, {"-scale", scale, "-outfile", "/dev/null", photo})));
    }
    const double peak = status_bytes("VmHWM"), resident = status_bytes("VmRSS");

    const double add = quantile(add_times, 0.5), decode = quantile(djpeg_times, 0.5);
    std::printf("Ajouter    shown at %d x %d, djpeg -scale %d/8, medians of %d\n", shown_size.width(),
                shown_size.height(), eighths_for(shown_size), picture_count);
    std::printf("           program %7.1f ms   djpeg %7.1f ms   ratio %.3f   without djpeg's start %.3f\n",
                add, decode, add / decode, add / (decode - start));
    std::printf("memory     peak %.1f MB   resident %.1f MB   before the adds %.1f MB   displayed %.1f MB\n",
                peak / 1e6, resident / 1e6, before_adds / 1e6, displayed_bytes / 1e6);
    std::printf("           (peak - %.0f MB) / displayed %.2f\n", memory_allowance / 1e6,
                (peak - memory_allowance) / displayed_bytes);

    // The picture in the middle of the stack, under about half the others, dragged by its frame,
    // which lies over them all.
    PictureItem *dragged = picture(window, picture_count / 2);
    window.select_picture(dragged);
    window.ProPanel4->repaint();
    if (window.selected_picture() != dragged)
        qFatal("the picture was not selected");
    QWidget *view = window.vue_mur->viewport();
    const QPoint grip_on_wall = window.cyResizer2->bounds().center();
    const auto on_view = [&window](const QPoint &wall_point) {
        return window.vue_mur->shown_at(QRect(wall_point, QSize(1, 1))).topLeft();
    };
    QTest::mousePress(view, Qt::LeftButton, {}, on_view(grip_on_wall));
    std::vector<double> step_times;
    int moves = 0;
    for (int step = 1; step <= drag_steps; ++step) {
        const QPoint to = on_view(grip_on_wall + figure_eight(step, wall));
        const QRect before = dragged->bounds();
        step_times.push_back(elapsed_ms([&] {
            QTest::mouseMove(view, to);
            window.ProPanel4->repaint();
        }));
        moves += dragged->bounds() != before;
    }
    QTest::mouseRelease(view, Qt::LeftButton, {}, on_view(grip_on_wall));
    std::printf("drag step  median %.2f ms   95th percentile %.2f ms   (%d steps, the picture moved at %d)\n",
                quantile(step_times, 0.5), quantile(step_times, 0.95), drag_steps, moves);
    bring_forward_benchmark(window, dialogs, dir, cjpeg);
    return 0;
}
