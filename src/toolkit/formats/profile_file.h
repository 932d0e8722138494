#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The most a profile file holds. The program's settings file keeps some thirty short lines; a
// file of more than 1 MB is none of its own, and is refused before it is read.
constexpr qint64 max_profile_file_bytes = qint64(1) << 20;

// A profile (INI) file as Windows keeps them: "[section]" header lines, each followed by its
// "key=value" lines. Section and key names match whatever their letter case; values are read
// without the blanks at either end. Writing a key changes only that key's line, so the other
// sections, keys, comments and blank lines of the file come back as they were.
class ProfileFile
{
public:
    // Reads the whole file; a file that does not exist reads as an empty one. Raises the
    // platform's French message when the file exists but cannot be read, is no ordinary file or
    // holds more than max_profile_file_bytes.
    explicit ProfileFile(QString path);
    // The file at `path` taken as empty, whatever it holds: saving it replaces the file.
    static ProfileFile empty(QString path);

    const QString &path() const { return m_path; }

    // The first such key of the first such section; `default_value` when there is none. A key
    // present with nothing after its "=" gives an empty text, not the default.
    QString value(const QString &section, const QString &key, const QString &default_value = {}) const;

    // An existing key is replaced where it stands and keeps the file's spelling of its name; a new
    // key goes after the last line of its section; a new section goes at the end of the file.
    void set_value(const QString &section, const QString &key, const QString &value);
    // Every line of the key in the section goes; the rest of the file stays as it was.
    void remove_value(const QString &section, const QString &key);

    // Writes the whole file in Windows-1252 with CR LF line ends, atomically; raises the
    // platform's French "cannot create" message when it cannot.
    void save() const;

private:
    ProfileFile() = default;

    std::optional<qsizetype> header_line(const QString &section) const;
    // The line after the last line that belongs to the section whose header is at `header`.
    qsizetype section_end(qsizetype header) const;
    std::optional<qsizetype> key_line(qsizetype header, const QString &key) const;

    QString m_path;
    QStringList m_lines;
};
