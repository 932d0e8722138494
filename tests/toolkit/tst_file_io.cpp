// Files read whole: only ordinary files, each within the size its reader allows, and for any
// other the French message that names it, at once.

#include "special_files.h"
#include "testutils.h"
#include "toolkit/formats/file_io.h"

#include <QFile>

class tst_file_io : public QObject
{
    Q_OBJECT

private slots:
    void whole_file_is_read();
    void refusals_data();
    void refusals();
    void size_allowed_data();
    void size_allowed();
    void growing_past_the_size_allowed();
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

QTEST_GUILESS_MAIN(tst_file_io)
#include "tst_file_io.moc"
