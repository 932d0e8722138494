#include "toolkit/pictures/shown_cache.h"

#include "toolkit/formats/file_io.h"
#include "toolkit/formats/file_save.h"
#include "toolkit/pictures/jpeg.h"
#include "toolkit/pictures/shown_picture.h"
#include "toolkit/platform/errors.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtEndian>

#include <jpeglib.h>
// After jpeglib.h, which it completes.
#include <jerror.h>
#include <lcms2.h>
#include <zlib.h>

#include <algorithm>
#include <dlfcn.h>
#include <exception>
#include <sys/stat.h>

namespace {

constexpr char entry_magic[8] = {'N', 'E', 'X', 'P', 'O', 'V', 'U', 'E'};
// Raised whenever the layout of an entry changes.
constexpr quint32 entry_layout = 1;
const QString entry_suffix = QStringLiteral(".shown");

// The parts of a header after its fixed part are small, whatever the picture: a path, the
// producer, the damage of a file.
constexpr quint32 most_path_bytes = 64 * 1024;
constexpr quint32 most_producer_bytes = 1024;
constexpr quint32 most_texts_bytes = 1024 * 1024;
constexpr quint32 checksum_bytes = 4;

// The name of the file of the loaded library that holds `symbol`, links followed, and its size:
// libjpeg tells no version of its own build at run time, and another build of a library is
// another file.
QByteArray loaded_library(const void *symbol)
{
    Dl_info library;
    if (::dladdr(symbol, &library) == 0 || library.dli_fname == nullptr)
        return QByteArrayLiteral("?");
    const QFileInfo file(QFileInfo(QFile::decodeName(library.dli_fname)).canonicalFilePath());
    return QFile::encodeName(file.fileName()) + ' ' + QByteArray::number(file.size());
}

// What libjpeg says of itself at run time: its version and its copyright, which names the year
// of its release.
QByteArray running_libjpeg()
{
    jpeg_error_mgr messages;
    jpeg_std_error(&messages);
    return QByteArray(messages.jpeg_message_table[JMSG_VERSION]) + ' ' +
           messages.jpeg_message_table[JMSG_COPYRIGHT] + ' ' +
           loaded_library(reinterpret_cast<const void *>(&jpeg_std_error));
}

quint32 checksum(const char *bytes, qint64 count, quint32 so_far = 0)
{
    return quint32(crc32_z(so_far, reinterpret_cast<const Bytef *>(bytes), size_t(count)));
}

// The pixels of `picture`, as an entry holds them, given to `take` in the fewest pieces: its
// rows in one piece when nothing lies between them.
template <typename Take> void pixel_pieces(const QImage &picture, const Take &take)
{
    const qsizetype line = qsizetype(picture.width()) * 4;
    if (picture.bytesPerLine() == line) {
        take(reinterpret_cast<const char *>(picture.constBits()), line * picture.height());
        return;
    }
    for (int y = 0; y < picture.height(); ++y)
        take(reinterpret_cast<const char *>(picture.constScanLine(y)), line);
}

// The fixed part of a header, in the order of the file, every number little-endian.
struct FixedHeader
{
    char magic[8];
    quint32 layout;
    quint32 header_bytes; // with the parts after this one and the header's checksum
    qint64 file_bytes;
    qint64 modified_ns;
    qint64 changed_ns;
    quint64 inode;
    quint64 device;
    qint32 shown_width;
    qint32 shown_height;
    qint32 width;
    qint32 height;
    quint32 format;
    quint32 bytes_per_line;
    quint32 pixels_checksum;
    quint32 path_bytes;
    quint32 producer_bytes;
    quint32 texts_bytes;
};
constexpr qsizetype fixed_header_bytes = 8 + 4 * 2 + 8 * 5 + 4 * 4 + 4 * 3 + 4 * 3;

class Writer
{
public:
    explicit Writer(QByteArray &bytes) : m_bytes(bytes) {}
    template <typename Number> void number(Number value)
    {
        const Number little = qToLittleEndian(value);
        m_bytes.append(reinterpret_cast<const char *>(&little), sizeof little);
    }
    void bytes(const QByteArray &part) { m_bytes.append(part); }

private:
    QByteArray &m_bytes;
};

class Reader
{
public:
    explicit Reader(const QByteArray &bytes) : m_bytes(bytes) {}
    template <typename Number> Number number()
    {
        const Number value = qFromLittleEndian<Number>(m_bytes.constData() + m_at);
        m_at += sizeof(Number);
        return value;
    }
    QByteArray bytes(qsizetype count)
    {
        const QByteArray part = m_bytes.mid(m_at, count);
        m_at += count;
        return part;
    }

private:
    const QByteArray &m_bytes;
    qsizetype m_at = 0;
};

QByteArray texts_of(const QImage &picture)
{
    QByteArray texts;
    Writer writer(texts);
    for (const QString &key : picture.textKeys()) {
        for (const QByteArray &part : {key.toUtf8(), picture.text(key).toUtf8()}) {
            writer.number(quint32(part.size()));
            writer.bytes(part);
        }
    }
    return texts;
}

// The texts of an entry; none when they do not read as pairs.
std::optional<QList<std::pair<QString, QString>>> texts_from(const QByteArray &texts)
{
    QList<std::pair<QString, QString>> pairs;
    qsizetype at = 0;
    const auto part = [&]() -> std::optional<QString> {
        if (texts.size() - at < 4)
            return std::nullopt;
        const quint32 length = qFromLittleEndian<quint32>(texts.constData() + at);
        at += 4;
        if (length > quint32(texts.size() - at))
            return std::nullopt;
        const QString text = QString::fromUtf8(texts.constData() + at, qsizetype(length));
        at += length;
        return text;
    };
    while (at < texts.size()) {
        const std::optional<QString> key = part();
        const std::optional<QString> value = part();
        if (!key || !value)
            return std::nullopt;
        pairs.append({*key, *value});
    }
    return pairs;
}

FixedHeader read_fixed(const QByteArray &bytes)
{
    Reader reader(bytes);
    FixedHeader header;
    std::copy_n(reader.bytes(sizeof header.magic).constData(), sizeof header.magic, header.magic);
    header.layout = reader.number<quint32>();
    header.header_bytes = reader.number<quint32>();
    header.file_bytes = reader.number<qint64>();
    header.modified_ns = reader.number<qint64>();
    header.changed_ns = reader.number<qint64>();
    header.inode = reader.number<quint64>();
    header.device = reader.number<quint64>();
    header.shown_width = reader.number<qint32>();
    header.shown_height = reader.number<qint32>();
    header.width = reader.number<qint32>();
    header.height = reader.number<qint32>();
    header.format = reader.number<quint32>();
    header.bytes_per_line = reader.number<quint32>();
    header.pixels_checksum = reader.number<quint32>();
    header.path_bytes = reader.number<quint32>();
    header.producer_bytes = reader.number<quint32>();
    header.texts_bytes = reader.number<quint32>();
    return header;
}

// A picture held for `shown` is never larger: decode_for_display reduces, never enlarges.
bool plausible(const FixedHeader &header, const ShownCacheKey &key)
{
    return std::equal(std::begin(entry_magic), std::end(entry_magic), header.magic) &&
           header.layout == entry_layout && header.path_bytes <= most_path_bytes &&
           header.producer_bytes <= most_producer_bytes && header.texts_bytes <= most_texts_bytes &&
           header.header_bytes == fixed_header_bytes + header.path_bytes + header.producer_bytes +
                                      header.texts_bytes + checksum_bytes &&
           header.file_bytes == key.file_bytes && header.modified_ns == key.modified_ns &&
           header.changed_ns == key.changed_ns && header.inode == key.inode && header.device == key.device &&
           QSize(header.shown_width, header.shown_height) == key.shown && header.width > 0 &&
           header.height > 0 && header.width <= key.shown.width() && header.height <= key.shown.height() &&
           header.format == quint32(shown_format) && header.bytes_per_line == quint32(header.width) * 4;
}

std::atomic<qint64> user_cache_bound{default_shown_cache_bound};

} // namespace

bool ShownCacheKey::operator==(const ShownCacheKey &other) const
{
    return path == other.path && shown == other.shown && file_bytes == other.file_bytes &&
           modified_ns == other.modified_ns && changed_ns == other.changed_ns && inode == other.inode &&
           device == other.device;
}

std::optional<ShownCacheKey> shown_cache_key(const QString &path, const QSize &shown)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    struct stat status;
    if (::stat(QFile::encodeName(absolute).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    constexpr qint64 nanoseconds = 1'000'000'000;
    ShownCacheKey key;
    key.path = absolute;
    key.shown = shown;
    key.file_bytes = status.st_size;
    key.modified_ns = qint64(status.st_mtim.tv_sec) * nanoseconds + status.st_mtim.tv_nsec;
    key.changed_ns = qint64(status.st_ctim.tv_sec) * nanoseconds + status.st_ctim.tv_nsec;
    key.inode = status.st_ino;
    key.device = status.st_dev;
    return key;
}

QString shown_cache_entry_name(const ShownCacheKey &key)
{
    const QByteArray named = key.path.toUtf8() + '\n' + QByteArray::number(key.shown.width()) + 'x' +
                             QByteArray::number(key.shown.height());
    return QString::fromLatin1(QCryptographicHash::hash(named, QCryptographicHash::Sha256).toHex().left(32)) +
           entry_suffix;
}

QByteArray shown_cache_producer()
{
    static const QByteArray made_by =
        QByteArrayLiteral("nexpo ") + QByteArray::number(shown_pixels_version) + " Qt " + qVersion() +
        " libjpeg-turbo " + QByteArray::number(LIBJPEG_TURBO_VERSION_NUMBER) + ' ' + running_libjpeg() +
        " lcms " + QByteArray::number(cmsGetEncodedCMMversion());
    return made_by;
}

QByteArray shown_cache_header(const ShownCacheKey &key, const QImage &picture)
{
    const QByteArray path = key.path.toUtf8();
    const QByteArray made_by = shown_cache_producer();
    const QByteArray texts = texts_of(picture);
    const qint64 line = qint64(picture.width()) * 4;
    const quint32 header_bytes =
        quint32(fixed_header_bytes + path.size() + made_by.size() + texts.size()) + checksum_bytes;
    quint32 pixels_checksum = 0;
    pixel_pieces(picture, [&pixels_checksum](const char *bytes, qsizetype length) {
        pixels_checksum = checksum(bytes, length, pixels_checksum);
    });
    QByteArray entry;
    entry.reserve(qsizetype(header_bytes));
    Writer writer(entry);
    entry.append(entry_magic, sizeof entry_magic);
    writer.number(entry_layout);
    writer.number(header_bytes);
    writer.number(key.file_bytes);
    writer.number(key.modified_ns);
    writer.number(key.changed_ns);
    writer.number(key.inode);
    writer.number(key.device);
    writer.number(qint32(key.shown.width()));
    writer.number(qint32(key.shown.height()));
    writer.number(qint32(picture.width()));
    writer.number(qint32(picture.height()));
    writer.number(quint32(picture.format()));
    writer.number(quint32(line));
    // The header's checksum is taken with the pixels' checksum zero, so that the reader can
    // check the header before it reads the pixels.
    const qsizetype pixels_checksum_at = entry.size();
    writer.number(quint32(0));
    writer.number(quint32(path.size()));
    writer.number(quint32(made_by.size()));
    writer.number(quint32(texts.size()));
    writer.bytes(path);
    writer.bytes(made_by);
    writer.bytes(texts);
    writer.number(checksum(entry.constData(), entry.size()));
    const quint32 little_checksum = qToLittleEndian(pixels_checksum);
    std::copy_n(reinterpret_cast<const char *>(&little_checksum), 4, entry.data() + pixels_checksum_at);
    return entry;
}

QByteArray shown_cache_entry(const ShownCacheKey &key, const QImage &picture)
{
    QByteArray entry = shown_cache_header(key, picture);
    pixel_pieces(picture, [&entry](const char *bytes, qsizetype length) { entry.append(bytes, length); });
    return entry;
}

std::optional<QImage> read_shown_cache_entry(OrdinaryFile &entry, const ShownCacheKey &key,
                                             const std::atomic<bool> *cancelled)
{
    const QByteArray fixed = entry.read(fixed_header_bytes);
    if (fixed.size() != fixed_header_bytes)
        return std::nullopt;
    const FixedHeader header = read_fixed(fixed);
    if (!plausible(header, key))
        return std::nullopt;
    const qint64 pixel_bytes = qint64(header.bytes_per_line) * header.height;
    if (entry.size() != header.header_bytes + pixel_bytes)
        return std::nullopt;

    // The pixels' checksum is zero where the header's checksum was taken.
    QByteArray head = fixed + entry.read(header.header_bytes - fixed_header_bytes);
    if (head.size() != qsizetype(header.header_bytes))
        return std::nullopt;
    const qsizetype pixels_checksum_at = fixed_header_bytes - 4 * 4;
    std::fill_n(head.data() + pixels_checksum_at, 4, '\0');
    const qsizetype checksum_at = head.size() - checksum_bytes;
    if (qFromLittleEndian<quint32>(head.constData() + checksum_at) != checksum(head.constData(), checksum_at))
        return std::nullopt;
    Reader parts(head);
    parts.bytes(fixed_header_bytes);
    if (QString::fromUtf8(parts.bytes(header.path_bytes)) != key.path ||
        parts.bytes(header.producer_bytes) != shown_cache_producer())
        return std::nullopt;
    const std::optional<QList<std::pair<QString, QString>>> texts =
        texts_from(parts.bytes(header.texts_bytes));
    if (!texts)
        return std::nullopt;

    // Counted for as long as the picture is being read.
    const std::optional<DecodeBudget::Reservation> memory = decode_budget().reserve(pixel_bytes, cancelled);
    if (!memory)
        return std::nullopt;
    const QSize size(header.width, header.height);
    QImage picture = shown_picture_in_own_mapping(size);
    if (picture.isNull())
        picture = QImage(size, shown_format);
    if (picture.isNull() || picture.bytesPerLine() != qsizetype(header.bytes_per_line))
        return std::nullopt;
    char *pixels = reinterpret_cast<char *>(picture.bits());
    if (entry.read_into(pixels, pixel_bytes) != pixel_bytes ||
        checksum(pixels, pixel_bytes) != header.pixels_checksum)
        return std::nullopt;
    for (const auto &[text_key, value] : *texts)
        picture.setText(text_key, value);
    return picture;
}

QStringList shown_cache_evictions(QList<ShownCacheFile> files, qint64 bound)
{
    qint64 total = 0;
    for (const ShownCacheFile &file : files)
        total += file.bytes;
    if (total <= bound)
        return {};
    std::sort(files.begin(), files.end(), [](const ShownCacheFile &one, const ShownCacheFile &other) {
        return std::pair(one.used_ms, one.name) < std::pair(other.used_ms, other.name);
    });
    const qint64 target = bound - bound / 8;
    QStringList removed;
    for (const ShownCacheFile &file : files) {
        if (total <= target)
            break;
        removed << file.name;
        total -= file.bytes;
    }
    return removed;
}

ShownCache::ShownCache(QString folder, qint64 bound) : m_folder(std::move(folder)), m_bound(bound)
{
    // What killed writes left, before this object writes anything: a temporary that a write of
    // its own has just made, and not yet locked, would be taken for one of them.
    remove_stale_temporaries(m_folder);
}

std::optional<QImage> ShownCache::find(const ShownCacheKey &key, const std::atomic<bool> *cancelled)
{
    // Beyond what a picture at the decodes' pixel limit holds, a file is no entry.
    constexpr qint64 most_entry_bytes = 4 * max_jpeg_pixels + 2 * most_texts_bytes;
    try {
        OrdinaryFile entry(QDir(m_folder).filePath(shown_cache_entry_name(key)), most_entry_bytes);
        std::optional<QImage> picture = read_shown_cache_entry(entry, key, cancelled);
        if (picture) {
            // The least recently used go first: this one is used now. Where the folder is
            // read-only, it keeps its time.
            ::futimens(entry.descriptor(), nullptr);
            ++m_hits;
            m_bytes_read += entry.size();
            return picture;
        }
    } catch (const std::exception &) {
        // An entry that cannot be read is one the cache does not hold.
    }
    ++m_misses;
    return std::nullopt;
}

void ShownCache::keep(const ShownCacheKey &key, const QImage &picture)
{
    const qint64 bound = m_bound;
    if (picture.isNull() || picture.format() != shown_format ||
        4 * qint64(picture.width()) * picture.height() > bound / 4)
        return;
    try {
        const QByteArray header = shown_cache_header(key, picture);
        // Private to the user, as the desktop's rules ask of the folders it makes for them.
        QDir().mkpath(QFileInfo(m_folder).absolutePath());
        ::mkdir(QFile::encodeName(m_folder).constData(), 0700);
        // Written from the picture's own pixels: no copy of them is made.
        WholeFileWriter entry(QDir(m_folder).filePath(shown_cache_entry_name(key)), Durability::Remakeable);
        entry.write(header.constData(), header.size());
        qint64 bytes = header.size();
        pixel_pieces(picture, [&](const char *pixels, qsizetype length) {
            entry.write(pixels, length);
            bytes += length;
        });
        entry.commit();
        ++m_kept;
        count_kept(bytes);
    } catch (const std::exception &) {
        // A folder full or read-only keeps nothing: the picture is decoded again next time.
    }
}

void ShownCache::count_kept(qint64 bytes)
{
    const std::lock_guard<std::mutex> lock(m_usage_mutex);
    m_kept_since_counted += bytes;
    // Other copies of the program write in the folder too, each counting its own writes: the
    // folder is counted again after every eighth of the bound written here, so that together
    // they fill it little beyond the bound.
    if (!m_usage || m_kept_since_counted >= m_bound / 8 || *m_usage + bytes > m_bound) {
        m_usage = remove_least_recently_used();
        m_kept_since_counted = 0;
        return;
    }
    *m_usage += bytes;
}

// What the folder holds once the least recently used entries beyond the bound are gone.
qint64 ShownCache::remove_least_recently_used()
{
    QList<ShownCacheFile> files;
    qint64 total = 0;
    const QFileInfoList entries =
        QDir(m_folder).entryInfoList({QStringLiteral("*") + entry_suffix}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        files.append({entry.fileName(), entry.size(), entry.lastModified().toMSecsSinceEpoch()});
        total += entry.size();
    }
    for (const QString &name : shown_cache_evictions(files, m_bound)) {
        const QFileInfo removed(QDir(m_folder).filePath(name));
        const qint64 bytes = removed.size();
        // Another copy of the program may have removed it first.
        if (QFile::remove(removed.filePath())) {
            total -= bytes;
            ++m_removed;
        }
    }
    return total;
}

ShownCache::Counts ShownCache::counts() const
{
    return {m_hits, m_misses, m_bytes_read, m_kept, m_removed};
}

void set_shown_cache_bound(qint64 bytes)
{
    user_cache_bound = std::max<qint64>(bytes, 0);
}

qint64 shown_cache_bound()
{
    return user_cache_bound;
}

std::shared_ptr<ShownCache> shown_cache()
{
    static std::mutex mutex;
    static std::shared_ptr<ShownCache> cache;
    const qint64 bound = shown_cache_bound();
    const QString location = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (bound == 0 || !QDir::isAbsolutePath(location))
        return nullptr;
    const QString folder = QDir(location).filePath(QStringLiteral("nexpo"));
    const std::lock_guard<std::mutex> lock(mutex);
    if (!cache || cache->folder() != folder)
        cache = std::make_shared<ShownCache>(folder, bound);
    cache->set_bound(bound);
    return cache;
}

QImage cached_for_display(const QString &path, const QSize &shown, const std::atomic<bool> *cancelled)
{
    refuse_unshowable(path, shown);
    const std::shared_ptr<ShownCache> cache = shown_cache();
    // A control with no area holds a decode of no size it shows: nothing to keep.
    const std::optional<ShownCacheKey> key =
        cache && !shown.isEmpty() ? shown_cache_key(path, shown) : std::nullopt;
    if (!key)
        return decode_for_display(path, shown, cancelled);
    if (std::optional<QImage> kept = cache->find(*key, cancelled))
        return *std::move(kept);
    QImage held = decode_for_display(path, shown, cancelled);
    // A file that changed while it was decoded may have given a mix of both: kept under neither.
    if (shown_cache_key(path, shown) == key)
        cache->keep(*key, held);
    return held;
}
