// Times the help window on help files beyond what it shows whole (a word of a million letters, a
// font table of 100,000 faces, 1,000 nested table levels, 100,000 rows, 1,000,000 paragraphs,
// small files that Qt would lay out taller than its layout finishes, large pictures, guides of
// many screenshots) against the same window on ordinary text: words of two to ten letters in
// paragraphs of a thousand characters, as many characters as the window shows of the case;
// pictures against Qt's own decode of the same files at their full size, all kept. With the
// memory peak of each.
//
// Fairness: every run is a process of its own, this program started again on one file, so that
// each peak is its own and no cache is shared; the runs of a case and of its reference take turns.
// A run is timed from the making of the window, which reads the file, to the end of its first
// paint ("opened"), and on to the end of the layout of the whole document ("laid out"), which Qt
// otherwise finishes in the background while the window already answers. The aims: opened and
// laid out within 2 seconds, a peak within 300 MB.

#include "app/aide.h"
#include "bench_support.h"
#include "large_rtf.h"
#include "toolkit/dialogs/dialogs.h"
#include "toolkit/platform/fonts.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <cstdio>
#include <vector>

namespace {

constexpr int runs = 3;

// What one run tells, on one line of its output.
struct Run
{
    double opened_ms = 0;
    double laid_out_ms = 0;
    double peak_bytes = 0;
    int characters = 0;
};

// In the child: the help window on `path`, as the program makes it.
int open_help(const QString &path)
{
    choose_fonts();
    ScriptedDialogs dialogs;
    QElapsedTimer timer;
    timer.start();
    Taide aide(path);
    aide.show();
    if (!QTest::qWaitForWindowExposed(&aide))
        qFatal("the help window did not show");
    aide.repaint();
    const double opened = timer.nsecsElapsed() / 1e6;
    aide.JvRichEdit1->document()->documentLayout()->documentSize();
    aide.repaint();
    const double laid_out = timer.nsecsElapsed() / 1e6;
    std::printf("%f %f %f %d\n", opened, laid_out, status_bytes("VmHWM"),
                aide.JvRichEdit1->document()->characterCount());
    return 0;
}

// In the child: the pictures decoded by Qt at their own size, and kept.
int decode_pictures(const QStringList &paths)
{
    QElapsedTimer timer;
    timer.start();
    std::vector<QImage> images;
    for (const QString &path : paths) {
        QImageReader reader(path);
        reader.setAllocationLimit(0);
        images.push_back(reader.read());
        if (images.back().isNull())
            qFatal("cannot decode %s", qPrintable(path));
    }
    const double decoded = timer.nsecsElapsed() / 1e6;
    std::printf("%f %f %f %d\n", decoded, decoded, status_bytes("VmHWM"), 0);
    return 0;
}

Run run_child(const QString &mode, const QStringList &paths)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), QStringList{mode} + paths);
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        qFatal("the run on %s failed", qPrintable(paths.join(u' ')));
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 4)
        qFatal("the run on %s told nothing", qPrintable(paths.join(u' ')));
    return {fields[0].toDouble(), fields[1].toDouble(), fields[2].toDouble(), fields[3].toInt()};
}

Run median(std::vector<Run> of_runs)
{
    const auto middle = [&](auto field) {
        std::vector<double> values;
        for (const Run &run : of_runs)
            values.push_back(run.*field);
        return quantile(values, 0.5);
    };
    return {middle(&Run::opened_ms), middle(&Run::laid_out_ms), middle(&Run::peak_bytes),
            of_runs.front().characters};
}

struct Case
{
    const char *name;
    QString file;
    QStringList pictures = {}; // compared with Qt's decode of them, when there are
};

void compare(const Case &shown, const QTemporaryDir &dir)
{
    std::vector<Run> case_runs;
    std::vector<Run> reference_runs;
    const bool picture = !shown.pictures.isEmpty();
    QStringList reference = shown.pictures;
    for (int n = 0; n < runs; ++n) {
        case_runs.push_back(run_child(QStringLiteral("--open"), {shown.file}));
        if (reference.isEmpty()) {
            // As many characters of ordinary words as the window shows of the case.
            reference << dir.filePath(QStringLiteral("%1.reference.rtf").arg(shown.name));
            write_file(reference.first(), ordinary_text_rtf(std::max(1, case_runs.front().characters)));
        }
        reference_runs.push_back(
            run_child(picture ? QStringLiteral("--decode") : QStringLiteral("--open"), reference));
    }
    const Run program = median(case_runs);
    const Run plain = median(reference_runs);
    std::printf("%-34s opened %7.1f ms   laid out %7.1f ms   peak %6.1f MB   | %s %7.1f ms   peak %6.1f MB   "
                "| ratio %5.2f, peak %5.2f\n",
                shown.name, program.opened_ms, program.laid_out_ms, program.peak_bytes / 1e6,
                picture ? "decode  " : "ordinary", plain.laid_out_ms, plain.peak_bytes / 1e6,
                program.laid_out_ms / plain.laid_out_ms, program.peak_bytes / plain.peak_bytes);
}

QString written(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    write_file(path, bytes);
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    run_offscreen_unless_told();
    QApplication application(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--open") == 0)
        return open_help(QString::fromLocal8Bit(argv[2]));
    if (argc >= 3 && qstrcmp(argv[1], "--decode") == 0)
        return decode_pictures(QCoreApplication::arguments().mid(2));

    QTemporaryDir dir;
    // The pictures, each in a paragraph of its own.
    const auto pictures_case = [&](const char *name, const std::vector<QImage> &images, const char *format) {
        const QByteArray kind = qstrcmp(format, "png") == 0 ? "\\pngblip " : "\\jpegblip ";
        QStringList sources;
        QByteArray body;
        for (const QImage &image : images) {
            sources << dir.filePath(QStringLiteral("%1 %2.%3").arg(name).arg(sources.size()).arg(format));
            if (!image.save(sources.last(), format))
                qFatal("cannot write %s", qPrintable(sources.last()));
            body += "{\\pict" + kind + read_file(sources.last()).toHex() + "}\\par\n";
        }
        return Case{name, written(dir, QStringLiteral("%1.rtf").arg(name), rtf_document(body)), sources};
    };
    const auto picture_case = [&](const char *name, const QImage &image, const char *format) {
        return pictures_case(name, {image}, format);
    };
    std::vector<QImage> screenshots;
    for (int seed = 0; seed < 40; ++seed)
        screenshots.push_back(screenshot(QSize(1920, 1080), seed));
    std::vector<QImage> large_screenshots;
    for (int seed = 0; seed < 6; ++seed)
        large_screenshots.push_back(screenshot(QSize(4096, 4096), seed));
    QImage transparent(8192, 8192, QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    QImage photo(8192, 8192, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            line[x] = qRgb(x / 32, y / 32, (x ^ y) & 0xFF);
    }

    const std::vector<Case> cases = {
        {"the guide (help.rtf)", QStringLiteral(NEXPO_RESOURCES "/help.rtf")},
        {"a word of 1,000,000 letters", written(dir, "word.rtf", rtf_document(word_of(1'000'000)))},
        {"a font table of 100,000 faces", written(dir, "fonts.rtf", font_table_rtf(100'000))},
        {"1,000 nested table levels", written(dir, "nested.rtf", nested_tables_rtf(1000))},
        {"100,000 table rows", written(dir, "rows.rtf", table_rows_rtf(100'000))},
        {"1,000,000 paragraphs", written(dir, "paragraphs.rtf", paragraphs_rtf(1'000'000))},
        {"4,500 paragraphs spaced 22 inches", written(dir, "spaced.rtf", spaced_paragraphs_rtf(4500))},
        {"4,000 paragraphs in 1638 points", written(dir, "large_font.rtf", large_font_paragraphs_rtf(4000))},
        {"4,000 letters in 1638 points", written(dir, "large_word.rtf", large_font_word_rtf(4000))},
        {"1.4 M letters in a 150-twip cell",
         written(dir, "narrow_cell.rtf", word_in_narrow_cell_rtf(1'400'000))},
        {"5,000 rows padded 22 inches", written(dir, "padded_rows.rtf", table_rows_rtf(5000, 31680))},
        pictures_case("10 PNG screenshots 1920 x 1080", {screenshots.begin(), screenshots.begin() + 10},
                      "png"),
        pictures_case("40 PNG screenshots 1920 x 1080", screenshots, "png"),
        pictures_case("6 PNG screenshots 4096 x 4096", large_screenshots, "png"),
        picture_case("PNG 8192 x 8192, left out", transparent, "png"),
        picture_case("PNG 4096 x 4096", transparent.copy(0, 0, 4096, 4096), "png"),
        picture_case("JPEG 8192 x 8192", photo, "jpg"),
    };
    transparent = QImage();
    photo = QImage();
    screenshots.clear();
    large_screenshots.clear();

    std::printf("the help window, %d runs each, medians; the reference is the same window on ordinary words "
                "of as many characters, or Qt's decode of the picture at its size\n",
                runs);
    for (const Case &shown : cases)
        compare(shown, dir);
    return 0;
}
