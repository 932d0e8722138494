/*
 * Builds the spoken name and description of an artwork from fixed positions in its description
 * lines, then rewords that pair for a frame whose picture failed to load. Missing and blank lines
 * both become empty strings, which the joining steps drop.
 */
#include "wall/accessible_texts.h"

namespace {

QString line(const QStringList &lines, qsizetype n)
{
    return n < lines.size() ? lines[n].trimmed() : QString();
}

QString real_size(const QString &height, const QString &width)
{
    // Either side may be missing: a height of 60 alone gives "60 cm de haut", without the " sur "
    // that joins two sides.
    QStringList sides;
    if (!height.isEmpty())
        sides << QStringLiteral("%1 cm de haut").arg(height);
    if (!width.isEmpty())
        sides << QStringLiteral("%1 cm de large").arg(width);
    return sides.join(QStringLiteral(" sur "));
}

} // namespace

textes_oeuvre textes_accessibles(const QStringList &description, const QString &nom_sans_titre)
{
    const QString titre = line(description, 3);
    QStringList parts{line(description, 4), real_size(line(description, 1), line(description, 2))};
    // Empty parts go before the join, so a missing artist or size leaves no stray comma.
    parts.removeAll(QString());
    return {titre.isEmpty() ? nom_sans_titre : titre, parts.join(QStringLiteral(", "))};
}

textes_oeuvre textes_cadre_vide(const textes_oeuvre &oeuvre, const QString &fichier)
{
    const QString illisible = QStringLiteral("Le fichier de l'image n'a pas pu être lu");
    // The name equals the file name when the artwork had no title; the first form then avoids
    // saying the file name twice.
    return {oeuvre.nom == fichier ? QStringLiteral("Cadre vide : %1").arg(fichier)
                                  : QStringLiteral("%1, cadre vide : %2").arg(oeuvre.nom, fichier),
            oeuvre.description.isEmpty() ? illisible
                                         : QStringLiteral("%1 ; %2").arg(illisible, oeuvre.description)};
}
