// Files of one folder replaced together, without a window: a replacement left half done comes
// back whole from its journal, whatever its files are named.

#include "testutils.h"
#include "toolkit/formats/file_io.h"
#include "toolkit/formats/file_save.h"
#include "toolkit/formats/file_set_replacement.h"
#include "toolkit/platform/system_messages.h"

#include <QScopeGuard>
#include <cerrno>

class tst_file_set_replacement : public QObject
{
    Q_OBJECT

private slots:
    void left_half_done_comes_back_data();
    void left_half_done_comes_back();
    void copy_gone_missing();
    void while_another_moves_its_files();
    void copy_that_cannot_be_read();
    void folders_named_like_the_programs();
};

void tst_file_set_replacement::left_half_done_comes_back_data()
{
    QTest::addColumn<QStringList>("names");    // written in this order
    QTest::addColumn<QStringList>("existing"); // those the folder has before
    QTest::newRow("plain names") << QStringList{"a.jpg", "a.txt", "mur.mur"}
                                 << QStringList{"a.jpg", "mur.mur"};
    // The journal holds one name a line.
    QTest::newRow("a line end in a name")
        << QStringList{"ligne\nsuite.jpg", "mur.mur"} << QStringList{"ligne\nsuite.jpg"};
    QTest::newRow("what percent-encoding uses")
        << QStringList{"100 %41.jpg", "+ et %.txt", "mur.mur"} << QStringList{"+ et %.txt", "mur.mur"};
    QTest::newRow("accents and a hidden file")
        << QStringList{"été à Noël.jpg", ".cachée", "mur.mur"} << QStringList{"été à Noël.jpg", ".cachée"};
    QTest::newRow("no file replaced") << QStringList{"neuf.jpg", "mur.mur"} << QStringList{};
}

// Failed at its last move, then at the first step of putting back: the old files stay aside in
// the staging folder, and the next write into the folder puts them back from the journal alone.
void tst_file_set_replacement::left_half_done_comes_back()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, existing);
    const Sandbox sandbox;
    for (const QString &name : existing)
        sandbox.write(name, "ancien " + name.toUtf8());
    const QMap<QString, QByteArray> before = contents(sandbox.path());

    // The journal, then two moves a replaced file and one a new one: the last is the wall file's.
    const int last_move = int(names.size() + existing.size());
    set_replacement_step_hook(
        [last_move](int step) { return step == last_move || step == last_move + 1 ? EIO : 0; });
    const auto no_more = qScopeGuard([] { set_replacement_step_hook({}); });
    try {
        FileSetReplacement replacement(sandbox.path(), QStringLiteral("mur.mur"));
        for (const QString &name : names)
            replacement.write(name, "nouveau " + name.toUtf8());
        replacement.put_in_place();
        QFAIL("put in place although its last move failed");
    } catch (const ReplacementLeftUndone &raised) {
        QCOMPARE(raised.message(), file_create_error(sandbox.path(QStringLiteral("mur.mur")), EIO).message());
    }
    QVERIFY(contents(sandbox.path()) != before);

    set_replacement_step_hook({});
    remove_stale_temporaries(sandbox.path());
    QCOMPARE(contents(sandbox.path()), before);
}

// A copy that is not where it was written (a name the file system spells otherwise, a file
// removed behind the program's back) fails the replacement, which puts back what it had moved,
// rather than leave the old file beside the new ones.
void tst_file_set_replacement::copy_gone_missing()
{
    const Sandbox sandbox;
    for (const char *name : {"a.jpg", "b.jpg", "mur.mur"})
        sandbox.write(QLatin1String(name), QByteArray("ancien ") + name);
    const QMap<QString, QByteArray> before = contents(sandbox.path());

    const QString message = raised_message([&] {
        FileSetReplacement replacement(sandbox.path(), QStringLiteral("mur.mur"));
        for (const char *name : {"a.jpg", "b.jpg", "mur.mur"})
            replacement.write(QLatin1String(name), QByteArray("nouveau ") + name);
        const QStringList staging =
            QDir(sandbox.path()).entryList({QStringLiteral("*.nexpo-*.tmp")}, QDir::Dirs);
        QCOMPARE(staging.size(), 1);
        QVERIFY(QFile::remove(sandbox.path(staging.first() + QStringLiteral("/nouveaux/b.jpg"))));
        replacement.put_in_place();
    });
    QCOMPARE(message, file_create_error(sandbox.path(QStringLiteral("b.jpg")), ENOENT).message());
    QCOMPARE(contents(sandbox.path()), before);
}

// Another replacement into the folder while one moves its files (another program's, which holds
// its staging folder) waits for it to end, and says that a process uses the folder.
void tst_file_set_replacement::while_another_moves_its_files()
{
    const Sandbox sandbox;
    sandbox.write(QStringLiteral("a.jpg"), "ancien");
    QString message;
    set_replacement_step_hook([&](int step) {
        if (step == 1)
            message = raised_message([&] { FileSetReplacement(sandbox.path(), QStringLiteral("mur.mur")); });
        return 0;
    });
    const auto no_more = qScopeGuard([] { set_replacement_step_hook({}); });
    FileSetReplacement replacement(sandbox.path(), QStringLiteral("mur.mur"));
    replacement.write(QStringLiteral("a.jpg"), "nouveau");
    replacement.put_in_place();
    QCOMPARE(message, file_create_error(sandbox.path(QStringLiteral("mur.mur")), EBUSY).message());
    QCOMPARE(sandbox.read(QStringLiteral("a.jpg")), QByteArray("nouveau"));
}

// A copy whose source cannot be read whole raises the reading's message and leaves what was
// written under its name before: the replacement goes on without it.
void tst_file_set_replacement::copy_that_cannot_be_read()
{
    const Sandbox sandbox;
    const QString folder = sandbox.path(QStringLiteral("export"));
    QVERIFY(QDir().mkpath(folder));
    const QString first = sandbox.write(QStringLiteral("a/vase.jpg"), QByteArray(300000, 'a'));
    const QString second = sandbox.write(QStringLiteral("b/vase.jpg"), QByteArray(200000, 'b'));

    {
        FileSetReplacement replacement(folder, QStringLiteral("mur.mur"));
        OrdinaryFile first_file(first, 300000);
        replacement.copy(QStringLiteral("vase.jpg"), first_file);
        // It grows past the size allowed while it is copied.
        OrdinaryFile second_file(second, 200000);
        sandbox.write(QStringLiteral("b/vase.jpg"), QByteArray(200001, 'b'));
        try {
            replacement.copy(QStringLiteral("vase.jpg"), second_file);
            QFAIL("copied although it grew past the size allowed");
        } catch (const SourceUnreadable &raised) {
            QCOMPARE(raised.message(), file_open_error(second, too_large_reason(200001, 200000)).message());
        }
        replacement.write(QStringLiteral("mur.mur"), "mur");
        replacement.put_in_place();
    }
    QCOMPARE(contents(folder),
             (QMap<QString, QByteArray>{{QStringLiteral("vase.jpg"), QByteArray(300000, 'a')},
                                        {QStringLiteral("mur.mur"), "mur"}}));
}

// A folder of the user's whose name only looks like those of the program's temporaries is not
// taken for an earlier replacement that holds files.
void tst_file_set_replacement::folders_named_like_the_programs()
{
    const Sandbox sandbox;
    const QString folder = sandbox.path(QStringLiteral("export"));
    const QString users = QStringLiteral("vacances.nexpo-old.tmp/journal");
    sandbox.write(QStringLiteral("export/") + users, "les miennes");
    {
        FileSetReplacement replacement(folder, QStringLiteral("mur.mur"));
        replacement.write(QStringLiteral("mur.mur"), "mur");
        replacement.put_in_place();
    }
    QCOMPARE(contents(folder), (QMap<QString, QByteArray>{{QStringLiteral("mur.mur"), "mur"},
                                                          {QStringLiteral("vacances.nexpo-old.tmp"), {}}}));
    QCOMPARE(sandbox.read(QStringLiteral("export/") + users), QByteArray("les miennes"));
}

QTEST_GUILESS_MAIN(tst_file_set_replacement)
#include "tst_file_set_replacement.moc"
