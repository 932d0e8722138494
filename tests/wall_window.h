#pragma once

// The main window as the window tests drive it: 200 pixels a metre on a projector of
// 1024 x 768, its dialogs scripted, its pictures and settings in a sandbox.

#include "app/nexpo_window.h"
#include "artwork/description.h"
#include "testutils.h"
#include "toolkit/controls/panel.h"
#include "toolkit/controls/picture_control.h"
#include "toolkit/controls/picture_item.h"
#include "toolkit/controls/resizer_item.h"
#include "toolkit/controls/shape.h"
#include "toolkit/dialogs/dialogs.h"
#include "wall/wall_scene.h"
#include "wall/wall_scene_view.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QStyleOptionGraphicsItem>

// The mouse on a view of the wall, at a point of the wall: where the view shows that point.
inline QPoint shown_at(const WallView *view, const QPointF &wall_point)
{
    return view->mapFromScene(wall_point);
}

inline void click_on_wall(WallView *view, const QPoint &wall_point, Qt::MouseButton button = Qt::LeftButton)
{
    QTest::mouseClick(view->viewport(), button, {}, shown_at(view, wall_point));
}

// Presses at `from`, a point of the wall, goes by `delta` in `steps` moves and releases there.
inline void drag_on_wall(WallView *view, const QPoint &from, const QPoint &delta,
                         Qt::MouseButton button = Qt::LeftButton, int steps = 4)
{
    QTest::mousePress(view->viewport(), button, {}, shown_at(view, from));
    for (int step = 1; step <= steps; ++step)
        QTest::mouseMove(view->viewport(), shown_at(view, from + QPointF(delta) * step / steps));
    QTest::mouseRelease(view->viewport(), button, {}, shown_at(view, from + delta));
}

// What `picture` draws by itself, over white.
inline QImage drawn_alone(PictureItem *picture)
{
    QImage drawn(picture->bounds().size(), QImage::Format_RGB32);
    drawn.fill(Qt::white);
    QPainter painter(&drawn);
    QStyleOptionGraphicsItem option;
    picture->paint(&painter, &option, nullptr);
    return drawn;
}

// What Tab reaches of a control: its name, or the names of the pictures of a view of the wall in the
// order they were made.
inline QStringList tab_stop_names(const QWidget *control)
{
    const auto *view = qobject_cast<const WallView *>(control);
    if (!view)
        return {control->objectName()};
    QStringList names;
    for (const PictureItem *picture : view->wall_scene()->pictures())
        names << picture->objectName();
    return names;
}

// The name of the control that has the focus, or of the picture that has it in a view of the wall.
inline QString focus_name()
{
    QWidget *focus = QApplication::focusWidget();
    if (const auto *view = qobject_cast<const WallView *>(focus); view && view->focused_picture())
        return view->focused_picture()->objectName();
    return focus ? focus->objectName() : QString();
}

class WallWindow
{
public:
    WallWindow() : WallWindow(QString()) {}
    // With the settings file at `settings_path`, as another run of the program on the machine
    // finds it; the sandbox's own when it is empty.
    explicit WallWindow(const QString &settings_path)
        : window(settings_path.isEmpty() ? sandbox.path(QStringLiteral("videoproj.ini")) : settings_path)
    {
        window.show();
        // A click gives the keyboard focus only in the active window, which a busy machine makes
        // active some time after it is shown.
        window.activateWindow();
        if (!QTest::qWaitFor([this] { return QGuiApplication::focusWindow() == window.windowHandle(); }))
            qFatal("the main window never became active");
        window.Edit6->setText(QStringLiteral("1024"));
        window.Edit5->setText(QStringLiteral("768"));
        window.JvShape1->set_width(200);
    }

    // A JPEG picture of `pixels` at `name` in the sandbox, folders made as needed.
    QString picture_file(const QString &name, const QSize &pixels = QSize(60, 40),
                         const QColor &colour = Qt::darkRed) const
    {
        const QString path = sandbox.path(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        return solid_jpeg(path, pixels, colour);
    }

    // Its description beside it, `height_cm` by `width_cm`: at 200 pixels a metre, twice as
    // many pixels on the wall.
    QString describe(const QString &picture, int height_cm, int width_cm) const
    {
        const QString lines = QStringList{picture,
                                          QString::number(height_cm),
                                          QString::number(width_cm),
                                          "Titre",
                                          "Artiste",
                                          "Huile",
                                          "2020",
                                          "Lyon",
                                          ""}
                                  .join(QStringLiteral("\r\n"));
        return sandbox.write(QDir(sandbox.path()).relativeFilePath(chemin_description(picture)),
                             lines.toLatin1());
    }

    QString documented(const QString &name, int height_cm, int width_cm, const QSize &pixels = QSize(60, 40),
                       const QColor &colour = Qt::darkRed) const
    {
        const QString picture = picture_file(name, pixels, colour);
        describe(picture, height_cm, width_cm);
        return picture;
    }

    void add(const QString &picture)
    {
        dialogs.answer_file(picture);
        QTest::mouseClick(window.ProButton1, Qt::LeftButton);
    }

    void load(const QString &wall_file)
    {
        dialogs.answer_file(wall_file);
        window.Chargerunmur2->trigger();
    }

    void save(const QString &wall_file)
    {
        dialogs.answer_file(wall_file);
        QTest::mouseClick(window.ProButton13, Qt::LeftButton);
    }

    PictureItem *picture(int number) const
    {
        for (PictureItem *picture : window.wall_pictures())
            if (picture->objectName() == nom_image(number))
                return picture;
        return nullptr;
    }

    // The names of the pictures on the wall, in the order they were made.
    QStringList picture_names() const
    {
        QStringList names;
        for (const PictureItem *picture : window.wall_pictures())
            names << picture->objectName();
        return names;
    }

    // A click on the picture where it shows, near its top left, in the tab's view or another; a
    // picture wholly covered by others is selected as the keyboard selects it.
    void select(int number, WallView *view = nullptr)
    {
        PictureItem *chosen = picture(number);
        QRegion shown(chosen->bounds());
        for (QGraphicsItem *above : window.scene_mur->items(chosen->bounds()))
            if (above->isVisible() && above->zValue() > chosen->zValue())
                shown -= above->sceneBoundingRect().toAlignedRect();
        if (shown.isEmpty()) {
            window.select_picture(chosen);
            return;
        }
        QRect where = *shown.begin();
        for (const QRect &part : shown)
            if (part.top() < where.top() || (part.top() == where.top() && part.left() < where.left()))
                where = part;
        click_on_wall(view ? view : window.vue_mur,
                      where.topLeft() +
                          QPoint(std::min(3, where.width() / 2), std::min(3, where.height() / 2)));
    }

    // Drags the selection frame from `from`, in the frame's own coordinates, by `delta`.
    void drag_frame(const QPoint &from, const QPoint &delta, Qt::MouseButton button = Qt::LeftButton,
                    WallView *view = nullptr)
    {
        drag_on_wall(view ? view : window.vue_mur, window.cyResizer2->bounds().topLeft() + from, delta,
                     button);
    }

    Sandbox sandbox;
    ScriptedDialogs dialogs;
    Tnexpo window;
};
