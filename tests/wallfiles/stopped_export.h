#pragma once

// The transportable export stopped at each step of its moves, by a failure or by a kill, in a
// folder of any file system: once what it had moved is put back, the folder holds the earlier
// export or the new one whole, byte for byte. Shared by the export's tests on the test folder's
// file system and on FAT and exFAT.

#include "scarce_folders.h"
#include "toolkit/formats/file_set_replacement.h"
#include "wall_window.h"

#include <QProcess>
#include <QScopeGuard>
#include <csignal>
#include <optional>

// The export's message when it stopped and put back what it had moved; %1 the folder, %2 the
// file, %3 the reason.
inline const QString not_done =
    QStringLiteral("L'exportation n'a pas été faite : le répertoire \"%1\" est resté comme il "
                   "était.\nImpossible de créer le fichier \"%2\". %3");
// When it could not put it all back.
inline const QString not_put_back =
    QStringLiteral("L'exportation n'a pas été faite, et le répertoire \"%1\" n'a pas pu être remis tout de "
                   "suite comme il était : ses anciens fichiers sont gardés, et reprendront leur place à la "
                   "prochaine écriture dans ce répertoire ou au prochain démarrage de nexpo.\nImpossible de "
                   "créer le fichier \"%2\". %3");
inline const QString input_output_error =
    QStringLiteral("La demande n'a pas pu être exécutée en raison d'une erreur de périphérique d'E/S.");

// Chooses `folder` for the wall `name` and exports there.
inline void export_into(WallWindow &wall, const QString &folder,
                        const QString &name = QStringLiteral("salon"))
{
    wall.window.Exporterunmur1->trigger();
    wall.window.Edit1->setText(name);
    wall.dialogs.answer_directory(folder);
    QTest::mouseClick(wall.window.ProButton15, Qt::LeftButton);
    QTest::mouseClick(wall.window.ProButton16, Qt::LeftButton);
}

// A wall of two documented pictures whose new copies differ from those of an earlier export:
// "bol" of a few hundred bytes, then "vase", a picture of random pixels of about 100 KB.
struct TwoPictures
{
    explicit TwoPictures(WallWindow &wall)
    {
        bol = wall.documented(QStringLiteral("photos/bol.jpg"), 20, 20, QSize(16, 16), Qt::darkBlue);
        vase = wall.sandbox.write(QStringLiteral("photos/vase.jpg"), noise_jpeg(QSize(400, 300)));
        wall.describe(vase, 30, 40);
        wall_file =
            wall.sandbox.write(QStringLiteral("photos/salon.mur"), crlf({"bol.jpg;1;2", "vase.jpg;3;4"}));
    }

    // What an earlier export of another wall of the same names left in `folder`: each of
    // `names`, all of this wall's files unless told.
    static void earlier_export(const QString &folder, const QStringList &names = all_names)
    {
        QDir().mkpath(folder);
        for (const QString &name : names)
            write_file(QDir(folder).filePath(name), "ancien " + name.toUtf8());
    }

    static inline const QStringList all_names = {"bol.jpg", "bol.txt", "vase.jpg", "vase.txt", "salon.mur"};

    QString bol, vase, wall_file;

private:
    static void write_file(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
};

// The steps of the export of TwoPictures over its earlier export: the journal, then for each
// file in the order it is written (the wall file last) its old copy moved aside and its new one
// moved in, then the journal removed and the staging folder with the old copies.
namespace steps {
inline const QStringList moved = {"bol.jpg", "bol.txt", "vase.jpg", "vase.txt", "salon.mur"};
constexpr int journal = 0;
constexpr int journal_removed = 11;
constexpr int staging_removed = 12;

// The step that removes the journal over an earlier export of the files `earlier`: a file the
// folder lacked is only moved in.
inline int journal_removed_over(const QStringList &earlier)
{
    int step = journal + 1;
    for (const QString &name : moved)
        step += earlier.contains(name) ? 2 : 1;
    return step;
}

// The file a failure at `step` is told by: the one it moves, else the wall file.
inline QString told_by(int step)
{
    return step == journal || step == journal_removed ? QStringLiteral("salon.mur") : moved[(step - 1) / 2];
}
} // namespace steps

// The program killed by the step hook when it reaches `step`.
inline void kill_at(int step)
{
    set_replacement_step_hook([step](int at) {
        if (at == step)
            ::raise(SIGKILL);
        return 0;
    });
}

// The test program as a child of its own, killed at a step of an export or of the start-up: runs
// it when the arguments ask, and says how it ended.
//   --export-killed-at STEP SETTINGS WALL_FILE FOLDER: loads the wall, exports it into FOLDER.
//   --start-killed-at STEP SETTINGS: starts the main window, which puts back interrupted exports.
inline std::optional<int> run_as_child()
{
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 6 && arguments[1] == QLatin1String("--export-killed-at")) {
        kill_at(arguments[2].toInt());
        WallWindow wall(arguments[3]);
        wall.load(arguments[4]);
        export_into(wall, arguments[5]);
        return 0;
    }
    if (arguments.size() == 4 && arguments[1] == QLatin1String("--start-killed-at")) {
        kill_at(arguments[2].toInt());
        Tnexpo window(arguments[3]);
        return 0;
    }
    return std::nullopt;
}

// The export of TwoPictures into `folder`, over its earlier export, as a test stops it: the
// folder as it was, and as the export leaves it when nothing stops it.
class StoppedExport
{
public:
    // Over an earlier export of the files `earlier`.
    StoppedExport(WallWindow &wall, const QString &folder,
                  const QStringList &earlier = TwoPictures::all_names)
        : m_wall(wall), m_folder(folder), m_pictures(wall)
    {
        wall.load(m_pictures.wall_file);
        const QString reference = wall.sandbox.path(QStringLiteral("export de référence"));
        QDir().mkpath(reference);
        export_into(wall, reference);
        exported = contents(reference);
        TwoPictures::earlier_export(folder, earlier);
        before = contents(folder);
        wall.dialogs.messages.clear();
    }

    // The settings file that the export's children and the start of the program share.
    QString settings() const { return m_wall.sandbox.path(QStringLiteral("videoproj.ini")); }
    // Where exports note themselves while they may be interrupted, beside the settings.
    QString notes() const { return m_wall.sandbox.path(QStringLiteral("nexpo/exportations en cours")); }

    // The export in a child process, killed at `step`: true once it was.
    bool killed_at(int step) const
    {
        return killed({QStringLiteral("--export-killed-at"), QString::number(step), settings(),
                       m_pictures.wall_file, m_folder});
    }

    // The program started again in a child process, killed at `step` of what it puts back.
    bool start_killed_at(int step) const
    {
        return killed({QStringLiteral("--start-killed-at"), QString::number(step), settings()});
    }

    // The step hook fails the steps `failing` with an input/output error while the export runs
    // in this process.
    void fail_at(const QList<int> &failing) const
    {
        set_replacement_step_hook([failing](int at) { return failing.contains(at) ? EIO : 0; });
        const auto no_more = qScopeGuard([] { set_replacement_step_hook({}); });
        export_into(m_wall, m_folder);
    }

    // The next start of the program.
    void start_again() const { Tnexpo window(settings()); }

    // "Sauver le mur" into the folder, the next write there: the folder as it is then, the wall
    // file saved left out.
    QMap<QString, QByteArray> save_into() const
    {
        const QString saved = QDir(m_folder).filePath(QStringLiteral("autre.mur"));
        m_wall.save(saved);
        QMap<QString, QByteArray> found = contents(m_folder);
        if (found.take(QStringLiteral("autre.mur")).isEmpty())
            found.insert(QStringLiteral("autre.mur (absent)"), {});
        return found;
    }

    QMap<QString, QByteArray> before, exported;

private:
    bool killed(const QStringList &arguments) const
    {
        QProcess child;
        // Its sandbox, left by the kill, goes with this test's.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), m_wall.sandbox.path());
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), arguments);
        return child.waitForFinished(120000) && child.exitStatus() == QProcess::CrashExit;
    }

    WallWindow &m_wall;
    QString m_folder;
    TwoPictures m_pictures;
};

// The tables of the tests below, for the places `places` names (the test program tells where
// each is): the export killed at each step, then put back at the next start, the next write into
// the folder or the next export there.
inline void killed_at_each_step_rows(const QStringList &places)
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QStringList>("earlier"); // the files of the earlier export
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("next");
    const char *const nexts[] = {"start", "save", "export"};
    for (const QString &place : places)
        for (int step = steps::journal; step <= steps::staging_removed; ++step)
            for (const char *next : nexts)
                QTest::addRow("%s, step %d, %s", qPrintable(place), step, next)
                    << place << TwoPictures::all_names << step << next;
    // The new export adds vase.jpg and vase.txt, which the earlier one lacked: killed once
    // vase.jpg is in, before the journal goes, and after.
    const QStringList without_vase = {"bol.jpg", "bol.txt", "salon.mur"};
    const int journal_removed = steps::journal_removed_over(without_vase);
    for (const QString &place : places)
        for (const int step : {6, journal_removed, journal_removed + 1})
            for (const char *next : nexts)
                QTest::addRow("%s, without vase.*, step %d, %s", qPrintable(place), step, next)
                    << place << without_vase << step << next;
}

inline void killed_at_each_step(const QString &folder)
{
    QFETCH(QStringList, earlier);
    QFETCH(int, step);
    QFETCH(QString, next);
    WallWindow wall;
    const StoppedExport exportation(wall, folder, earlier);
    QVERIFY(exportation.killed_at(step));

    // Until the journal is removed, the earlier export comes back; after, the new one stays.
    const QMap<QString, QByteArray> whole =
        step <= steps::journal_removed_over(earlier) ? exportation.before : exportation.exported;
    if (next == QLatin1String("start")) {
        exportation.start_again();
        QCOMPARE(contents(folder), whole);
        QCOMPARE(entries_in(exportation.notes()), QStringList{});
    } else if (next == QLatin1String("save")) {
        QCOMPARE(exportation.save_into(), whole);
    } else {
        export_into(wall, folder);
        QCOMPARE(contents(folder), exportation.exported);
    }
    QVERIFY2(wall.dialogs.messages.isEmpty(), qPrintable(wall.dialogs.message_texts().join('\n')));
}

// The export failed at each step: what it moved is put back at once, and the message names the
// user's file.
inline void failed_at_each_step_rows(const QStringList &places)
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<int>("step");
    for (const QString &place : places)
        for (int step = steps::journal; step <= steps::journal_removed; ++step)
            QTest::addRow("%s, step %d", qPrintable(place), step) << place << step;
}

inline void failed_at_each_step(const QString &folder)
{
    QFETCH(int, step);
    WallWindow wall;
    const StoppedExport exportation(wall, folder);
    exportation.fail_at({step});
    QCOMPARE(
        wall.dialogs.message_texts(),
        QStringList{not_done.arg(folder, QDir(folder).filePath(steps::told_by(step)), input_output_error)});
    QCOMPARE(contents(folder), exportation.before);
    QVERIFY(wall.window.ProPanel8->isVisible());
}

// The export failed, and so did a step of putting back what it had moved, counted on from the
// export's: the old files are kept, and come back at the next start or the next write into the
// folder.
inline void not_put_back_at_once_rows(const QStringList &places)
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<int>("failed");
    QTest::addColumn<int>("undone");
    QTest::addColumn<QString>("next"); // "start" or "save"
    for (const QString &place : places) {
        const QByteArray name = place.toUtf8();
        // Step 5 puts the old bol.txt back; the new bol.jpg stays beside the old descriptions.
        QTest::addRow("%s, bol.txt not moved in, bol.jpg not moved back", name.constData())
            << place << 4 << 6 << "start";
        // No vase.jpg is left in the folder.
        QTest::addRow("%s, vase.jpg not moved in, its old copy not back", name.constData())
            << place << 6 << 7 << "save";
        QTest::addRow("%s, journal not removed, salon.mur not moved back", name.constData())
            << place << steps::journal_removed << 12 << "save";
    }
}

inline void not_put_back_at_once(const QString &folder)
{
    QFETCH(int, failed);
    QFETCH(int, undone);
    QFETCH(QString, next);
    WallWindow wall;
    const StoppedExport exportation(wall, folder);
    exportation.fail_at({failed, undone});
    const QString file = QDir(folder).filePath(steps::told_by(failed));
    QCOMPARE(wall.dialogs.message_texts(), QStringList{not_put_back.arg(folder, file, input_output_error)});
    wall.dialogs.messages.clear();
    QVERIFY(contents(folder) != exportation.before);

    if (next == QLatin1String("start")) {
        exportation.start_again();
        QCOMPARE(contents(folder), exportation.before);
        QCOMPARE(entries_in(exportation.notes()), QStringList{});
    } else {
        QCOMPARE(exportation.save_into(), exportation.before);
    }
    QVERIFY2(wall.dialogs.messages.isEmpty(), qPrintable(wall.dialogs.message_texts().join('\n')));
}

// The export killed, then the start that puts it back killed at each step of its own: the start
// after puts it back all the same.
inline void killed_while_putting_back_rows(const QStringList &places)
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<int>("killed");
    QTest::addColumn<int>("undone");
    for (const QString &place : places) {
        const QByteArray name = place.toUtf8();
        // Killed before vase.jpg moves in, five steps put it back: vase.jpg's old copy back, then
        // bol.txt's and bol.jpg's new copies back among the new ones and their old ones back.
        for (int undone = 0; undone < 5; ++undone)
            QTest::addRow("%s, killed at step 6, then at step %d of the putting back", name.constData(),
                          undone)
                << place << 6 << undone;
        // Killed before the journal goes, every file is in place: ten steps.
        for (int undone : {0, 5, 9})
            QTest::addRow("%s, killed at step 11, then at step %d of the putting back", name.constData(),
                          undone)
                << place << steps::journal_removed << undone;
    }
}

inline void killed_while_putting_back(const QString &folder)
{
    QFETCH(int, killed);
    QFETCH(int, undone);
    WallWindow wall;
    const StoppedExport exportation(wall, folder);
    QVERIFY(exportation.killed_at(killed));
    QVERIFY(exportation.start_killed_at(undone));
    exportation.start_again();
    QCOMPARE(contents(folder), exportation.before);
    QCOMPARE(entries_in(exportation.notes()), QStringList{});
}
