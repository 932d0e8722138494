// The settings file of the main window: what a run writes, what the next run takes back from it,
// and how it goes when the file holds odd values or cannot be written.

#include "app/form_storage.h"
#include "app/nexpo_window.h"
#include "magnifier/fake_screen.h"
#include "testutils.h"
#include "toolkit/controls/panel.h"
#include "toolkit/controls/shape.h"
#include "toolkit/dialogs/dialogs.h"
#include "toolkit/formats/profile_file.h"
#include "toolkit/platform/ui_style.h"

#include <QCloseEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QRect design_outer(535, 176, 960, 764);
// Where the main window opens when no placement is taken from the file, on the offscreen
// platform's 800 × 800 screen: the design placement is wider than the screen, so it is shrunk to
// the screen's width, and moved up so that its bottom edge is on the screen.
const QRect first_outer(0, 36, 800, 764);
const QString first_normal = QStringLiteral("0,36,800,800");
const QString section = QStringLiteral("Tnexpo");

// The stored controls at the main window's design values, made maximized as the main window is,
// with the settings read at its first show and written at its close or its destruction, as the
// main window does.
class StoredWindow : public QWidget
{
public:
    explicit StoredWindow(const QString &ini_path) : m_storage(this, ini_path, Qt::WindowMaximized)
    {
        set_outer_geometry(this, design_outer);
        auto *pages = new QTabWidget(this);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(pages);

        auto *wall_tab = new QWidget;
        pages->addTab(wall_tab, QStringLiteral("Affichage"));
        auto *wall_layout = new QVBoxLayout(wall_tab);
        ProPanel4 = make_panel(nullptr, "ProPanel4", QRect());
        wall_layout->addWidget(ProPanel4);
        ProPanel5 = make_panel(ProPanel4, "ProPanel5", QRect(112, 8, 737, 41));

        auto *calibration_tab = new QWidget;
        pages->addTab(calibration_tab, QStringLiteral("Calibrage"));
        ProPanel2 = make_panel(calibration_tab, "ProPanel2", QRect(8, 8, 169, 145));
        ProPanel1 = make_panel(calibration_tab, "ProPanel1", QRect(200, 8, 217, 145));
        ProPanel3 = make_panel(calibration_tab, "ProPanel3", QRect(472, 8, 217, 145));
        JvShape1 = new Shape(calibration_tab);
        JvShape1->setObjectName(QStringLiteral("JvShape1"));
        JvShape1->setGeometry(232, 288, 200, 10);
        connect(JvShape1, &Shape::width_changed, this, [this](int width) { told_widths << width; });
    }
    ~StoredWindow() override { m_storage.save_at_destruction(); }

    Panel *ProPanel1;
    Panel *ProPanel2;
    Panel *ProPanel3;
    Panel *ProPanel4;
    Panel *ProPanel5;
    Shape *JvShape1;
    QList<int> told_widths;

protected:
    void showEvent(QShowEvent *event) override
    {
        if (!m_shown) {
            m_shown = true;
            m_storage.restore();
        }
        QWidget::showEvent(event);
    }
    void closeEvent(QCloseEvent *event) override
    {
        m_storage.save_at_close();
        event->accept();
    }

private:
    static Panel *make_panel(QWidget *parent, const char *name, const QRect &bounds)
    {
        auto *panel = new Panel(parent);
        panel->setObjectName(QLatin1String(name));
        if (bounds.isValid())
            panel->setGeometry(bounds);
        return panel;
    }

    FormStorage m_storage;
    bool m_shown = false;
};

// The section as a first run writes it on the offscreen platform's screen, 800 × 800 at 96 pixels
// per inch, for a window left where it opened.
QStringList first_run_keys(const QString &visible)
{
    return {
        "FormVersion=0",
        "Flags=0",
        "ShowCmd=1",
        "PixelsPerInch=96",
        "MinMaxPos(800x800)=-1,-1,-1,-1",
        "MinMaxPos=-1,-1,-1,-1",
        "NormPos(800x800)=0,36,800,800",
        "NormPos=0,36,800,800",
        "Visible=" + visible,
        "ProPanel1_Left=200",
        "ProPanel2_Left=8",
        "ProPanel2_Top=8",
        "ProPanel1_Top=8",
        "JvShape1_Width=200",
        "ProPanel3_Left=472",
        "ProPanel3_Top=8",
        "ProPanel3_Color=-16777201",
        "ProPanel4_Color=-16777201",
        "JvShape1_BrushColor=255",
        "JvShape1_BrushStyle=bsSolid",
        "ProPanel5_Top=8",
        "ProPanel5_Left=112",
    };
}

// The keys of a settings file of tests/data, without its section's header.
QStringList keys_of_fixture(const QString &name)
{
    QStringList lines = QString::fromLatin1(read_bytes(fixture(name))).split(QRegularExpression("\\r?\\n"));
    lines.removeAll(QString());
    lines.removeAll(QStringLiteral("[Tnexpo]"));
    if (lines.isEmpty())
        qFatal("no keys in %s", qPrintable(name));
    return lines;
}

QString saved_value(const QString &path, const QString &key)
{
    return ProfileFile(path).value(section, key, QStringLiteral("<absente>"));
}

// The window made and shown on the settings file `path`.
std::unique_ptr<StoredWindow> shown_window(const QString &path)
{
    auto window = std::make_unique<StoredWindow>(path);
    window->show();
    return window;
}

} // namespace

class tst_form_storage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void first_run_data();
    void first_run();
    void first_run_on_the_user_s_screen_data();
    void first_run_on_the_user_s_screen();
    void placement_round_trip_data();
    void placement_round_trip();
    void properties_restored();
    void property_values_data();
    void property_values();
    void position_restored_data();
    void position_restored();
    void placement_kept_whatever_the_state_data();
    void placement_kept_whatever_the_state();
    void placement_refused_on_the_main_window_data();
    void placement_refused_on_the_main_window();
    void placement_brought_onto_the_screens_data();
    void placement_brought_onto_the_screens();
    void window_state_restored_data();
    void window_state_restored();
    void form_version_below_zero();
    void never_shown_writes_nothing_data();
    void never_shown_writes_nothing();
    void settings_that_cannot_be_used_data();
    void settings_that_cannot_be_used();
    void rest_of_the_file_kept();
};

void tst_form_storage::initTestCase()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY2(screen->geometry().size() == QSize(800, 800) && qRound(screen->logicalDotsPerInch()) == 96,
             "the expected files are those of the offscreen platform's screen");
}

void tst_form_storage::first_run_data()
{
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("visible");
    QTest::newRow("closed at once") << true << "0";
    QTest::newRow("destroyed without being closed") << false << "1";
}

// The window is made maximized, yet without a settings file it opens in the normal state, where
// it was made as far as the screen allows. A window saved at its close is not saved again at its
// destruction.
void tst_form_storage::first_run()
{
    QFETCH(bool, closed);
    QFETCH(QString, visible);
    Sandbox sandbox;
    const QString path = sandbox.path(QStringLiteral("videoproj.ini"));
    auto window = shown_window(path);
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->windowState(), Qt::WindowNoState);
    QCOMPARE(window->frameGeometry().topLeft(), first_outer.topLeft());
    QCOMPARE(window->size(), client_size_for_outer(first_outer.size()));
    QCOMPARE(window->told_widths, QList<int>());

    if (closed)
        window->close();
    window.reset();
    QCOMPARE(sandbox.read(QStringLiteral("videoproj.ini")),
             crlf(QStringList("[Tnexpo]") + first_run_keys(visible)));
}

void tst_form_storage::first_run_on_the_user_s_screen_data()
{
    QTest::addColumn<QSize>("display");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("outer");
    const auto row = [](const char *name, QSize display, QRect available, QRect outer) {
        QTest::newRow(name) << display << available << outer;
    };
    row("1920 × 1080: the design placement", QSize(1920, 1080), QRect(), design_outer);
    row("1600 × 900: moved up", QSize(1600, 900), QRect(), QRect(535, 136, 960, 764));
    row("1366 × 768: moved up and left", QSize(1366, 768), QRect(), QRect(406, 4, 960, 764));
    row("1366 × 768 under a top panel: shrunk to its height", QSize(1366, 768), QRect(0, 32, 1366, 736),
        QRect(406, 32, 960, 736));
}

// Without a settings file the window opens wholly on the part of the primary screen left to
// windows, at its design placement where that fits, and its close writes where it opened.
void tst_form_storage::first_run_on_the_user_s_screen()
{
    QFETCH(QSize, display);
    QFETCH(QRect, available);
    QFETCH(QRect, outer);
    FakeScreen screens;
    screens.display = display;
    screens.available = available;
    Sandbox sandbox;
    const QString path = sandbox.path(QStringLiteral("videoproj.ini"));
    auto window = shown_window(path);
    QCOMPARE(window->windowState(), Qt::WindowNoState);
    QCOMPARE(window->frameGeometry().topLeft(), outer.topLeft());
    QCOMPARE(window->size(), client_size_for_outer(outer.size()));
    window->close();
    const QString normal = QStringLiteral("%1,%2,%3,%4")
                               .arg(outer.left())
                               .arg(outer.top())
                               .arg(outer.left() + outer.width())
                               .arg(outer.top() + outer.height());
    const QString suffix = QStringLiteral("(%1x%2)").arg(display.width()).arg(display.height());
    QCOMPARE(saved_value(path, "NormPos" + suffix), normal);
    QCOMPARE(saved_value(path, "NormPos"), normal);
}

void tst_form_storage::placement_round_trip_data()
{
    QTest::addColumn<Qt::WindowStates>("state");
    QTest::addColumn<QString>("flags");
    QTest::addColumn<QString>("show_cmd");
    QTest::addColumn<Qt::WindowStates>("reopened_state");
    QTest::newRow("normal") << Qt::WindowStates() << "0"
                            << "1" << Qt::WindowStates();
    QTest::newRow("maximized") << Qt::WindowStates(Qt::WindowMaximized) << "0"
                               << "3" << Qt::WindowStates(Qt::WindowMaximized);
    QTest::newRow("minimized") << Qt::WindowStates(Qt::WindowMinimized) << "0"
                               << "2" << Qt::WindowStates(Qt::WindowMinimized);
    QTest::newRow("minimized from maximized") << (Qt::WindowMinimized | Qt::WindowMaximized) << "2"
                                              << "2" << Qt::WindowStates(Qt::WindowMinimized);
}

// The user moves and sizes the window, leaves it in a state and closes it; the next run opens it
// in that state with the same normal rectangle, and writes that rectangle again.
void tst_form_storage::placement_round_trip()
{
    QFETCH(Qt::WindowStates, state);
    QFETCH(QString, flags);
    QFETCH(QString, show_cmd);
    QFETCH(Qt::WindowStates, reopened_state);
    Sandbox sandbox;
    const QString path = sandbox.path(QStringLiteral("videoproj.ini"));
    auto first = shown_window(path);
    QVERIFY(QTest::qWaitForWindowExposed(first.get()));
    set_outer_geometry(first.get(), QRect(100, 50, 600, 400));
    QTRY_COMPARE(first->frameGeometry().topLeft(), QPoint(100, 50));
    const QRect normal = first->geometry();
    first->setWindowState(state);
    QTRY_COMPARE(first->windowState(), state);
    QCOMPARE(first->normalGeometry(), normal);
    first->close();
    first.reset();

    QCOMPARE(saved_value(path, "Flags"), flags);
    QCOMPARE(saved_value(path, "ShowCmd"), show_cmd);
    QCOMPARE(saved_value(path, "NormPos(800x800)"), QStringLiteral("100,50,700,450"));
    QCOMPARE(saved_value(path, "NormPos"), QStringLiteral("100,50,700,450"));

    auto second = shown_window(path);
    QCOMPARE(second->windowState(), reopened_state);
    QTRY_COMPARE(second->normalGeometry(), normal);
    second->close();
    QCOMPARE(saved_value(path, "NormPos(800x800)"), QStringLiteral("100,50,700,450"));
    QCOMPARE(saved_value(path, "NormPos"), QStringLiteral("100,50,700,450"));
}

// Each key reaches its own control. The ruler's new width is told at once, though its tab is not
// the one shown.
void tst_form_storage::properties_restored()
{
    Sandbox sandbox;
    const QStringList keys = {
        "ProPanel1_Left=201",
        "ProPanel2_Left=9",
        "ProPanel2_Top=10",
        "ProPanel1_Top=11",
        "JvShape1_Width=357",
        "ProPanel3_Left=473",
        "ProPanel3_Top=12",
        "ProPanel3_Color=16711680",
        "ProPanel4_Color=65280",
        "JvShape1_BrushColor=16776960",
        "JvShape1_BrushStyle=bsCross",
        "ProPanel5_Top=13",
        "ProPanel5_Left=113",
    };
    const QString path = sandbox.write(QStringLiteral("videoproj.ini"), crlf(QStringList("[Tnexpo]") + keys));
    auto window = shown_window(path);

    QCOMPARE(window->ProPanel1->pos(), QPoint(201, 11));
    QCOMPARE(window->ProPanel2->pos(), QPoint(9, 10));
    QCOMPARE(window->ProPanel3->pos(), QPoint(473, 12));
    QCOMPARE(window->ProPanel5->pos(), QPoint(113, 13));
    QCOMPARE(window->JvShape1->width(), 357);
    QCOMPARE(window->told_widths, QList<int>{357});
    QCOMPARE(window->ProPanel3->color(), ColorValue::fromRgb(0, 0, 255));
    QCOMPARE(window->ProPanel4->color(), ColorValue::fromRgb(0, 255, 0));
    QVERIFY(window->JvShape1->brush() == (ShapeBrush{ColorValue::fromRgb(0, 255, 255), BrushStyle::bsCross}));

    window->close();
    for (const QString &line : keys) {
        const QStringList key_value = line.split('=');
        QCOMPARE(saved_value(path, key_value[0]), key_value[1]);
    }
}

void tst_form_storage::property_values_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("saved");
    const auto row = [](const char *name, const QString &key, const QString &stored, const QString &saved) {
        QTest::newRow(name) << key << stored << saved;
    };
    // A null text stands for a file without the key.
    row("not a number", "ProPanel1_Left", "abc", "0");
    row("empty", "ProPanel1_Left", "", "0");
    row("digits followed by letters", "ProPanel1_Left", "12abc", "0");
    row("beyond 32 bits", "ProPanel1_Left", "4294967296", "0");
    row("blanks and a sign", "ProPanel1_Left", "  -12  ", "-12");
    row("hexadecimal", "ProPanel1_Left", "$FF", "255");
    row("missing key", "ProPanel1_Left", QString(), "200");
    row("a system colour in hexadecimal", "ProPanel3_Color", "$FF00000F", "-16777201");
    row("a dollar without digits", "ProPanel3_Color", "$", "0");
    row("ruler width not a number", "JvShape1_Width", "abc", "0");
    row("style in capitals", "JvShape1_BrushStyle", "BSCLEAR", "bsClear");
    row("unknown style", "JvShape1_BrushStyle", "none", "bsCross");
    row("empty style", "JvShape1_BrushStyle", "", "bsCross");
    row("missing style", "JvShape1_BrushStyle", QString(), "bsCross");
}

// The window's ruler is given a hatched fill before its first show, so that a style left as it
// is shows.
void tst_form_storage::property_values()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, saved);
    Sandbox sandbox;
    QStringList lines = {"[Tnexpo]"};
    if (!stored.isNull())
        lines << key + '=' + stored;
    const QString path = sandbox.write(QStringLiteral("videoproj.ini"), crlf(lines));
    StoredWindow window(path);
    window.JvShape1->set_brush(ShapeBrush{ColorValue(255), BrushStyle::bsCross});
    window.show();
    window.close();
    QCOMPARE(saved_value(path, key), saved);
}

void tst_form_storage::position_restored_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("normal");
    const QString stored = QStringLiteral("100,50,700,450");
    const auto row = [](const char *name, const QStringList &keys, const QString &normal) {
        QTest::newRow(name) << keys << normal;
    };
    row("keys of this screen", {"PixelsPerInch=96", "NormPos(800x800)=" + stored}, stored);
    row("without pixels per inch", {"NormPos(800x800)=" + stored}, stored);
    row("keys of another screen only",
        {"PixelsPerInch=96", "MinMaxPos(1024x768)=-1,-1,-1,-1", "NormPos(1024x768)=" + stored}, first_normal);
    row("keys of another screen and the plain NormPos",
        {"PixelsPerInch=96", "NormPos(1024x768)=10,10,20,20", "NormPos=" + stored}, stored);
    row("empty key of this screen and the plain NormPos", {"NormPos(800x800)=", "NormPos=" + stored}, stored);
    row("another pixels per inch", {"PixelsPerInch=120", "NormPos(800x800)=" + stored}, first_normal);
    row("right not beyond left", {"NormPos(800x800)=700,50,100,450"}, first_normal);
    // The words of the file are read against the window as it was made, at its design placement.
    row("a word that is not a number keeps that side", {"NormPos(800x800)=100,haut,700,450"},
        QStringLiteral("100,176,700,450"));
    row("missing words keep their sides", {"NormPos(800x800)=100,50"}, QStringLiteral("100,50,1495,940"));
    row("blanks between the words", {"NormPos(800x800)= 100, 50 ,700 450"}, stored);
    // Beyond the range of screen coordinates, or off the screen: the window opens as on a first run.
    row("the reproducer normpos_overflow.ini",
        keys_of_fixture(QStringLiteral("settings/normpos_overflow.ini")), first_normal);
    row("right too far left of left", {"NormPos=2147483647,0,-2147483610,100"}, first_normal);
    row("as wide as the whole range", {"NormPos=-2147483648,0,2147483647,100"}, first_normal);
    row("wider than a window can be", {"NormPos=-0147483648"}, first_normal);
    row("taller than a window can be", {"NormPos=100,-20000000,700,450"}, first_normal);
    row("bottom not beyond top", {"NormPos=100,450,700,50"}, first_normal);
    row("off the screen", {"NormPos=900,50,1500,450"}, first_normal);
    row("partly on the screen", {"NormPos=-500,700,100,1100"}, QStringLiteral("-500,700,100,1100"));
}

// The stored state and properties come back whether or not the position does; the normal
// rectangle is read back from what the next close writes.
void tst_form_storage::position_restored()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, normal);
    Sandbox sandbox;
    const QString path =
        sandbox.write(QStringLiteral("videoproj.ini"),
                      crlf(QStringList{"[Tnexpo]", "ShowCmd=3", "ProPanel1_Left=50"} + keys));
    auto window = shown_window(path);
    QCOMPARE(window->windowState(), Qt::WindowMaximized);
    QCOMPARE(window->ProPanel1->x(), 50);
    window->close();
    QCOMPARE(saved_value(path, "NormPos"), normal);
}

void tst_form_storage::placement_kept_whatever_the_state_data()
{
    QTest::addColumn<QString>("show_cmd");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("written");
    for (const auto &[state, show_cmd] : {std::pair{"normal", "1"}, {"minimized", "2"}, {"maximized", "3"}}) {
        QTest::addRow("%s, stored place", state) << show_cmd << "100,50,700,450"
                                                 << "100,50,700,450";
        QTest::addRow("%s, first place", state) << show_cmd << "" << first_normal;
    }
}

// The main window opened in any state and closed untouched writes back the placement it was
// given, so that it does not creep by its frame's size from one run to the next.
void tst_form_storage::placement_kept_whatever_the_state()
{
    QFETCH(QString, show_cmd);
    QFETCH(QString, stored);
    QFETCH(QString, written);
    Sandbox sandbox;
    QStringList keys{"[Tnexpo]", "ShowCmd=" + show_cmd};
    if (!stored.isEmpty())
        keys << "NormPos=" + stored;
    const QString path = sandbox.write(QStringLiteral("videoproj.ini"), crlf(keys));
    ScriptedDialogs dialogs;
    auto window = std::make_unique<Tnexpo>(path);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()) || window->isMinimized());
    window->close();
    window.reset();
    QCOMPARE(saved_value(path, "NormPos"), written);
}

void tst_form_storage::placement_refused_on_the_main_window_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("the reproducer normpos_overflow.ini")
        << read_bytes(fixture("settings/normpos_overflow.ini"));
    QTest::newRow("right too far left of left")
        << QByteArray("[Tnexpo]\r\nNormPos=2147483647,0,-2147483610,100\r\n");
    QTest::newRow("off the screen") << QByteArray("[Tnexpo]\r\nNormPos=900,50,1500,450\r\n");
}

// The real main window, placed before it is first made on the screen: a stored placement beyond
// the range of screen coordinates, or off the screen, leaves it where a first run opens it, and
// its close writes that place.
void tst_form_storage::placement_refused_on_the_main_window()
{
    QFETCH(QByteArray, file);
    QVERIFY(file.contains("NormPos="));
    Sandbox sandbox;
    const QString path = sandbox.write(QStringLiteral("videoproj.ini"), file);
    ScriptedDialogs dialogs;
    auto window = std::make_unique<Tnexpo>(path);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->frameGeometry().topLeft(), first_outer.topLeft());
    QCOMPARE(window->size(), client_size_for_outer(first_outer.size()));
    window->close();
    window.reset();
    QCOMPARE(dialogs.message_texts(), QStringList());
    QCOMPARE(saved_value(path, "NormPos"), first_normal);
}

void tst_form_storage::placement_brought_onto_the_screens_data()
{
    QTest::addColumn<bool>("projector");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("normal");
    // The design placement, moved onto the primary screen and shrunk to its height.
    const QString first = QStringLiteral("64,0,1024,740");
    const auto row = [](const char *name, bool projector, const char *stored, const QString &normal) {
        QTest::newRow(name) << projector << "NormPos=" + QString::fromLatin1(stored) << normal;
    };
    row("fits the screen", false, "100,50,700,450", "100,50,700,450");
    row("fits the projector", true, "1100,100,1700,500", "1100,100,1700,500");
    row("on the projector once it is gone", false, "1100,100,1700,500", first);
    row("title bar above the screen", false, "100,-200,700,400", "100,0,700,600");
    row("title bar too little on the screen", false, "-990,100,10,500", "0,100,1000,500");
    row("title bar held on the projector", true, "1000,-10,1600,390", "1000,-10,1600,390");
    row("larger than the area left to windows", false, "0,0,1200,900", "0,0,1024,740");
    row("larger than the projector", true, "1100,0,2500,900", "1024,0,2304,800");
    // Saved on a primary screen of this size: as the user left it, unless its title bar is out of
    // reach.
    QTest::newRow("larger, saved on this screen size")
        << false << QStringLiteral("NormPos(1024x768)=0,0,1200,900") << QStringLiteral("0,0,1200,900");
    QTest::newRow("on the projector saved on this screen size, once it is gone")
        << false << QStringLiteral("NormPos(1024x768)=1000,-300,1600,100")
        << QStringLiteral("424,0,1024,400");
}

// The screens are those of the program's screen seam: a 1024 × 768 primary screen whose bottom 28
// pixels are a task bar, and a projector at its right when connected.
void tst_form_storage::placement_brought_onto_the_screens()
{
    QFETCH(bool, projector);
    QFETCH(QString, stored);
    QFETCH(QString, normal);
    FakeScreen screens;
    screens.available = QRect(0, 0, 1024, 740);
    if (projector)
        screens.others = {{QStringLiteral("HDMI-1"), QRect(1024, 0, 1280, 800), QRect(1024, 0, 1280, 800),
                           QSize(1280, 800), false}};
    Sandbox sandbox;
    const QString path =
        sandbox.write(QStringLiteral("videoproj.ini"), crlf({"[Tnexpo]", "ShowCmd=1", stored}));
    auto window = shown_window(path);
    window->close();
    QCOMPARE(saved_value(path, "NormPos"), normal);
}

void tst_form_storage::window_state_restored_data()
{
    QTest::addColumn<QString>("show_cmd");
    QTest::addColumn<Qt::WindowStates>("state");
    const Qt::WindowStates normal;
    QTest::newRow("1") << "1" << normal;
    QTest::newRow("5") << "5" << normal;
    QTest::newRow("9") << "9" << normal;
    QTest::newRow("3") << "3" << Qt::WindowStates(Qt::WindowMaximized);
    QTest::newRow("2") << "2" << Qt::WindowStates(Qt::WindowMinimized);
    QTest::newRow("6") << "6" << Qt::WindowStates(Qt::WindowMinimized);
    QTest::newRow("7") << "7" << Qt::WindowStates(Qt::WindowMinimized);
    QTest::newRow("0") << "0" << normal;
    QTest::newRow("4") << "4" << normal;
    QTest::newRow("not a number") << "max" << normal;
    QTest::newRow("missing") << QString() << normal;
}

// The window is made maximized: every state but maximized and minimized comes out normal.
void tst_form_storage::window_state_restored()
{
    QFETCH(QString, show_cmd);
    QFETCH(Qt::WindowStates, state);
    Sandbox sandbox;
    QStringList lines = {"[Tnexpo]"};
    if (!show_cmd.isNull())
        lines << "ShowCmd=" + show_cmd;
    auto window = shown_window(sandbox.write(QStringLiteral("videoproj.ini"), crlf(lines)));
    QCOMPARE(window->windowState(), state);
}

// Nothing is taken from the file, not even the state: the window stays as it was made, brought onto
// the screen as on a first run. It is written at its close all the same.
void tst_form_storage::form_version_below_zero()
{
    Sandbox sandbox;
    const QString path =
        sandbox.write(QStringLiteral("videoproj.ini"),
                      crlf({"[Tnexpo]", "FormVersion=-1", "ShowCmd=1", "NormPos=100,50,700,450",
                            "ProPanel1_Left=50", "JvShape1_Width=357"}));
    auto window = shown_window(path);
    QCOMPARE(window->windowState(), Qt::WindowMaximized);
    QCOMPARE(window->ProPanel1->x(), 200);
    QCOMPARE(window->JvShape1->width(), 200);
    QCOMPARE(window->told_widths, QList<int>());
    window->close();
    QCOMPARE(saved_value(path, "FormVersion"), QStringLiteral("0"));
    QCOMPARE(saved_value(path, "ShowCmd"), QStringLiteral("3"));
    QCOMPARE(saved_value(path, "NormPos"), first_normal);
    QCOMPARE(saved_value(path, "ProPanel1_Left"), QStringLiteral("200"));
}

void tst_form_storage::never_shown_writes_nothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("no file") << QByteArray();
    QTest::newRow("a file") << QByteArray("[Tnexpo]\r\nProPanel1_Left=50\r\n");
}

void tst_form_storage::never_shown_writes_nothing()
{
    QFETCH(QByteArray, bytes);
    Sandbox sandbox;
    const QString path = sandbox.path(QStringLiteral("videoproj.ini"));
    if (!bytes.isEmpty())
        sandbox.write(QStringLiteral("videoproj.ini"), bytes);
    auto window = std::make_unique<StoredWindow>(path);
    window->close();
    window.reset();
    QCOMPARE(QFileInfo::exists(path), !bytes.isEmpty());
    QCOMPARE(sandbox.read(QStringLiteral("videoproj.ini")), bytes);
}

void tst_form_storage::settings_that_cannot_be_used_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("written");
    // "%1" stands for the settings file.
    const QString not_read =
        QStringLiteral("Les réglages de videoproj.ini n'ont pas pu être lus : nexpo démarre "
                       "avec ses réglages d'origine.\nImpossible d'ouvrir le fichier "
                       "\"%1\". ");
    const QString not_written =
        QStringLiteral("Impossible d'écrire dans videoproj.ini.\nImpossible de créer le fichier \"%1\". ");
    QTest::newRow("a new account: no configuration folder") << "no folder" << QStringList() << true;
    // The close is not held back by the failure; as nothing was written, the destruction tries
    // once more.
    const QString no_path = not_written + "Le chemin d'accès spécifié est introuvable.";
    QTest::newRow("its folder is a file") << "parent is a file" << QStringList{no_path, no_path} << false;
    const QString refused = not_written + "Accès refusé.";
    QTest::newRow("a folder") << "folder" << QStringList{not_read + "Accès refusé.", refused, refused}
                              << false;
    QTest::newRow("a link to itself")
        << "loop" << QStringList{not_read + "Le nom du fichier ne peut pas être résolu par le système."}
        << true;
    QTest::newRow("no permission to read") << "unreadable" << QStringList{not_read + "Accès refusé."} << true;
    QTest::newRow("a read-only folder") << "read-only folder" << QStringList{refused, refused} << false;
}

// The real main window, on settings it cannot read or write: it opens with its design values, as
// on a first run, and its close writes them or says why it cannot.
void tst_form_storage::settings_that_cannot_be_used()
{
    QFETCH(QString, fixture);
    QFETCH(QStringList, messages);
    QFETCH(bool, written);
    Sandbox sandbox;
    QString path = sandbox.path(QStringLiteral("videoproj.ini"));
    const QString config_home = sandbox.path(QStringLiteral("nouveau/.config"));
    const QByteArray previous_config_home = qgetenv("XDG_CONFIG_HOME");
    const auto back = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", previous_config_home); });
    if (fixture == "no folder") {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config_home));
        path = settings_file_path();
        QCOMPARE(path, config_home + "/videoproj.ini");
    } else if (fixture == "parent is a file") {
        path = sandbox.write(QStringLiteral("fichier"), "x") + "/videoproj.ini";
    } else if (fixture == "folder") {
        QVERIFY(QDir(sandbox.path()).mkdir(QStringLiteral("videoproj.ini")));
    } else if (fixture == "loop") {
        QVERIFY(QFile::link(path, path));
    } else if (fixture == "read-only folder") {
        if (::geteuid() == 0)
            QSKIP("every folder is writable for root");
        path = sandbox.path(QStringLiteral("lecture/videoproj.ini"));
        QVERIFY(QDir(sandbox.path()).mkdir(QStringLiteral("lecture")));
        QVERIFY(QFile::setPermissions(sandbox.path(QStringLiteral("lecture")),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else if (fixture == "unreadable") {
        if (::geteuid() == 0)
            QSKIP("every file is readable for root");
        sandbox.write(QStringLiteral("videoproj.ini"), "[Tnexpo]\r\nShowCmd=3\r\n");
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    }

    ScriptedDialogs dialogs;
    auto window = std::make_unique<Tnexpo>(path);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->windowState(), Qt::WindowNoState);
    QCOMPARE(window->frameGeometry().topLeft(), first_outer.topLeft());
    QVERIFY(window->close());
    QVERIFY(!window->isVisible());
    window.reset();
    for (QString &message : messages)
        message = message.arg(path);
    QCOMPARE(dialogs.message_texts(), messages);
    for (const ShownMessage &message : dialogs.messages)
        QCOMPARE(message.kind, MessageKind::Error);
    // The file written keeps the permissions the user gave it.
    if (fixture == "unreadable")
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    if (written)
        QCOMPARE(read_bytes(path), crlf(QStringList("[Tnexpo]") + first_run_keys("0")));
    // As the desktop's rules ask of that folder: its owner's only.
    struct stat folder = {};
    if (fixture == "no folder") {
        QCOMPARE(::stat(QFile::encodeName(config_home).constData(), &folder), 0);
        QCOMPARE(folder.st_mode & 0777, 0700u);
    }
}

// Other sections, unknown keys, keys of another screen size and blank lines stay; existing keys
// keep their place and spelling; the others join the end of the section.
void tst_form_storage::rest_of_the_file_kept()
{
    Sandbox sandbox;
    const QByteArray head = "; r\xe9glages de nexpo\r\n"
                            "[Autre]\r\n"
                            "Cle=valeur\r\n"
                            "\r\n"
                            "[tnexpo]\r\n"
                            "formversion=0\r\n"
                            "NormPos(1024x768)=10,10,610,410\r\n"
                            "Inconnue=garde\r\n"
                            "ShowCmd=1\r\n";
    const QByteArray tail = "\r\n"
                            "[Fin]\r\n"
                            "X=1\r\n";
    const QString path = sandbox.write(QStringLiteral("videoproj.ini"), head + tail);
    shown_window(path)->close();

    QStringList added = first_run_keys(QStringLiteral("0"));
    added.removeOne(QStringLiteral("FormVersion=0"));
    added.removeOne(QStringLiteral("ShowCmd=1"));
    QCOMPARE(sandbox.read(QStringLiteral("videoproj.ini")), head + crlf(added) + tail);
}

QTEST_MAIN(tst_form_storage)
#include "tst_form_storage.moc"
