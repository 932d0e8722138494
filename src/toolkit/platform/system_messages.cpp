/*
 * Turns error numbers, file modes and byte counts into the French sentences the user reads, and
 * builds AppError objects that are returned, not thrown, here. The versions of file_create_error
 * and file_open_error that take a number get their reason from system_reason and pass it to the
 * versions that take a sentence, so each message is worded in one place. Sizes follow French usage
 * whatever the machine's locale.
 */
#include "toolkit/platform/system_messages.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <cerrno>
#include <sys/stat.h>

QString shown_path(const QString &path)
{
    // A relative path is completed from the current directory at the time of the call. The file
    // need not exist, and links are not followed.
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// The number comes as an argument because errno itself may be changed by any call made between the
// failure and the message.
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
    // special_file_reason relies on this case for its answer about directories.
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
    // A name that a FAT or exFAT key, or a network share, cannot hold.
    case EILSEQ:
        return QStringLiteral("La syntaxe du nom de fichier, de répertoire ou de volume est incorrecte.");
    case EXDEV:
        return QStringLiteral(
            "Le système ne peut pas déplacer le fichier vers un lecteur de disque différent.");
    case ENOTEMPTY:
        return QStringLiteral("Le répertoire n'est pas vide.");
    case EMLINK:
        return QStringLiteral("Le dossier contient plus d'éléments que le système de fichiers ne le permet.");
    case EOVERFLOW:
        return QStringLiteral("Le fichier est trop grand pour être traité.");
    // A key pulled out, a disk switched off, a share that went away.
    case ENXIO:
    case ENODEV:
        return QStringLiteral("Le périphérique spécifié n'existe pas ou n'est plus disponible.");
    case ENOMEDIUM:
        return QStringLiteral("Le périphérique n'est pas prêt.");
    case ESTALE:
    case ENOTCONN:
    case ECONNRESET:
    case ECONNABORTED:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ENETRESET:
    case EREMOTEIO:
    case ECOMM:
        return QStringLiteral("Le nom réseau spécifié n'est plus disponible.");
    case ETIMEDOUT:
        return QStringLiteral("Le délai d'attente de l'opération a expiré.");
    // On Linux EWOULDBLOCK is the same number as EAGAIN, and ENOTSUP the same as EOPNOTSUPP below:
    // giving either its own case would not compile.
    case EAGAIN:
    case ENOLCK:
    case EDEADLK:
        return QStringLiteral("Le processus ne peut pas accéder au fichier car un autre processus en a "
                              "verrouillé une partie.");
    case EOPNOTSUPP:
    case ENOSYS:
        return QStringLiteral("Cette demande n'est pas prise en charge.");
    // A file system that found its own structures damaged.
    case EUCLEAN:
    case EBADMSG:
        return QStringLiteral("Le fichier ou le répertoire est endommagé et illisible.");
    default:
        // The number is kept in the text so that an unlisted error can still be identified: 71
        // ends in "(erreur 71)".
        return QStringLiteral("Le système a refusé l'opération (erreur %1).").arg(errnum);
    }
}

QString special_file_reason(unsigned mode)
{
    // The mask drops the permission bits, which would keep the cases from matching: octal 040755
    // becomes 040000, S_IFDIR. A regular file would fall to the default text, so the mode must
    // already be known to be of another type.
    switch (mode & S_IFMT) {
    case S_IFDIR:
        return system_reason(EISDIR);
    case S_IFIFO:
        return QStringLiteral("Ce n'est pas un fichier ordinaire : c'est un tube nommé (FIFO).");
    case S_IFSOCK:
        return QStringLiteral("Ce n'est pas un fichier ordinaire : c'est un socket.");
    case S_IFCHR:
    case S_IFBLK:
        return QStringLiteral("Ce n'est pas un fichier ordinaire : c'est un périphérique.");
    default:
        return QStringLiteral("Ce n'est pas un fichier ordinaire.");
    }
}

QString byte_count_text(qint64 bytes)
{
    // The locale groups the digits by threes, so 1234567 reads as 1 234 567.
    return QStringLiteral("%1 octets").arg(QLocale(QLocale::French, QLocale::France).toString(bytes));
}

QString size_text(qint64 bytes)
{
    // Units are powers of 1024, with no decimals: 52428800 bytes show as 50 of the mega unit. A
    // value that is not a whole number of units is rounded.
    return QLocale(QLocale::French, QLocale::France)
        .formattedDataSize(bytes, 0, QLocale::DataSizeTraditionalFormat);
}

QString too_large_reason(qint64 size, qint64 max_bytes)
{
    // The size is given to the byte because a file one byte over the limit would, once rounded,
    // show the same figure as the limit.
    return QStringLiteral("Il est trop grand : %1, quand un fichier de ce genre ne dépasse pas %2.")
        .arg(byte_count_text(size), size_text(max_bytes));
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
    // The QString argument selects the other overload, so this does not call itself.
    return file_create_error(path, system_reason(errnum));
}

AppError file_create_error(const QString &path, const QString &reason)
{
    // Both values go into one arg() call: with two calls in a row, a path that itself contains
    // "%2" would receive the reason in its middle.
    return AppError(
        QStringLiteral("Impossible de créer le fichier \"%1\". %2").arg(shown_path(path), reason));
}

AppError file_open_error(const QString &path, int errnum)
{
    return file_open_error(path, system_reason(errnum));
}

AppError file_open_error(const QString &path, const QString &reason)
{
    // The path and the reason are filled in together here too, for the same cause as in
    // file_create_error.
    return AppError(
        QStringLiteral("Impossible d'ouvrir le fichier \"%1\". %2").arg(shown_path(path), reason));
}
