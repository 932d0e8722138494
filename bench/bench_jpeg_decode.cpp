// Times the program's JPEG decode of a 24-megapixel photograph against
// libjpeg-turbo's own djpeg on the same file, at full size and at 1/8.
//
// Fairness: djpeg's time includes starting a process and writing its output
// to /dev/null. The start is measured apart (djpeg on an 8 x 8 file) and each
// ratio is printed twice, raw and with that start taken off djpeg's time; the
// second compares the decodes alone. Writing to /dev/null costs djpeg next to
// nothing, while the program's time includes making its picture in memory.
// The program and djpeg take turns, run after run, so that a machine busy
// with something else slows both alike.

#include "bench_support.h"
#include "toolkit/pictures/jpeg.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int photo_width = 6000;
constexpr int photo_height = 4000;
constexpr int runs = 11;

void report(const char *what, const std::vector<double> &program_and_djpeg, double djpeg_start)
{
    const double program = program_and_djpeg[0], djpeg = program_and_djpeg[1];
    std::printf("%-10s program %7.1f ms   djpeg %7.1f ms   ratio %.3f   without djpeg's start %.3f\n", what,
                program, djpeg, program / djpeg, program / (djpeg - djpeg_start));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const auto [cjpeg, djpeg] = find_jpeg_tools();
    QTemporaryDir dir;
    const QString photo = make_jpeg(cjpeg, dir, "photo", photo_width, photo_height);
    const QString tiny = make_jpeg(cjpeg, dir, "tiny", 8, 8);
    const QString turned = dir.filePath("turned.jpg");
    write_file(turned, turned_quarter(read_file(photo)));
    std::printf("%d x %d, quality 90, %.1f MB; medians of %d runs\n", photo_width, photo_height,
                QFile(photo).size() / 1e6, runs);

    // Every decoded picture adds one of its pixels to a sum that is printed,
    // so that no decode can be left out.
    quint64 check = 0;
    const auto keep = [&check](const QImage &image) {
        check += image.constBits()[image.sizeInBytes() / 2];
    };

    const double start = medians_ms({djpeg_run(djpeg, {"-outfile", "/dev/null", tiny})}, runs)[0];
    std::printf("djpeg's start (8 x 8 file): %.1f ms\n", start);

    const QSize eighth(photo_width / 8, photo_height / 8);
    const std::function<void()> full = [&] {
        keep(decode_jpeg(photo));
    };
    const std::function<void()> scaled = [&] {
        keep(decode_jpeg_at_least(photo, eighth));
    };
    const std::function<void()> full_turned = [&] {
        keep(decode_jpeg(turned));
    };
    report("full size", medians_ms({full, djpeg_run(djpeg, {"-outfile", "/dev/null", photo})}, runs), start);
    report("1/8",
           medians_ms({scaled, djpeg_run(djpeg, {"-scale", "1/8", "-outfile", "/dev/null", photo})}, runs),
           start);

    // djpeg does not turn pictures: the turned decode is set against the
    // program's own decode of the picture as stored.
    const std::vector<double> turned_and_stored = medians_ms({full_turned, full}, runs);
    std::printf("turned     program %7.1f ms   (orientation 6: %.2f times the decode as stored)\n",
                turned_and_stored[0], turned_and_stored[0] / turned_and_stored[1]);

    std::printf("(pixel check %llu)\n", static_cast<unsigned long long>(check));
    return 0;
}
