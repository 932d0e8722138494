/*
 * Edits an INI text in memory as a plain list of lines: the constructor loads them, lookups and
 * changes work on the lines themselves, and save writes the list back. No parsed table is kept, so
 * each lookup or change finds the section's header first, then scans from there to the next
 * header. Line indexes hold only until a line is inserted or removed, and a change reaches the
 * disk only through save.
 */
#include "toolkit/formats/profile_file.h"

#include "toolkit/formats/text_list.h"

#include <QFileInfo>

namespace {

// The name of a "[name]" line. A header that lacks its "]" still opens a section, as the
// system's profile service reads it.
std::optional<QString> header_name(const QString &line)
{
    const QString text = line.trimmed();
    if (!text.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = text.indexOf(QLatin1Char(']'));
    // For "[ab]", close is 3 and mid(1, 2) gives "ab"; without the "]", the length -1 takes all
    // that follows the "[".
    return text.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

struct Entry
{
    QString key;
    QString value;
};

// A "key=value" line; comments (";") and lines without "=" are none.
std::optional<Entry> entry(const QString &line)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    // A header such as "[a=b]" holds an "=" too, but it must end the section before it, not count
    // as a key.
    if (equals < 0 || header_name(line))
        return std::nullopt;
    const QString key = line.left(equals).trimmed();
    if (key.isEmpty() || key.startsWith(QLatin1Char(';')))
        return std::nullopt;
    // Only the first "=" splits the line: "a=b=c" gives the key "a" and the value "b=c".
    return Entry{key, line.mid(equals + 1).trimmed()};
}

bool same_name(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString entry_line(const QString &key, const QString &value)
{
    return key + QLatin1Char('=') + value;
}

} // namespace

ProfileFile::ProfileFile(QString path) : m_path(std::move(path))
{
    // A link that leads nowhere, or round in a loop, is a file that cannot be read, not a
    // missing one.
    const QFileInfo file(m_path);
    if (file.exists() || file.isSymLink())
        m_lines = load_text_lines(m_path, max_profile_file_bytes);
}

ProfileFile ProfileFile::empty(QString path)
{
    // The private default constructor reads nothing, so a file that the loading constructor would
    // refuse can still be replaced.
    ProfileFile file;
    file.m_path = std::move(path);
    return file;
}

QString ProfileFile::value(const QString &section, const QString &key, const QString &default_value) const
{
    const std::optional<qsizetype> header = header_line(section);
    if (!header)
        return default_value;
    const std::optional<qsizetype> line = key_line(*header, key);
    return line ? entry(m_lines[*line])->value : default_value;
}

void ProfileFile::set_value(const QString &section, const QString &key, const QString &value)
{
    const std::optional<qsizetype> header = header_line(section);
    if (!header) {
        m_lines << QLatin1Char('[') + section + QLatin1Char(']') << entry_line(key, value);
        return;
    }
    if (const std::optional<qsizetype> line = key_line(*header, key)) {
        // The line is rebuilt from its parts, so blanks around them go: "Key = 1" set to 2 becomes
        // "Key=2".
        m_lines[*line] = entry_line(entry(m_lines[*line])->key, value);
        return;
    }
    // Blank lines that end the section keep separating it from the next one.
    qsizetype after_last = section_end(*header);
    // Stops at the header: with it at 4 and only blank lines at 5 and 6, the new key goes in at 5.
    while (after_last - 1 > *header && m_lines[after_last - 1].trimmed().isEmpty())
        --after_last;
    m_lines.insert(after_last, entry_line(key, value));
}

void ProfileFile::remove_value(const QString &section, const QString &key)
{
    const std::optional<qsizetype> header = header_line(section);
    if (!header)
        return;
    // Searches again from the header after each removal, since the lines below have moved up; the
    // header's own index stays right.
    while (const std::optional<qsizetype> line = key_line(*header, key))
        m_lines.removeAt(*line);
}

void ProfileFile::save() const
{
    save_text_lines(m_path, m_lines);
}

std::optional<qsizetype> ProfileFile::header_line(const QString &section) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const std::optional<QString> name = header_name(m_lines[i]);
        // The first match wins, so a later section of the same name is neither read nor changed.
        if (name && same_name(*name, section))
            return i;
    }
    return std::nullopt;
}

qsizetype ProfileFile::section_end(qsizetype header) const
{
    qsizetype end = header + 1;
    while (end < m_lines.size() && !header_name(m_lines[end]))
        ++end;
    return end;
}

std::optional<qsizetype> ProfileFile::key_line(qsizetype header, const QString &key) const
{
    const qsizetype end = section_end(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const std::optional<Entry> found = entry(m_lines[i]);
        if (found && same_name(found->key, key))
            return i;
    }
    return std::nullopt;
}
