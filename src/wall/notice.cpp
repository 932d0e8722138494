/*
 * Composes the notice panel's three texts from numbered description lines.
 */
#include "wall/notice.h"

#include "artwork/description.h"

QStringList lignes_notice(QStringList description)
{
    description << QStringLiteral(" ") << QStringLiteral(" ");
    return description;
}

QString notice_auteur(const QStringList &lignes)
{
    const QString &artiste = ligne_description(lignes, 4);
    const QString &titre = ligne_description(lignes, 3);
    const QString &date = ligne_description(lignes, 6);
    return artiste + QStringLiteral(" :  ") + titre + QStringLiteral("    ") + date;
}

QString notice_dimensions(const QStringList &lignes)
{
    const QString &hauteur = ligne_description(lignes, 1);
    const QString &largeur = ligne_description(lignes, 2);
    return QStringLiteral("Hauteur ") + hauteur + QStringLiteral("cm  Largeur ") + largeur +
           QStringLiteral("cm ");
}

QString notice_localisation(const QStringList &lignes)
{
    return QStringLiteral("Localisation : ") + ligne_description(lignes, 7);
}
