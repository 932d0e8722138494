#pragma once

#include <QString>
#include <QStringView>

// The whole number at the start of a text: leading spaces, an optional "+" or "-", decimal
// digits, up to the first character that is none of these.
struct LeadingInteger
{
    qint32 value = 0;  // 0 without digits; held at the nearest 32-bit bound when too large
    qsizetype end = 0; // index of the first character after the digits
    bool has_digits = false;
    bool overflow = false; // the digits stand for a number outside the 32-bit range
};

LeadingInteger read_leading_integer(QStringView text);

// The strict reading of a whole number: optional leading spaces, an optional sign and decimal
// digits, nothing else, within the signed 32-bit range. Any other text raises the conversion
// error "'text' n'est pas une valeur entière correcte".
qint32 str_to_int(const QString &text);
