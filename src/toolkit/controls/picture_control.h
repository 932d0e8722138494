#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QTimer>
#include <QWidget>

// A control that shows one picture: stretched to its bounds, at its own size
// from its top-left corner (what exceeds the control is cut off), or with the
// control sized to the picture.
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
    // shows it, in the format the screen draws as it is, so that drawing it is a
    // copy, or at the size of its decode when it shows it larger, enlarged as it
    // is drawn; the others hold the picture as it was given.
    const QImage &image() const { return m_image; }
    bool is_empty() const { return m_image.isNull(); }

    void set_image(QImage image);
    void clear();
    // Decodes the JPEG file at `path` here: a stretched control asks only for
    // the size it shows (see set_decoded_file), the others for the whole
    // picture. Raises an error when the file cannot be read; the control then
    // keeps no picture.
    void load_file(const QString &path);
    // Shows the picture of the file at `path` that decode_for_display made,
    // on any thread, for this stretched control's size. A moment after the
    // control's size last changed, the file is decoded again for the new size,
    // on Qt's thread pool, so that an enlarged picture stays sharp and a
    // reduced one holds no more than it shows; until then, and for good if the
    // file can no longer be read, what it holds is drawn scaled.
    void set_decoded_file(const QString &path, QImage shown);

    // What an empty control shows, such as the name of a file that could not be read: the text
    // inside a frame, both drawn in black or white, whichever stands out more from the colour
    // behind the control, over that colour, so that the place can be seen, clicked and removed.
    // An empty control without one (the default) is see-through.
    void set_empty_caption(const QString &caption);
    const QString &empty_caption() const { return m_empty_caption; }
    bool shows_empty_frame() const { return m_image.isNull() && !m_empty_caption.isEmpty(); }

signals:
    void clicked();
    void mouse_left();
    // A decode at the control's new size has ended, whether it made the picture sharper or found
    // its file gone.
    void decoded_again();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Mode m_mode;
    QImage m_image;
    // The file of a stretched picture, decoded again at its new size once a
    // resize has rested, so that a resize drag ends first.
    QString m_path;
    // The control's size that its pixels, and the decode on its way, were made for.
    QSize m_made_for;
    QSize m_redecode_for;
    QTimer m_sharpen;
    QFutureWatcher<QImage> m_redecode;
    QString m_empty_caption;

    void show_pixels(QImage image);
    void mark_opacity();
    void paint_empty_frame(QPainter &painter);
    void sharpen();
    void take_sharper();
};
