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
// one-time costs (fonts, the backing store). Then the wall drawn as the user
// sees it on walls of up to 6,000 small pictures: the tab shown again, the
// view painted whole, a drag step and ">>", and the projector's view painted
// whole, each figure refused unless the pictures it painted are those the
// paint had to draw; and the ratios the wall's drawing aims at.

#include "app/nexpo_window.h"
#include "bench_support.h"
#include "toolkit/controls/panel.h"
#include "toolkit/controls/picture_item.h"
#include "toolkit/controls/resizer_item.h"
#include "toolkit/controls/shape.h"
#include "toolkit/dialogs/dialogs.h"
#include "wall/full_screen_wall.h"
#include "wall/wall_scene_view.h"
#include "wall/wall_state.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <map>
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
// The small pictures of the walls of thousands: 20 x 30 cm.
constexpr QSize small_shown(60, 40);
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

// The processor time this thread has used so far.
double thread_cpu_ms()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// What the views of the wall paint while a work and the events it leaves run: the paint events
// their viewports receive, and the pictures these draw, counted by the pictures themselves, in
// whichever view.
class DrawnWall : public QObject
{
public:
    // For the works that `view` paints, the other views of its wall watched as well.
    explicit DrawnWall(WallView *view) : m_view(view)
    {
        for (QGraphicsView *each : view->scene()->views())
            each->viewport()->installEventFilter(this);
    }

    struct Drawing
    {
        double cpu_ms = 0;
        double wall_ms = 0;
        // The pictures painted; those the parts of the views painted must draw; those of which a
        // part shows there.
        quint64 painted = 0;
        quint64 to_draw = 0;
        quint64 showing = 0;
    };

    // Runs `work` and the events until the views have painted what it changed: its processor time
    // on the window's thread, where the wall is drawn (the workers a load leaves writing the cache
    // of shown pictures not counted), its time on the clock, and the pictures painted.
    Drawing run(const std::function<void()> &work)
    {
        m_painted.clear();
        const quint64 paints_before = PictureItem::paint_count();
        const double cpu_before = thread_cpu_ms();
        Drawing drawing;
        drawing.wall_ms = elapsed_ms([&] {
            work();
            // The scene tells the views of a change through queued calls, and the window paints
            // what they marked at its next update request: the events run until a round brings
            // no paint more.
            for (int round = 0; round < 10; ++round) {
                const qsizetype paints = m_painted.size();
                QCoreApplication::processEvents();
                if (!m_painted.isEmpty() && m_painted.size() == paints)
                    break;
            }
        });
        drawing.cpu_ms = thread_cpu_ms() - cpu_before;
        drawing.painted = PictureItem::paint_count() - paints_before;
        for (const auto &[viewport, painted] : std::as_const(m_painted)) {
            const InRegion found = pictures_in(static_cast<WallView *>(viewport->parentWidget()), painted);
            drawing.to_draw += found.to_draw;
            drawing.showing += found.showing;
        }
        return drawing;
    }

    // As run, for a work after which the view must paint the whole of what it shows: a figure
    // whose paints leave out a picture they must draw, or draw one more, is no figure of the
    // wall's drawing.
    Drawing whole(const char *what, const std::function<void()> &work)
    {
        const Drawing drawing = run(work);
        const bool whole_view = std::any_of(m_painted.cbegin(), m_painted.cend(), [this](const auto &paint) {
            return paint.first == m_view->viewport() &&
                   paint.second.boundingRect() == m_view->viewport()->rect();
        });
        if (!drawn_as_it_must(drawing) || !whole_view)
            refuse(what, drawing);
        return drawing;
    }

    // As run, for a work after which the view paints the parts it changed.
    Drawing part(const char *what, const std::function<void()> &work)
    {
        const Drawing drawing = run(work);
        if (!drawn_as_it_must(drawing) || m_painted.isEmpty())
            refuse(what, drawing);
        return drawing;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            m_painted.append({static_cast<QWidget *>(watched), static_cast<QPaintEvent *>(event)->region()});
        return false;
    }

private:
    struct InRegion
    {
        quint64 to_draw = 0;
        quint64 showing = 0;
    };

    static bool drawn_as_it_must(const Drawing &drawing)
    {
        return drawing.painted == drawing.to_draw && drawing.painted >= drawing.showing;
    }

    // Of the pictures a paint of `region` of `view` meets (those whose place in the view, a pixel
    // more each way as the view finds them when it does not smooth their edges, meets the region),
    // those it must draw: all but those that one opaque picture above covers wherever the paint
    // shows them, found here by trying every picture above; and those of which a part shows, not
    // hidden by the opaque pictures above, which it draws among them.
    static InRegion pictures_in(const WallView *view, const QRegion &region)
    {
        const QRectF shown = view->transform().inverted().mapRect(QRectF(region.boundingRect()));
        QList<PictureItem *> met;
        for (QGraphicsItem *item : view->scene()->items(Qt::DescendingOrder)) {
            auto *picture = qgraphicsitem_cast<PictureItem *>(item);
            if (picture && picture->isVisible() &&
                region.intersects(view->shown_at(picture->sceneBoundingRect()).adjusted(-1, -1, 1, 1)))
                met << picture;
        }
        InRegion found;
        QRegion hidden;
        for (qsizetype i = 0; i < met.size(); ++i) {
            const QRectF bounds = met[i]->sceneBoundingRect();
            const QRectF part = bounds & shown;
            bool covered = part.isEmpty();
            for (qsizetype above = 0; above < i && !covered; ++above)
                covered = met[above]->is_opaque() && met[above]->sceneBoundingRect().contains(part);
            found.to_draw += !covered;
            const QRect on_screen = view->shown_at(bounds);
            if (!(QRegion(on_screen) & region).subtracted(hidden).isEmpty())
                ++found.showing;
            if (met[i]->is_opaque())
                hidden += on_screen;
        }
        return found;
    }

    [[noreturn]] void refuse(const char *what, const Drawing &drawing) const
    {
        qFatal("%s: %llu pictures painted where %llu were to be, %llu showing, in %lld paints: refused", what,
               static_cast<unsigned long long>(drawing.painted),
               static_cast<unsigned long long>(drawing.to_draw),
               static_cast<unsigned long long>(drawing.showing), static_cast<long long>(m_painted.size()));
    }

    WallView *m_view;
    QList<std::pair<QWidget *, QRegion>> m_painted;
};

// The medians of a work run `runs` times after one run left out.
struct Medians
{
    double cpu_ms;
    double wall_ms;
    quint64 painted;
    quint64 showing;
};

Medians medians_of(int runs, const std::function<DrawnWall::Drawing()> &measure)
{
    measure();
    std::vector<double> cpu, clock, painted, showing;
    for (int run = 0; run < runs; ++run) {
        const DrawnWall::Drawing drawing = measure();
        cpu.push_back(drawing.cpu_ms);
        clock.push_back(drawing.wall_ms);
        painted.push_back(double(drawing.painted));
        showing.push_back(double(drawing.showing));
    }
    return {quantile(cpu, 0.5), quantile(clock, 0.5), quint64(quantile(painted, 0.5)),
            quint64(quantile(showing, 0.5))};
}

// A wall file of `count` times the small picture "petit.jpg", on the 1,000 places of a grid of 40
// columns and 25 rows over `view`, taken in a scattered order and again for each thousand: every
// picture lies in the view, a wall of 50 spread over it as one of 6,000, each thousand laid over
// the one before. Or, `beyond_50_out_of_view`, the first 50 so and the others as far to the right
// of the view again, a view's width further for each thousand: what the view shows is the wall of
// 50.
QString small_pictures_wall(const QTemporaryDir &dir, int count, const QSize &view,
                            bool beyond_50_out_of_view = false)
{
    constexpr int columns = 40, rows = 25, places = columns * rows;
    // Prime to the number of places: n * scatter runs through them all once a thousand.
    constexpr int scatter = 379;
    const int column_step = (view.width() - small_shown.width()) / (columns - 1);
    const int row_step = (view.height() - small_shown.height()) / (rows - 1);
    QByteArray lines;
    for (int n = 0; n < count; ++n) {
        const int place = n * scatter % places;
        const int away = beyond_50_out_of_view && n >= 50 ? (n / places + 1) * view.width() : 0;
        lines += QStringLiteral("petit.jpg;%1;%2\r\n")
                     .arg(place / columns * row_step)
                     .arg(place % columns * column_step + away)
                     .toLatin1();
    }
    const QString wall_file =
        dir.filePath(QStringLiteral("petits%1%2.mur").arg(count).arg(beyond_50_out_of_view ? "_loin" : ""));
    write_file(wall_file, lines);
    return wall_file;
}

void load_wall(Tnexpo &window, ScriptedDialogs &dialogs, const QString &wall_file, int count)
{
    dialogs.answer_file(wall_file);
    window.Chargerunmur2->trigger();
    if (window.wall_pictures().size() != count || !dialogs.messages.isEmpty())
        qFatal("the wall of %d pictures was not loaded", count);
}

struct WallFigures
{
    Medians shown_again;
    Medians repainted;
    Medians drag_step;
    Medians forward;
};

// The wall of `count` small pictures, as the user sees it drawn: the tab shown again from another
// one, the tab's view painted whole, a step of a drag of the middle picture by its frame along a
// figure of eight, and ">>" on it.
Medians drag_step(Tnexpo &window, DrawnWall &tab, int number);

WallFigures wall_figures(Tnexpo &window, DrawnWall &tab, int count)
{
    constexpr int runs = 15;
    WallFigures figures;
    QTabWidget *tabs = window.PageControl1;
    figures.shown_again = medians_of(runs, [&] {
        tabs->setCurrentWidget(window.TabSheet5);
        QCoreApplication::processEvents();
        return tab.whole("the tab shown again", [&] { tabs->setCurrentWidget(window.TabSheet1); });
    });
    figures.repainted = medians_of(runs, [&] {
        return tab.whole("the view painted whole", [&] { window.vue_mur->viewport()->repaint(); });
    });
    if (count == 0)
        return figures;
    figures.drag_step = drag_step(window, tab, count / 2);
    figures.forward = medians_of(runs, [&] {
        window.select_picture(picture(window, count / 2));
        QCoreApplication::processEvents();
        return tab.part(">>", [&] { QTest::mouseClick(window.ProButton12, Qt::LeftButton); });
    });
    return figures;
}

// A step of a drag along a figure of eight of the picture `number`, brought to the middle of the
// view first, by its frame.
Medians drag_step(Tnexpo &window, DrawnWall &tab, int number)
{
    PictureItem *dragged = picture(window, number);
    window.select_picture(dragged);
    QWidget *view = window.vue_mur->viewport();
    dragged->set_bounds(QRect(view->rect().center() - QPoint(30, 20), small_shown));
    window.cyResizer2->fit_to_control();
    QCoreApplication::processEvents();
    const QPoint grip = window.vue_mur->shown_at(window.cyResizer2->bounds()).center();
    QTest::mousePress(view, Qt::LeftButton, {}, grip);
    int step = 0;
    const Medians medians = medians_of(drag_steps, [&] {
        const QPoint to = grip + figure_eight(++step, view->size());
        return tab.part("a drag step", [&] { QTest::mouseMove(view, to); });
    });
    QTest::mouseRelease(view, Qt::LeftButton, {}, grip);
    QCoreApplication::processEvents();
    return medians;
}

void print_figures(const char *what, const Medians &medians, int count, const Medians &empty)
{
    std::printf("  %-20s processor %7.2f ms   clock %7.2f ms   %5llu pictures painted (%llu showing)", what,
                medians.cpu_ms, medians.wall_ms, static_cast<unsigned long long>(medians.painted),
                static_cast<unsigned long long>(medians.showing));
    if (count > 0 && empty.cpu_ms > 0)
        std::printf("   %.2f x the empty wall's", medians.cpu_ms / empty.cpu_ms);
    std::printf("\n");
}

// The wall drawn as the user sees it, on walls of small pictures that all lie in the tab's view:
// every figure counts the pictures painted, and is refused when they are not those in the part of
// the view painted. Then the ratios the wall's drawing aims at.
void drawn_wall_benchmark(Tnexpo &window, DrawnWall &tab, ScriptedDialogs &dialogs, const QTemporaryDir &dir,
                          const QString &cjpeg)
{
    make_jpeg(cjpeg, dir, "petit", 64, 48);
    write_file(dir.filePath(QStringLiteral("petit.txt")), "petit.jpg\r\n20\r\n30\r\n");
    const QSize view = window.vue_mur->viewport()->size();
    std::printf("The wall drawn: pictures of %d x %d in a view of %d x %d, processor time of the window's "
                "thread and clock, medians of 15 (of %d for a drag step)\n",
                small_shown.width(), small_shown.height(), view.width(), view.height(), drag_steps);
    std::map<int, WallFigures> figures;
    for (const int count : {0, 50, 1000, 3000, 6000}) {
        load_wall(window, dialogs, small_pictures_wall(dir, count, view), count);
        figures[count] = wall_figures(window, tab, count);
        const WallFigures &empty = figures[0];
        std::printf("%5d pictures\n", count);
        print_figures("tab shown again", figures[count].shown_again, count, empty.shown_again);
        print_figures("view painted whole", figures[count].repainted, count, empty.repainted);
        if (count > 0) {
            print_figures("drag step", figures[count].drag_step, count, {});
            print_figures(">>", figures[count].forward, count, {});
        }
    }

    // The projector's view of the wall of 6,000, full screen.
    window.Murpleinecran1->trigger();
    QCoreApplication::processEvents();
    WallView *projected = window.mur_plein_ecran->view();
    DrawnWall projector(projected);
    const Medians projected_repaint = medians_of(15, [&] {
        return projector.whole("the projector's view painted whole",
                               [&] { projected->viewport()->repaint(); });
    });
    std::printf("projector's view of %d x %d, 6000 pictures on the wall\n", projected->viewport()->width(),
                projected->viewport()->height());
    print_figures("view painted whole", projected_repaint, 0, {});
    window.Murpleinecran1->trigger();
    QCoreApplication::processEvents();

    // The same drag where the view shows the wall of 50 and the others lie beyond it: what the
    // wall's size alone adds to a step.
    std::map<int, Medians> drag_among_50;
    std::printf("drag step, the pictures beyond the first 50 out of the view\n");
    for (const int count : {50, 1000, 3000, 6000}) {
        load_wall(window, dialogs, small_pictures_wall(dir, count, view, true), count);
        drag_among_50[count] = drag_step(window, tab, 25);
        std::printf("%5d", count);
        print_figures("drag step", drag_among_50[count], 0, {});
    }

    // The cost of a picture in a repaint: the repaint less the empty wall's, a picture.
    const auto per_picture = [&figures](int count, Medians WallFigures::*figure) {
        return ((figures[count].*figure).cpu_ms - (figures[0].*figure).cpu_ms) / count;
    };
    std::printf("Aims (processor time):\n");
    std::printf("  tab shown again, 6000 pictures / empty wall    %6.2f   (aim: within 5)\n",
                figures[6000].shown_again.cpu_ms / figures[0].shown_again.cpu_ms);
    std::printf("  a picture's cost, 6000 / 1000, tab shown again  %6.2f   view painted whole %6.2f   "
                "(aim: within 1.5)\n",
                per_picture(6000, &WallFigures::shown_again) / per_picture(1000, &WallFigures::shown_again),
                per_picture(6000, &WallFigures::repainted) / per_picture(1000, &WallFigures::repainted));
    std::printf("  drag step, 3000 pictures / 50, all in view      %6.2f   the others out of view %6.2f   "
                "(aim: within 2)\n",
                figures[3000].drag_step.cpu_ms / figures[50].drag_step.cpu_ms,
                drag_among_50[3000].cpu_ms / drag_among_50[50].cpu_ms);
    std::printf("  >>, a picture's time, 6000 / 1000               %6.2f   3000 / 1000 %6.2f\n",
                figures[6000].forward.cpu_ms / 6000 / (figures[1000].forward.cpu_ms / 1000),
                figures[3000].forward.cpu_ms / 3000 / (figures[1000].forward.cpu_ms / 1000));
}

} // namespace

int main(int argc, char **argv)
{
    // Each line as it is printed, ahead of a refusal that ends the benchmark.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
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
    DrawnWall tab(window.vue_mur);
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
        add_times.push_back(
            tab.part("Ajouter ", [&window] { QTest::mouseClick(window.ProButton1, Qt::LeftButton); })
                .wall_ms);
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
    QCoreApplication::processEvents();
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
        step_times.push_back(tab.part("a drag step", [&] { QTest::mouseMove(view, to); }).wall_ms);
        moves += dragged->bounds() != before;
    }
    QTest::mouseRelease(view, Qt::LeftButton, {}, on_view(grip_on_wall));
    std::printf("drag step  median %.2f ms   95th percentile %.2f ms   (%d steps, the picture moved at %d)\n",
                quantile(step_times, 0.5), quantile(step_times, 0.95), drag_steps, moves);
    drawn_wall_benchmark(window, tab, dialogs, dir, cjpeg);
    return 0;
}
