// The transportable export on the real main window: the yellow panel, the choice of the folder
// and of its sub-folder, the files written, and the same wall loaded again from elsewhere.

#include "toolkit/label.h"
#include "toolkit/panel.h"
#include "wall_window.h"

#include <QCheckBox>

namespace {

QStringList files_in(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// The place and size of every picture on the wall, by name.
QMap<QString, QRect> places(const WallWindow &wall)
{
    QMap<QString, QRect> found;
    for (const PictureControl *picture : wall.window.wall_pictures())
        found.insert(picture->objectName(), picture->geometry());
    return found;
}

} // namespace

class tst_transport : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void panel();
    void folder_choice_data();
    void folder_choice();
    void sub_folder_chosen_twice();
    void export_and_load_from_elsewhere();
    void transportable_wall_exported_again_data();
    void transportable_wall_exported_again();
    void second_wall_into_the_same_folder();
    void two_pictures_of_the_same_name();
    void copies_that_fail_are_listed();
    void nothing_written_data();
    void nothing_written();
    void wall_file_that_cannot_be_written();

private:
    // Choosing the folder makes it the current one: each test starts from the same.
    QString m_current;
};

void tst_transport::init()
{
    m_current = QDir::currentPath();
}

void tst_transport::cleanup()
{
    QDir::setCurrent(m_current);
}

void tst_transport::panel()
{
    WallWindow wall;
    Tnexpo &window = wall.window;
    QVERIFY(!window.ProPanel8->isVisible());
    wall.add(wall.documented(QStringLiteral("grand.jpg"), 400, 500));
    window.Exporterunmur2->trigger();
    QVERIFY(window.ProPanel8->isVisible());
    QCOMPARE(window.ProPanel8->size(), QSize(569, 201));
    QCOMPARE(window.ProPanel8->color(), ColorValue::fromRgb(255, 255, 0));
    const QObjectList &stack = window.ProPanel4->children();
    QVERIFY(stack.indexOf(wall.picture(0)) < stack.indexOf(window.ProPanel8));

    QCOMPARE(window.ProLabel7->text(), QStringLiteral("Nom du mur "));
    QCOMPARE(window.Edit1->toolTip(),
             QStringLiteral("Nom du fichier .mur qui sera créé lors de l'exportation\n"
                            "éventuellement du dossier du même nom qui le contiendra au\n"
                            "niveau de l'arborescence défini en dessous"));
    QCOMPARE(window.CheckBox2->text(), QStringLiteral("Créer un dossier (du nom du mur) "));
    QVERIFY(!window.CheckBox2->isChecked());
    QCOMPARE(window.ProButton15->text(), QStringLiteral("Choix du répertoire de "));
    QCOMPARE(window.ProButton15->toolTip(),
             QStringLiteral("Pour choisir l'endroit ou seront exportés les fichiers du mur transportable."));
    QCOMPARE(window.ProLabel8->text(), QString());
    QCOMPARE(window.ProButton16->text(), QStringLiteral("Exporter"));
    QCOMPARE(window.ProButton16->toolTip(), QStringLiteral("Pour lancer l'exportation."));
    QCOMPARE(window.ProButton17->text(), QStringLiteral("Abandonner"));
    QCOMPARE(window.ProButton17->toolTip(), QStringLiteral("Abandon des opérations d'exportation"));

    // Closed and opened again, it keeps what was typed and chosen.
    window.Edit1->setText(QStringLiteral("salon"));
    QTest::mouseClick(window.CheckBox2, Qt::LeftButton);
    wall.dialogs.answer_directory(wall.sandbox.path());
    QTest::mouseClick(window.ProButton15, Qt::LeftButton);
    QTest::mouseClick(window.ProButton17, Qt::LeftButton);
    QVERIFY(!window.ProPanel8->isVisible());
    window.Exporterunmur1->trigger();
    QVERIFY(window.ProPanel8->isVisible());
    QCOMPARE(window.Edit1->text(), QStringLiteral("salon"));
    QVERIFY(window.CheckBox2->isChecked());
    QCOMPARE(window.ProLabel8->text(), wall.sandbox.path(QStringLiteral("salon")));
}

void tst_transport::folder_choice_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("sub_folder");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("shown"); // relative to the sandbox, "-" for nothing
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("the folder chosen") << "salon" << false << true << "export" << QStringList{};
    QTest::newRow("with its sub-folder") << "salon" << true << true << "export/salon" << QStringList{};
    QTest::newRow("cancelled") << "salon" << true << false << "-" << QStringList{};
    QTest::newRow("no name") << "" << true << true << "-" << QStringList{"il faut d'abord nommer le mur"};
}

void tst_transport::folder_choice()
{
    QFETCH(QString, name);
    QFETCH(bool, sub_folder);
    QFETCH(bool, answered);
    QFETCH(QString, shown);
    QFETCH(QStringList, messages);
    WallWindow wall;
    Tnexpo &window = wall.window;
    const QString chosen = wall.sandbox.path(QStringLiteral("export"));
    QDir().mkpath(chosen);
    window.Exporterunmur1Click();
    window.Edit1->setText(name);
    window.CheckBox2->setChecked(sub_folder);
    if (answered)
        wall.dialogs.answer_directory(chosen);
    else
        wall.dialogs.answer_cancel();
    QTest::mouseClick(window.ProButton15, Qt::LeftButton);

    QCOMPARE(wall.dialogs.message_texts(), messages);
    if (shown == QLatin1String("-")) {
        QCOMPARE(window.ProLabel8->text(), QString());
        QCOMPARE(QDir::currentPath(), m_current);
        QCOMPARE(files_in(chosen), QStringList{});
        return;
    }
    QCOMPARE(window.ProLabel8->text(), wall.sandbox.path(shown));
    QVERIFY(QFileInfo(wall.sandbox.path(shown)).isDir());
    // The folder chosen, not its sub-folder, is the current one from then on.
    QCOMPARE(QDir::currentPath(), chosen);
}

void tst_transport::sub_folder_chosen_twice()
{
    WallWindow wall;
    Tnexpo &window = wall.window;
    window.Edit1->setText(QStringLiteral("salon"));
    window.CheckBox2->setChecked(true);
    wall.dialogs.answer_directory(wall.sandbox.path());
    QTest::mouseClick(window.ProButton15, Qt::LeftButton);
    QCOMPARE(window.ProLabel8->text(), wall.sandbox.path(QStringLiteral("salon")));
    QVERIFY(wall.dialogs.messages.isEmpty());

    wall.dialogs.answer_directory(wall.sandbox.path());
    QTest::mouseClick(window.ProButton15, Qt::LeftButton);
    QCOMPARE(wall.dialogs.messages.size(), 1);
    QCOMPARE(wall.dialogs.messages.first().kind, MessageKind::Error);
    QCOMPARE(
        wall.dialogs.messages.first().text,
        QStringLiteral("Erreur d'entrée/sortie : le dossier \"%1\" n'a pas pu être créé. Impossible de créer "
                       "un fichier déjà existant.")
            .arg(wall.sandbox.path(QStringLiteral("salon"))));
    QCOMPARE(window.ProLabel8->text(), wall.sandbox.path());
}

void tst_transport::export_and_load_from_elsewhere()
{
    WallWindow wall;
    Tnexpo &window = wall.window;
    const QString vase = wall.documented(QStringLiteral("photos/vase.jpg"), 50, 70);
    const QString removed = wall.documented(QStringLiteral("photos/bol.jpg"), 20, 20);
    const QString fresque = wall.documented(QStringLiteral("ailleurs/fresque.jpeg"), 100, 150);
    for (const QString &picture : {vase, removed, fresque})
        wall.add(picture);
    wall.select(1);
    QTest::mouseClick(window.ProButton5, Qt::LeftButton);
    const QMap<QString, QRect> before = places(wall);

    const QString folder = wall.sandbox.path(QStringLiteral("cle"));
    QDir().mkpath(folder);
    window.Exporterunmur1->trigger();
    window.Edit1->setText(QStringLiteral("salon"));
    wall.dialogs.answer_directory(folder);
    QTest::mouseClick(window.ProButton15, Qt::LeftButton);
    QTest::mouseClick(window.ProButton16, Qt::LeftButton);

    QVERIFY2(wall.dialogs.messages.isEmpty(), qPrintable(wall.dialogs.message_texts().join('\n')));
    QVERIFY(!window.ProPanel8->isVisible());
    QCOMPARE(files_in(folder),
             QStringList({"fresque.jpeg", "fresque.txt", "salon.mur", "vase.jpg", "vase.txt"}));
    QCOMPARE(wall.sandbox.read(QStringLiteral("cle/vase.jpg")), read_bytes(vase));
    QCOMPARE(wall.sandbox.read(QStringLiteral("cle/fresque.txt")),
             read_bytes(wall.sandbox.path(QStringLiteral("ailleurs/fresque.txt"))));
    QCOMPARE(wall.sandbox.read(QStringLiteral("cle/salon.mur")),
             crlf({"vase.jpg;334;442", "fresque.jpeg;284;362"}));
    // The wall itself is as it was.
    QCOMPARE(window.mur.liste_mur[0], vase + QStringLiteral(";334;442"));

    // The folder carried to another machine: the wall finds its pictures beside its file.
    const QString carried = wall.sandbox.path(QStringLiteral("autre machine/expo"));
    QDir().mkpath(carried);
    for (const QString &file : files_in(folder))
        QVERIFY(QFile::copy(QDir(folder).filePath(file), QDir(carried).filePath(file)));
    QVERIFY(QDir(wall.sandbox.path(QStringLiteral("photos"))).removeRecursively());
    QVERIFY(QDir(wall.sandbox.path(QStringLiteral("ailleurs"))).removeRecursively());
    wall.load(QDir(carried).filePath(QStringLiteral("salon.mur")));
    QVERIFY2(wall.dialogs.messages.isEmpty(), qPrintable(wall.dialogs.message_texts().join('\n')));
    QMap<QString, QRect> after = places(wall);
    // The removed picture left no line: the pictures after it come one number earlier.
    QCOMPARE(after.take(QStringLiteral("jvimage0")), before.value(QStringLiteral("jvimage0")));
    QCOMPARE(after.take(QStringLiteral("jvimage1")), before.value(QStringLiteral("jvimage2")));
    QVERIFY(after.isEmpty());
    QVERIFY(!wall.picture(1)->is_empty());
}

void tst_transport::transportable_wall_exported_again_data()
{
    QTest::addColumn<QString>("into"); // relative to the sandbox
    QTest::newRow("another folder") << "cle";
    // Each picture is then copied onto itself.
    QTest::newRow("its own folder") << "expo";
}

void tst_transport::transportable_wall_exported_again()
{
    QFETCH(QString, into);
    WallWindow wall;
    Tnexpo &window = wall.window;
    const QString vase = wall.documented(QStringLiteral("expo/vase.jpg"), 50, 70);
    const QString bol = wall.documented(QStringLiteral("expo/bol.jpg"), 20, 20, QSize(30, 30), Qt::darkBlue);
    const QByteArray vase_bytes = read_bytes(vase), bol_bytes = read_bytes(bol);
    wall.load(wall.sandbox.write(QStringLiteral("expo/mur.mur"), crlf({"", "vase.jpg;1;2", "bol.jpg;3;4"})));
    // Added after the load: a full path among the bare names.
    const QString added = wall.documented(QStringLiteral("photos/plat.jpg"), 10, 10);
    wall.add(added);
    QDir().mkpath(wall.sandbox.path(into));

    window.Exporterunmur1->trigger();
    window.Edit1->setText(QStringLiteral("copie"));
    wall.dialogs.answer_directory(wall.sandbox.path(into));
    QTest::mouseClick(window.ProButton15, Qt::LeftButton);
    QTest::mouseClick(window.ProButton16, Qt::LeftButton);

    QVERIFY2(wall.dialogs.messages.isEmpty(), qPrintable(wall.dialogs.message_texts().join('\n')));
    const QDir folder(wall.sandbox.path(into));
    QCOMPARE(read_bytes(folder.filePath(QStringLiteral("vase.jpg"))), vase_bytes);
    QCOMPARE(read_bytes(folder.filePath(QStringLiteral("bol.jpg"))), bol_bytes);
    QCOMPARE(read_bytes(folder.filePath(QStringLiteral("plat.jpg"))), read_bytes(added));
    QCOMPARE(read_bytes(folder.filePath(QStringLiteral("vase.txt"))),
             read_bytes(wall.sandbox.path(QStringLiteral("expo/vase.txt"))));
    QCOMPARE(read_bytes(folder.filePath(QStringLiteral("copie.mur"))),
             crlf({"vase.jpg;1;2", "bol.jpg;3;4", "plat.jpg;374;502"}));
}

void tst_transport::second_wall_into_the_same_folder()
{
    WallWindow wall;
    Tnexpo &window = wall.window;
    wall.documented(QStringLiteral("premier/vase.jpg"), 50, 70, QSize(60, 40), Qt::red);
    const QString second =
        wall.documented(QStringLiteral("second/vase.jpg"), 20, 30, QSize(20, 30), Qt::blue);
    const QString folder = wall.sandbox.path(QStringLiteral("cle"));
    QDir().mkpath(folder);
    wall.load(wall.sandbox.write(QStringLiteral("premier/mur.mur"), crlf({"vase.jpg;1;2"})));
    window.Edit1->setText(QStringLiteral("mur"));
    wall.dialogs.answer_directory(folder);
    QTest::mouseClick(window.ProButton15, Qt::LeftButton);
    QTest::mouseClick(window.ProButton16, Qt::LeftButton);

    // The folder chosen is the current one now, and holds a "vase.jpg" of the first wall: the
    // second wall's bare name is still its own picture.
    wall.load(wall.sandbox.write(QStringLiteral("second/mur.mur"), crlf({"vase.jpg;3;4"})));
    window.Exporterunmur1->trigger();
    QTest::mouseClick(window.ProButton16, Qt::LeftButton);
    QVERIFY2(wall.dialogs.messages.isEmpty(), qPrintable(wall.dialogs.message_texts().join('\n')));
    QCOMPARE(wall.sandbox.read(QStringLiteral("cle/vase.jpg")), read_bytes(second));
    QCOMPARE(wall.sandbox.read(QStringLiteral("cle/vase.txt")), read_bytes(chemin_description(second)));
    QCOMPARE(wall.sandbox.read(QStringLiteral("cle/mur.mur")), crlf({"vase.jpg;3;4"}));
}

void tst_transport::two_pictures_of_the_same_name()
{
    WallWindow wall;
    Tnexpo &window = wall.window;
    const QString first = wall.documented(QStringLiteral("a/vase.jpg"), 50, 70, QSize(60, 40), Qt::red);
    const QString second = wall.documented(QStringLiteral("b/vase.jpg"), 20, 30, QSize(20, 30), Qt::blue);
    wall.add(first);
    wall.add(second);
    const QString folder = wall.sandbox.path(QStringLiteral("cle"));
    QDir().mkpath(folder);
    window.Edit1->setText(QStringLiteral("mur"));
    wall.dialogs.answer_directory(folder);
    QTest::mouseClick(window.ProButton15, Qt::LeftButton);
    QTest::mouseClick(window.ProButton16, Qt::LeftButton);

    QCOMPARE(files_in(folder), QStringList({"mur.mur", "vase.jpg", "vase.txt"}));
    QCOMPARE(wall.sandbox.read(QStringLiteral("cle/vase.jpg")), read_bytes(second));
    QCOMPARE(wall.sandbox.read(QStringLiteral("cle/vase.txt")),
             wall.sandbox.read(QStringLiteral("b/vase.txt")));
    QCOMPARE(wall.sandbox.read(QStringLiteral("cle/mur.mur")),
             crlf({"vase.jpg;334;442", "vase.jpg;364;482"}));
}

void tst_transport::copies_that_fail_are_listed()
{
    WallWindow wall;
    Tnexpo &window = wall.window;
    const QString lost = wall.documented(QStringLiteral("photos/perdu.jpg"), 50, 70);
    const QString kept = wall.documented(QStringLiteral("photos/vase.jpg"), 20, 30);
    wall.add(lost);
    wall.add(kept);
    QVERIFY(QFile::remove(lost));
    QVERIFY(QFile::remove(chemin_description(lost)));
    const QString folder = wall.sandbox.path(QStringLiteral("cle"));
    QDir().mkpath(folder);
    window.Edit1->setText(QStringLiteral("mur"));
    wall.dialogs.answer_directory(folder);
    QTest::mouseClick(window.ProButton15, Qt::LeftButton);
    QTest::mouseClick(window.ProButton16, Qt::LeftButton);

    const QString missing =
        QStringLiteral("Impossible d'ouvrir le fichier \"%1\". Le fichier spécifié est introuvable.");
    const QString listed = QStringList({"Ces fichiers n'ont pas pu être copiés dans le répertoire de "
                                        "l'exportation ; le fichier du mur nomme quand même leurs images :",
                                        missing.arg(lost), missing.arg(chemin_description(lost))})
                               .join('\n');
    QCOMPARE(wall.dialogs.message_texts(), QStringList{listed});
    QCOMPARE(files_in(folder), QStringList({"mur.mur", "vase.jpg", "vase.txt"}));
    QCOMPARE(wall.sandbox.read(QStringLiteral("cle/mur.mur")),
             crlf({"perdu.jpg;334;442", "vase.jpg;364;482"}));
    QVERIFY(!window.ProPanel8->isVisible());
}

void tst_transport::nothing_written_data()
{
    QTest::addColumn<QStringList>("wall_lines");
    QTest::addColumn<bool>("folder_chosen");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("no folder chosen")
        << QStringList{"vase.jpg;1;2"} << false << "mur"
        << "il faut d'abord choisir le répertoire de l'exportation (bouton « Choix du "
           "répertoire de »)";
    QTest::newRow("name emptied since") << QStringList{"vase.jpg;1;2"} << true << ""
                                        << "il faut d'abord nommer le mur";
    QTest::newRow("empty wall") << QStringList{} << true << "mur"
                                << "le mur ne contient aucune image : il n'y a rien à exporter";
    QTest::newRow("every picture removed") << QStringList{"", ""} << true << "mur"
                                           << "le mur ne contient aucune image : il n'y a rien à exporter";
}

void tst_transport::nothing_written()
{
    QFETCH(QStringList, wall_lines);
    QFETCH(bool, folder_chosen);
    QFETCH(QString, name);
    QFETCH(QString, message);
    WallWindow wall;
    Tnexpo &window = wall.window;
    wall.documented(QStringLiteral("expo/vase.jpg"), 50, 70);
    wall.load(wall.sandbox.write(QStringLiteral("expo/mur.mur"), crlf(wall_lines)));
    const QString folder = wall.sandbox.path(QStringLiteral("cle"));
    QDir().mkpath(folder);
    window.Exporterunmur1->trigger();
    window.Edit1->setText(QStringLiteral("mur"));
    if (folder_chosen) {
        wall.dialogs.answer_directory(folder);
        QTest::mouseClick(window.ProButton15, Qt::LeftButton);
    }
    window.Edit1->setText(name);
    QTest::mouseClick(window.ProButton16, Qt::LeftButton);

    QCOMPARE(wall.dialogs.message_texts(), QStringList{message});
    QCOMPARE(wall.dialogs.messages.first().kind, MessageKind::Information);
    QCOMPARE(files_in(folder), QStringList{});
    QCOMPARE(files_in(QDir::currentPath()).filter(QStringLiteral("vase")), QStringList{});
    QVERIFY(window.ProPanel8->isVisible());
}

void tst_transport::wall_file_that_cannot_be_written()
{
    WallWindow wall;
    Tnexpo &window = wall.window;
    const QString vase = wall.documented(QStringLiteral("photos/vase.jpg"), 50, 70);
    wall.add(vase);
    // A "folder" under a regular file: nothing can be written there.
    wall.sandbox.write(QStringLiteral("fichier"), "garde");
    const QString folder = wall.sandbox.path(QStringLiteral("fichier/cle"));
    window.Exporterunmur1->trigger();
    window.Edit1->setText(QStringLiteral("mur"));
    wall.dialogs.answer_directory(folder);
    QTest::mouseClick(window.ProButton15, Qt::LeftButton);
    QTest::mouseClick(window.ProButton16, Qt::LeftButton);

    const QString unreachable =
        QStringLiteral("Impossible de créer le fichier \"%1\". Le chemin d'accès spécifié est introuvable.");
    QCOMPARE(wall.dialogs.messages.size(), 2);
    QCOMPARE(
        wall.dialogs.messages[0].text,
        QStringList({"Ces fichiers n'ont pas pu être copiés dans le répertoire de l'exportation ; le fichier "
                     "du mur nomme quand même leurs images :",
                     unreachable.arg(folder + QStringLiteral("/vase.jpg")),
                     unreachable.arg(folder + QStringLiteral("/vase.txt"))})
            .join('\n'));
    QCOMPARE(wall.dialogs.messages[1].kind, MessageKind::Error);
    QCOMPARE(wall.dialogs.messages[1].text, unreachable.arg(folder + QStringLiteral("/mur.mur")));
    QVERIFY(window.ProPanel8->isVisible());
    QCOMPARE(wall.sandbox.read(QStringLiteral("fichier")), QByteArray("garde"));
}

QTEST_MAIN(tst_transport)
#include "tst_transport.moc"
