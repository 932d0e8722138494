#pragma once

#include "toolkit/pictures/picture_preview.h"

#include <QFrame>
#include <QFutureWatcher>
#include <QTimer>

class QLabel;

// The preview beside the list of a picture dialog: the selected JPEG reduced to a box, and below
// it its size in pixels and the program's details, or why it cannot be shown.
//
// Files are read away from the dialog's thread, one at a time: while one is read the user may
// move on through the list, and when it is done only the file selected last is shown (a file
// skipped meanwhile is never read). So a huge, slow or hostile file never stops the dialog.
class PicturePreviewPane : public QFrame
{
    Q_OBJECT

public:
    explicit PicturePreviewPane(PreviewDetails details, QWidget *parent = nullptr);

    // Previews the file at `path`; a folder or an empty path leaves the pane empty. Returns at once.
    void show_file(const QString &path);

    // True while a file is being read.
    bool busy() const { return m_busy; }
    // The texts shown below the picture.
    QStringList lines() const;
    // The picture shown, null when there is none.
    QImage picture() const;

signals:
    // The preview of `path` is shown: its picture and lines, or why it cannot be.
    void shown(const QString &path);

private:
    void read(const QString &path);
    void read_done();
    void show_preview(const PicturePreview &preview);
    void show_lines(const QStringList &lines);

    PreviewDetails m_details;
    QLabel *m_picture;
    QLabel *m_text;
    QFutureWatcher<PicturePreview> m_reading;
    bool m_busy = false;
    QString m_read_path;
    // The file selected last, empty when none.
    QString m_wanted;
    // Reading is told only when it lasts: a quick preview would make the text flicker.
    QTimer m_slow;
};
