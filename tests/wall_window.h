#pragma once

// The main window as the window tests drive it: 200 pixels a metre on a projector of
// 1024 x 768, its dialogs scripted, its pictures and settings in a sandbox.

#include "app/nexpo_window.h"
#include "artwork/description.h"
#include "testutils.h"
#include "toolkit/controls/panel.h"
#include "toolkit/controls/picture_control.h"
#include "toolkit/controls/shape.h"
#include "toolkit/dialogs/dialogs.h"

#include <QAction>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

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

    PictureControl *picture(int number) const
    {
        return window.ProPanel4->findChild<PictureControl *>(QStringLiteral("jvimage%1").arg(number));
    }

    // The names of the pictures on the wall, in the order they were made.
    QStringList picture_names() const
    {
        QStringList names;
        for (const PictureControl *control : window.wall_pictures())
            names << control->objectName();
        return names;
    }

    void select(int number) { QTest::mouseClick(picture(number), Qt::LeftButton, {}, QPoint(3, 3)); }

    Sandbox sandbox;
    ScriptedDialogs dialogs;
    Tnexpo window;
};
