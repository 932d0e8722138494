// A wall line read, and its picture shown, by the load's workers while the system's memory
// fails: whichever allocation fails, the line comes back with its reason, or as it comes when
// nothing fails; never does the failure end the program.

#include "testutils.h"
#include "toolkit/pictures/shown_cache.h"
#include "wallfiles/chargement_mur.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <optional>

// The test program's own malloc takes the place of the C library's for the whole program, Qt's
// and the C++ library's allocations included, and hands on to it. Armed on a thread with a rank,
// it fails that thread's allocation of that rank, as the system does when it has no memory left:
// that one alone, or that one and every one after it.
extern "C" void *__libc_malloc(size_t size);

static thread_local long allocations_before_the_failure = 0;
static thread_local bool failing_for_good = false;
static thread_local bool allocation_failed = false;

extern "C" void *malloc(size_t size)
{
    if (allocations_before_the_failure > 0 && --allocations_before_the_failure == 0) {
        allocation_failed = true;
        allocations_before_the_failure = failing_for_good ? 1 : 0;
        errno = ENOMEM;
        return nullptr;
    }
    return __libc_malloc(size);
}

namespace {

// Which part a child run of this program plays (see run_test_again).
const char child_part[] = "NEXPO_TEST_ALLOCATION_FAILURES";

// `step` run with its first allocation failing, then its second, and so on until it makes no
// more, each time that allocation alone or, `for_good`, every one from it on: `check` is given
// what each run gave. The number of runs.
template <typename Result>
int with_each_allocation_failing(bool for_good, const std::function<Result()> &step,
                                 const std::function<void(const Result &)> &check)
{
    for (long rank = 1;; ++rank) {
        allocation_failed = false;
        failing_for_good = for_good;
        allocations_before_the_failure = rank;
        const Result result = step();
        allocations_before_the_failure = 0;
        if (!allocation_failed)
            return int(rank);
        check(result);
        if (QTest::currentTestFailed())
            return int(rank);
    }
}

// Outside a child run, the row under test run again in a child, where the allocations fail: a
// failure that escapes a worker ends that child alone. Inside one, nothing.
std::optional<ChildRun> this_row_in_a_child()
{
    if (qEnvironmentVariableIsSet(child_part))
        return std::nullopt;
    return run_test_again(child_part, QStringLiteral("1"),
                          QStringLiteral("%1:%2").arg(QString::fromLatin1(QTest::currentTestFunction()),
                                                      QString::fromUtf8(QTest::currentDataTag())));
}

QString description_text(const QString &picture, const QByteArray &height, const QByteArray &width)
{
    return QString::fromLatin1(picture.toLatin1() + "\r\n" + height + "\r\n" + width +
                               "\r\nTitre\r\nArtiste\r\nHuile\r\n2020\r\nLyon\r\n");
}

} // namespace

class tst_chargement_mur : public QObject
{
    Q_OBJECT

private slots:
    void a_line_read_as_allocations_fail_data();
    void a_line_read_as_allocations_fail();
    void a_picture_shown_as_allocations_fail_data();
    void a_picture_shown_as_allocations_fail();
};

void tst_chargement_mur::a_line_read_as_allocations_fail_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("placed");
    QTest::newRow("a picture") << "a.jpg;10;20" << true;
    QTest::newRow("a description missing") << "absente.jpg;10;20" << false;
    QTest::newRow("a description without sizes") << "sans_taille.jpg;10;20" << false;
    QTest::newRow("a line that is not path;top;left") << "a.jpg;10" << false;
}

void tst_chargement_mur::a_line_read_as_allocations_fail()
{
    QFETCH(QString, line);
    QFETCH(bool, placed);
    if (const std::optional<ChildRun> child = this_row_in_a_child()) {
        QVERIFY2(child->ended && child->exit_status == QProcess::NormalExit && child->exit_code == 0,
                 child->output.constData());
        return;
    }
    Sandbox sandbox;
    solid_jpeg(sandbox.path(QStringLiteral("a.jpg")), QSize(60, 40), Qt::darkRed);
    sandbox.write(QStringLiteral("a.txt"), description_text(QStringLiteral("a.jpg"), "20", "30").toLatin1());
    solid_jpeg(sandbox.path(QStringLiteral("sans_taille.jpg")), QSize(60, 40), Qt::darkRed);
    sandbox.write(QStringLiteral("sans_taille.txt"), "sans_taille.jpg\r\n20\r\n");
    solid_jpeg(sandbox.path(QStringLiteral("absente.jpg")), QSize(60, 40), Qt::darkRed);
    const QStringList lines{line};
    const auto read = [&] {
        return prepare_ligne(lines, 0, sandbox.path(), 200);
    };
    const ligne_preparee as_read = read();
    QCOMPARE(as_read.etat, placed ? ligne_preparee::Etat::image : ligne_preparee::Etat::non_placee);

    const auto check = [&](const ligne_preparee &ligne) {
        if (ligne.etat == ligne_preparee::Etat::image) {
            QCOMPARE(ligne.image.chemin, as_read.image.chemin);
            QCOMPARE(ligne.image.haut, as_read.image.haut);
            QCOMPARE(ligne.image.gauche, as_read.image.gauche);
            QCOMPARE(ligne.image.taille.largeur, as_read.image.taille.largeur);
            QCOMPARE(ligne.image.taille.hauteur, as_read.image.taille.hauteur);
            QVERIFY(ligne.raison.isEmpty());
        } else {
            QCOMPARE(ligne.etat, ligne_preparee::Etat::non_placee);
            QVERIFY(!ligne.raison.isEmpty());
        }
    };
    for (const bool for_good : {false, true}) {
        const int runs = with_each_allocation_failing<ligne_preparee>(for_good, read, check);
        QVERIFY2(runs > 10, qPrintable(QStringLiteral("%1 allocations").arg(runs - 1)));
    }
}

void tst_chargement_mur::a_picture_shown_as_allocations_fail_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<bool>("cached");
    QTest::newRow("decoded") << "a.jpg" << false;
    QTest::newRow("from the cache of shown pictures") << "a.jpg" << true;
    QTest::newRow("a file that is no JPEG") << "faux.jpg" << false;
    QTest::newRow("a file missing") << "absente.jpg" << false;
}

void tst_chargement_mur::a_picture_shown_as_allocations_fail()
{
    QFETCH(QString, picture);
    QFETCH(bool, cached);
    if (const std::optional<ChildRun> child = this_row_in_a_child()) {
        QVERIFY2(child->ended && child->exit_status == QProcess::NormalExit && child->exit_code == 0,
                 child->output.constData());
        return;
    }
    Sandbox sandbox;
    solid_jpeg(sandbox.path(QStringLiteral("a.jpg")), QSize(60, 40), Qt::darkRed);
    sandbox.write(QStringLiteral("faux.jpg"), "pas une image");
    image_mur image;
    image.chemin = sandbox.path(picture);
    image.taille = {30, 20};
    set_shown_cache_bound(cached ? default_shown_cache_bound : 0);
    const auto show = [&] {
        return decode_ligne(image);
    };
    const affichage_prepare as_shown = show();
    QCOMPARE(as_shown.pixels.isNull(), picture != QLatin1String("a.jpg"));
    if (cached)
        QCOMPARE(shown_cache()->counts().kept, 1);

    const auto check = [&](const affichage_prepare &affichage) {
        if (affichage.pixels.isNull()) {
            QVERIFY(!affichage.raison.isEmpty());
        } else {
            QCOMPARE(affichage.pixels, as_shown.pixels);
            QVERIFY(affichage.raison.isEmpty());
        }
    };
    for (const bool for_good : {false, true}) {
        const int runs = with_each_allocation_failing<affichage_prepare>(for_good, show, check);
        QVERIFY2(runs > 10, qPrintable(QStringLiteral("%1 allocations").arg(runs - 1)));
    }
}

QTEST_GUILESS_MAIN(tst_chargement_mur)
#include "tst_chargement_mur.moc"
