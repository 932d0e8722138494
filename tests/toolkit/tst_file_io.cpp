// Files read whole: only ordinary files, each within the size its reader allows, and for any
// other the French message that names it, at once.

#include "special_files.h"
#include "testutils.h"
#include "toolkit/formats/file_io.h"

#include <QFile>
#include <QScopeGuard>
#include <cerrno>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/sysmacros.h>
#include <unistd.h>

class tst_file_io : public QObject
{
    Q_OBJECT

private slots:
    void whole_file_is_read();
    void refusals_data();
    void refusals();
    void refused_without_an_open_data();
    void refused_without_an_open();
    void size_allowed_data();
    void size_allowed();
    void growing_past_the_size_allowed();
    void copied_a_chunk_at_a_time_data();
    void copied_a_chunk_at_a_time();
    void copy_that_cannot_be_written();
};

namespace {

QString open_error(const QString &path, const QString &reason)
{
    return QStringLiteral("Impossible d'ouvrir le fichier \"%1\". %2").arg(path, reason);
}

} // namespace

void tst_file_io::whole_file_is_read()
{
    Sandbox sandbox;
    QByteArray bytes(200000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    QCOMPARE(read_whole_file(sandbox.write(QStringLiteral("gros.bin"), bytes), bytes.size()), bytes);
    QCOMPARE(read_whole_file(sandbox.write(QStringLiteral("vide.txt"), {}), 0), QByteArray());
    // Through a link, as the file it leads to.
    QVERIFY(QFile::link(sandbox.path(QStringLiteral("gros.bin")), sandbox.path(QStringLiteral("lien"))));
    QCOMPARE(read_whole_file(sandbox.path(QStringLiteral("lien")), bytes.size()), bytes);
}

void tst_file_io::refusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("special");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << "absent.txt" << -1 << "Le fichier spécifié est introuvable.";
    QTest::newRow("below a file") << "fichier.txt/vase.txt" << -1
                                  << "Le chemin d'accès spécifié est introuvable.";
    QTest::newRow("a link to itself")
        << "boucle" << -1 << "Le nom du fichier ne peut pas être résolu par le système.";
    for (const SpecialFile kind : all_special_files)
        QTest::newRow(special_file_name(kind)) << "special" << int(kind) << special_file_reason(kind);
}

void tst_file_io::refusals()
{
    QFETCH(QString, name);
    QFETCH(int, special);
    QFETCH(QString, reason);
    Sandbox sandbox;
    sandbox.write(QStringLiteral("fichier.txt"), "x");
    QVERIFY(QFile::link(sandbox.path(QStringLiteral("boucle")), sandbox.path(QStringLiteral("boucle"))));
    const QString path = sandbox.path(name);
    if (special >= 0)
        make_special_file(SpecialFile(special), path);
    const FifoWatchdog watchdog(path);
    QString message;
    {
        const AsOrdinaryUser user(sandbox);
        message = raised_message([&] { read_whole_file(path, qint64(1) << 30); });
    }
    QVERIFY2(!watchdog.fired(), "the read waited for a writer");
    QCOMPARE(message, open_error(path, reason));
}

// A file that is not an ordinary one is told from its name alone: opening a device does something
// of its own (a serial line's DTR changes, a tape rewinds).
void tst_file_io::refused_without_an_open_data()
{
    QTest::addColumn<int>("special"); // -1: a device, like /dev/null
    QTest::addColumn<QString>("reason");
    for (const SpecialFile kind : {SpecialFile::Fifo, SpecialFile::Folder})
        QTest::newRow(special_file_name(kind)) << int(kind) << special_file_reason(kind);
    QTest::newRow("a device") << -1 << special_file_reason(SpecialFile::DevZeroLink);
}

void tst_file_io::refused_without_an_open()
{
    QFETCH(int, special);
    QFETCH(QString, reason);
    Sandbox sandbox;
    const QString path = sandbox.path(QStringLiteral("special"));
    const QByteArray native = QFile::encodeName(path);
    if (special >= 0)
        make_special_file(SpecialFile(special), path);
    else if (::mknod(native.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        QSKIP("only root may make a device");
    // The system tells every open of the file, whatever its kind, as it is done.
    const int opens = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(opens >= 0);
    const auto closed = qScopeGuard([opens] { ::close(opens); });
    QVERIFY(::inotify_add_watch(opens, native.constData(), IN_OPEN) >= 0);

    const QString message = raised_message([&] { read_whole_file(path, qint64(1) << 20); });

    char events[4096];
    const ssize_t told = ::read(opens, events, sizeof events);
    QVERIFY2(told < 0 && errno == EAGAIN, "the file was opened");
    QCOMPARE(message, open_error(path, reason));
}

// A file larger than its kind allows is refused from its size, before it is read: a sparse
// file of 2 GiB takes no room on the disk, and would take 2 GiB of memory.
void tst_file_io::size_allowed_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("allowed");
    QTest::addColumn<QString>("reason");
    QTest::newRow("as large as allowed") << qint64(4096) << qint64(4096) << QString();
    // Sizes are grouped by thousands with narrow no-break spaces, as French writes them.
    QTest::newRow("one byte more")
        << qint64(4097) << qint64(4096)
        << "Il est trop grand : 4\u202F097 octets, quand un fichier de ce genre ne "
           "dépasse pas 4 ko.";
    QTest::newRow("2 GiB, where 1 MiB is allowed")
        << (qint64(2) << 30) << (qint64(1) << 20)
        << "Il est trop grand : 2\u202F147\u202F483\u202F648 octets, quand un fichier de ce genre ne dépasse "
           "pas 1 Mo.";
}

void tst_file_io::size_allowed()
{
    QFETCH(qint64, size);
    QFETCH(qint64, allowed);
    QFETCH(QString, reason);
    Sandbox sandbox;
    const QString path = sandbox.write(QStringLiteral("fichier"), {});
    QVERIFY(QFile::resize(path, size));
    if (reason.isEmpty()) {
        QCOMPARE(read_whole_file(path, allowed), QByteArray(size, '\0'));
        return;
    }
    QCOMPARE(raised_message([&] { read_whole_file(path, allowed); }), open_error(path, reason));
}

// A file of the system tells no size, and gives more than that: the reading stops one byte past
// the size allowed.
void tst_file_io::growing_past_the_size_allowed()
{
    const QString path = QStringLiteral("/proc/self/status");
    if (QFileInfo(path).size() != 0)
        QSKIP("no /proc of Linux here");
    QCOMPARE(
        raised_message([&] { read_whole_file(path, 16); }),
        open_error(path,
                   "Il est trop grand : 17 octets, quand un fichier de ce genre ne dépasse pas 16 octets."));
    QVERIFY(read_whole_file(path, 1 << 20).startsWith("Name:"));
}

// The rest of a file copied into another, from where the reading stands, within the size its
// reader allows.
void tst_file_io::copied_a_chunk_at_a_time_data()
{
    QTest::addColumn<QString>("source"); // empty: a file of 3 MB made by the test
    QTest::addColumn<qint64>("read_first");
    QTest::addColumn<qint64>("grown_by"); // bytes added once it is open
    QTest::addColumn<QString>("reason");  // empty: copied whole
    QTest::newRow("a file of several chunks") << QString() << qint64(0) << qint64(0) << QString();
    QTest::newRow("the rest after a read") << QString() << qint64(1000) << qint64(0) << QString();
    QTest::newRow("grown since it was opened")
        << QString() << qint64(0) << qint64(1)
        << "Il est trop grand : 3\u202F000\u202F001 octets, quand un fichier de ce genre ne dépasse pas "
           "3 Mo.";
    // Where the system's copy gives nothing, the file is read.
    QTest::newRow("a file of /proc, which tells no size")
        << QStringLiteral("/proc/self/status") << qint64(0) << qint64(0) << QString();
}

void tst_file_io::copied_a_chunk_at_a_time()
{
    QFETCH(QString, source);
    QFETCH(qint64, read_first);
    QFETCH(qint64, grown_by);
    QFETCH(QString, reason);
    Sandbox sandbox;
    qint64 allowed = 1 << 20;
    if (source.isEmpty()) {
        QByteArray bytes(3000000, '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char(i * 13 + i / 4096);
        source = sandbox.write(QStringLiteral("source.bin"), bytes);
        allowed = bytes.size();
    }
    const QByteArray expected = read_bytes(source).sliced(read_first);
    QVERIFY(!expected.isEmpty());
    OrdinaryFile file(source, allowed);
    QCOMPARE(file.read(read_first).size(), read_first);
    if (grown_by > 0) {
        QFile grown(source);
        QVERIFY(grown.open(QIODevice::Append) && grown.write(QByteArray(grown_by, 'x')) == grown_by);
    }
    const QString target = sandbox.path(QStringLiteral("copie.bin"));
    const int descriptor = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL, 0666);
    QVERIFY(descriptor >= 0);
    const QString message = raised_message([&] { QVERIFY(file.copy_rest_to(descriptor)); });
    ::close(descriptor);
    if (!reason.isEmpty()) {
        QCOMPARE(message, open_error(source, reason));
        return;
    }
    QCOMPARE(message, QStringLiteral("(nothing raised)"));
    if (source.startsWith(QLatin1String("/proc/")))
        QVERIFY(read_bytes(target).startsWith("Name:"));
    else
        QCOMPARE(read_bytes(target), expected);
}

// A failure to write is told apart from one to read, whose message names the file read.
void tst_file_io::copy_that_cannot_be_written()
{
    Sandbox sandbox;
    OrdinaryFile file(sandbox.write(QStringLiteral("source.bin"), QByteArray(100000, 'a')), 100000);
    const QString target = sandbox.write(QStringLiteral("copie.bin"), {});
    const int read_only = ::open(QFile::encodeName(target).constData(), O_RDONLY);
    QVERIFY(read_only >= 0);
    errno = 0;
    const bool copied = file.copy_rest_to(read_only);
    const int reason = errno;
    ::close(read_only);
    QVERIFY(!copied);
    QCOMPARE(reason, EBADF);
}

QTEST_GUILESS_MAIN(tst_file_io)
#include "tst_file_io.moc"
