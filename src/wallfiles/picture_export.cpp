// The export of the selected picture at the size it is shown on the wall.

#include "app/nexpo_window.h"
#include "toolkit/file_io.h"
#include "toolkit/jpeg.h"
#include "toolkit/picture_control.h"
#include "toolkit/resizer.h"
#include "toolkit/system_messages.h"
#include "wallfiles/redimensionne_jpeg.h"
#include "wallfiles/rescale_rules.h"
#include "wallfiles/wall_file_rules.h"

#include <QDir>
#include <QTemporaryFile>
#include <cerrno>

namespace {

constexpr qint32 qualite_export = 90;

} // namespace

void Tnexpo::ProButton9Click()
{
    PictureControl *image = selected_picture();
    if (!image)
        return;
    const QString chemin = chemin_image_numero(mur, numero_image(image->objectName()));
    // The wall shows a picture decoded at the size shown: its natural size is its file's.
    const qint32 pourcentage =
        pourcentage_affichage(cyResizer2->width(), image->is_empty() ? 0 : jpeg_size(chemin).width());

    // The working copy is a private temporary file that goes with the export. A fixed
    // "temp.jpg" in the current folder would replace a file of the user's there without a word,
    // and fail in a folder the user cannot write to.
    QTemporaryFile copie(QDir::temp().filePath(QStringLiteral("nexpo-XXXXXX.jpg")));
    const QByteArray octets = read_whole_file(chemin);
    errno = 0;
    if (!copie.open() || copie.write(octets) != octets.size() || !copie.flush())
        throw file_create_error(copie.fileName().isEmpty() ? copie.fileTemplate() : copie.fileName(),
                                errno != 0 ? errno : EIO);

    if (!JvSaveDialog1.execute(this) || JvSaveDialog1.file_name.isEmpty())
        return;
    redimensionne_jpeg(copie.fileName(), JvSaveDialog1.file_name, pourcentage, qualite_export);
}
