// The export of the selected picture at the size it is shown on the wall.

#include "app/nexpo_window.h"
#include "toolkit/controls/picture_item.h"
#include "toolkit/controls/resizer_item.h"
#include "toolkit/formats/file_io.h"
#include "toolkit/pictures/jpeg.h"
#include "toolkit/platform/errors.h"
#include "toolkit/platform/system_messages.h"
#include "wallfiles/redimensionne_jpeg.h"
#include "wallfiles/rescale_rules.h"
#include "wallfiles/wall_file_rules.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

constexpr qint32 qualite_export = 90;

QString image_illisible(const AppError &raison)
{
    return QStringLiteral("L'image sélectionnée ne peut pas être exportée.\n") + raison.message();
}

bool est_jpeg(const QString &chemin)
{
    return file_starts_with(chemin, QByteArray("\xFF\xD8\xFF"));
}

// The export never takes the place of the picture it comes from, or of a file that is no JPEG
// (a wall, a description), unless the user says so. A folder is left to the writer, which says
// why it cannot be replaced.
bool remplacement_accepte(QWidget *fenetre, const QString &destination, const QString &image)
{
    const QFileInfo existant(destination);
    if (!existant.exists() || existant.isDir())
        return true;
    if (existant.canonicalFilePath() == QFileInfo(image).canonicalFilePath())
        return ask_question(fenetre, QStringLiteral("Le fichier \"%1\" est l'image d'origine de l'œuvre. La "
                                                    "remplacer par l'image exportée\u00a0?")
                                         .arg(shown_path(destination)));
    if (!est_jpeg(destination))
        return ask_question(fenetre,
                            QStringLiteral("Le fichier \"%1\" n'est pas une image JPEG. Le remplacer "
                                           "par l'image exportée\u00a0?")
                                .arg(shown_path(destination)));
    return true;
}

} // namespace

void Tnexpo::ProButton9Click()
{
    PictureItem *image = selected_picture();
    if (!image)
        return;
    const QString chemin = chemin_image_numero(mur, numero_image(image->objectName()));
    // The export works from the picture's file: one that cannot be read now (gone, empty, a
    // folder, no JPEG) is refused before any question, with its name and the reason.
    QSize naturelle;
    try {
        naturelle = jpeg_size(chemin);
    } catch (const AppError &raison) {
        show_information(this, image_illisible(raison));
        return;
    }
    const qint32 pourcentage = pourcentage_affichage(cyResizer2->bounds().width(), naturelle.width());

    // The dialog is the walls' one, set for a JPEG while the export asks, then given back to the
    // walls as it was: it proposes the picture's own name where the export wrote last.
    const FileDialogRequest reglages_mur = JvSaveDialog1.request;
    const QString fichier_mur = JvSaveDialog1.file_name;
    const auto rend_au_mur = qScopeGuard([&] {
        JvSaveDialog1.request = reglages_mur;
        JvSaveDialog1.file_name = fichier_mur;
    });
    JvSaveDialog1.request.filter =
        QStringLiteral("Fichier image JPEG (*.jpg)|*.jpg|Fichier image JPEG (*.jpeg)|*.jpeg");
    JvSaveDialog1.request.filter_index = 1;
    JvSaveDialog1.request.default_extension = QStringLiteral("jpg");
    const QString dossier = QFileInfo(m_dernier_export.isEmpty() ? fichier_mur : m_dernier_export).path();
    JvSaveDialog1.file_name = QDir(dossier).filePath(QFileInfo(chemin).fileName());
    if (!JvSaveDialog1.execute(this) || JvSaveDialog1.file_name.isEmpty())
        return;
    const QString destination = JvSaveDialog1.file_name;
    if (!remplacement_accepte(this, destination, chemin))
        return;
    m_dernier_export = destination;
    redimensionne_jpeg(chemin, destination, pourcentage, qualite_export);
}
