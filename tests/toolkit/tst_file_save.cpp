// Files written whole: the bytes as given, an existing file replaced, and on a failure the
// French message with the system's reason and nothing changed.

#include "testutils.h"
#include "toolkit/file_save.h"

#include <QFileInfo>

class tst_file_save : public QObject
{
    Q_OBJECT

private slots:
    void writes_the_bytes_data();
    void writes_the_bytes();
    void refusals_data();
    void refusals();
};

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

QTEST_GUILESS_MAIN(tst_file_save)
#include "tst_file_save.moc"
