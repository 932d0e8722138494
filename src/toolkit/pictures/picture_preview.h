#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

// What a picture dialog shows beside its list for the selected file: the JPEG reduced to a box,
// its size in pixels and what the program knows of it, or why it cannot be shown. Plain work on
// files, safe to run on any thread.

struct PicturePreview
{
    // Null when the file was refused.
    QImage picture;
    // The size in pixels and the details, or "Aperçu impossible" and the reason.
    QStringList lines;
    bool refused = false;
};

// The lines a program adds below the size of the picture at `path`; none when it knows nothing.
using PreviewDetails = std::function<QStringList(const QString &path)>;

// The JPEG at `path` reduced, proportions kept, to fit `box` (never enlarged), decoded at a
// reduced size through the program's JPEG reader, so that a picture it refuses elsewhere is
// refused here too. `details` is asked only for a picture that could be shown.
PicturePreview preview_picture(const QString &path, const QSize &box, const PreviewDetails &details = {});
