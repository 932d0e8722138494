#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class OrdinaryFile;

// The pictures of the wall as they are shown, kept between runs in the user's cache folder, so
// that a wall opened again shows in the time its pixels take to read instead of the time its
// photographs take to decode. An entry holds one picture as decode_for_display makes it for one
// shown size, with the file it was made from as that file stood then: its path, its size, its
// times and its inode. A file changed since is decoded again, and its entry replaced.
//
// The cache is never a reason for anything to fail, nor to show anything else: an entry that
// cannot be read, or is damaged, cut short or made by another version of the program, is decoded
// again; an entry that cannot be written is not kept; with its folder missing, read-only or full,
// the pictures are decoded as if there were no cache.

// What an entry is made from.
struct ShownCacheKey
{
    QString path; // absolute
    QSize shown;
    qint64 file_bytes = 0;
    qint64 modified_ns = 0;
    // The file's status change: a file put in the place of another, or written and given back
    // its old modification time (cp --preserve), changes it.
    qint64 changed_ns = 0;
    quint64 inode = 0;
    quint64 device = 0;

    bool operator==(const ShownCacheKey &other) const;
};

// The key of the picture of the file at `path` as it stands now, shown at `shown`; none when it
// is no ordinary file, or cannot be looked at.
std::optional<ShownCacheKey> shown_cache_key(const QString &path, const QSize &shown);

// The entry's file name in the cache's folder. Made of the path and the shown size alone, so that
// the entry of a file changed since replaces the stale one.
QString shown_cache_entry_name(const ShownCacheKey &key);

// What made an entry's pixels, written in it: a picture decoded by another build of the program,
// or with another build of the libraries it decodes and converts with, may differ however
// little, and so is decoded again. It names the version of the pixels the program makes, and the
// versions of Qt, libjpeg and LittleCMS as they run, not only those it was built against.
QByteArray shown_cache_producer();

// The bytes of an entry of `picture` (in shown_format) for `key`: a header that holds a magic, the
// versions of the layout and of the pixels, the key, the picture's size and format, its producer,
// its texts (the damage of its file) and two checksums, the header's and the pixels'; then the
// pixels, row after row.
QByteArray shown_cache_entry(const ShownCacheKey &key, const QImage &picture);
// The header alone, the pixels' checksum in it.
QByteArray shown_cache_header(const ShownCacheKey &key, const QImage &picture);

// The picture that `entry`, open at its start, holds for `key`: none when it holds another key,
// was made by another version, or is damaged or cut short; the header is checked before the
// pixels are read, and the pixels go straight into their own mapping. The memory for them is
// reserved from the decodes' budget while they are read. Raises the reading's errors.
std::optional<QImage> read_shown_cache_entry(OrdinaryFile &entry, const ShownCacheKey &key,
                                             const std::atomic<bool> *cancelled = nullptr);

// An entry of the cache's folder, as the removal of the least recently used sees it.
struct ShownCacheFile
{
    QString name;
    qint64 bytes = 0;
    qint64 used_ms = 0; // since the epoch
};

// The entries to remove once `files` hold more than `bound` bytes: the least recently used
// first (those used at the same moment in the order of their names), until the others hold no
// more than seven eighths of the bound, so that the writes that follow do not each start a
// removal. None while they hold no more than the bound.
QStringList shown_cache_evictions(QList<ShownCacheFile> files, qint64 bound);

// One cache folder of entries, bounded in size. Any number of threads may use it at once, and so
// may other copies of the program: every entry is written whole under a temporary name, then put
// in place.
class ShownCache
{
public:
    // Removes what killed writes left in `folder`.
    ShownCache(QString folder, qint64 bound);

    const QString &folder() const { return m_folder; }
    void set_bound(qint64 bytes) { m_bound = bytes; }

    // The picture kept for `key`, which becomes the most recently used entry; none when the
    // folder holds none for the file as it stands now.
    std::optional<QImage> find(const ShownCacheKey &key, const std::atomic<bool> *cancelled = nullptr);
    // Keeps `picture` for `key`, the folder made when it is missing, then removes the least
    // recently used entries beyond the bound. A picture larger than a quarter of the bound is not
    // kept: it would push out too many others.
    void keep(const ShownCacheKey &key, const QImage &picture);

    // What the cache did since it was made.
    struct Counts
    {
        qint64 hits = 0;
        qint64 misses = 0;
        qint64 bytes_read = 0; // of the entries found
        qint64 kept = 0;
        qint64 removed = 0;
    };
    Counts counts() const;

private:
    void count_kept(qint64 bytes);
    qint64 remove_least_recently_used();

    const QString m_folder;
    std::atomic<qint64> m_bound;
    std::atomic<qint64> m_hits{0};
    std::atomic<qint64> m_misses{0};
    std::atomic<qint64> m_bytes_read{0};
    std::atomic<qint64> m_kept{0};
    std::atomic<qint64> m_removed{0};
    // What the folder holds, as far as this object knows: read from the folder at the first
    // write, then counted with each write, and read again at each removal and after every eighth
    // of the bound written since it was last read, since other copies of the program write there
    // too.
    std::mutex m_usage_mutex;
    std::optional<qint64> m_usage;
    qint64 m_kept_since_counted = 0;
};

// The default bound of the cache of the user's cache folder: 1 GiB holds some 4,000 pictures
// shown 300 × 200.
constexpr qint64 default_shown_cache_bound = qint64(1) << 30;

// The bound of the user's cache; 0 leaves the cache out, read and written.
void set_shown_cache_bound(qint64 bytes);
qint64 shown_cache_bound();

// The cache of the user's cache folder, "nexpo" in the folder that XDG_CACHE_HOME names (or
// ~/.cache), as the environment names it now; none when there is no such folder or the bound is
// 0.
std::shared_ptr<ShownCache> shown_cache();

// decode_for_display's picture, from the user's cache when it holds it for the file as it stands
// now; otherwise decoded, and kept there. Raises what decode_for_display raises, and nothing
// more.
QImage cached_for_display(const QString &path, const QSize &shown,
                          const std::atomic<bool> *cancelled = nullptr);
