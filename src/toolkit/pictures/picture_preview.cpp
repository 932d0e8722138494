#include "toolkit/pictures/picture_preview.h"

#include "toolkit/pictures/jpeg.h"
#include "toolkit/pictures/shown_picture.h"
#include "toolkit/platform/errors.h"
#include "toolkit/platform/system_messages.h"

#include <new>

namespace {

// The reader's messages name the file by its whole path, which the dialog already shows and
// which would not fit beside its list: the reason is told without it.
QString reason_without_path(QString message, const QString &path)
{
    return message.remove(QStringLiteral(" \"%1\"").arg(shown_path(path)));
}

PicturePreview refusal(const QString &reason)
{
    return {QImage(), {QStringLiteral("Aperçu impossible"), reason}, true};
}

} // namespace

PicturePreview preview_picture(const QString &path, const QSize &box, const PreviewDetails &details)
{
    PicturePreview preview;
    try {
        // The header first: a file that is no JPEG is refused before it is read whole.
        const QSize pixels = jpeg_size(path);
        preview.picture = decode_for_display(path, fitted_within(pixels, box));
        preview.lines << QStringLiteral("Image de %1 × %2 pixels").arg(pixels.width()).arg(pixels.height());
    } catch (const AppError &error) {
        return refusal(reason_without_path(error.message(), path));
    } catch (const std::bad_alloc &) {
        return refusal(QStringLiteral("La mémoire manque pour lire cette image."));
    }
    if (details)
        preview.lines << details(path);
    return preview;
}
