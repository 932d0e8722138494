/*
 * Builds French error texts from errno values, list indexes and rejected input. The two file
 * builders pass their code to system_reason() and append its sentence to the absolute path,
 * written with the platform's separators. The builders only return an AppError, and raising it is
 * left to the caller. The code comes in as an argument and errno itself is not read here, so a
 * caller has to take errno before another call changes it.
 */
#include "toolkit/system_messages.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>

QString system_reason(int errnum)
{
    switch (errnum) {
    case ENOENT:
        return QStringLiteral("Le fichier spécifié est introuvable.");
    case ENOTDIR:
        return QStringLiteral("Le chemin d'accès spécifié est introuvable.");
    case EEXIST:
        return QStringLiteral("Impossible de créer un fichier déjà existant.");
    case EACCES:
    case EPERM:
    case EISDIR:
        return QStringLiteral("Accès refusé.");
    case EROFS:
        return QStringLiteral("Le support est protégé en écriture.");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Il n'y a pas assez d'espace sur le disque.");
    case EFBIG:
        return QStringLiteral("Le fichier dépasse la taille maximale autorisée.");
    case ELOOP:
        return QStringLiteral("Le nom du fichier ne peut pas être résolu par le système.");
    case ENAMETOOLONG:
        return QStringLiteral("Le nom de fichier ou l'extension est trop long.");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("Le système ne peut pas ouvrir le fichier.");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("Le processus ne peut pas accéder au fichier car ce fichier est utilisé "
                              "par un autre processus.");
    case EIO:
        return QStringLiteral("La demande n'a pas pu être exécutée en raison d'une erreur de "
                              "périphérique d'E/S.");
    case ENOMEM:
        return QStringLiteral("Mémoire insuffisante pour traiter cette commande.");
    case EINVAL:
        return QStringLiteral("Le nom de fichier, de répertoire ou de volume est incorrect.");
    // Keeps the number in the text, so that a code without a sentence of its own can still be told
    // apart: 71 gives "Erreur système 71."
    default:
        return QStringLiteral("Erreur système %1.").arg(errnum);
    }
}

AppError list_index_error(int index)
{
    return AppError(QStringLiteral("Indice de liste hors limites (%1)").arg(index));
}

AppError convert_error(const QString &text)
{
    return AppError(QStringLiteral("'%1' n'est pas une valeur entière correcte").arg(text));
}

AppError file_create_error(const QString &path, int errnum)
{
    // Both values go through one arg() call, which fills the places in a single pass: a path that
    // itself contains "%2" is shown as it is, where chained calls would put the reason inside it.
    return AppError(
        QStringLiteral("Impossible de créer le fichier \"%1\". %2")
            .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), system_reason(errnum)));
}

AppError file_open_error(const QString &path, int errnum)
{
    return AppError(
        QStringLiteral("Impossible d'ouvrir le fichier \"%1\". %2")
            .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()), system_reason(errnum)));
}
