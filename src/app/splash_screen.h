#pragma once

#include <QWidget>

class PictureControl;

// The window shown while the other windows are being made.
class TSplashScreen : public QWidget
{
    Q_OBJECT

public:
    // Loads `picture_path` ("splash.jpg" of the working folder); a picture
    // that cannot be read leaves the window empty, without a word.
    explicit TSplashScreen(const QString &picture_path = QStringLiteral("splash.jpg"));

    PictureControl *JvImage1;

    // Shows the window and paints it at once, before the event loop runs.
    void show_now();
};
