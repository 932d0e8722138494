/*
 * Punctuates a message, then shows it in the error box.
 */
#include "toolkit/error_handler.h"

#include "toolkit/dialogs.h"

QString error_box_text(const QString &message)
{
    // back() needs a non-empty text; one ending in "e" gains a stop, one ending in "!" does not.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void report_error(QWidget *parent, const QString &message)
{
    show_error(parent, error_box_text(message));
}
