/*
 * Condenses the description file beside a picture into one or two French lines: the title if there
 * is one, then the real size.
 */
#include "artwork/apercu_description.h"

#include "artwork/description.h"
#include "toolkit/platform/errors.h"

#include <QFileInfo>
#include <QLocale>

namespace {

QString centimetres(const QString &ligne)
{
    QLocale french(QLocale::French, QLocale::France);
    // 1250 gives "1250", without a space between the thousands.
    french.setNumberOptions(QLocale::OmitGroupSeparator);
    return french.toString(double(lecture_decimale(ligne)), 'g', QLocale::FloatingPointShortest);
}

} // namespace

QStringList apercu_description(const QString &chemin_image)
{
    if (!QFileInfo::exists(chemin_description(chemin_image)))
        return {};
    QStringList lignes;
    try {
        // A failed read leaves the list empty, so the size test below reports it like a file that
        // is too short.
        lignes = lit_description(chemin_image);
    } catch (const AppError &) {
    }
    if (lignes.size() < 3)
        return {QStringLiteral("Description illisible")};
    QStringList apercu;
    if (lignes.size() > 3 && !lignes[3].trimmed().isEmpty())
        apercu << QStringLiteral("Titre : %1").arg(lignes[3]);
    apercu << QStringLiteral("Taille réelle : %1 cm de haut, %2 cm de large")
                  .arg(centimetres(lignes[1]), centimetres(lignes[2]));
    return apercu;
}
