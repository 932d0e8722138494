// Times "Détails" on the real main window, driven as a user drives it: ten 24-megapixel
// photographs on the wall, each selected in turn and shown at full resolution, against djpeg
// decoding the same file at full size; and the memory the details view holds after showing the
// ten in turn, which should be one full-size picture, not ten; and a return to the "Détails" tab
// with the same picture selected, which needs no decode. Last, "Détails" of two 100-megapixel
// photographs in turn, each decoded in the memory of the one before, against djpeg, with the
// page faults each takes.
//
// Fairness: a "Détails" is timed from the click on the button to the end of the window's
// repaint, so it holds the whole command: the tab switch, the decode at full size, the frame
// attached and the visible part of the picture drawn. djpeg only decodes, to /dev/null; its
// process start is measured apart, as in bench_jpeg_decode, and the ratio is printed with and
// without it. Each "Détails" is followed by one djpeg run, so that a machine busy with something
// else slows both alike; the first round of ten, whose memory is measured, is not timed.

#include "app/nexpo_window.h"
#include "bench_support.h"
#include "toolkit/controls/panel.h"
#include "toolkit/controls/picture_control.h"
#include "toolkit/controls/picture_item.h"
#include "toolkit/controls/shape.h"
#include "toolkit/dialogs/dialogs.h"
#include "wall/wall_scene_view.h"
#include "wall/wall_state.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int photo_width = 6000;
constexpr int photo_height = 4000;
constexpr int picture_count = 10;
constexpr int timed_rounds = 3;
constexpr int djpeg_start_runs = 11;
constexpr double full_picture_bytes = 3.0 * photo_width * photo_height;
// Works of 30 x 20 cm at 200 pixels a metre: 60 x 40 pixels on the wall, in a row.
constexpr int pixels_metre = 200;
constexpr QSize shown(60, 40);
// A 100-megapixel photograph, shown in turn under two names.
constexpr QSize large_size(12500, 8000);
constexpr int large_runs = 10;

// One photograph under ten names, each with its own description. Symbolic links keep one copy
// in the page cache, as a file read again and again is kept.
QStringList documented_pictures(const QTemporaryDir &dir, const QString &photo)
{
    QStringList pictures;
    for (int n = 0; n < picture_count; ++n) {
        const QString picture = dir.filePath(QStringLiteral("oeuvre%1.jpg").arg(n));
        if (!QFile::link(photo, picture))
            qFatal("cannot make %s", qPrintable(picture));
        const QStringList lines{picture, "20", "30", "Paysage", "Artiste", "Huile sur toile", "2020", "Lyon"};
        write_file(dir.filePath(QStringLiteral("oeuvre%1.txt").arg(n)),
                   (lines.join("\r\n") + "\r\n").toLatin1());
        pictures << picture;
    }
    return pictures;
}

PictureItem *picture(const Tnexpo &window, int number)
{
    return window.wall_pictures().value(number);
}

// Back on the wall, a click on picture `number`.
void select(Tnexpo &window, int number)
{
    window.PageControl1->setCurrentWidget(window.TabSheet1);
    const QPoint corner = window.vue_mur->shown_at(picture(window, number)->bounds()).topLeft();
    QTest::mouseClick(window.vue_mur->viewport(), Qt::LeftButton, {}, corner + QPoint(3, 3));
    if (window.selected_picture() != picture(window, number))
        qFatal("picture %d was not selected", number);
}

void show_details(Tnexpo &window)
{
    QTest::mouseClick(window.ProButton7, Qt::LeftButton);
    window.repaint();
}

// The page faults the process has taken so far: each one is a page of memory the system mapped
// for it.
long minor_faults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// "Détails" of two 100-megapixel photographs in turn (one file under two names), each decoded
// in the memory of the one before, against djpeg of the same file at full size; with the page
// faults each "Détails" takes, which tell whether its memory was mapped again.
void large_pictures(Tnexpo &window, ScriptedDialogs &dialogs, const QString &cjpeg, const QString &djpeg,
                    const QTemporaryDir &dir, double djpeg_start)
{
    const QString photo = make_jpeg(cjpeg, dir, "large", large_size.width(), large_size.height());
    const QStringList names{dir.filePath(QStringLiteral("grande0.jpg")),
                            dir.filePath(QStringLiteral("grande1.jpg"))};
    for (int n = 0; n < 2; ++n) {
        if (!QFile::link(photo, names[n]))
            qFatal("cannot make %s", qPrintable(names[n]));
        const QStringList lines{names[n],          "20",   "30",  "Paysage", "Artiste",
                                "Huile sur toile", "2020", "Lyon"};
        write_file(dir.filePath(QStringLiteral("grande%1.txt").arg(n)),
                   (lines.join("\r\n") + "\r\n").toLatin1());
        window.PageControl1->setCurrentWidget(window.TabSheet1);
        window.Edit6->setText(QString::number(2 * (60 + (picture_count + n) * (shown.width() + 20))));
        dialogs.answer_file(names[n]);
        QTest::mouseClick(window.ProButton1, Qt::LeftButton);
    }
    if (!dialogs.messages.isEmpty() || window.mur.compteur_images != picture_count + 2)
        qFatal("the large pictures were not added");
    std::vector<double> details_times, djpeg_times, faults;
    for (int run = 0; run < large_runs + 1; ++run) {
        const int n = run % 2;
        select(window, picture_count + n);
        const long faults_before = minor_faults();
        const double details = elapsed_ms([&window] { show_details(window); });
        const long faulted = minor_faults() - faults_before;
        if (window.Jvdetails->image().size() != large_size)
            qFatal("the large picture was not shown at full size");
        const double decode = elapsed_ms(djpeg_run(djpeg, {"-outfile", "/dev/null", names[n]}));
        // The first one maps the memory that the others are decoded in.
        if (run == 0)
            continue;
        details_times.push_back(details);
        djpeg_times.push_back(decode);
        faults.push_back(double(faulted));
    }
    const double details = quantile(details_times, 0.5), decode = quantile(djpeg_times, 0.5);
    std::printf(
        "large      %d x %d, %.1f MB: Détails %7.1f ms   djpeg %7.1f ms   ratio %.3f   without djpeg's "
        "start %.3f   (medians of %zu)\n",
        large_size.width(), large_size.height(), QFile(photo).size() / 1e6, details, decode, details / decode,
        details / (decode - djpeg_start), details_times.size());
    std::printf("           page faults a Détails %.0f (the picture is %.0f pages of 4 KiB)\n",
                quantile(faults, 0.5), 3.0 * large_size.width() * large_size.height() / 4096);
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

    ScriptedDialogs dialogs;
    Tnexpo window(dir.filePath(QStringLiteral("videoproj.ini")));
    window.show();
    window.JvShape1->set_width(pixels_metre);
    window.Edit5->setText(QStringLiteral("600"));
    for (int n = 0; n < picture_count; ++n) {
        // Centred on a projection area twice as wide as the centre's place: a row of pictures.
        window.Edit6->setText(QString::number(2 * (60 + n * (shown.width() + 20))));
        dialogs.answer_file(pictures[n]);
        QTest::mouseClick(window.ProButton1, Qt::LeftButton);
    }
    if (!dialogs.messages.isEmpty() || window.mur.compteur_images != picture_count)
        qFatal("the pictures were not added");
    window.repaint();

    const double start = medians_ms({djpeg_run(djpeg, {"-outfile", "/dev/null", tiny})}, djpeg_start_runs)[0];
    std::printf("%d x %d, quality 90, %.1f MB, %d pictures; djpeg's start (8 x 8 file): %.1f ms\n",
                photo_width, photo_height, QFile(photo).size() / 1e6, picture_count, start);

    // The first round: each picture once, the memory read before and after.
    const double before = status_bytes("VmRSS");
    const bool peak_restarted = restart_peak();
    for (int n = 0; n < picture_count; ++n) {
        select(window, n);
        show_details(window);
        if (window.Jvdetails->image().size() != QSize(photo_width, photo_height))
            qFatal("picture %d was not shown at full size", n);
    }
    const double held = status_bytes("VmRSS") - before;
    const double peak = status_bytes("VmHWM") - before;

    std::vector<double> details_times, djpeg_times;
    for (int round = 0; round < timed_rounds; ++round) {
        for (int n = 0; n < picture_count; ++n) {
            select(window, n);
            details_times.push_back(elapsed_ms([&window] { show_details(window); }));
            djpeg_times.push_back(elapsed_ms(djpeg_run(djpeg, {"-outfile", "/dev/null", pictures[n]})));
        }
    }
    const double details = quantile(details_times, 0.5), decode = quantile(djpeg_times, 0.5);
    std::printf("Détails    program %7.1f ms   djpeg %7.1f ms   ratio %.3f   without djpeg's start %.3f   "
                "(medians of %zu)\n",
                details, decode, details / decode, details / (decode - start), details_times.size());
    std::printf("memory     after %d pictures in turn: held %.1f MB = %.2f full-size pictures (%.1f MB each)",
                picture_count, held / 1e6, held / full_picture_bytes, full_picture_bytes / 1e6);
    if (peak_restarted)
        std::printf("   peak %.2f pictures\n", peak / full_picture_bytes);
    else
        std::printf("   (no peak: /proc/self/clear_refs cannot be written)\n");

    // Back on the wall and into the "Détails" tab again, the same picture still selected.
    std::vector<double> return_times;
    for (int n = 0; n < picture_count; ++n) {
        select(window, n);
        show_details(window);
        window.PageControl1->setCurrentWidget(window.TabSheet1);
        return_times.push_back(elapsed_ms([&window] {
            window.PageControl1->setCurrentWidget(window.TabSheet4);
            window.repaint();
        }));
    }
    const double back = quantile(return_times, 0.5);
    std::printf(
        "return     to the tab with the same picture: program %7.1f ms   ratio to djpeg %.3f   (median "
        "of %zu)\n",
        back, back / decode, return_times.size());

    large_pictures(window, dialogs, cjpeg, djpeg, dir, start);
    return 0;
}
