// Saving and loading walls on the real main window: wall files byte for byte, the numbering
// after a load, loads that are cancelled or cannot be read, and the lines a load cannot place.

#include "toolkit/panel.h"
#include "toolkit/resizer.h"
#include "wall_window.h"

class tst_wall_files : public QObject
{
    Q_OBJECT

private slots:
    void round_trip_data();
    void round_trip();
    void bare_names_of_a_folder_a_wall_line_cannot_hold();
    void load_places_each_line_at_its_number();
    void load_the_same_wall_twice();
    void wall_kept_when_nothing_is_read_data();
    void wall_kept_when_nothing_is_read();
    void lines_that_cannot_be_placed_data();
    void lines_that_cannot_be_placed();
    void save_commands_data();
    void save_commands();
    void save_cancelled_or_refused();
};

void tst_wall_files::round_trip_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<QByteArray>("saved_elsewhere");
    QTest::addColumn<QStringList>("pictures");
    // "%1" stands for the sandbox, the wall's folder is "%1/expo".
    QTest::newRow("bare names, a removed picture")
        << QByteArray("a.jpg;10;20\r\n\r\nb.jpg;-30;40\r\n")
        << QByteArray("a.jpg;10;20\r\n\r\nb.jpg;-30;40\r\n")
        << QByteArray("%1/expo/a.jpg;10;20\r\n\r\n%1/expo/b.jpg;-30;40\r\n")
        << QStringList{"jvimage0", "jvimage2"};
    QTest::newRow("LF ends, last line without one")
        << QByteArray("a.jpg;10;20\n\nb.jpg;30;40") << QByteArray("a.jpg;10;20\r\n\r\nb.jpg;30;40\r\n")
        << QByteArray("%1/expo/a.jpg;10;20\r\n\r\n%1/expo/b.jpg;30;40\r\n")
        << QStringList{"jvimage0", "jvimage2"};
    QTest::newRow("full path") << QByteArray("%1/photos/c.jpg;5;-7\r\n")
                               << QByteArray("%1/photos/c.jpg;5;-7\r\n")
                               << QByteArray("%1/photos/c.jpg;5;-7\r\n") << QStringList{"jvimage0"};
    QTest::newRow("a bare name and a full path")
        << QByteArray("a.jpg;1;2\r\n%1/photos/c.jpg;5;-7\r\n")
        << QByteArray("a.jpg;1;2\r\n%1/photos/c.jpg;5;-7\r\n")
        << QByteArray("%1/expo/a.jpg;1;2\r\n%1/photos/c.jpg;5;-7\r\n") << QStringList{"jvimage0", "jvimage1"};
    QTest::newRow("accented name in Windows-1252")
        << QByteArray("\xE9t\xE9.jpg;1;2\r\n") << QByteArray("\xE9t\xE9.jpg;1;2\r\n")
        << QByteArray("%1/expo/\xE9t\xE9.jpg;1;2\r\n") << QStringList{"jvimage0"};
    QTest::newRow("only blank lines") << QByteArray("\r\n\r\n\r\n") << QByteArray("\r\n\r\n\r\n")
                                      << QByteArray("\r\n\r\n\r\n") << QStringList{};
    QTest::newRow("empty file") << QByteArray() << QByteArray() << QByteArray() << QStringList{};
}

// Saved into its own folder, the wall file stays byte for byte as it was read. Saved into another
// folder, each bare name becomes the full path of its picture, so that the wall loaded from there
// shows the same pictures.
void tst_wall_files::round_trip()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, saved);
    QFETCH(QByteArray, saved_elsewhere);
    QFETCH(QStringList, pictures);
    WallWindow wall;
    const QByteArray sandbox = wall.sandbox.path().toLatin1();
    for (QByteArray *bytes : {&file, &saved, &saved_elsewhere})
        bytes->replace("%1", sandbox);
    for (const char *name : {"expo/a.jpg", "expo/b.jpg", "photos/c.jpg", "expo/été.jpg"})
        wall.documented(QString::fromUtf8(name), 20, 30);
    const QString wall_file = wall.sandbox.write(QStringLiteral("expo/mur.mur"), file);

    wall.load(wall_file);
    QVERIFY2(wall.dialogs.messages.isEmpty(), qPrintable(wall.dialogs.message_texts().join('\n')));
    QCOMPARE(wall.picture_names(), pictures);
    for (const QString &name : pictures)
        QVERIFY(!wall.window.ProPanel4->findChild<PictureControl *>(name)->is_empty());
    const int lines = int(saved.count('\n'));
    QCOMPARE(wall.window.mur.liste_mur.size(), lines);
    QCOMPARE(wall.window.mur.compteur_images, lines);
    QCOMPARE(wall.window.mur.dossier_mur, wall.sandbox.path(QStringLiteral("expo")));
    // An empty file leaves nothing to save.
    QCOMPARE(wall.window.ProButton13->isVisible(), lines > 0);
    QVERIFY(wall.window.Enregistrerlemur1->isVisible());
    QVERIFY(wall.window.Exporterunmur1->isVisible());

    const QStringList wall_lines = wall.window.mur.liste_mur;
    wall.save(wall.sandbox.path(QStringLiteral("expo/copie.mur")));
    QCOMPARE(wall.sandbox.read(QStringLiteral("expo/copie.mur")), saved);
    wall.dialogs.answer_file(wall.sandbox.path(QStringLiteral("ailleurs.mur")));
    wall.window.Enregistrerlemur1->trigger();
    QCOMPARE(wall.sandbox.read(QStringLiteral("ailleurs.mur")), saved_elsewhere);
    QCOMPARE(wall.window.mur.liste_mur, wall_lines);
    QCOMPARE(wall.window.mur.dossier_mur, wall.sandbox.path(QStringLiteral("expo")));

    wall.load(wall.sandbox.path(QStringLiteral("ailleurs.mur")));
    QVERIFY2(wall.dialogs.messages.isEmpty(), qPrintable(wall.dialogs.message_texts().join('\n')));
    QCOMPARE(wall.picture_names(), pictures);
    for (const QString &name : pictures)
        QVERIFY(!wall.window.ProPanel4->findChild<PictureControl *>(name)->is_empty());
}

// A bare name saved into another folder needs its folder's full path in the line: a folder whose
// path a wall line cannot hold refuses the save, which writes nothing. Saved into its own folder,
// the wall keeps its bare names.
void tst_wall_files::bare_names_of_a_folder_a_wall_line_cannot_hold()
{
    WallWindow wall;
    const QString folder = QString::fromUtf8("Αθήνα");
    wall.documented(folder + "/a.jpg", 20, 30);
    wall.load(wall.sandbox.write(folder + "/mur.mur", "a.jpg;1;2\r\n"));
    QCOMPARE(wall.picture_names(), QStringList{"jvimage0"});

    wall.save(wall.sandbox.path(QStringLiteral("ailleurs.mur")));
    QCOMPARE(wall.dialogs.messages.size(), 1);
    QCOMPARE(wall.dialogs.messages.first().kind, MessageKind::Error);
    QCOMPARE(wall.dialogs.messages.first().text,
             QStringLiteral(
                 "Le mur ne peut pas être enregistré hors de son dossier « %1 » : l'image « a.jpg » y "
                 "est nommée sans son dossier, et le chemin de ce dossier contient un point-virgule (;) "
                 "ou un caractère que le fichier du mur ne peut pas enregistrer. Enregistrez le mur dans "
                 "son dossier, ou renommez ce dossier.")
                 .arg(wall.sandbox.path(folder)));
    QVERIFY(!QFileInfo::exists(wall.sandbox.path(QStringLiteral("ailleurs.mur"))));

    wall.save(wall.sandbox.path(folder + "/copie.mur"));
    QCOMPARE(wall.dialogs.messages.size(), 1);
    QCOMPARE(wall.sandbox.read(folder + "/copie.mur"), QByteArray("a.jpg;1;2\r\n"));
}

void tst_wall_files::load_places_each_line_at_its_number()
{
    WallWindow wall;
    const QString full = wall.documented(QStringLiteral("photos/grand.jpg"), 100, 150);
    wall.documented(QStringLiteral("expo/petit.jpg"), 20, 35);
    const QString wall_file =
        wall.sandbox.write(QStringLiteral("expo/mur.mur"),
                           crlf({"petit.jpg;112;340", "", full + ";-116;0", "", "petit.jpg;5;6"}));
    wall.load(wall_file);

    QCOMPARE(wall.picture_names(), QStringList({"jvimage0", "jvimage2", "jvimage4"}));
    QCOMPARE(wall.picture(0)->geometry(), QRect(340, 112, 70, 40));
    QCOMPARE(wall.picture(2)->geometry(), QRect(0, -116, 300, 200));
    QCOMPARE(wall.picture(4)->geometry(), QRect(6, 5, 70, 40));
    QCOMPARE(wall.window.mur.compteur_images, 5);
    QVERIFY(!wall.window.selected_picture());

    // The next picture takes the next line and number.
    wall.add(wall.documented(QStringLiteral("photos/nouveau.jpg"), 10, 10));
    QVERIFY(wall.picture(5));
    QCOMPARE(wall.window.mur.liste_mur.size(), 6);
    QCOMPARE(wall.window.mur.compteur_images, 6);

    // A picture after a blank line records its moves in its own line.
    wall.select(2);
    Resizer *frame = wall.window.cyResizer2;
    const QPoint grip(40, 40), start = frame->mapToParent(grip);
    QTest::mousePress(frame, Qt::LeftButton, {}, grip);
    QTest::mouseMove(frame, frame->mapFromParent(start + QPoint(10, 20)));
    QTest::mouseRelease(frame, Qt::LeftButton, {}, frame->mapFromParent(start + QPoint(10, 20)));
    QCOMPARE(wall.window.mur.liste_mur.mid(0, 5),
             QStringList({"petit.jpg;112;340", "", full + ";-96;10", "", "petit.jpg;5;6"}));
    QVERIFY(wall.dialogs.messages.isEmpty());
}

void tst_wall_files::load_the_same_wall_twice()
{
    WallWindow wall;
    wall.documented(QStringLiteral("a.jpg"), 20, 30);
    wall.documented(QStringLiteral("b.jpg"), 40, 10);
    const QString wall_file =
        wall.sandbox.write(QStringLiteral("mur.mur"), crlf({"a.jpg;0;0", "", "b.jpg;50;60"}));
    wall.load(wall_file);
    wall.select(2);
    QVERIFY(wall.window.selected_picture());
    wall.load(wall_file);

    QCOMPARE(wall.window.ProPanel4->findChildren<PictureControl *>().size(), 2);
    QCOMPARE(wall.picture_names(), QStringList({"jvimage0", "jvimage2"}));
    QCOMPARE(wall.picture(2)->geometry(), QRect(60, 50, 20, 80));
    QVERIFY(!wall.window.selected_picture());
    QVERIFY(!wall.window.cyResizer2->isVisible());
    QCOMPARE(wall.window.mur.compteur_images, 3);
}

void tst_wall_files::wall_kept_when_nothing_is_read_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("cancelled") << "" << QStringList{};
    QTest::newRow("missing file") << "absent.mur" << QStringList{"Echec de la lecture du fichier"};
    QTest::newRow("a folder") << "dossier" << QStringList{"Echec de la lecture du fichier"};
}

void tst_wall_files::wall_kept_when_nothing_is_read()
{
    QFETCH(QString, answer);
    QFETCH(QStringList, messages);
    WallWindow wall;
    QDir(wall.sandbox.path()).mkdir(QStringLiteral("dossier"));
    wall.documented(QStringLiteral("expo/a.jpg"), 20, 30);
    wall.load(wall.sandbox.write(QStringLiteral("expo/mur.mur"), crlf({"a.jpg;0;0"})));
    wall.add(wall.documented(QStringLiteral("b.jpg"), 20, 30));
    const QStringList lines = wall.window.mur.liste_mur;

    if (answer.isEmpty()) {
        wall.dialogs.answer_cancel();
        wall.window.Chargerunmur3->trigger();
    } else {
        wall.load(wall.sandbox.path(answer));
    }
    QCOMPARE(wall.dialogs.message_texts(), messages);
    QCOMPARE(wall.window.mur.liste_mur, lines);
    QCOMPARE(wall.picture_names(), QStringList({"jvimage0", "jvimage1"}));
    QCOMPARE(wall.window.mur.compteur_images, 2);
    QCOMPARE(wall.window.mur.dossier_mur, wall.sandbox.path(QStringLiteral("expo")));
}

void tst_wall_files::lines_that_cannot_be_placed_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("report");
    const QString not_a_place =
        QStringLiteral("ligne 2 : « %1 » n'est pas de la forme chemin;haut;gauche, le haut et la gauche en "
                       "nombres entiers.");
    QTest::newRow("three semicolons") << "a.jpg;1;2;3" << not_a_place.arg("a.jpg;1;2;3");
    QTest::newRow("one semicolon") << "a.jpg;1" << not_a_place.arg("a.jpg;1");
    QTest::newRow("no semicolon") << "a.jpg" << not_a_place.arg("a.jpg");
    QTest::newRow("left not a number") << "a.jpg;1;x" << not_a_place.arg("a.jpg;1;x");
    QTest::newRow("no description")
        << "nue.jpg;1;2"
        << "ligne 2 : Impossible d'ouvrir le fichier \"%1/nue.txt\". Le fichier spécifié est introuvable.";
    QTest::newRow("description without sizes")
        << "court.jpg;1;2"
        << "ligne 2 : La description \"%1/court.txt\" n'a pas de lignes de hauteur et de largeur.";
}

void tst_wall_files::lines_that_cannot_be_placed()
{
    QFETCH(QString, line);
    QFETCH(QString, report);
    WallWindow wall;
    wall.documented(QStringLiteral("a.jpg"), 20, 30);
    wall.documented(QStringLiteral("b.jpg"), 45, 15);
    wall.picture_file(QStringLiteral("nue.jpg"));
    wall.picture_file(QStringLiteral("court.jpg"));
    wall.sandbox.write(QStringLiteral("court.txt"), "court.jpg\r\n50\r\n");
    const QStringList lines{"a.jpg;0;0", line, "b.jpg;10;20"};
    const QString wall_file = wall.sandbox.write(QStringLiteral("mur.mur"), crlf(lines));
    wall.load(wall_file);

    QCOMPARE(wall.dialogs.messages.size(), 1);
    QCOMPARE(wall.dialogs.messages.first().kind, MessageKind::Information);
    QCOMPARE(
        wall.dialogs.message_texts(),
        QStringList{"Ces lignes du mur n'ont pas été placées ; le mur les garde telles qu'elles sont, et "
                    "les enregistre avec lui :\n" +
                    report.replace(QStringLiteral("%1"), wall.sandbox.path())});
    // The line after it is placed at its own size, and the wall keeps every line.
    QCOMPARE(wall.picture_names(), QStringList({"jvimage0", "jvimage2"}));
    QCOMPARE(wall.picture(2)->geometry(), QRect(20, 10, 30, 90));
    QCOMPARE(wall.window.mur.liste_mur, lines);
    QCOMPARE(wall.window.mur.compteur_images, 3);
    wall.save(wall.sandbox.path(QStringLiteral("copie.mur")));
    QCOMPARE(wall.sandbox.read(QStringLiteral("copie.mur")), crlf(lines));
}

void tst_wall_files::save_commands_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Sauver le mur") << "ProButton13";
    QTest::newRow("Enregistrer le mur") << "Enregistrerlemur1";
    QTest::newRow("Enregistrer un mur") << "Enregistrerunmur1";
}

void tst_wall_files::save_commands()
{
    QFETCH(QString, command);
    WallWindow wall;
    const QString picture = wall.documented(QStringLiteral("a.jpg"), 20, 30);
    wall.add(picture);
    wall.dialogs.answer_file(wall.sandbox.path(QStringLiteral("sans extension")));
    if (auto *button = wall.window.findChild<QPushButton *>(command))
        QTest::mouseClick(button, Qt::LeftButton);
    else
        wall.window.findChild<QAction *>(command)->trigger();

    QCOMPARE(wall.dialogs.file_requests.size(), 2);
    QCOMPARE(wall.dialogs.file_requests.last().filter, QStringLiteral("fichier de mur|*.mur"));
    QCOMPARE(wall.dialogs.file_requests.last().default_extension, QString());
    QCOMPARE(wall.sandbox.read(QStringLiteral("sans extension")), crlf({picture + ";364;482"}));
}

void tst_wall_files::save_cancelled_or_refused()
{
    WallWindow wall;
    wall.add(wall.documented(QStringLiteral("a.jpg"), 20, 30));
    const QStringList lines = wall.window.mur.liste_mur;
    wall.dialogs.answer_cancel();
    QTest::mouseClick(wall.window.ProButton13, Qt::LeftButton);
    QCOMPARE(QDir(wall.sandbox.path()).entryList({"*.mur"}), QStringList{});

    // A folder cannot hold a file under a regular file.
    wall.sandbox.write(QStringLiteral("fichier"), "garde");
    const QString refused = wall.sandbox.path(QStringLiteral("fichier/mur.mur"));
    wall.save(refused);
    QCOMPARE(wall.dialogs.messages.size(), 1);
    QCOMPARE(wall.dialogs.messages.first().kind, MessageKind::Error);
    QCOMPARE(
        wall.dialogs.messages.first().text,
        QStringLiteral("Impossible de créer le fichier \"%1\". Le chemin d'accès spécifié est introuvable.")
            .arg(refused));
    QCOMPARE(wall.window.mur.liste_mur, lines);
    QCOMPARE(wall.sandbox.read(QStringLiteral("fichier")), QByteArray("garde"));
}

QTEST_MAIN(tst_wall_files)
#include "tst_wall_files.moc"
