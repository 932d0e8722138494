// What honouring a file's ICC profile adds to the JPEG decode of a 24-megapixel photograph:
// the same file decoded bare and with an Adobe RGB (1998) profile in its APP2 blocks, so that
// the decode's work is the same and the difference is the conversion to sRGB alone; at full
// size (the details view, the picture export), at 1/8 (the wall), and turned a quarter
// (orientation 6, as a camera held upright writes it). Also a file whose profile is sRGB,
// which should cost nothing. The aim: at most 10 % more than the bare decode at full size, in
// wall-clock time.
//
// The conversion runs on helper threads behind the decode, so the wall-clock time and the
// processor time differ: both are printed, the processor time of the whole process (every
// thread) for each decode, and the conversion's own, the difference, with the part of it that
// the helper threads took (the process's time less the decoding thread's). The wall-clock cost
// is what a user waits for on an idle machine; the processor time is what the conversion costs
// where the cores are busy, as they are while a wall loads.
//
// For reference, in the same run: ImageMagick's colour-managed decode of the same two files
// (`convert file.jpg [-profile sRGB.icc] ppm:-` to /dev/null), whose difference is its own
// conversion, and LittleCMS's own transform on the decoded pixels on one thread, which is
// what a conversion after the decode would cost. Works take turns, run after run.

#include "bench_support.h"
#include "icc_profiles.h"
#include "toolkit/pictures/jpeg.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

constexpr int photo_width = 6000;
constexpr int photo_height = 4000;
constexpr int runs = 11;

// The processor time this thread has used so far.
double thread_cpu_ms()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    const auto ms = [](const timeval &time) {
        return time.tv_sec * 1e3 + time.tv_usec / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The median processor time of a work over `runs` runs: the whole process's, every thread
// counted, and the part of it spent on other threads than the one that decodes (the colour
// helpers).
struct ProcessorTime
{
    double all_ms;
    double helpers_ms;
};

ProcessorTime median_cpu(const std::function<void()> &work)
{
    std::vector<double> all, helpers;
    for (int i = 0; i < runs; ++i) {
        const double process_start = cpu_ms(), thread_start = thread_cpu_ms();
        work();
        const double process = cpu_ms() - process_start, thread = thread_cpu_ms() - thread_start;
        all.push_back(process);
        helpers.push_back(process - thread);
    }
    return {quantile(all, 0.5), quantile(helpers, 0.5)};
}

// The conversion's cost as the user waits for it (wall-clock time) and as the processors pay
// for it (processor time, which a machine busy elsewhere, as during a wall's load, cannot hide).
void compare(const char *what, const std::function<void()> &bare, const std::function<void()> &managed)
{
    const std::vector<double> wall = medians_ms({bare, managed}, runs);
    const ProcessorTime bare_cpu = median_cpu(bare), managed_cpu = median_cpu(managed);
    std::printf("%-24s wall clock: bare %7.1f ms  with profile %7.1f ms  %+6.1f %%\n", what, wall[0], wall[1],
                100 * (wall[1] / wall[0] - 1));
    std::printf(
        "%-24s processor:  bare %7.1f ms  with profile %7.1f ms  %+6.1f %%   the conversion %6.1f ms, "
        "%6.1f ms of it on helper threads\n",
        "", bare_cpu.all_ms, managed_cpu.all_ms, 100 * (managed_cpu.all_ms / bare_cpu.all_ms - 1),
        managed_cpu.all_ms - bare_cpu.all_ms, managed_cpu.helpers_ms - bare_cpu.helpers_ms);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const auto [cjpeg, djpeg] = find_jpeg_tools();
    QTemporaryDir dir;
    const QString photo = make_jpeg(cjpeg, dir, "photo", photo_width, photo_height);
    const QByteArray bare = read_file(photo);
    const QString adobe = dir.filePath("adobe.jpg"), srgb = dir.filePath("srgb.jpg");
    const QString bare_turned = dir.filePath("turned.jpg"), adobe_turned = dir.filePath("adobe_turned.jpg");
    write_file(adobe, icc::with_profile(bare, icc::adobe_rgb()));
    write_file(srgb, icc::with_profile(bare, icc::srgb()));
    write_file(bare_turned, turned_quarter(bare));
    write_file(adobe_turned, turned_quarter(icc::with_profile(bare, icc::adobe_rgb())));
    std::printf("%d x %d, quality 90, %.1f MB; medians of %d runs; %u hardware threads\n", photo_width,
                photo_height, bare.size() / 1e6, runs, std::thread::hardware_concurrency());

    quint64 check = 0;
    const auto keep = [&check](const QImage &image) {
        check += image.constBits()[image.sizeInBytes() / 2];
    };
    const auto full = [&](const QString &path) {
        return [&, path] {
            keep(decode_jpeg(path));
        };
    };
    const QSize eighth(photo_width / 8, photo_height / 8);
    const auto scaled = [&](const QString &path) {
        return [&, path] {
            keep(decode_jpeg_at_least(path, eighth));
        };
    };

    compare("full size, Adobe RGB", full(photo), full(adobe));
    compare("full size, sRGB profile", full(photo), full(srgb));
    compare("1/8, Adobe RGB", scaled(photo), scaled(adobe));
    compare("turned, Adobe RGB", full(bare_turned), full(adobe_turned));

    // LittleCMS alone, one thread, on the pixels of the full decode.
    QImage pixels = decode_jpeg(photo);
    const QByteArray profile = icc::adobe_rgb();
    const icc::Profile from(cmsOpenProfileFromMem(profile.constData(), cmsUInt32Number(profile.size())));
    const icc::Profile to(cmsCreate_sRGBProfile());
    cmsHTRANSFORM transform =
        cmsCreateTransform(from.get(), TYPE_RGB_8, to.get(), TYPE_RGB_8, INTENT_PERCEPTUAL, 0);
    const double lcms = medians_ms({[&] {
                                       for (int y = 0; y < pixels.height(); ++y)
                                           cmsDoTransform(transform, pixels.scanLine(y), pixels.scanLine(y),
                                                          cmsUInt32Number(pixels.width()));
                                   }},
                                   runs)[0];
    cmsDeleteTransform(transform);
    std::printf("LittleCMS's transform alone, one thread, on the full decode: %.1f ms\n", lcms);

    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty()) {
        std::printf("(ImageMagick's convert not found: apt-get install imagemagick)\n");
    } else {
        const QString srgb_profile = dir.filePath("sRGB.icc");
        write_file(srgb_profile, icc::srgb());
        const auto run_convert = [&](const QStringList &arguments) {
            return [&convert, arguments] {
                QProcess process;
                process.setStandardOutputFile(QProcess::nullDevice());
                process.start(convert, arguments);
                if (!process.waitForFinished(-1) || process.exitCode() != 0)
                    qFatal("convert failed");
            };
        };
        const std::vector<double> magick = medians_ms(
            {run_convert({photo, "ppm:-"}), run_convert({adobe, "-profile", srgb_profile, "ppm:-"})}, 5);
        std::printf("ImageMagick, full size  bare %7.1f ms  with profile %7.1f ms  cost %+5.1f %%\n",
                    magick[0], magick[1], 100 * (magick[1] / magick[0] - 1));
    }
    std::printf("(pixel check %llu)\n", static_cast<unsigned long long>(check));
    return 0;
}
