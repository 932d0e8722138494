// The cache of the wall's pictures as shown: an entry gives back the pixels it was made of, and
// only for the file as it stood then and the size it was made for; a damaged or cut entry is
// decoded again; a folder missing, read-only or full changes nothing the user sees; the least
// recently used entries go first once the bound is passed.

#include "scarce_folders.h"
#include "testutils.h"
#include "toolkit/formats/file_io.h"
#include "toolkit/pictures/jpeg.h"
#include "toolkit/pictures/shown_cache.h"
#include "toolkit/pictures/shown_picture.h"

#include <QDateTime>
#include <QDirIterator>
#include <QtEndian>

#include <zlib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QSize shown(40, 30);

ShownCache::Counts counts()
{
    return shown_cache()->counts();
}

// The modification time of `path`, to the nanosecond.
timespec modified(const QString &path)
{
    struct stat status;
    ::stat(QFile::encodeName(path).constData(), &status);
    return status.st_mtim;
}

// The status change time of `path`, in nanoseconds.
qint64 changed(const QString &path)
{
    struct stat status;
    ::stat(QFile::encodeName(path).constData(), &status);
    return qint64(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec;
}

// The times of files move on at each tick of the system's clock, not at each nanosecond: two
// writes within one tick give a file the same times. Returns once a file written at `probe`
// gets a status change time after `time`.
void wait_for_the_next_tick(const QString &probe, qint64 time)
{
    const auto later = [&] {
        QFile file(probe);
        return file.open(QIODevice::WriteOnly) && file.write("x") == 1 &&
               (file.close(), changed(probe) > time);
    };
    QTRY_VERIFY(later());
}

void set_modified(const QString &path, const timespec &when)
{
    const timespec times[2] = {when, when};
    QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0);
}

QString entry_path(const QString &folder, const QString &picture, const QSize &size = shown)
{
    return QDir(folder).filePath(shown_cache_entry_name(*shown_cache_key(picture, size)));
}

// The files of `folder` and below, by their paths inside it.
QStringList files_in(const QString &folder)
{
    QStringList files;
    QDirIterator entries(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (entries.hasNext())
        files << QDir(folder).relativeFilePath(entries.next());
    files.sort();
    return files;
}

// The same pixels; QImage's own comparison also compares the texts' absence.
bool same_pixels(const QImage &one, const QImage &other)
{
    return one.size() == other.size() && one.format() == other.format() &&
           one.convertToFormat(QImage::Format_RGB32) == other.convertToFormat(QImage::Format_RGB32);
}

// `entry` with `producer` in the place of its own, as long, and the checksum of its header made
// again for it: as a build of the program that names itself so would have made it.
QByteArray with_producer(QByteArray entry, const QByteArray &producer)
{
    const qsizetype at = entry.indexOf(shown_cache_producer());
    entry.replace(at, producer.size(), producer);
    // The header's length is its fourth field; its checksum, its last four bytes, is taken with
    // the pixels' checksum, at 80, zero.
    const quint32 header_bytes = qFromLittleEndian<quint32>(entry.constData() + 12);
    QByteArray header = entry.left(header_bytes - 4);
    std::fill_n(header.data() + 80, 4, '\0');
    const quint32 checksum = qToLittleEndian(
        quint32(crc32_z(0, reinterpret_cast<const Bytef *>(header.constData()), header.size())));
    std::copy_n(reinterpret_cast<const char *>(&checksum), 4, entry.data() + header_bytes - 4);
    return entry;
}

// The bytes of the entries of `folder`.
qint64 entry_bytes_in(const QString &folder)
{
    qint64 bytes = 0;
    for (const QFileInfo &entry : QDir(folder).entryInfoList({QStringLiteral("*.shown")}, QDir::Files))
        bytes += entry.size();
    return bytes;
}

// Two pipes between the test and its children: each child tells on `ready` that it has kept its
// first picture, then waits until `go` closes to keep the others.
struct Turns
{
    int ready[2];
    int go[2];
};

// A copy of the program in a child process, which keeps `picture` for each of `files` in a cache
// of `folder`, taking the turns of `turns`. Gives the child's id.
pid_t keeping_copy(const QString &folder, qint64 bound, const QStringList &files, const QImage &picture,
                   const Turns &turns)
{
    const pid_t child = ::fork();
    if (child != 0)
        return child;
    // The ends the test holds: `go` closes once the test closes its own end.
    ::close(turns.ready[0]);
    ::close(turns.go[1]);
    ShownCache cache(folder, bound);
    char signal = 'k';
    for (qsizetype n = 0; n < files.size(); ++n) {
        cache.keep(*shown_cache_key(files[n], picture.size()), picture);
        if (n == 0 && (::write(turns.ready[1], &signal, 1) != 1 || ::read(turns.go[0], &signal, 1) != 0))
            ::_exit(1);
    }
    ::_exit(cache.counts().kept == files.size() ? 0 : 2);
}

} // namespace

Q_DECLARE_METATYPE(ShownCacheFile)

class tst_shown_cache : public QObject
{
    Q_OBJECT

private slots:
    void an_entry_gives_back_what_was_kept();
    void decoded_again_when_the_key_changes_data();
    void decoded_again_when_the_key_changes();
    void a_damaged_entry_is_decoded_again_data();
    void a_damaged_entry_is_decoded_again();
    void folders_that_cannot_keep_anything_data();
    void folders_that_cannot_keep_anything();
    void least_recently_used_first_data();
    void least_recently_used_first();
    void the_bound_of_a_folder();
    void the_bound_holds_for_copies_writing_at_once();
    void nothing_kept_beyond_a_quarter_of_the_bound();
};

// The pixels, the damage and the size of a file come back as decode_for_display made them, from
// the entry alone: the picture's file can be gone meanwhile.
void tst_shown_cache::an_entry_gives_back_what_was_kept()
{
    Sandbox sandbox;
    const CacheHome home(sandbox.path(QStringLiteral("cache")));
    const QByteArray whole = read_bytes(fixture(QStringLiteral("jpeg/quadrants.jpg")));
    const QString cut = sandbox.write(QStringLiteral("coupe.jpg"), whole.left(whole.size() / 2));
    const QImage decoded = decode_for_display(cut, shown);
    QVERIFY(!jpeg_damage(decoded).isEmpty());

    const QImage first = cached_for_display(cut, shown);
    QCOMPARE(counts().misses, 1);
    QCOMPARE(counts().kept, 1);
    QVERIFY(same_pixels(first, decoded));
    const ShownCacheKey key = *shown_cache_key(cut, shown);
    const QString entry = entry_path(sandbox.path(QStringLiteral("cache/nexpo")), cut);
    QFile::remove(cut);

    const std::optional<QImage> kept = shown_cache()->find(key);
    QVERIFY(kept);
    QVERIFY(same_pixels(*kept, decoded));
    QCOMPARE(kept->format(), shown_format);
    QCOMPARE(jpeg_damage(*kept), jpeg_damage(decoded));
    QCOMPARE(shown_file_size(*kept), QSize(400, 300));
    QCOMPARE(counts().hits, 1);
    QCOMPARE(counts().bytes_read, QFileInfo(entry).size());
}

void tst_shown_cache::decoded_again_when_the_key_changes_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("decoded_again");
    QTest::newRow("nothing") << "" << false;
    QTest::newRow("the file rewritten, another size") << "size" << true;
    QTest::newRow("the file's date changed, the same bytes") << "date" << true;
    QTest::newRow("the file rewritten, the same size, its date put back") << "same size and date" << true;
    QTest::newRow("the file replaced by another, the same size and date") << "replaced" << true;
    QTest::newRow("another shown size") << "shown size" << true;
}

// Whatever changed in the file since its entry was made, its picture is decoded again and shows
// the file as it is now; its entry is replaced, and found the next time.
void tst_shown_cache::decoded_again_when_the_key_changes()
{
    QFETCH(QString, change);
    QFETCH(bool, decoded_again);
    Sandbox sandbox;
    const CacheHome home(sandbox.path(QStringLiteral("cache")));
    const QString picture = solid_jpeg(sandbox.path(QStringLiteral("oeuvre.jpg")), QSize(64, 48), Qt::red);
    cached_for_display(picture, shown);
    QCOMPARE(counts().misses, 1);

    // The file rewritten blue, as many bytes as the red one: both padded after their end.
    const QByteArray red = read_bytes(picture);
    const QByteArray blue =
        read_bytes(solid_jpeg(sandbox.path(QStringLiteral("bleu.jpg")), QSize(64, 48), Qt::blue));
    const qsizetype padded_bytes = std::max(red.size(), blue.size()) + 64;
    const auto padded = [padded_bytes](QByteArray bytes) {
        bytes.resize(padded_bytes, '\0');
        return bytes;
    };
    QSize asked = shown;
    const timespec before = modified(picture);
    if (change == QLatin1String("size")) {
        solid_jpeg(picture, QSize(80, 60), Qt::blue);
        set_modified(picture, before);
    } else if (change == QLatin1String("date")) {
        set_modified(picture, {before.tv_sec + 60, before.tv_nsec});
    } else if (change == QLatin1String("same size and date") || change == QLatin1String("replaced")) {
        sandbox.write(QStringLiteral("oeuvre.jpg"), padded(red));
        cached_for_display(picture, shown);
        const timespec written = modified(picture);
        wait_for_the_next_tick(sandbox.path(QStringLiteral("horloge")), changed(picture));
        if (change == QLatin1String("replaced")) {
            const QString other = sandbox.write(QStringLiteral("autre.jpg"), padded(blue));
            set_modified(other, written);
            QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(picture).constData()) ==
                    0);
        } else {
            sandbox.write(QStringLiteral("oeuvre.jpg"), padded(blue));
            set_modified(picture, written);
        }
        QCOMPARE(QFileInfo(picture).size(), qint64(padded_bytes));
    } else if (change == QLatin1String("shown size")) {
        asked = QSize(20, 15);
    }
    const ShownCache::Counts before_second = counts();

    const QImage second = cached_for_display(picture, asked);
    QCOMPARE(counts().misses - before_second.misses, decoded_again ? 1 : 0);
    QCOMPARE(counts().hits - before_second.hits, decoded_again ? 0 : 1);
    QVERIFY(same_pixels(second, decode_for_display(picture, asked)));
    const QRgb centre = second.pixel(second.width() / 2, second.height() / 2);
    const bool now_blue = QStringList{"size", "same size and date", "replaced"}.contains(change);
    QVERIFY2(now_blue ? qBlue(centre) > 200 && qRed(centre) < 60 : qRed(centre) > 200 && qBlue(centre) < 60,
             qPrintable(QColor(centre).name()));

    const ShownCache::Counts before_third = counts();
    QVERIFY(same_pixels(cached_for_display(picture, asked), second));
    QCOMPARE(counts().hits - before_third.hits, 1);
}

void tst_shown_cache::a_damaged_entry_is_decoded_again_data()
{
    // What is done to the entry's bytes.
    QTest::addColumn<QString>("damage");
    QTest::newRow("a pixel changed") << "pixel";
    QTest::newRow("a letter of the path changed") << "path";
    QTest::newRow("a letter of the damage it tells changed") << "damage told";
    QTest::newRow("the magic changed") << "magic";
    QTest::newRow("the layout of another version") << "layout";
    QTest::newRow("made by another build, its checksums right") << "producer";
    QTest::newRow("cut in its header") << "cut header";
    QTest::newRow("cut in its pixels") << "cut pixels";
    QTest::newRow("a byte more") << "longer";
    QTest::newRow("empty") << "empty";
    QTest::newRow("another picture's entry under its name") << "other";
    QTest::newRow("a folder under its name") << "folder";
    QTest::newRow("a named pipe under its name") << "fifo";
}

// An entry that does not hold what was kept is no entry: the picture is decoded again, shown as
// its file is, and kept again whole.
void tst_shown_cache::a_damaged_entry_is_decoded_again()
{
    QFETCH(QString, damage);
    Sandbox sandbox;
    const QString folder = sandbox.path(QStringLiteral("cache"));
    const CacheHome home(folder);
    // A file cut short, whose entry tells its damage.
    const QByteArray whole = read_bytes(fixture(QStringLiteral("jpeg/quadrants.jpg")));
    const QString picture = sandbox.write(QStringLiteral("oeuvre.jpg"), whole.left(whole.size() / 2));
    const QString other = solid_jpeg(sandbox.path(QStringLiteral("autre.jpg")), QSize(64, 48), Qt::blue);
    const QImage expected = decode_for_display(picture, shown);
    QVERIFY(jpeg_damage(expected).contains(QStringLiteral("avant sa fin")));
    cached_for_display(picture, shown);
    cached_for_display(other, shown);
    const QString entry = entry_path(folder + "/nexpo", picture);
    QByteArray bytes = read_bytes(entry);
    const qsizetype pixels_at = bytes.size() - 4 * shown.width() * shown.height();
    QVERIFY(pixels_at > 96);

    if (damage == QLatin1String("pixel"))
        bytes[pixels_at + 4 * 7] = char(bytes[pixels_at + 4 * 7] ^ 0x10);
    else if (damage == QLatin1String("path"))
        bytes[bytes.indexOf("oeuvre.jpg")] = 'O';
    else if (damage == QLatin1String("damage told"))
        bytes[bytes.indexOf("avant sa fin")] = 'A';
    else if (damage == QLatin1String("magic"))
        bytes[0] = 'X';
    else if (damage == QLatin1String("layout"))
        bytes[8] = char(bytes[8] + 1);
    else if (damage == QLatin1String("producer")) {
        // Its checksum made again as it was made.
        QCOMPARE(with_producer(bytes, shown_cache_producer()), bytes);
        QByteArray other_build = shown_cache_producer();
        other_build.back() = other_build.back() == '0' ? '1' : '0';
        bytes = with_producer(bytes, other_build);
    } else if (damage == QLatin1String("cut header"))
        bytes.truncate(50);
    else if (damage == QLatin1String("cut pixels"))
        bytes.chop(1);
    else if (damage == QLatin1String("longer"))
        bytes += '\0';
    else if (damage == QLatin1String("empty"))
        bytes.clear();
    else if (damage == QLatin1String("other"))
        bytes = read_bytes(entry_path(folder + "/nexpo", other));
    QFile::remove(entry);
    if (damage == QLatin1String("folder"))
        QVERIFY(QDir().mkdir(entry));
    else if (damage == QLatin1String("fifo"))
        QVERIFY(::mkfifo(QFile::encodeName(entry).constData(), 0600) == 0);
    else {
        QFile file(entry);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    const ShownCache::Counts before = counts();

    const QImage shown_again = cached_for_display(picture, shown);
    QVERIFY(same_pixels(shown_again, expected));
    QCOMPARE(jpeg_damage(shown_again), jpeg_damage(expected));
    QCOMPARE(counts().misses - before.misses, 1);
    QCOMPARE(counts().hits - before.hits, 0);
    if (damage == QLatin1String("folder") || damage == QLatin1String("fifo")) {
        // Not an ordinary file: not replaced, and read no more than before.
        QCOMPARE(counts().kept, before.kept);
        return;
    }
    QCOMPARE(counts().kept - before.kept, 1);
    const std::optional<QImage> kept_again = shown_cache()->find(*shown_cache_key(picture, shown));
    QVERIFY(kept_again);
    QVERIFY(same_pixels(*kept_again, expected));
    QCOMPARE(jpeg_damage(*kept_again), jpeg_damage(expected));
}

void tst_shown_cache::folders_that_cannot_keep_anything_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder that cannot be made") << "cannot be made";
    QTest::newRow("read-only") << "read-only";
    QTest::newRow("full") << "full";
}

// Nothing that goes wrong with the cache's folder shows: every picture is what its file gives,
// what could be kept before is still found, and nothing is left half written.
void tst_shown_cache::folders_that_cannot_keep_anything()
{
    QFETCH(QString, kind);
    Sandbox sandbox;
    // A picture of noise, whose entry (about 190 KB at 240 × 200) a full folder has no room for.
    const QSize large(240, 200);
    const QString noise = sandbox.write(QStringLiteral("bruit.jpg"), noise_jpeg(QSize(480, 400)));
    const QString picture = solid_jpeg(sandbox.path(QStringLiteral("oeuvre.jpg")), QSize(64, 48), Qt::red);
    const QString later = solid_jpeg(sandbox.path(QStringLiteral("ensuite.jpg")), QSize(64, 48), Qt::green);
    QString home = sandbox.path(QStringLiteral("cache"));
    std::unique_ptr<FaultyFolder> faulty;
    if (kind == QLatin1String("cannot be made"))
        home = sandbox.write(QStringLiteral("un fichier"), "pas un dossier") + "/cache";
    else
        faulty = std::make_unique<FaultyFolder>(kind, home);
    if (faulty && !faulty->usable())
        QSKIP("root cannot be kept out of a folder it may not mount");
    const CacheHome cache_home(home);
    QVERIFY(same_pixels(cached_for_display(picture, shown), decode_for_display(picture, shown)));
    const qint64 kept_before = counts().kept;
    QCOMPARE(kept_before, kind == QLatin1String("cannot be made") ? 0 : 1);
    if (faulty)
        faulty->protect();
    const std::unique_ptr<FileSizeLimit> limit = faulty ? faulty->limit() : nullptr;

    for (const auto &[file, size] :
         {std::pair{noise, large}, std::pair{later, shown}, std::pair{picture, shown}})
        QVERIFY(same_pixels(cached_for_display(file, size), decode_for_display(file, size)));
    // What was kept before the folder filled or was protected is still found.
    QCOMPARE(counts().hits, kind == QLatin1String("cannot be made") ? 0 : 1);
    if (kind == QLatin1String("full")) {
        // Room for the small picture, none for the noise.
        QCOMPARE(counts().kept, kept_before + 1);
    } else {
        QCOMPARE(counts().kept, kept_before);
    }
    if (kind != QLatin1String("cannot be made")) {
        const QStringList files = files_in(home);
        for (const QString &file : files)
            QVERIFY2(file.startsWith(QStringLiteral("nexpo/")) && file.endsWith(QStringLiteral(".shown")),
                     qPrintable(file));
        QCOMPARE(files.size(), int(counts().kept));
    }
}

void tst_shown_cache::least_recently_used_first_data()
{
    QTest::addColumn<QList<ShownCacheFile>>("files");
    QTest::addColumn<qint64>("bound");
    QTest::addColumn<QStringList>("removed");
    const QList<ShownCacheFile> four{{"c", 300, 30}, {"a", 300, 10}, {"d", 300, 40}, {"b", 300, 20}};
    QTest::newRow("within the bound") << four << qint64(1200) << QStringList{};
    QTest::newRow("just past it: down to seven eighths") << four << qint64(1199) << QStringList{"a"};
    QTest::newRow("far past it") << four << qint64(500) << QStringList{"a", "b", "c"};
    QTest::newRow("a bound of nothing") << four << qint64(0) << QStringList{"a", "b", "c", "d"};
    QTest::newRow("used at the same moment: by name")
        << QList<ShownCacheFile>{{"z", 100, 5}, {"y", 100, 5}, {"x", 100, 9}} << qint64(250)
        << QStringList{"y"};
    QTest::newRow("a large one used long ago")
        << QList<ShownCacheFile>{{"petit", 10, 50}, {"grand", 1000, 1}, {"moyen", 100, 60}} << qint64(1000)
        << QStringList{"grand"};
}

void tst_shown_cache::least_recently_used_first()
{
    QFETCH(QList<ShownCacheFile>, files);
    QFETCH(qint64, bound);
    QFETCH(QStringList, removed);
    QCOMPARE(shown_cache_evictions(files, bound), removed);
}

// Once a folder holds more than its bound, the entries used longest ago go, a picture found
// counting as used: those that stay are found, those gone are decoded again.
void tst_shown_cache::the_bound_of_a_folder()
{
    Sandbox sandbox;
    const QString folder = sandbox.path(QStringLiteral("cache"));
    QStringList pictures;
    for (const char *name : {"a", "b", "c", "d"})
        pictures << solid_jpeg(sandbox.path(QStringLiteral("%1.jpg").arg(name)), QSize(64, 48), Qt::red);
    const ShownCacheKey probe = *shown_cache_key(pictures[0], shown);
    const qint64 entry_bytes = shown_cache_entry(probe, decode_for_display(pictures[0], shown)).size();
    // Three entries fit, four do not.
    ShownCache cache(folder, 4 * entry_bytes - 1);
    const QDateTime start = QDateTime::currentDateTime().addSecs(-100);
    for (int n = 0; n < 3; ++n) {
        const ShownCacheKey key = *shown_cache_key(pictures[n], shown);
        cache.keep(key, decode_for_display(pictures[n], shown));
        // Used in this order, a second apart.
        const QString entry = QDir(folder).filePath(shown_cache_entry_name(key));
        const qint64 seconds = start.addSecs(n).toSecsSinceEpoch();
        set_modified(entry, {time_t(seconds), 0});
    }
    QCOMPARE(cache.counts().kept, 3);
    QCOMPARE(cache.counts().removed, 0);
    // "a" is used again: "b" is now the least recently used.
    QVERIFY(cache.find(*shown_cache_key(pictures[0], shown)));

    cache.keep(*shown_cache_key(pictures[3], shown), decode_for_display(pictures[3], shown));
    QCOMPARE(cache.counts().removed, 1);
    QStringList found;
    for (int n = 0; n < 4; ++n)
        if (cache.find(*shown_cache_key(pictures[n], shown)))
            found << QFileInfo(pictures[n]).baseName();
    QCOMPARE(found, QStringList({"a", "c", "d"}));
    QCOMPARE(files_in(folder).size(), 3);
}

// Copies of the program that keep pictures in one folder at once each count their own writes:
// each looks at the folder again as it writes, so that together they fill it little beyond the
// bound, not to as many bounds as there are copies.
void tst_shown_cache::the_bound_holds_for_copies_writing_at_once()
{
    Sandbox sandbox;
    const QString folder = sandbox.path(QStringLiteral("cache"));
    QImage picture(shown, shown_format);
    picture.fill(Qt::red);
    constexpr int copies = 4;
    constexpr int entries_in_the_bound = 64;
    // Each copy writes a little less than the bound.
    constexpr int entries_each = entries_in_the_bound - 4;
    QList<QStringList> files(copies);
    for (int copy = 0; copy < copies; ++copy)
        for (int n = 0; n < entries_each; ++n)
            files[copy] << sandbox.write(QStringLiteral("oeuvres/%1-%2.jpg").arg(copy).arg(n), "x");
    const qint64 entry_bytes = shown_cache_entry(*shown_cache_key(files[0][0], shown), picture).size();
    const qint64 bound = entries_in_the_bound * entry_bytes;

    Turns turns;
    QVERIFY(::pipe(turns.ready) == 0 && ::pipe(turns.go) == 0);
    QList<pid_t> children;
    for (int copy = 0; copy < copies; ++copy)
        children << keeping_copy(folder, bound, files[copy], picture, turns);
    ::close(turns.ready[1]);
    ::close(turns.go[0]);
    // Every copy has counted what the folder holds before any goes on.
    char signal;
    for (int copy = 0; copy < copies; ++copy)
        QCOMPARE(::read(turns.ready[0], &signal, 1), 1);
    ::close(turns.go[1]);
    ::close(turns.ready[0]);
    for (const pid_t child : children) {
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    const qint64 held = entry_bytes_in(folder);
    QVERIFY2(held <= bound + copies * (bound / 8 + entry_bytes),
             qPrintable(QStringLiteral("%1 bounds").arg(double(held) / bound)));
    QVERIFY(held >= bound / 2);
}

void tst_shown_cache::nothing_kept_beyond_a_quarter_of_the_bound()
{
    Sandbox sandbox;
    const QString picture = solid_jpeg(sandbox.path(QStringLiteral("a.jpg")), QSize(64, 48), Qt::red);
    const qint64 pixels = 4 * shown.width() * shown.height();
    for (const auto &[bound, kept] : {std::pair{4 * pixels - 1, 0}, std::pair{4 * pixels, 1}}) {
        ShownCache cache(sandbox.path(QStringLiteral("cache%1").arg(bound)), bound);
        cache.keep(*shown_cache_key(picture, shown), decode_for_display(picture, shown));
        QCOMPARE(cache.counts().kept, kept);
    }
}

QTEST_MAIN(tst_shown_cache)
#include "tst_shown_cache.moc"
