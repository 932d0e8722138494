/*
 * Turns failures into text for the user: a message gets its final full stop and goes to an error
 * box, while an exception is reduced to a French sentence chosen by its type, leaving out its own
 * what() text.
 */
#include "toolkit/dialogs/error_handler.h"

#include "toolkit/dialogs/dialogs.h"
#include "toolkit/platform/system_messages.h"

#include <new>
#include <stdexcept>
#include <system_error>

QString error_box_text(const QString &message)
{
    // Compares character codes: "Erreur" becomes "Erreur.", while a final "." or ")" adds nothing.
    // back() needs a text that is not empty.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void report_error(QWidget *parent, const QString &message)
{
    show_error(parent, error_box_text(message));
}

QString unexpected_error_message(const std::exception &error)
{
    // A container asked for more than it can hold fails for the same want of memory.
    if (dynamic_cast<const std::bad_alloc *>(&error) || dynamic_cast<const std::length_error *>(&error))
        return QStringLiteral("Il n'y a pas assez de mémoire pour terminer la commande : fermez d'autres "
                              "programmes, puis réessayez.");
    // Codes of other categories, such as that of iostreams, follow another numbering, so they fall
    // through to the general sentence.
    if (const auto *system = dynamic_cast<const std::system_error *>(&error);
        system && (system->code().category() == std::generic_category() ||
                   system->code().category() == std::system_category()))
        return QStringLiteral("La commande n'a pas pu aboutir. %1")
            .arg(system_reason(system->code().value()));
    return QStringLiteral("La commande n'a pas pu aboutir : une erreur inattendue l'a arrêtée.");
}
