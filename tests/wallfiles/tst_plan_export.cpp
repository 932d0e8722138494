// The hanging plan through the real command of the main window: the rows a PDF reader gets out
// of it, the drawing measured on the page rendered, the small pictures it holds, the commands'
// places, and the files it will not or cannot replace.

#include "scarce_folders.h"
#include "wall_window.h"
#include "wallfiles/plan_pdf.h"

#include <QDate>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>

namespace {

// What `program` writes on its output, or a failure of the test when it cannot be run.
QByteArray output_of(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
        return {};
    }
    return process.readAllStandardOutput();
}

// The text of the PDF's pages `first` to `last`, each line's runs of spaces made one.
QStringList pdf_lines(const QString &pdf, int first, int last)
{
    const QString text = QString::fromUtf8(output_of(
        "pdftotext", {"-layout", "-f", QString::number(first), "-l", QString::number(last), pdf, "-"}));
    QStringList lines;
    for (const QString &line : text.split(u'\n'))
        if (!line.simplified().isEmpty())
            lines << line.simplified();
    return lines;
}

int pdf_pages(const QString &pdf)
{
    const QString info = QString::fromUtf8(output_of("pdfinfo", {pdf}));
    return QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
}

// The size of page `page` in points, as pdfinfo reads it.
QSizeF page_points(const QString &pdf, int page)
{
    const QString info = QString::fromUtf8(
        output_of("pdfinfo", {"-f", QString::number(page), "-l", QString::number(page), pdf}));
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page\\s+%1 size:\\s+([\\d.]+) x ([\\d.]+)").arg(page)).match(info);
    return QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
}

// Page 1 rendered at 10 pixels a millimetre.
QImage rendered_first_page(const QString &pdf, const QString &folder)
{
    const QString stem = QDir(folder).filePath(QStringLiteral("page"));
    output_of("pdftoppm", {"-r", "254", "-f", "1", "-l", "1", "-singlefile", "-png", pdf, stem});
    return QImage(stem + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

// The bounds of the pixels of `image` that `wanted` takes.
QRect bounds_of(const QImage &image, const std::function<bool(QRgb)> &wanted)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (wanted(line[x]))
                bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

// Within `tolerance` of `colour`, channel by channel.
std::function<bool(QRgb)> near(const QColor &colour, int tolerance = 40)
{
    return [colour, tolerance](QRgb pixel) {
        return std::abs(qRed(pixel) - colour.red()) <= tolerance &&
               std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
               std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
    };
}

// The longest run of dark pixels along a line of `image` between the lines `top` and `bottom`.
int longest_dark_run(const QImage &image, int top, int bottom)
{
    int longest = 0;
    for (int y = top; y < bottom; ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            run = qGray(image.pixel(x, y)) < 90 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return longest;
}

// The sizes of the pictures the PDF holds, as pdfimages lists them.
QList<QSize> pdf_picture_sizes(const QString &pdf)
{
    QList<QSize> sizes;
    const QStringList lines = QString::fromUtf8(output_of("pdfimages", {"-list", pdf})).split(u'\n');
    for (const QString &line : lines.mid(2)) {
        const QStringList fields = line.simplified().split(u' ');
        if (fields.size() > 4)
            sizes << QSize(fields[3].toInt(), fields[4].toInt());
    }
    return sizes;
}

// A wall of three pictures at known places, picture 1 removed, in the sandbox's "expo" folder:
// at 200 pixels a metre on the 1024 × 768 projector, 0,5 cm a pixel on an area of
// 512 × 384 cm. Each picture is one colour, far larger in pixels than it is drawn.
struct ThreePictures
{
    explicit ThreePictures(WallWindow &wall) : wall(wall)
    {
        picture("a", Qt::red, "50", "40", "La Vague", "Hokusai");
        picture("b", QColor(0, 255, 0), "60", "80", "Nymphéas", "Claude Monet");
        picture("c", Qt::yellow, "30", "30", "Étude", "Berthe Morisot");
        wall_file =
            wall.sandbox.write("expo/mur.mur", crlf({"a.jpg;100;100", "", "b.jpg;120;300", "c.jpg;600;700"}));
        wall.load(wall_file);
    }

    void picture(const char *name, const QColor &colour, const char *height, const char *width,
                 const char *title, const char *artist) const
    {
        wall.picture_file(QStringLiteral("expo/%1.jpg").arg(name), QSize(800, 1000), colour);
        const QString lines =
            QStringList{name,   height,  width, QString::fromUtf8(title), QString::fromUtf8(artist), "Huile",
                        "1900", "Paris", ""}
                .join(QStringLiteral("\r\n"));
        wall.sandbox.write(QStringLiteral("expo/%1.txt").arg(name), lines.toLatin1());
    }

    WallWindow &wall;
    QString wall_file;
};

} // namespace

class tst_plan_export : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void rows_of_a_wall_of_three_pictures();
    void drawing_at_the_stated_scale();
    void a_wall_beyond_the_area_on_a3();
    void what_cannot_be_read_keeps_its_row();
    void commands_in_the_menus();
    void nothing_to_plan_data();
    void nothing_to_plan();
    void resolution_that_is_no_number();
    void replacing_a_file_that_is_no_pdf_data();
    void replacing_a_file_that_is_no_pdf();
    void destination_that_cannot_be_written_data();
    void destination_that_cannot_be_written();

private:
    std::unique_ptr<Sandbox> m_folders;
};

void tst_plan_export::init()
{
    // The writes' temporaries go beside the file; the rest of the program's stay out of /tmp.
    m_folders = std::make_unique<Sandbox>();
    QDir(m_folders->path()).mkdir(QStringLiteral("tmp"));
    qputenv("TMPDIR", m_folders->path(QStringLiteral("tmp")).toLocal8Bit());
}

void tst_plan_export::cleanup()
{
    m_folders.reset();
}

void tst_plan_export::rows_of_a_wall_of_three_pictures()
{
    WallWindow wall;
    const ThreePictures three(wall);
    QVERIFY2(wall.dialogs.messages.isEmpty(), qPrintable(wall.dialogs.message_texts().join('\n')));
    QVERIFY(wall.window.Plandaccrochage1->isVisible());
    const QString before = date_en_francais(QDate::currentDate());
    wall.dialogs.answer_file(wall.sandbox.path("expo/mur.pdf"));
    wall.window.Plandaccrochage1->trigger();
    const QString after = date_en_francais(QDate::currentDate());

    QVERIFY2(wall.dialogs.messages.isEmpty(), qPrintable(wall.dialogs.message_texts().join('\n')));
    // The dialog proposes a PDF named after the wall, beside it.
    const FileDialogRequest &asked = wall.dialogs.file_requests.last();
    QCOMPARE(asked.filter, QStringLiteral("Document PDF (*.pdf)|*.pdf"));
    QCOMPARE(asked.default_extension, QStringLiteral("pdf"));
    QCOMPARE(asked.directory, wall.sandbox.path("expo"));
    QCOMPARE(asked.file_name, QStringLiteral("mur.pdf"));

    const QString pdf = wall.sandbox.path("expo/mur.pdf");
    QCOMPARE(wall.sandbox.read("expo/mur.pdf").left(5), QByteArray("%PDF-"));
    QCOMPARE(pdf_pages(pdf), 2);
    QCOMPARE(page_points(pdf, 1).toSize(), QSize(842, 595)); // A4 landscape
    QCOMPARE(page_points(pdf, 2).toSize(), QSize(842, 595));

    const QStringList first = pdf_lines(pdf, 1, 1);
    QVERIFY2(first.contains(QStringLiteral("Plan d'accrochage du mur « mur.mur »")),
             qPrintable(first.join('\n')));
    const QString scale = QStringLiteral(
        " — Échelle 1:25 — zone de projection de 384,0 cm de haut sur 512,0 cm de large, en bleu");
    QVERIFY2(first.contains(before + scale) || first.contains(after + scale), qPrintable(first.join('\n')));

    // Numbered as the lines of the wall file; 0,5 cm a pixel from the wall's corner; the centres
    // up from the area's bottom, 384 cm down; "a" and "b" share part of their heights.
    const QStringList rows = pdf_lines(pdf, 2, 2).filter(QRegularExpression(QStringLiteral("^\\d+ ")));
    QCOMPARE(rows, (QStringList{
                       "1 La Vague Hokusai 50,0 × 40,0 50,0 50,0 309,0 60,0",
                       "3 Nymphéas Claude Monet 60,0 × 80,0 150,0 60,0 294,0 —",
                       "4 Étude Berthe Morisot 30,0 × 30,0 350,0 300,0 69,0 —",
                   }));

    // The small pictures are decoded at the size they are printed, never at their own 800 × 1000.
    QCOMPARE(pdf_picture_sizes(pdf),
             (QList<QSize>{taille_vignette(QSizeF(40, 50), 25), taille_vignette(QSizeF(80, 60), 25),
                           taille_vignette(QSizeF(30, 30), 25)}));
    QCOMPARE(taille_vignette(QSizeF(40, 50), 25), QSize(95, 119));
}

// At 1:25 a centimetre of the wall is 0,4 mm on paper, 4 pixels of the page rendered at 10
// pixels a millimetre: the area is 2048 × 1536 pixels, each picture at its place within it, and
// the scale bar's 200 cm are 800 pixels.
void tst_plan_export::drawing_at_the_stated_scale()
{
    WallWindow wall;
    const ThreePictures three(wall);
    wall.dialogs.answer_file(wall.sandbox.path("expo/mur.pdf"));
    wall.window.Plandaccrochage1->trigger();
    QVERIFY2(wall.dialogs.messages.isEmpty(), qPrintable(wall.dialogs.message_texts().join('\n')));
    const QImage page = rendered_first_page(wall.sandbox.path("expo/mur.pdf"), wall.sandbox.path());
    QVERIFY(!page.isNull());

    // The outline's stroke is 5 pixels wide, centred on the area's edges.
    const QRect area = bounds_of(page, near(QColor(0, 90, 200)));
    const int stroke = 5;
    QVERIFY2(std::abs(area.width() - stroke - 2048) <= 3, qPrintable(QString::number(area.width())));
    QVERIFY2(std::abs(area.height() - stroke - 1536) <= 3, qPrintable(QString::number(area.height())));
    const QPoint corner = area.topLeft() + QPoint(stroke / 2, stroke / 2);

    struct Expected
    {
        QColor colour;
        QRect pixels; // from the area's corner: 4 pixels a centimetre
    };
    const QList<Expected> pictures{{Qt::red, QRect(200, 200, 160, 200)},
                                   {QColor(0, 255, 0), QRect(600, 240, 320, 240)},
                                   {Qt::yellow, QRect(1400, 1200, 120, 120)}};
    for (const Expected &picture : pictures) {
        const QRect shown = bounds_of(page, near(picture.colour, 60)).translated(-corner);
        // Each outline's stroke covers a pixel or two of the picture's edges.
        const QRect within = picture.pixels.adjusted(1, 1, -1, -1);
        QVERIFY2(std::abs(shown.left() - within.left()) <= 3 && std::abs(shown.top() - within.top()) <= 3 &&
                     std::abs(shown.right() - within.right()) <= 3 &&
                     std::abs(shown.bottom() - within.bottom()) <= 3,
                 qPrintable(QStringLiteral("%1: %2,%3 %4x%5")
                                .arg(picture.colour.name())
                                .arg(shown.x())
                                .arg(shown.y())
                                .arg(shown.width())
                                .arg(shown.height())));
    }

    // Below the drawing, which ends 186 mm down the sheet.
    const int bar = longest_dark_run(page, 1870, 2000);
    QVERIFY2(std::abs(bar - 800) <= 4, qPrintable(QString::number(bar)));
    const QStringList first = pdf_lines(wall.sandbox.path("expo/mur.pdf"), 1, 1);
    QVERIFY2(first.contains(QStringLiteral("0 50 100 150 200 cm")), qPrintable(first.join('\n')));
}

// A picture dragged far right of the area does not fit A4 at the area's scale: the sheet is A3.
void tst_plan_export::a_wall_beyond_the_area_on_a3()
{
    WallWindow wall;
    const QString picture = wall.documented("loin.jpg", 50, 50);
    // 1024 × 768 at 200 pixels a metre, 1:25; the picture's right edge 700 cm from the corner,
    // 280 mm on paper, more than the 277 of A4.
    wall.sandbox.write("mur.mur", crlf({picture + ";0;1300"}));
    wall.load(wall.sandbox.path("mur.mur"));
    wall.dialogs.answer_file(wall.sandbox.path("plan.pdf"));
    wall.window.Plandaccrochage1->trigger();
    QVERIFY2(wall.dialogs.messages.isEmpty(), qPrintable(wall.dialogs.message_texts().join('\n')));
    const QString pdf = wall.sandbox.path("plan.pdf");
    QCOMPARE(page_points(pdf, 1).toSize(), QSize(1191, 842)); // A3 landscape
    QCOMPARE(page_points(pdf, 2).toSize(), QSize(842, 595));  // the table on A4
    QVERIFY(pdf_lines(pdf, 1, 1).join('\n').contains(QStringLiteral("Échelle 1:25")));
}

// A picture that cannot be decoded is drawn as its outline; a description that cannot be read,
// and a line that gives no place, leave "?" where their values would be. Each keeps its row, and
// the end of the table says why.
void tst_plan_export::what_cannot_be_read_keeps_its_row()
{
    WallWindow wall;
    wall.sandbox.write("abime.jpg", "not a JPEG");
    wall.describe(wall.sandbox.path("abime.jpg"), 20, 30);
    wall.picture_file("orpheline.jpg");
    const QString placed = wall.documented("sans_place.jpg", 10, 10);

    wall.load(wall.sandbox.write("mur.mur",
                                 crlf({"abime.jpg;0;0", "orpheline.jpg;100;200", "sans_place.jpg;x;y"})));
    // The load has told what it could not place or show.
    wall.dialogs.messages.clear();
    wall.dialogs.answer_file(wall.sandbox.path("plan.pdf"));
    wall.window.Plandaccrochage1->trigger();
    QVERIFY2(wall.dialogs.messages.isEmpty(), qPrintable(wall.dialogs.message_texts().join('\n')));

    const QStringList lines = pdf_lines(wall.sandbox.path("plan.pdf"), 2, 2);
    QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^\\d+ "))),
             (QStringList{"1 Titre Artiste 20,0 × 30,0 0,0 0,0 374,0 —", "2 orpheline.jpg ? 100,0 50,0 ? ?",
                          "3 Titre Artiste 10,0 × 10,0 ? ? ? ?"}));
    const QString notes = lines.join(u' ');
    QVERIFY2(
        notes.contains(
            QStringLiteral("N° 1, %1 : Son image ne peut pas être lue").arg(wall.sandbox.path("abime.jpg"))),
        qPrintable(notes));
    QVERIFY2(notes.contains(QStringLiteral("N° 2, %1 :").arg(wall.sandbox.path("orpheline.jpg"))),
             qPrintable(notes));
    QVERIFY2(notes.contains(QStringLiteral("N° 3, %1 : sa ligne du mur").arg(placed)), qPrintable(notes));
}

// Shown in "Fichiers" with "Enregistrer le mur", once the wall holds a picture; always in the
// tabs' pop-up menu.
void tst_plan_export::commands_in_the_menus()
{
    WallWindow wall;
    QVERIFY(!wall.window.Plandaccrochage1->isVisible());
    QVERIFY(wall.window.Plandaccrochage2->isVisible());

    wall.add(wall.documented("vase.jpg", 20, 30));
    QVERIFY(wall.window.Plandaccrochage1->isVisible());

    // Without a wall file the plan is proposed as "plan.pdf", and it is titled without a name.
    wall.dialogs.answer_file(wall.sandbox.path("plans/premier.pdf"));
    QDir().mkpath(wall.sandbox.path("plans"));
    wall.window.Plandaccrochage2->trigger();
    QVERIFY2(wall.dialogs.messages.isEmpty(), qPrintable(wall.dialogs.message_texts().join('\n')));
    QCOMPARE(wall.dialogs.file_requests.last().file_name, QStringLiteral("plan.pdf"));
    QCOMPARE(pdf_lines(wall.sandbox.path("plans/premier.pdf"), 1, 1).value(0),
             QStringLiteral("Plan d'accrochage"));
    // The next plan is proposed where the last one went.
    wall.dialogs.answer_cancel();
    wall.window.Plandaccrochage1->trigger();
    QCOMPARE(wall.dialogs.file_requests.last().directory, wall.sandbox.path("plans"));
    QCOMPARE(wall.dialogs.file_requests.last().file_name, QStringLiteral("premier.pdf"));

    // Saved, the wall names the plan.
    wall.save(wall.sandbox.path("salle.mur"));
    wall.dialogs.answer_cancel();
    wall.window.Plandaccrochage1->trigger();
    QCOMPARE(wall.dialogs.file_requests.last().directory, wall.sandbox.path());
    QCOMPARE(wall.dialogs.file_requests.last().file_name, QStringLiteral("salle.pdf"));
}

void tst_plan_export::nothing_to_plan_data()
{
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("message");
    const QString no_size = QStringLiteral(
        "Le plan d'accrochage mesure les images jusqu'aux bords de la zone de projection : donnez-lui une "
        "taille, des nombres entiers plus grands que 0 dans Hauteur et Largeur de l'onglet « Calibrage ».");
    QTest::newRow("no picture on the wall")
        << true << "768"
        << "1024"
        << "Le mur ne porte aucune image : il n'y a pas de plan d'accrochage à faire.";
    QTest::newRow("an area 0 pixel high") << false << "0"
                                          << "1024" << no_size;
    QTest::newRow("an area of negative width") << false << "768"
                                               << "-1024" << no_size;
}

// Told before the file is asked for; nothing is written.
void tst_plan_export::nothing_to_plan()
{
    QFETCH(bool, removed);
    QFETCH(QString, height);
    QFETCH(QString, width);
    QFETCH(QString, message);
    WallWindow wall;
    wall.add(wall.documented("vase.jpg", 20, 30));
    wall.select(0);
    if (removed)
        QTest::mouseClick(wall.window.ProButton5, Qt::LeftButton);
    wall.window.Edit5->setText(height);
    wall.window.Edit6->setText(width);
    wall.dialogs.answer_file(wall.sandbox.path("plan.pdf"));
    wall.window.Plandaccrochage1->trigger();
    QCOMPARE(wall.dialogs.message_texts(), QStringList{message});
    QCOMPARE(wall.dialogs.messages.first().kind, MessageKind::Information);
    QCOMPARE(wall.dialogs.file_requests.size(), 1); // the picture's, none for the plan
    QVERIFY(!QFileInfo::exists(wall.sandbox.path("plan.pdf")));
}

// The plan reads the projector's resolution as "Ajouter " does: a field that holds no whole
// number is told the same, the height's first, and nothing is asked or written.
void tst_plan_export::resolution_that_is_no_number()
{
    WallWindow wall;
    wall.add(wall.documented("vase.jpg", 20, 30));
    wall.window.Edit6->setText(QStringLiteral("1O24"));
    wall.window.Edit5->setText(QStringLiteral("76B"));
    const int file_requests = int(wall.dialogs.file_requests.size());
    wall.window.Plandaccrochage1->trigger();
    wall.add(wall.documented("pot.jpg", 20, 30));
    const QString told = QStringLiteral("'76B' n'est pas une valeur entière correcte.");
    QCOMPARE(wall.dialogs.message_texts(), QStringList({told, told}));
    QCOMPARE(wall.dialogs.file_requests.size(), file_requests + 1); // the picture's, none for the plan
    QCOMPARE(wall.window.mur.liste_mur.size(), 1);
}

void tst_plan_export::replacing_a_file_that_is_no_pdf_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("a wall file, kept") << QByteArray("a.jpg;1;2\r\n") << false << true << false;
    QTest::newRow("a wall file, replaced") << QByteArray("a.jpg;1;2\r\n") << true << true << true;
    QTest::newRow("an older plan") << QByteArray("%PDF-1.4 ancien plan") << false << false << true;
}

void tst_plan_export::replacing_a_file_that_is_no_pdf()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, yes);
    QFETCH(bool, asked);
    QFETCH(bool, replaced);
    WallWindow wall;
    wall.add(wall.documented("vase.jpg", 20, 30));
    const QString destination = wall.sandbox.write("salle.mur", before);
    wall.dialogs.answer_file(destination);
    wall.dialogs.answer_question(yes);
    wall.window.Plandaccrochage1->trigger();
    if (asked) {
        QCOMPARE(wall.dialogs.message_texts(),
                 QStringList{
                     QStringLiteral("Le fichier \"%1\" n'est pas un document PDF. Le remplacer par le plan "
                                    "d'accrochage\u00a0?")
                         .arg(destination)});
        QCOMPARE(wall.dialogs.messages.first().kind, MessageKind::Question);
    } else {
        QVERIFY2(wall.dialogs.messages.isEmpty(), qPrintable(wall.dialogs.message_texts().join('\n')));
    }
    if (replaced)
        QCOMPARE(wall.sandbox.read("salle.mur").left(5), QByteArray("%PDF-"));
    else
        QCOMPARE(wall.sandbox.read("salle.mur"), before);
}

void tst_plan_export::destination_that_cannot_be_written_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::newRow("full disk") << "full";
    QTest::newRow("read-only folder") << "read-only";
    QTest::newRow("a folder of that name") << "folder";
}

// The error names the file and the system's reason; the plan that was there stays whole, and
// nothing is left beside it.
void tst_plan_export::destination_that_cannot_be_written()
{
    QFETCH(QString, fixture);
    WallWindow wall;
    // Random pixels drawn 120 × 80 mm: a small picture that no coding makes small, and a PDF
    // larger than the full disk's room.
    const QString picture = wall.sandbox.write("bruit.jpg", noise_jpeg(QSize(1200, 800)));
    wall.describe(picture, 200, 300);
    wall.add(picture);
    const QString folder = wall.sandbox.path("cle");
    const FaultyFolder faulty(fixture, folder);
    if (!faulty.usable())
        QSKIP("root without the right to mount: no folder is read-only for it");
    const QString destination = QDir(folder).filePath("plan.pdf");
    const QByteArray old_plan("%PDF-1.4 le plan d'avant");
    QString reason = faulty.reason;
    if (fixture == QLatin1String("folder")) {
        QDir().mkpath(destination);
        reason = QStringLiteral("Accès refusé.");
    } else {
        wall.sandbox.write("cle/plan.pdf", old_plan);
    }
    faulty.protect();
    const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    {
        const std::unique_ptr<FileSizeLimit> limit = faulty.limit();
        wall.dialogs.answer_file(destination);
        wall.window.Plandaccrochage1->trigger();
    }

    QCOMPARE(
        wall.dialogs.message_texts(),
        QStringList{QStringLiteral("Impossible de créer le fichier \"%1\". %2").arg(destination, reason)});
    QCOMPARE(wall.dialogs.messages.first().kind, MessageKind::Error);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    if (fixture != QLatin1String("folder"))
        QCOMPARE(read_bytes(destination), old_plan);
}

QTEST_MAIN(tst_plan_export)
#include "tst_plan_export.moc"
