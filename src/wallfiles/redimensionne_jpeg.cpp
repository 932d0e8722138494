#include "wallfiles/redimensionne_jpeg.h"

#include "toolkit/dialogs/dialogs.h"
#include "toolkit/formats/file_save.h"
#include "toolkit/pictures/jpeg.h"
#include "toolkit/pictures/jpeg_encoder.h"
#include "toolkit/platform/errors.h"
#include "wallfiles/rescale_rules.h"

#include <QApplication>
#include <QScopeGuard>
#include <cstring>
#include <utility>

namespace {

// Each failure is told with its reason, which names the file.
QString echec_chargement(const AppError &raison)
{
    return QStringLiteral("Erreur durant le chargement de l'image!\n") + raison.message();
}

QString echec_sauvegarde(const AppError &raison)
{
    return QStringLiteral("Erreur durant la sauvegarde de l'image!\n") + raison.message();
}

// A percentage too small for the picture's size would leave a JPEG without pixels, which
// libjpeg cannot write: nothing is written and the user is told why.
const QString image_vide =
    QStringLiteral("À cette taille l'image exportée n'aurait aucun pixel : rien n'a été enregistré!");

// The hourglass shows while the rows and columns are picked; the normal cursor is back before
// the picture is coded.
QImage redimensionnee(const QImage &decodee, const QSize &naturelle, int huitiemes, const QSize &cible)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto curseur_normal = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    QCoreApplication::processEvents();
    return echantillonne(decodee, naturelle, huitiemes, cible);
}

QByteArray code(const QImage &image, qint32 qualite)
{
    const size_t longueur = size_t(image.width()) * 3;
    return encode_jpeg(image.size(), qualite,
                       [&](int y, uchar *rgb) { std::memcpy(rgb, image.constScanLine(y), longueur); });
}

} // namespace

void redimensionne_jpeg(const QString &source, const QString &destination, qint32 pourcentage, qint32 qualite)
{
    QCoreApplication::processEvents();
    QSize naturelle, cible;
    QImage decodee;
    int huitiemes = 8;
    try {
        naturelle = jpeg_size(source);
        cible = taille_cible(naturelle, pourcentage);
        if (cible.isEmpty()) {
            show_plain(nullptr, image_vide);
            return;
        }
        // A reduction needs no more of the picture than the DCT scale that covers it.
        // The export decodes at the smallest DCT scale whose decode covers `cible` both ways.
        huitiemes = jpeg_eighths_covering(naturelle, cible);
        decodee = decode_jpeg_at_least(source, jpeg_scaled_size(naturelle, huitiemes));
    } catch (const AppError &raison) {
        show_plain(nullptr, echec_chargement(raison));
        return;
    }
    QByteArray jpeg;
    try {
        const QImage image = redimensionnee(std::exchange(decodee, QImage()), naturelle, huitiemes, cible);
        jpeg = code(image, qualite);
    } catch (const AppError &raison) {
        show_plain(nullptr, echec_sauvegarde(raison));
        return;
    }
    QCoreApplication::processEvents();
    try {
        save_whole_file(destination, jpeg);
    } catch (const AppError &raison) {
        show_plain(nullptr, echec_sauvegarde(raison));
    }
}
