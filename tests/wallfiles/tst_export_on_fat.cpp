// The transportable export onto a USB key's file systems, FAT and exFAT, where names cannot be
// swapped: killed or failed at each step of its moves, it leaves the earlier export or the new one
// whole once what it had moved is put back. The program reports itself skipped when no such file
// system can be mounted here (not root, no loop device, no driver).

#include "fat_volume.h"
#include "testutils.h"
#include "wallfiles/stopped_export.h"

#include <QApplication>
#include <QTemporaryDir>
#include <map>
#include <memory>

class tst_export_on_fat : public QObject
{
    Q_OBJECT

public:
    // No row could run.
    bool all_skipped() const { return m_rows_run == 0; }

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void killed_at_each_step_data() { killed_at_each_step_rows(kinds); }
    void killed_at_each_step()
    {
        if (const std::optional<QString> folder = export_folder())
            ::killed_at_each_step(*folder);
    }
    void failed_at_each_step_data() { failed_at_each_step_rows(kinds); }
    void failed_at_each_step()
    {
        if (const std::optional<QString> folder = export_folder())
            ::failed_at_each_step(*folder);
    }
    void not_put_back_at_once_data() { not_put_back_at_once_rows(kinds); }
    void not_put_back_at_once()
    {
        if (const std::optional<QString> folder = export_folder())
            ::not_put_back_at_once(*folder);
    }
    void killed_while_putting_back_data() { killed_while_putting_back_rows(kinds); }
    void killed_while_putting_back()
    {
        if (const std::optional<QString> folder = export_folder())
            ::killed_while_putting_back(*folder);
    }

    void names_that_differ_by_case_data();
    void names_that_differ_by_case();

private:
    // The row's export folder on its volume; none, the row skipped, where the volume could not
    // be mounted.
    std::optional<QString> export_folder();

    const QStringList kinds = {QStringLiteral("vfat"), QStringLiteral("exfat")};
    QTemporaryDir m_images;
    std::map<QString, std::unique_ptr<FatVolume>> m_volumes;
    int m_rows_run = 0;
};

void tst_export_on_fat::initTestCase()
{
    QVERIFY(m_images.isValid());
    for (const QString &kind : kinds)
        m_volumes[kind] = std::make_unique<FatVolume>(kind, m_images.path());
}

void tst_export_on_fat::init()
{
    for (const auto &[kind, volume] : m_volumes)
        if (volume->mounted())
            QDir(QDir(volume->path()).filePath(QStringLiteral("cle"))).removeRecursively();
}

void tst_export_on_fat::cleanupTestCase()
{
    m_volumes.clear();
}

std::optional<QString> tst_export_on_fat::export_folder()
{
    QFETCH(QString, place);
    const FatVolume &volume = *m_volumes.at(place);
    if (!volume.mounted()) {
        QTest::qSkip(qPrintable(volume.why_not()), __FILE__, __LINE__);
        return std::nullopt;
    }
    ++m_rows_run;
    return QDir(volume.path()).filePath(QStringLiteral("cle"));
}

void tst_export_on_fat::names_that_differ_by_case_data()
{
    QTest::addColumn<QString>("place");
    for (const QString &kind : kinds)
        QTest::newRow(qPrintable(kind)) << kind;
}

// Where case does not count, "Vase.jpg" and "vase.jpg" are one file: as for two pictures of the
// same name, the later one's copy is left, under its own name.
void tst_export_on_fat::names_that_differ_by_case()
{
    const std::optional<QString> folder = export_folder();
    if (!folder)
        return;
    WallWindow wall;
    const QString first = wall.documented(QStringLiteral("a/Vase.jpg"), 50, 70, QSize(60, 40), Qt::red);
    const QString second = wall.documented(QStringLiteral("b/vase.jpg"), 20, 30, QSize(20, 30), Qt::blue);
    wall.add(first);
    wall.add(second);
    QVERIFY(QDir().mkpath(*folder));
    export_into(wall, *folder, QStringLiteral("mur"));

    QVERIFY2(wall.dialogs.messages.isEmpty(), qPrintable(wall.dialogs.message_texts().join('\n')));
    QCOMPARE(contents(*folder),
             (QMap<QString, QByteArray>{
                 {QStringLiteral("vase.jpg"), read_bytes(second)},
                 {QStringLiteral("vase.txt"), read_bytes(chemin_description(second))},
                 {QStringLiteral("mur.mur"), crlf({"Vase.jpg;334;442", "vase.jpg;364;482"})},
             }));
}

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (const std::optional<int> child = run_as_child())
        return *child;
    tst_export_on_fat test;
    const int failures = QTest::qExec(&test, argc, argv);
    return failures == 0 && test.all_skipped() ? skipped_test_exit_code : failures;
}

#include "tst_export_on_fat.moc"
