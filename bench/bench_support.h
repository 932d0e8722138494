#pragma once

// What the benchmarks share: the photograph they decode, made with cjpeg,
// and the timing of works that take turns with a reference tool.

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QTemporaryDir;

// The window benchmarks draw offscreen unless QT_QPA_PLATFORM says otherwise;
// to be called before the application object is made.
void run_offscreen_unless_told();

// The user's cache folder (XDG_CACHE_HOME), where the program keeps the wall's pictures as shown,
// is a temporary folder of the benchmark's own for its run: it neither finds what an earlier run
// left nor fills the user's own. To be called before anything is shown.
void use_a_cache_folder_of_its_own();
// That folder.
QString own_cache_folder();

// libjpeg-turbo's command-line tools, found on the path.
struct JpegTools
{
    QString cjpeg;
    QString djpeg;
};

// Both tools, or ends the benchmark saying where to get them.
JpegTools find_jpeg_tools();

// A photo-like picture of width × height pixels that cjpeg compresses at
// quality 90 to `name`.jpg in `dir`; its path.
QString make_jpeg(const QString &cjpeg, const QTemporaryDir &dir, const QString &name, int width, int height);

// `count` names of the photograph at `photo`, symbolic links "oeuvre<n>.jpg" in the folder "expo"
// of `dir`, each with its description of a work that shows `shown` at `pixels_metre`: one copy of
// the photograph in the page cache, as a file read again and again is kept. Their paths.
QStringList documented_links(const QTemporaryDir &dir, const QString &photo, int count, const QSize &shown,
                             int pixels_metre);

// A wall file in dir/expo of the first `count` of those pictures by their bare names, on a grid
// of 40 columns and 25 rows that fits `wall`: each picture overlaps the ones made before it, but
// a part of every one shows, so that the wall's repaint draws them all.
QString grid_wall(const QTemporaryDir &dir, int count, const QSize &wall, const QSize &shown);

void write_file(const QString &path, const QByteArray &bytes);
// The file's bytes; a failure ends the benchmark.
QByteArray read_file(const QString &path);

// The JPEG with an Exif block saying that it stands a quarter turn to the
// right (orientation 6), as a camera held upright writes it.
QByteArray turned_quarter(const QByteArray &jpeg);

double elapsed_ms(const std::function<void()> &work);

// The value below which `fraction` of the times lie: 0.5 gives the median.
double quantile(std::vector<double> times, double fraction);

// The median time of each work, the works taking turns run after run, after
// one untimed run each (the file in the page cache, the code and the
// libraries loaded).
std::vector<double> medians_ms(const std::vector<std::function<void()>> &works, int runs);

// A line of /proc/self/status ("VmHWM:   123456 kB"), in bytes.
double status_bytes(const QByteArray &key);

// The CPU time the process has used so far, all its threads counted.
double cpu_ms();

// The memory peak starts again from what is in use now, so that what the
// benchmark made for itself is not counted; false where the kernel refuses.
bool restart_peak();

// One run of djpeg with `arguments`; a failure ends the benchmark.
std::function<void()> djpeg_run(const QString &djpeg, const QStringList &arguments);
