#pragma once

#include <QFont>
#include <QFutureWatcher>
#include <QGraphicsObject>
#include <QImage>
#include <QTimer>

// A picture on a scene, stretched to its bounds: one of the wall's pictures. It holds the picture
// at the size it shows it, in the format the screen draws as it is, so that drawing it at its own
// scale is a copy, or at the size of its file when it shows it larger, enlarged as it is drawn. A
// moment after its size last changed, when the new size asks for other pixels, its file is
// decoded again for it, on Qt's thread pool (as it is when it was resized before the pixels of
// its former size came), so that an enlarged picture stays sharp and a
// reduced one holds no more than it shows; one larger than its file, which holds all its pixels,
// is not decoded again for a larger size still. Until then, and for good if the file can no
// longer be read, what it holds is drawn scaled.
//
// An item is drawn only where a view shows it: the scene's index leaves the pictures out of view
// out of the paint. Its bounds are whole pixels of the scene.
//
// Like every control it belongs to the window's thread: its setters end the program when another
// thread calls them (see require_window_thread).
class PictureItem : public QGraphicsObject
{
    Q_OBJECT

public:
    enum
    {
        Type = UserType + 1
    };

    PictureItem();

    // How long a picture waits after its last resize before it is decoded again at its new size.
    static constexpr int sharpen_delay_ms = 250;

    int type() const override { return Type; }

    // Its place and size in the scene.
    QRect bounds() const { return QRect(pos().toPoint(), m_size); }
    void set_bounds(const QRect &bounds);

    const QImage &image() const { return m_image; }
    bool is_empty() const { return m_image.isNull(); }

    // Shows the picture of the file at `path` that decode_for_display made, on any thread, for
    // this item's size.
    void set_decoded_file(const QString &path, QImage shown);

    // What an empty item shows, such as the name of a file that could not be read: the text inside
    // a frame, both drawn in black or white, whichever stands out more from the scene's background
    // (the wall's colour), over that colour, so that the place can be seen, clicked and removed.
    // An empty item without one (the default) is see-through.
    void set_empty_caption(const QString &caption);
    const QString &empty_caption() const { return m_empty_caption; }
    bool shows_empty_frame() const { return m_image.isNull() && !m_empty_caption.isEmpty(); }

    // Whether it draws every pixel of its bounds: a picture of its file, or the frame of one that
    // could not be read; not a see-through empty item.
    bool is_opaque() const;
    // While a view paints, a picture that one opaque picture above it covers wherever the paint
    // shows it: its paint then draws nothing. The view sets it for its paint and clears it after.
    void set_covered(bool covered) { m_covered = covered; }

    // How many times pictures were drawn since the program started, in any view, those covered
    // left out: what a repaint cost is counted in.
    static quint64 paint_count() { return s_paints; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

signals:
    // A left click on it.
    void clicked();
    void mouse_left();
    void bounds_changed();
    // A decode at the item's new size has ended, whether it made the picture sharper or found its
    // file gone.
    void decoded_again();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;

private:
    void paint_empty_frame(QPainter &painter, const QFont &font) const;
    // The wall's colour, which the empty frame is drawn on.
    QColor frame_background() const;
    // The empty frame as drawn at 1:1 in `font`: made again only when its caption, size, face or
    // the wall's colour changed, so that a paint does not lay out its caption again.
    const QImage &empty_frame_drawn(const QFont &font) const;
    QSize held_for(const QSize &shown) const;
    void sharpen_when_needed();
    void sharpen();
    void take_sharper();

    QSize m_size;
    QImage m_image;
    // The file of the picture, decoded again at its new size once a resize has rested, so that a
    // resize drag ends first.
    QString m_path;
    // The size of its file's picture, which its pixels never exceed: a picture shown larger
    // holds them all whatever its size. Invalid when the pixels do not tell it.
    QSize m_file_size;
    // The size that the decode on its way was made for.
    QSize m_redecode_for;
    QTimer m_sharpen;
    QFutureWatcher<QImage> m_redecode;
    QString m_empty_caption;
    mutable QImage m_empty_frame;
    mutable QFont m_empty_frame_font;
    mutable QColor m_empty_frame_background;
    bool m_covered = false;

    static quint64 s_paints;
};
