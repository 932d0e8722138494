/*
 * Makes the photographs that the benchmarks decode and measures time, processor use and memory
 * around the works they pass in. A pixel buffer is synthesised in memory, written as a PPM file
 * and handed to cjpeg. Works are plain callables: medians_ms runs them in turn through elapsed_ms
 * and reduces each one's times with quantile. Nothing is kept between calls except files on disk,
 * and most failures end the process, so callers need not check for them.
 */
#include "bench_support.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

namespace {

// Smooth colour fields, a fine texture, objects with sharp edges and sensor
// noise: at quality 90 this compresses to about the size of a camera's file.
QByteArray photo_like_ppm(int width, int height)
{
    QByteArray ppm = "P6\n" + QByteArray::number(width) + ' ' + QByteArray::number(height) + "\n255\n";
    const qsizetype header = ppm.size();
    // Widening to qsizetype first keeps the product out of int; the pixel pointer is taken after
    // the resize, which may move the buffer.
    ppm.resize(header + qsizetype(width) * height * 3);
    uchar *out = reinterpret_cast<uchar *>(ppm.data()) + header;

    // The sines depend on the column or the row alone, so they are computed once for each instead
    // of once per pixel.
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
    // A fixed seed gives the same picture on every run.
    quint32 noise = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Cells of 900 x 700 pixels, every third one along a row or column holding an object:
            // x = 200, y = 200 is inside, x = 100 falls in the margin.
            const bool object = ((x / 900 + y / 700) % 3 == 0) && (x % 900 > 150) && (y % 700 > 120);
            const float texture = 14.f * texture_x[x] * texture_y[y];
            for (int c = 0; c < 3; ++c) {
                noise = noise * 1664525u + 1013904223u;
                // The top five bits, 0 to 31, become a grain of -16 to 15.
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

} // namespace

JpegTools find_jpeg_tools()
{
    const JpegTools tools{QStandardPaths::findExecutable("cjpeg"), QStandardPaths::findExecutable("djpeg")};
    if (tools.cjpeg.isEmpty() || tools.djpeg.isEmpty()) {
        std::fprintf(stderr, "cjpeg and djpeg are needed: apt-get install libjpeg-turbo-progs\n");
        std::exit(1);
    }
    return tools;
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
    // At 6000 x 4000 the PPM takes 72 MB, and only the JPEG is needed from here on.
    QFile::remove(ppm_path);
    return jpeg_path;
}

double elapsed_ms(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

double quantile(std::vector<double> times, double fraction)
{
    std::sort(times.begin(), times.end());
    // Nearest rank, so times must not be empty: 11 times at 0.5 give index 5, the middle one; 10
    // times also give index 5, the upper of the two middle ones.
    return times[size_t(fraction * double(times.size() - 1) + 0.5)];
}

std::vector<double> medians_ms(const std::vector<std::function<void()>> &works, int runs)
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
        medians.push_back(quantile(work_times, 0.5));
    return medians;
}

std::function<void()> djpeg_run(const QString &djpeg, const QStringList &arguments)
{
    // Captured by copy, since the callable outlives the arguments it was made from.
    return [djpeg, arguments] {
        if (QProcess::execute(djpeg, arguments) != 0)
            qFatal("djpeg failed");
    };
}

double status_bytes(const QByteArray &key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        qFatal("cannot read /proc/self/status");
    // Each line read keeps its newline, so an empty one means the end of the file.
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        // The colon stops a key from matching a longer name; "VmRSS:  2048 kB" gives 2048 * 1024 =
        // 2097152.
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toDouble() * 1024;
    }
    qFatal("no %s in /proc/self/status", key.constData());
}

double cpu_ms()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &time) {
        return time.tv_sec * 1e3 + time.tv_usec / 1e3;
    };
    // User plus system time; child processes such as djpeg are not in RUSAGE_SELF.
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

bool restart_peak()
{
    QFile clear_refs(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 resets the peak that status_bytes reads as VmHWM.
    return clear_refs.open(QIODevice::WriteOnly) && clear_refs.write("5") == 1;
}

void run_offscreen_unless_told()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
