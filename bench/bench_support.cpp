/*
 * Generates a synthetic photograph in memory, has cjpeg compress it in a temporary folder, and
 * lays out links, descriptions and wall files around it. The timing half runs callables against a
 * monotonic clock and reduces the samples with quantile, while memory and processor figures come
 * from Linux's /proc and getrusage. A file or tool that fails ends the process, so callers have no
 * error value to check; restart_peak returns false instead. The environment setters act on the
 * whole process and must run before anything reads those variables.
 */
#include "bench_support.h"

#include <QDir>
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
    // The cast comes first so that the product is computed in qsizetype rather than int.
    ppm.resize(header + qsizetype(width) * height * 3);
    uchar *out = reinterpret_cast<uchar *>(ppm.data()) + header;

    // Fields and texture are sums or products of a column term and a row term, so the sines are
    // computed once per column and row, not for every pixel.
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
    // A fixed seed gives the same picture, byte for byte, at each run.
    quint32 noise = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Cells of 900 x 700 pixels, one diagonal in three; the margins of 150 and 120 leave
            // background around each object. In cell (0, 0) it spans x 151 to 899 and y 121 to
            // 699.
            const bool object = ((x / 900 + y / 700) % 3 == 0) && (x % 900 > 150) && (y % 700 > 120);
            const float texture = 14.f * texture_x[x] * texture_y[y];
            for (int c = 0; c < 3; ++c) {
                noise = noise * 1664525u + 1013904223u;
                // The top five bits give 0 to 31, hence a grain of -16 to 15.
                const float grain = float(int(noise >> 27) - 16);
                float value =
                    128.f + field_x[size_t(x) * 3 + c] + field_y[size_t(y) * 3 + c] + texture + grain;
                // Inverting and compressing the value makes the sharp edge: 200 becomes 135.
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

void use_a_cache_folder_of_its_own()
{
    qputenv("XDG_CACHE_HOME", QFile::encodeName(own_cache_folder()));
}

QString own_cache_folder()
{
    // Made at the first call and shared by later ones, so the path stays the same; the folder is
    // removed when the process exits normally.
    static const QTemporaryDir folder;
    if (!folder.isValid())
        qFatal("no temporary folder for the cache");
    return folder.path();
}

QStringList documented_links(const QTemporaryDir &dir, const QString &photo, int count, const QSize &shown,
                             int pixels_metre)
{
    QDir().mkpath(dir.filePath(QStringLiteral("expo")));
    QStringList pictures;
    for (int n = 0; n < count; ++n) {
        const QString picture = dir.filePath(QStringLiteral("expo/oeuvre%1.jpg").arg(n));
        if (!QFile::link(photo, picture))
            qFatal("cannot make %s", qPrintable(picture));
        // Height comes before width, in whole centimetres: 300 x 200 pixels at 200 a metre give
        // "100" then "150". Multiplying first keeps the fraction of a metre; pixels_metre must not
        // be zero.
        const QStringList description{picture, QString::number(shown.height() * 100 / pixels_metre),
                                      QString::number(shown.width() * 100 / pixels_metre)};
        write_file(dir.filePath(QStringLiteral("expo/oeuvre%1.txt").arg(n)),
                   (description.join("\r\n") + "\r\n").toLatin1());
        pictures << picture;
    }
    return pictures;
}

QString grid_wall(const QTemporaryDir &dir, int count, const QSize &wall, const QSize &shown)
{
    constexpr int columns = 40, rows = 25;
    // 40 columns have 39 gaps: a wall 1260 wide with pictures of 300 gives 960 / 39 = 24, and the
    // last one ends at 1236.
    const int column_step = std::max(1, (wall.width() - shown.width()) / (columns - 1));
    const int row_step = std::max(1, (wall.height() - shown.height()) / (rows - 1));
    QByteArray lines;
    // Each line holds the name, the top, then the left; n = 41 falls in row 1, column 1.
    for (int n = 0; n < count; ++n)
        lines += QStringLiteral("oeuvre%1.jpg;%2;%3\r\n")
                     .arg(n)
                     .arg(n / columns % rows * row_step)
                     .arg(n % columns * column_step)
                     .toLatin1();
    const QString path = dir.filePath(QStringLiteral("expo/mur%1.mur").arg(count));
    write_file(path, lines);
    return path;
}

void write_file(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray read_file(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

QByteArray turned_quarter(const QByteArray &jpeg)
{
    const QByteArray exif = QByteArrayLiteral("Exif\0\0"
                                              "II*\0\x08\0\0\0"                    // TIFF header, IFD0 at 8
                                              "\x01\0"                             // one entry:
                                              "\x12\x01\x03\0\x01\0\0\0\x06\0\0\0" // orientation 6
                                              "\0\0\0\0");                         // no next IFD
    // The segment goes right after the two-byte start marker. Its length counts its own two bytes,
    // 32 + 2 = 34, and fits the single low byte written here.
    return jpeg.left(2) + QByteArrayLiteral("\xFF\xE1\0") + char(exif.size() + 2) + exif + jpeg.mid(2);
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

double elapsed_ms(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

double quantile(std::vector<double> times, double fraction)
{
    // Sorts its own copy. The nearest rank is taken without averaging: 50 times at 0.5 give index
    // 25. The list must not be empty.
    std::sort(times.begin(), times.end());
    return times[size_t(fraction * double(times.size() - 1) + 0.5)];
}

std::vector<double> medians_ms(const std::vector<std::function<void()>> &works, int runs)
{
    for (const auto &work : works)
        work();
    std::vector<std::vector<double>> times(works.size());
    for (int i = 0; i < runs; ++i) {
        // Taking each work once per round spreads a passing slowdown over them all; runs must be
        // at least 1 for quantile.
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
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        // The colon makes the key match a whole name. "123456 kB" yields 123456 * 1024 =
        // 126418944.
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
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

bool restart_peak()
{
    QFile clear_refs(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 asks Linux to reset the peak resident size, which status_bytes reads as VmHWM.
    return clear_refs.open(QIODevice::WriteOnly) && clear_refs.write("5") == 1;
}

void run_offscreen_unless_told()
{
    // A variable set to an empty value counts as set and is left alone.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}
