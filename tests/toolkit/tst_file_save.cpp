// Files written whole: the bytes as given, an existing file replaced, and on a failure the
// French message with the system's reason and nothing changed.

#include "special_files.h"
#include "testutils.h"
#include "toolkit/formats/file_save.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <csignal>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

class tst_file_save : public QObject
{
    Q_OBJECT

private slots:
    void writes_the_bytes_data();
    void writes_the_bytes();
    void refusals_data();
    void refusals();
    void through_a_link_with_its_permissions();
    void only_an_ordinary_file_is_replaced_data();
    void only_an_ordinary_file_is_replaced();
    void killed_write_data();
    void killed_write();
    void what_the_cleaning_leaves();
};

namespace {

// A write of 64 KB to `path` in a child process limited to files of 1 KB: the kernel stops it in
// the middle of the write with SIGXFSZ, whose default is to end the process; `on_limit` may
// catch it instead. Gives the child's id.
pid_t write_stopped_midway(const QString &path, void (*on_limit)(int) = SIG_DFL)
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, on_limit);
        const rlimit limit{1024, 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            save_whole_file(path, QByteArray(65536, 'n'));
        } catch (...) {
        }
        ::_exit(0);
    }
    return child;
}

void stop_here(int)
{
    ::raise(SIGSTOP);
}

const QRegularExpression program_temporary(QStringLiteral("^mur\\.mur\\.nexpo-[A-Za-z0-9]{6}\\.tmp$"));

QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

} // namespace

void tst_file_save::writes_the_bytes_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("new file") << QByteArray() << QByteArray("\xFF\xD8\x00\r\n\xFF\xD9", 7);
    QTest::newRow("longer file replaced") << QByteArray(5000, 'x') << QByteArray("court");
    QTest::newRow("emptied") << QByteArray("plein") << QByteArray();
}

void tst_file_save::writes_the_bytes()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, bytes);
    Sandbox sandbox;
    const QString path = sandbox.path(QStringLiteral("image.jpg"));
    if (!before.isEmpty())
        sandbox.write(QStringLiteral("image.jpg"), before);
    save_whole_file(path, bytes);
    QCOMPARE(sandbox.read(QStringLiteral("image.jpg")), bytes);
    QCOMPARE(QDir(sandbox.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"image.jpg"});
}

void tst_file_save::refusals_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a folder") << "dossier"
                              << "Accès refusé.";
    QTest::newRow("parent is a file") << "fichier/image.jpg"
                                      << "Le chemin d'accès spécifié est introuvable.";
}

void tst_file_save::refusals()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    Sandbox sandbox;
    QVERIFY(QDir(sandbox.path()).mkdir(QStringLiteral("dossier")));
    sandbox.write(QStringLiteral("fichier"), "garde");
    const QString path = sandbox.path(name);
    QCOMPARE(raised_message([&] { save_whole_file(path, "octets"); }),
             QStringLiteral("Impossible de créer le fichier \"%1\". %2").arg(path, reason));
    QVERIFY(QFileInfo(sandbox.path(QStringLiteral("dossier"))).isDir());
    QCOMPARE(sandbox.read(QStringLiteral("fichier")), QByteArray("garde"));
}

void tst_file_save::through_a_link_with_its_permissions()
{
    Sandbox sandbox;
    const QString target = sandbox.write(QStringLiteral("notes/cible.txt"), "avant");
    QVERIFY(QFile::setPermissions(target,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    QVERIFY(QFile::link(QStringLiteral("notes/cible.txt"), sandbox.path(QStringLiteral("lien.txt"))));
    save_whole_file(sandbox.path(QStringLiteral("lien.txt")), "après");
    QVERIFY(QFileInfo(sandbox.path(QStringLiteral("lien.txt"))).isSymLink());
    QCOMPARE(read_bytes(target), QByteArray("après"));
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(target).constData(), &status), 0);
    QCOMPARE(status.st_mode & 0777, mode_t(0640));
}

// A named pipe, a socket or a device, at the name given or where its link leads, stays what it
// is: a file in its place would take it from whoever uses it (a link to /dev/null would leave a
// file where the device was).
void tst_file_save::only_an_ordinary_file_is_replaced_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("through_a_link");
    QTest::addColumn<QString>("reason");
    const QString not_ordinary = QStringLiteral("Ce n'est pas un fichier ordinaire : c'est ");
    for (const bool link : {false, true}) {
        const char *how = link ? "a link to " : "";
        QTest::newRow(qPrintable(how + QStringLiteral("a named pipe")))
            << "fifo" << link << not_ordinary + "un tube nommé (FIFO).";
        QTest::newRow(qPrintable(how + QStringLiteral("a socket")))
            << "socket" << link << not_ordinary + "un socket.";
        QTest::newRow(qPrintable(how + QStringLiteral("a device")))
            << "device" << link << not_ordinary + "un périphérique.";
    }
}

void tst_file_save::only_an_ordinary_file_is_replaced()
{
    QFETCH(QString, kind);
    QFETCH(bool, through_a_link);
    QFETCH(QString, reason);
    Sandbox sandbox;
    const QString special = sandbox.path(QStringLiteral("special"));
    if (kind == "fifo") {
        make_special_file(SpecialFile::Fifo, special);
    } else if (kind == "socket") {
        make_special_file(SpecialFile::Socket, special);
    } else if (::mknod(QFile::encodeName(special).constData(), S_IFCHR | 0666, makedev(1, 5)) != 0) {
        QSKIP("only root makes a device");
    }
    QString path = special;
    if (through_a_link) {
        path = sandbox.path(QStringLiteral("videoproj.ini"));
        QVERIFY(QFile::link(QStringLiteral("special"), path));
    }
    struct stat before;
    QCOMPARE(::lstat(QFile::encodeName(special).constData(), &before), 0);

    QCOMPARE(raised_message([&] { save_whole_file(path, "[Tnexpo]\r\n"); }),
             QStringLiteral("Impossible de créer le fichier \"%1\". %2").arg(path, reason));
    struct stat after;
    QCOMPARE(::lstat(QFile::encodeName(special).constData(), &after), 0);
    QCOMPARE(after.st_mode, before.st_mode);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(QFileInfo(path).isSymLink(), through_a_link);
    QCOMPARE(entries_in(sandbox.path()).size(), through_a_link ? 2 : 1);
}

// Where the file system cannot make a nameless file (FAT keys, network shares), a killed write
// leaves its temporary: named for the file and the program, it goes at the next write there.
void tst_file_save::killed_write_data()
{
    QTest::addColumn<bool>("read_only");
    QTest::newRow("a file") << false;
    // The temporary left must still be one the cleaner can open for writing.
    QTest::newRow("a read-only file") << true;
}

void tst_file_save::killed_write()
{
    QFETCH(bool, read_only);
    Sandbox sandbox;
    const QString wall = sandbox.write(QStringLiteral("mur.mur"), "ancien mur");
    if (read_only)
        QVERIFY(QFile::setPermissions(wall, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    int status = 0;
    QCOMPARE(::waitpid(write_stopped_midway(wall), &status, 0) > 0, true);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);

    QStringList left = entries_in(sandbox.path());
    QCOMPARE(left.size(), 2);
    QCOMPARE(left.takeFirst(), QStringLiteral("mur.mur"));
    QVERIFY2(program_temporary.match(left.first()).hasMatch(), qPrintable(left.first()));
    QVERIFY(QFileInfo(sandbox.path(left.first())).permission(QFileDevice::WriteOwner));
    QCOMPARE(sandbox.read(QStringLiteral("mur.mur")), QByteArray("ancien mur"));

    save_whole_file(sandbox.path(QStringLiteral("vase.txt")), "fiche");
    QCOMPARE(entries_in(sandbox.path()), QStringList({"mur.mur", "vase.txt"}));
    QCOMPARE(sandbox.read(QStringLiteral("mur.mur")), QByteArray("ancien mur"));
}

// A write still under way in another process keeps its temporary; files that only look like
// the program's, and those in other folders, are not touched.
void tst_file_save::what_the_cleaning_leaves()
{
    Sandbox sandbox;
    const QStringList look_alike{"mur.mur.123456", "mur.mur.nexpo-12345.tmp", "notes.tmp",
                                 "x.nexpo-abcdef.txt"};
    for (const QString &name : look_alike)
        sandbox.write(name, "garde");
    sandbox.write(QStringLiteral("autre/vieux.txt.nexpo-Zz99Yy.tmp"), "ailleurs");
    // The program makes files and folders only; a named pipe is someone else's, and opening it
    // could wait for a writer.
    const QString pipe = QStringLiteral("tube.mur.nexpo-Ab12Cd.tmp");
    make_special_file(SpecialFile::Fifo, sandbox.path(pipe));
    const pid_t writer = write_stopped_midway(sandbox.path(QStringLiteral("mur.mur")), stop_here);
    // A stopped child must not outlive a failed check.
    bool reaped = false;
    const auto end_writer = qScopeGuard([&] {
        if (!reaped) {
            ::kill(writer, SIGKILL);
            ::waitpid(writer, nullptr, 0);
        }
    });
    int status = 0;
    QCOMPARE(::waitpid(writer, &status, WUNTRACED) > 0, true);
    QVERIFY(WIFSTOPPED(status));
    const QStringList under_way = entries_in(sandbox.path()).filter(program_temporary);
    QCOMPARE(under_way.size(), 1);

    save_whole_file(sandbox.path(QStringLiteral("vase.txt")), "fiche");
    QCOMPARE(entries_in(sandbox.path()),
             sorted(look_alike + under_way + QStringList{"autre", pipe, "vase.txt"}));
    QCOMPARE(sandbox.read(QStringLiteral("autre/vieux.txt.nexpo-Zz99Yy.tmp")), QByteArray("ailleurs"));

    ::kill(writer, SIGKILL);
    QCOMPARE(::waitpid(writer, &status, 0) > 0, true);
    reaped = true;
    save_whole_file(sandbox.path(QStringLiteral("vase.txt")), "fiche");
    QCOMPARE(entries_in(sandbox.path()), sorted(look_alike + QStringList{"autre", pipe, "vase.txt"}));
}

QTEST_GUILESS_MAIN(tst_file_save)
#include "tst_file_save.moc"
