/*
 * Finds the saved projector among the connected screens, and converts screens and resolutions to
 * and from the texts shown or stored.
 */
#include "wall/ecran_projecteur.h"

#include <QRegularExpression>
#include <algorithm>

int ecran_choisi(const QList<ConnectedScreen> &ecrans, const choix_ecran &choix)
{
    if (!choix.nom.isEmpty()) {
        const auto meme = [&choix](const ConnectedScreen &ecran, bool meme_resolution) {
            return ecran.name == choix.nom && (!meme_resolution || ecran.pixels == choix.pixels);
        };
        // The strict pass covers the whole list before the name alone is accepted, so of two
        // screens with the same name the one with the saved resolution wins. With HDMI-1 saved at
        // 1024 × 768 but now at 1280 × 720, the second pass finds it.
        for (const bool meme_resolution : {true, false}) {
            const auto trouve = std::find_if(ecrans.begin(), ecrans.end(), [&](const ConnectedScreen &ecran) {
                return meme(ecran, meme_resolution);
            });
            if (trouve != ecrans.end())
                return int(trouve - ecrans.begin());
        }
    }
    return primary_screen(ecrans);
}

choix_ecran choix_de(const ConnectedScreen &ecran)
{
    return {ecran.name, ecran.pixels};
}

QString libelle_ecran(const ConnectedScreen &ecran, int numero)
{
    const QString nom = ecran.name.isEmpty() ? QStringLiteral("Écran %1").arg(numero) : ecran.name;
    QString libelle =
        QStringLiteral("%1 — %2 × %3").arg(nom).arg(ecran.pixels.width()).arg(ecran.pixels.height());
    if (ecran.primary)
        libelle += QStringLiteral(" (principal)");
    return libelle;
}

QString texte_resolution(const QSize &pixels)
{
    return QStringLiteral("%1x%2").arg(pixels.width()).arg(pixels.height());
}

std::optional<QSize> resolution_du_texte(const QString &texte)
{
    // Six digits at most keep toInt within range; spaces are accepted around the text but not
    // beside the "x".
    static const QRegularExpression forme(QStringLiteral("^\\s*(\\d{1,6})x(\\d{1,6})\\s*$"));
    const QRegularExpressionMatch lu = forme.match(texte);
    if (!lu.hasMatch())
        return std::nullopt;
    const QSize pixels(lu.captured(1).toInt(), lu.captured(2).toInt());
    // "0x768" fits the pattern, but a zero side makes the size empty.
    if (pixels.isEmpty())
        return std::nullopt;
    return pixels;
}
