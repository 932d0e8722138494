/*
 * Turns the instruction of a field into a hyperlink. The instruction is split into words, and when
 * the first is HYPERLINK in any letter case, the others are read in order as switches, their
 * values and the address.
 */
#include "toolkit/formats/rtf/fields.h"

#include <QStringList>

namespace rtf {

namespace {

// The words of a field instruction; a quoted argument keeps its spaces, and in it \" and \\ stand
// for the character after the backslash.
QStringList field_arguments(const QString &instruction)
{
    QStringList arguments;
    qsizetype i = 0;
    while (i < instruction.size()) {
        if (instruction[i].isSpace()) {
            ++i;
            continue;
        }
        QString argument;
        if (instruction[i] == u'"') {
            // A quote left open runs to the end of the instruction, and an empty pair of quotes
            // still gives an empty argument.
            for (++i; i < instruction.size() && instruction[i] != u'"'; ++i) {
                const bool escaped = instruction[i] == u'\\' && i + 1 < instruction.size() &&
                                     (instruction[i + 1] == u'"' || instruction[i + 1] == u'\\');
                if (escaped)
                    ++i;
                argument += instruction[i];
            }
            ++i;
        } else {
            for (; i < instruction.size() && !instruction[i].isSpace(); ++i)
                argument += instruction[i];
        }
        arguments.append(argument);
    }
    return arguments;
}

} // namespace

std::optional<Hyperlink> hyperlink_of_field(const QString &instruction)
{
    const QStringList arguments = field_arguments(instruction);
    if (arguments.isEmpty() ||
        arguments.first().compare(QLatin1String("HYPERLINK"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    Hyperlink link;
    QString location;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        const bool takes_value = argument == QLatin1String("\\l") || argument == QLatin1String("\\o") ||
                                 argument == QLatin1String("\\t");
        // The value of \t is skipped here, so that it is not taken for the address. A switch that
        // ends the instruction has no value and is ignored.
        if (takes_value && i + 1 < arguments.size()) {
            const QString &value = arguments[++i];
            if (argument == QLatin1String("\\l"))
                location = value;
            else if (argument == QLatin1String("\\o"))
                link.tooltip = value;
        } else if (!argument.startsWith(u'\\') && link.href.isEmpty()) {
            link.href = argument;
        }
    }
    // "a.htm" with \l "b" gives a.htm#b; a bookmark alone gives #b, a link without an address.
    if (!location.isEmpty())
        link.href += u'#' + location;
    if (link.href.isEmpty())
        return std::nullopt;
    return link;
}

} // namespace rtf
