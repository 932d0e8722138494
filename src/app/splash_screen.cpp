/*
 * Sets up a fixed-size window around one picture; the constructor leaves it hidden, and show_now
 * puts it on screen.
 */
#include "app/splash_screen.h"

#include "toolkit/controls/picture_control.h"
#include "toolkit/platform/errors.h"
#include "toolkit/platform/ui_style.h"

#include <QCoreApplication>
#include <QThread>

TSplashScreen::TSplashScreen(const QString &picture_path)
    : JvImage1(new PictureControl(PictureControl::Mode::TopLeft, this))
{
    setObjectName(QStringLiteral("SplashScreen"));
    setWindowTitle(QStringLiteral("SplashScreen"));
    setAccessibleName(QStringLiteral("nexpo démarre"));
    setFont(ui_font());
    // Closing this window while no other is visible must not make Qt quit the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    set_outer_geometry(this, QRect(190, 119, 921, 608));
    JvImage1->setObjectName(QStringLiteral("JvImage1"));
    JvImage1->setAccessibleName(QStringLiteral("Image d'accueil de nexpo"));
    JvImage1->setGeometry(128, 56, 673, 457);
    try {
        JvImage1->load_file(picture_path);
        QThread::msleep(4);
    } catch (const AppError &) {
        // The splash is a greeting: without its picture it is shown empty.
    }
}

void TSplashScreen::show_now()
{
    show();
    raise();
    repaint();
    // Lets pending window-system events through so the window really appears; clicks and keys stay
    // queued until a later event loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
