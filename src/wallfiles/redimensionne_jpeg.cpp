#include "wallfiles/redimensionne_jpeg.h"

#include "toolkit/dialogs/dialogs.h"
#include "toolkit/formats/file_save.h"
#include "toolkit/pictures/jpeg.h"
#include "toolkit/pictures/jpeg_encoder.h"
#include "toolkit/platform/errors.h"
#include "wallfiles/rescale_rules.h"

#include <QApplication>
#include <QScopeGuard>
#include <optional>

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

// The hourglass shows while the rows and columns to take are chosen; the normal cursor is back
// before the picture is coded.
Echantillonnage choix_des_pixels(const QSize &naturelle, int huitiemes, const QSize &decodee,
                                 const QSize &cible)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto curseur_normal = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    QCoreApplication::processEvents();
    return Echantillonnage(naturelle, huitiemes, decodee, cible);
}

// The rows of the resized picture, each made from the decoded row it takes as the encoder asks
// for it, the decode going on no further than that row. A failure of the decode on the way is
// kept, for the message to say that the picture could not be read.
class LignesRedimensionnees
{
public:
    LignesRedimensionnees(JpegDecoder &decodeur, const Echantillonnage &pixels)
        : m_decodeur(decodeur), m_pixels(pixels)
    {}

    void operator()(int y, uchar *rgb)
    {
        const int prise = m_pixels.ligne_prise(y);
        // The encoder keeps the row made last, which a repeated row leaves as it is.
        if (prise == m_faite)
            return;
        try {
            for (; m_lue < prise; ++m_lue)
                m_ligne = m_decodeur.next_row();
        } catch (const AppError &raison) {
            m_echec_de_lecture = raison;
            throw;
        }
        m_pixels.echantillonne_ligne(m_ligne, rgb);
        m_faite = prise;
    }

    const std::optional<AppError> &echec_de_lecture() const { return m_echec_de_lecture; }

private:
    JpegDecoder &m_decodeur;
    const Echantillonnage &m_pixels;
    const uchar *m_ligne = nullptr;
    int m_lue = -1;
    int m_faite = -1;
    std::optional<AppError> m_echec_de_lecture;
};

} // namespace

void redimensionne_jpeg(const QString &source, const QString &destination, qint32 pourcentage, qint32 qualite)
{
    QCoreApplication::processEvents();
    std::optional<JpegDecoder> decodeur;
    QSize naturelle, decodee, cible;
    int huitiemes = 8;
    try {
        decodeur.emplace(source);
        naturelle = decodeur->size();
        cible = taille_cible(naturelle, pourcentage);
        if (cible.isEmpty()) {
            show_plain(nullptr, image_vide);
            return;
        }
        // A reduction needs no more of the picture than the smallest DCT scale whose decode
        // covers `cible` both ways.
        huitiemes = jpeg_eighths_covering(naturelle, cible);
        decodee = decodeur->start_rows_at_least(jpeg_scaled_size(naturelle, huitiemes));
    } catch (const AppError &raison) {
        show_plain(nullptr, echec_chargement(raison));
        return;
    }
    const Echantillonnage pixels = choix_des_pixels(naturelle, huitiemes, decodee, cible);
    LignesRedimensionnees lignes(*decodeur, pixels);
    try {
        WholeFileWriter fichier(destination);
        encode_jpeg(cible, qualite, std::ref(lignes),
                    [&fichier](const char *octets, qsizetype longueur) { fichier.write(octets, longueur); });
        QCoreApplication::processEvents();
        fichier.commit();
    } catch (const AppError &raison) {
        show_plain(nullptr, lignes.echec_de_lecture() ? echec_chargement(*lignes.echec_de_lecture())
                                                      : echec_sauvegarde(raison));
    }
}
