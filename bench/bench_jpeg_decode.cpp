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

#include "toolkit/jpeg.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int photo_width = 6000;
constexpr int photo_height = 4000;
constexpr int runs = 11;

// Smooth colour fields, a fine texture, objects with sharp edges and sensor
// noise: at quality 90 this compresses to about the size of a camera's file.
QByteArray photo_like_ppm(int width, int height)
{
    QByteArray ppm = "P6\n" + QByteArray::number(width) + ' ' + QByteArray::number(height) + "\n255\n";
    const qsizetype header = ppm.size();
    ppm.resize(header + qsizetype(width) * height * 3);
    uchar *out = reinterpret_cast<uchar *>(ppm.data()) + header;

    std::vector<float> field_x(size_t(width) * 3), field_y(size_t(height) * 3);
    std::vector<float> texture_x(width), texture_y(height);
    for (int x = 0; x < width; ++x) {
        for (int c = 0; c < 3; ++c)
            field_x[size_t(x) * 3 + c] = 60.f * std::sin(x / (700.f + 250.f * c) + c);
        texture_x[x] = std::sin(x * 0.21f) + 0.5f * std::sin(x * 0.037f);
    }
    for (int y = 0; y < height; ++y) {
        for (int c = 0; c < 3; ++c)
            field_y[size_t(y) * 3 + c] = 50.f * std::cos(y / (500.f + 300.f * c) - c);
        texture_y[y] = std::sin(y * 0.17f) + 0.5f * std::cos(y * 0.029f);
    }
    quint32 noise = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool object = ((x / 900 + y / 700) % 3 == 0) && (x % 900 > 150) && (y % 700 > 120);
            const float texture = 14.f * texture_x[x] * texture_y[y];
            for (int c = 0; c < 3; ++c) {
                noise = noise * 1664525u + 1013904223u;
                const float grain = float(int(noise >> 27) - 16);
                float value =
                    128.f + field_x[size_t(x) * 3 + c] + field_y[size_t(y) * 3 + c] + texture + grain;
                if (object)
                    value = 255.f - value * 0.6f;
                *out++ = uchar(std::clamp(value, 0.f, 255.f));
            }
        }
    }
    return ppm;
}

void write_file(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QString make_jpeg(const QString &cjpeg, const QTemporaryDir &dir, const QString &name, int width, int height)
{
    const QString ppm_path = dir.filePath(name + ".ppm");
    const QString jpeg_path = dir.filePath(name + ".jpg");
    write_file(ppm_path, photo_like_ppm(width, height));
    if (QProcess::execute(cjpeg, {"-quality", "90", "-outfile", jpeg_path, ppm_path}) != 0)
        qFatal("cjpeg failed on %s", qPrintable(ppm_path));
    QFile::remove(ppm_path);
    return jpeg_path;
}

// The same picture with an Exif block saying that it stands a quarter turn to
// the right, as a camera held upright writes it.
QString turned_copy(const QTemporaryDir &dir, const QString &jpeg_path)
{
    const QByteArray exif = QByteArrayLiteral("Exif\0\0"
                                              "II*\0\x08\0\0\0"                    // TIFF header, IFD0 at 8
                                              "\x01\0"                             // one entry:
                                              "\x12\x01\x03\0\x01\0\0\0\x06\0\0\0" // orientation 6
                                              "\0\0\0\0");                         // no next IFD
    const QByteArray app1 = QByteArrayLiteral("\xFF\xE1\0") + char(exif.size() + 2) + exif;
    QFile in(jpeg_path);
    if (!in.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(jpeg_path));
    const QByteArray jpeg = in.readAll();
    const QString turned_path = dir.filePath("turned.jpg");
    write_file(turned_path, jpeg.left(2) + app1 + jpeg.mid(2));
    return turned_path;
}

double elapsed_ms(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The median time of each work, the works taking turns run after run, after
// one untimed run each (the file in the page cache, the code and the
// libraries loaded).
std::vector<double> medians_ms(const std::vector<std::function<void()>> &works)
{
    for (const auto &work : works)
        work();
    std::vector<std::vector<double>> times(works.size());
    for (int i = 0; i < runs; ++i) {
        for (size_t w = 0; w < works.size(); ++w)
            times[w].push_back(elapsed_ms(works[w]));
    }
    std::vector<double> medians;
    for (const auto &work_times : times)
        medians.push_back(median(work_times));
    return medians;
}

std::function<void()> djpeg_run(const QString &djpeg, const QStringList &arguments)
{
    return [djpeg, arguments] {
        if (QProcess::execute(djpeg, arguments) != 0)
            qFatal("djpeg failed");
    };
}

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
    const QString cjpeg = QStandardPaths::findExecutable("cjpeg");
    const QString djpeg = QStandardPaths::findExecutable("djpeg");
    if (cjpeg.isEmpty() || djpeg.isEmpty()) {
        std::fprintf(stderr, "cjpeg and djpeg are needed: apt-get install libjpeg-turbo-progs\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString photo = make_jpeg(cjpeg, dir, "photo", photo_width, photo_height);
    const QString tiny = make_jpeg(cjpeg, dir, "tiny", 8, 8);
    const QString turned = turned_copy(dir, photo);
    std::printf("%d x %d, quality 90, %.1f MB; medians of %d runs\n", photo_width, photo_height,
                QFile(photo).size() / 1e6, runs);

    // Every decoded picture adds one of its pixels to a sum that is printed,
    // so that no decode can be left out.
    quint64 check = 0;
    const auto keep = [&check](const QImage &image) {
        check += image.constBits()[image.sizeInBytes() / 2];
    };

    const double start = medians_ms({djpeg_run(djpeg, {"-outfile", "/dev/null", tiny})})[0];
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
    report("full size", medians_ms({full, djpeg_run(djpeg, {"-outfile", "/dev/null", photo})}), start);
    report("1/8", medians_ms({scaled, djpeg_run(djpeg, {"-scale", "1/8", "-outfile", "/dev/null", photo})}),
           start);

    // djpeg does not turn pictures: the turned decode is set against the
    // program's own decode of the picture as stored.
    const std::vector<double> turned_and_stored = medians_ms({full_turned, full});
    std::printf("turned     program %7.1f ms   (orientation 6: %.2f times the decode as stored)\n",
                turned_and_stored[0], turned_and_stored[0] / turned_and_stored[1]);

    std::printf("(pixel check %llu)\n", static_cast<unsigned long long>(check));
    return 0;
}
