// Where the program finds the data files it reads by name: the working
// folder first, then the data folder installed beside the program.

#include "app/data_files.h"
#include "testutils.h"

#include <QDir>

class tst_data_files : public QObject
{
    Q_OBJECT

private slots:
    void found_in_the_working_folder_first_data();
    void found_in_the_working_folder_first();
};

void tst_data_files::found_in_the_working_folder_first_data()
{
    QTest::addColumn<bool>("in_working_folder");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("both: the working folder's") << true << true << "work/help.rtf";
    QTest::newRow("installed only") << false << true << "usr/share/nexpo/help.rtf";
    QTest::newRow("working folder only") << true << false << "work/help.rtf";
    // The bare name, which the load then reports in the working folder.
    QTest::newRow("neither") << false << false << "work/help.rtf";
}

void tst_data_files::found_in_the_working_folder_first()
{
    QFETCH(bool, in_working_folder);
    QFETCH(bool, installed);
    QFETCH(QString, expected);

    Sandbox sandbox;
    QVERIFY(QDir().mkpath(sandbox.path(QStringLiteral("work"))));
    QVERIFY(QDir().mkpath(sandbox.path(QStringLiteral("usr/bin"))));
    QVERIFY(QDir().mkpath(sandbox.path(QStringLiteral("usr/share/nexpo"))));
    if (in_working_folder)
        sandbox.write(QStringLiteral("work/help.rtf"), "{\\rtf1 ici}");
    if (installed)
        sandbox.write(QStringLiteral("usr/share/nexpo/help.rtf"), "{\\rtf1 installé}");
    else // a folder of that name is not the file
        QVERIFY(QDir().mkpath(sandbox.path(QStringLiteral("usr/share/nexpo/help.rtf"))));

    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(sandbox.path(QStringLiteral("work"))));
    const QString found =
        QFileInfo(data_file(QStringLiteral("help.rtf"), sandbox.path(QStringLiteral("usr/bin"))))
            .absoluteFilePath();
    QDir::setCurrent(previous);

    QCOMPARE(found, QFileInfo(sandbox.path(expected)).absoluteFilePath());
}

QTEST_GUILESS_MAIN(tst_data_files)
#include "tst_data_files.moc"
