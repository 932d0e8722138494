#pragma once

#include "toolkit/formats/file_save.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text files of the program (description files, wall files, plain-text notes): one byte per
// character in Windows-1252, the code page their French texts were first written in, every line
// followed by CR LF, no byte-order mark.

QString decode_windows1252(const QByteArray &bytes);

// A character that Windows-1252 cannot hold becomes "?", one for each character.
QByteArray encode_windows1252(const QString &text);

// CR, LF and CR LF each end a line; a last line without a line end still counts; a NUL byte
// ends the text.
QStringList split_text_lines(const QByteArray &bytes);

// The characters of `lines` that Windows-1252 cannot hold, each once, in the order they first
// come; a character beyond the 16-bit range, such as an emoji, counts as one.
QStringList unrepresentable_characters(const QStringList &lines);

// What the user is told after saving `lines` to the file at `path`: which characters became "?".
// Empty when there were none.
QString replaced_characters_report(const QString &path, const QStringList &lines);

// The bytes of a text file holding `lines`.
QByteArray encode_text_lines(const QStringList &lines);

// The lines of the ordinary file at `path`, which holds at most `max_bytes`; raises the French
// "cannot open" message with the reason (see read_whole_file).
QStringList load_text_lines(const QString &path, qint64 max_bytes);

// Creates or replaces the file whole: when anything fails, the French "cannot create" message
// with the system's reason is raised (or, for a write that fails part-way, the message that
// `on_write` asks for) and the file that was there stays as it was.
void save_text_lines(const QString &path, const QStringList &lines,
                     WriteFailure on_write = WriteFailure::CannotCreate);
