#pragma once

#include <QImage>
#include <QWidget>

// A control that shows one picture: stretched to its bounds, at its own size
// from its top-left corner (what exceeds the control is cut off), or with the
// control sized to the picture. The wall's pictures are items of its scene
// (picture_item.h).
//
// Like every widget it belongs to the window's thread: its setters end the
// program when another thread calls them (see require_window_thread).
class PictureControl : public QWidget
{
    Q_OBJECT

public:
    enum class Mode
    {
        Stretch,
        TopLeft,
        AutoSize
    };

    explicit PictureControl(Mode mode, QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    // The pixels it holds. A stretched control holds its picture at the size it
    // shows it when it is given, in the format the screen draws as it is, or at
    // the size of its decode when it shows it larger, enlarged as it is drawn;
    // the others hold the picture as it was given.
    const QImage &image() const { return m_image; }
    bool is_empty() const { return m_image.isNull(); }

    void set_image(QImage image);
    void clear();
    // Decodes the JPEG file at `path` here: a stretched control asks only for
    // the size it shows, the others for the whole picture. Raises an error
    // when the file cannot be read; the control then keeps no picture.
    void load_file(const QString &path);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Mode m_mode;
    QImage m_image;

    void show_pixels(QImage image);
};
