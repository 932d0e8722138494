#include "wallfiles/redimensionne_jpeg.h"

#include "toolkit/dialogs.h"
#include "toolkit/errors.h"
#include "toolkit/file_save.h"
#include "toolkit/jpeg.h"
#include "toolkit/jpeg_encoder.h"
#include "wallfiles/rescale_rules.h"

#include <QApplication>
#include <QScopeGuard>

namespace {

const QString echec_chargement = QStringLiteral("Erreur durant le chargement de l'image!");
const QString echec_sauvegarde = QStringLiteral("Erreur durant la sauvegarde de l'image!");
// A percentage too small for the picture's size would leave a JPEG without pixels, which
// libjpeg cannot write: nothing is written and the user is told why.
const QString image_vide =
    QStringLiteral("À cette taille l'image exportée n'aurait aucun pixel : rien n'a été enregistré!");

// The hourglass shows while the rows are made and coded, the long part of an export. The rows
// go to the encoder one at a time as they are made: a picture enlarged to twice its size is
// never held whole, which for 24 megapixels would take 288 MB more.
QByteArray code_redimensionnee(const QImage &image, const QSize &cible, qint32 qualite)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto curseur_normal = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    QCoreApplication::processEvents();
    echantillonnage redimensionnee(image, cible);
    return encode_jpeg(cible, qualite, [&](int y, uchar *rgb) { redimensionnee.ligne(y, rgb); });
}

} // namespace

void redimensionne_jpeg(const QString &source, const QString &destination, qint32 pourcentage, qint32 qualite)
{
    QCoreApplication::processEvents();
    QImage image;
    try {
        image = decode_jpeg(source);
    } catch (const AppError &) {
        show_plain(nullptr, echec_chargement);
        return;
    }
    const QSize cible = taille_cible(image.size(), pourcentage);
    if (cible.isEmpty()) {
        show_plain(nullptr, image_vide);
        return;
    }
    QByteArray jpeg;
    try {
        jpeg = code_redimensionnee(image, cible, qualite);
    } catch (const AppError &) {
        show_plain(nullptr, echec_sauvegarde);
        return;
    }
    QCoreApplication::processEvents();
    try {
        save_whole_file(destination, jpeg);
    } catch (const AppError &) {
        show_plain(nullptr, echec_sauvegarde);
    }
}
