// Times the help window on help files beyond what it shows whole (a word of a million letters, a
// font table of 100,000 faces, 1,000 nested table levels, 100,000 rows, 1,000,000 paragraphs,
// small files that would be laid out taller than Qt's layout finishes, large pictures) against the same
// window on ordinary text: words of two to ten letters in paragraphs of a thousand characters, as many
// characters as the window shows of the case; a picture against Qt's own decode of the same file at its full
// size. With the memory peak of each.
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

// In the child: the picture decoded by Qt at its own size.
int decode_picture(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    QImageReader reader(path);
    reader.setAllocationLimit(0);
    const QImage image = reader.read();
    if (image.isNull())
        qFatal("cannot decode %s", qPrintable(path));
    const double decoded = timer.nsecsElapsed() / 1e6;
    std::printf("%f %f %f %d\n", decoded, decoded, status_bytes("VmHWM"), 0);
    return 0;
}

Run run_child(const QString &mode, const QString &path)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {mode, path});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        qFatal("the run on %s failed", qPrintable(path));
    const QList<QByteArray> fields = child.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 4)
        qFatal("the run on %s told nothing", qPrintable(path));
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
    bool picture = false; // compared with Qt's decode of `source`
    QString source;
};

void compare(const Case &shown, const QTemporaryDir &dir)
{
    std::vector<Run> case_runs;
    std::vector<Run> reference_runs;
    QString reference = shown.source;
    for (int n = 0; n < runs; ++n) {
        case_runs.push_back(run_child(QStringLiteral("--open"), shown.file));
        if (reference.isEmpty()) {
            // As many characters of ordinary words as the window shows of the case.
            reference = dir.filePath(QStringLiteral("%1.reference.rtf").arg(shown.name));
            write_file(reference, ordinary_text_rtf(std::max(1, case_runs.front().characters)));
        }
        reference_runs.push_back(
            run_child(shown.picture ? QStringLiteral("--decode") : QStringLiteral("--open"), reference));
    }
    const Run program = median(case_runs);
    const Run plain = median(reference_runs);
    std::printf("%-34s opened %7.1f ms   laid out %7.1f ms   peak %6.1f MB   | %s %7.1f ms   peak %6.1f MB   "
                "| ratio %5.2f, peak %5.2f\n",
                shown.name, program.opened_ms, program.laid_out_ms, program.peak_bytes / 1e6,
                shown.picture ? "decode  " : "ordinary", plain.laid_out_ms, plain.peak_bytes / 1e6,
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
    if (argc == 3 && qstrcmp(argv[1], "--decode") == 0)
        return decode_picture(QString::fromLocal8Bit(argv[2]));

    QTemporaryDir dir;
    const auto picture_case = [&](const char *name, const QImage &image, const char *format) {
        const QString source = dir.filePath(QStringLiteral("%1.%2").arg(name, format));
        if (!image.save(source, format))
            qFatal("cannot write %s", qPrintable(source));
        const QByteArray kind = qstrcmp(format, "png") == 0 ? "\\pngblip " : "\\jpegblip ";
        const QByteArray rtf = rtf_document("{\\pict" + kind + read_file(source).toHex() + "}");
        return Case{name, written(dir, QStringLiteral("%1.rtf").arg(name), rtf), true, source};
    };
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
        picture_case("PNG 8192 x 8192, left out", transparent, "png"),
        picture_case("PNG 4096 x 4096", transparent.copy(0, 0, 4096, 4096), "png"),
        picture_case("JPEG 8192 x 8192", photo, "jpg"),
    };
    transparent = QImage();
    photo = QImage();

    std::printf("the help window, %d runs each, medians; the reference is the same window on ordinary words "
                "of as many characters, or Qt's decode of the picture at its size\n",
                runs);
    for (const Case &shown : cases)
        compare(shown, dir);
    return 0;
}
