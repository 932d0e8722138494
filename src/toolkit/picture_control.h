#pragma once

#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

// A control that shows one picture: stretched to its bounds, at its own size
// from its top-left corner (what exceeds the control is cut off), or with the
// control sized to the picture.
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
    const QImage &image() const { return m_image; }
    bool is_empty() const { return m_image.isNull(); }

    void set_image(QImage image);
    void clear();
    // Decodes the JPEG file at `path`: a stretched control asks only for the
    // size it shows, and decodes again, a moment after it was made larger than
    // that, so that an enlarged picture stays sharp; the others ask for the
    // whole picture. Raises an error when the file cannot be read; the
    // control then keeps no picture.
    void load_file(const QString &path);

signals:
    void clicked();
    void mouse_left();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    Mode m_mode;
    QImage m_image;
    // A stretched picture as drawn at the control's size, so that moving the
    // control repaints it without scaling it again.
    QPixmap m_stretched;
    // The file of a stretched picture, decoded again when the control grows
    // past the decoded size; the wait lets a resize drag end first.
    QString m_path;
    bool m_whole_picture = false;
    QTimer m_sharpen;

    void sharpen();
};
