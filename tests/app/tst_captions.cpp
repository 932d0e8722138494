// Every caption of every window fits: the text of each button, check box, radio button, label and
// group box, in its own font, within the room the style leaves it inside its control, the control
// whole within its parents and over no other control. The walk takes whatever controls a window
// holds, so that a control added later is measured too. It runs as the program does, on a desktop
// whose theme asks for another widget style.

#include "../magnifier/fake_screen.h"
#include "app/aide.h"
#include "app/startup.h"
#include "magnifier/lentille_form.h"
#include "notebook/cahier.h"
#include "wall_window.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QFocusFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTabWidget>
#include <QTextDocument>
#include <QToolButton>

namespace {

// The style option a control paints itself with; Qt keeps the function that fills it protected.
template <class Control, class Option> Option style_option(const Control *control)
{
    struct Open : Control
    {
        using Control::initStyleOption;
    };
    Option option;
    (control->*&Open::initStyleOption)(&option);
    return option;
}

// A caption as the control draws it: its text, the size the text takes, and the room the
// control's style leaves it, in the control's coordinates.
struct Caption
{
    QString text;
    QSize needed;
    QRect room;
};

QSize text_size(const QFont &font, const QRect &room, int flags, const QString &text)
{
    return QFontMetrics(font).boundingRect(room, flags, text).size();
}

QRect button_room(const QAbstractButton *button, const QStyleOptionButton &option,
                  QStyle::SubElement text_part)
{
    QRect room = button->style()->subElementRect(text_part, &option, button);
    if (!option.icon.isNull())
        room.setLeft(room.left() + option.iconSize.width() + 4);
    return room;
}

std::optional<Caption> button_caption(const QAbstractButton *button)
{
    const int flags = Qt::TextShowMnemonic;
    if (const auto *push = qobject_cast<const QPushButton *>(button)) {
        const auto option = style_option<QPushButton, QStyleOptionButton>(push);
        const QRect room = button_room(push, option, QStyle::SE_PushButtonContents);
        return Caption{push->text(), text_size(push->font(), room, flags | Qt::AlignCenter, push->text()),
                       room};
    }
    if (const auto *box = qobject_cast<const QCheckBox *>(button)) {
        const auto option = style_option<QCheckBox, QStyleOptionButton>(box);
        const QRect room = button_room(box, option, QStyle::SE_CheckBoxContents);
        return Caption{box->text(), text_size(box->font(), room, flags | Qt::AlignVCenter, box->text()),
                       room};
    }
    if (const auto *radio = qobject_cast<const QRadioButton *>(button)) {
        const auto option = style_option<QRadioButton, QStyleOptionButton>(radio);
        const QRect room = button_room(radio, option, QStyle::SE_RadioButtonContents);
        return Caption{radio->text(), text_size(radio->font(), room, flags | Qt::AlignVCenter, radio->text()),
                       room};
    }
    if (const auto *tool = qobject_cast<const QToolButton *>(button)) {
        if (tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            return std::nullopt;
        const auto option = style_option<QToolButton, QStyleOptionToolButton>(tool);
        const QRect room =
            tool->style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, tool);
        return Caption{tool->text(), text_size(tool->font(), room, flags | Qt::AlignCenter, tool->text()),
                       room};
    }
    return std::nullopt;
}

std::optional<Caption> label_caption(const QLabel *label)
{
    if (label->text().isEmpty())
        return std::nullopt;
    const int margin = label->margin();
    QRect room = label->contentsRect().adjusted(margin, margin, -margin, -margin);
    if (Qt::mightBeRichText(label->text()) && label->textFormat() != Qt::PlainText) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setDocumentMargin(0);
        document.setHtml(label->text());
        if (label->wordWrap())
            document.setTextWidth(room.width());
        return Caption{label->text(), document.size().toSize(), room};
    }
    int flags = int(label->alignment());
    if (label->wordWrap())
        flags |= Qt::TextWordWrap;
    if (label->buddy())
        flags |= Qt::TextShowMnemonic;
    return Caption{label->text(), text_size(label->font(), room, flags, label->text()), room};
}

// A group box's title is as wide as the style measures it; it must end as far from the right
// edge as it starts from the left.
std::optional<Caption> group_box_caption(const QGroupBox *box)
{
    if (box->title().isEmpty())
        return std::nullopt;
    const auto option = style_option<QGroupBox, QStyleOptionGroupBox>(box);
    const QRect title =
        box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    const QRect room(title.left(), title.top(), box->width() - 2 * title.left(), title.height());
    const QSize needed = text_size(box->font(), room, Qt::TextShowMnemonic, box->title());
    return Caption{box->title(), needed.expandedTo(title.size()), room};
}

std::optional<Caption> caption_of(const QWidget *control)
{
    if (const auto *button = qobject_cast<const QAbstractButton *>(control))
        return button_caption(button);
    if (const auto *label = qobject_cast<const QLabel *>(control))
        return label_caption(label);
    if (const auto *box = qobject_cast<const QGroupBox *>(control))
        return group_box_caption(box);
    return std::nullopt;
}

// The control's name, else the name a screen reader gives it, else its kind.
QString name_of(const QWidget *control)
{
    if (!control->objectName().isEmpty())
        return control->objectName();
    if (!control->accessibleName().isEmpty())
        return QStringLiteral("%1 (%2)").arg(QString::fromLatin1(control->metaObject()->className()),
                                             control->accessibleName());
    return QString::fromLatin1(control->metaObject()->className());
}

// `rect` of `control` in the window's coordinates, cut to what its parents show of it.
QRect shown_part(const QWidget *window, const QWidget *control, const QRect &rect)
{
    QRect shown(control->mapTo(window, rect.topLeft()), rect.size());
    for (const QWidget *parent = control->parentWidget(); parent && parent != window;
         parent = parent->parentWidget())
        shown &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
    return shown;
}

// A control that draws something of its own: not a bare container (a scroll area's viewport is
// where it draws its contents, but for the wall's view, which is the surface of the wall that
// its panels lie over), and no parent of another visible control.
bool is_leaf_control(const QWidget *window, const QWidget *widget)
{
    const auto *scroll_area = qobject_cast<const QAbstractScrollArea *>(widget->parentWidget());
    const bool viewport = scroll_area && scroll_area->viewport() == widget;
    if (viewport && qobject_cast<const WallView *>(scroll_area))
        return false;
    if (widget->metaObject() == &QWidget::staticMetaObject && !viewport)
        return false;
    for (const QWidget *child : widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisibleTo(window) && !child->isWindow())
            return false;
    }
    return true;
}

// What is wrong with the captions of what `window` shows, one line per fault, naming the control.
QStringList caption_faults(const QWidget *window)
{
    QList<const QWidget *> shown;
    for (const QWidget *widget : window->findChildren<QWidget *>()) {
        // The focus mark is no control: it lies over the edges of the one it marks.
        if (widget->isVisibleTo(window) && !widget->isWindow() && widget->window() == window &&
            !qobject_cast<const QFocusFrame *>(widget))
            shown << widget;
    }
    QStringList faults;
    for (const QWidget *control : shown) {
        const std::optional<Caption> caption = caption_of(control);
        if (!caption)
            continue;
        const QString name = QStringLiteral("%1 \"%2\"").arg(name_of(control), caption->text);
        if (caption->needed.width() > caption->room.width() ||
            caption->needed.height() > caption->room.height())
            faults << QStringLiteral("%1: %2 x %3 pixels of text in %4 x %5")
                          .arg(name)
                          .arg(caption->needed.width())
                          .arg(caption->needed.height())
                          .arg(caption->room.width())
                          .arg(caption->room.height());
        const QRect room_in_window(control->mapTo(window, caption->room.topLeft()), caption->room.size());
        if (shown_part(window, control, caption->room) != room_in_window)
            faults << QStringLiteral("%1: cut by its parent %2").arg(name, name_of(control->parentWidget()));
        const QRect place = shown_part(window, control, control->rect());
        for (const QWidget *other : shown) {
            if (other == control || other->isAncestorOf(control) || control->isAncestorOf(other) ||
                !is_leaf_control(window, other))
                continue;
            if (place.intersects(shown_part(window, other, other->rect())))
                faults << QStringLiteral("%1: lies over %2").arg(name, name_of(other));
        }
    }
    return faults;
}

enum class Shown
{
    MainWindowTab,
    ExportPanel,
    Notice,
    Magnifier,
    Notebook,
    Help
};

} // namespace

Q_DECLARE_METATYPE(Shown)

class tst_captions : public QObject
{
    Q_OBJECT

private slots:
    void program_style_whatever_the_desktop();
    void every_caption_fits_data();
    void every_caption_fits();
};

// The measures below stand on it: the desktop's style fits "Type de clavier" in no room.
void tst_captions::program_style_whatever_the_desktop()
{
    QCOMPARE(qgetenv("QT_STYLE_OVERRIDE"), QByteArray("windows"));
    QCOMPARE(QApplication::style()->name(), QStringLiteral("fusion"));
    QCOMPARE(QApplication::palette(), QApplication::style()->standardPalette());
}

void tst_captions::every_caption_fits_data()
{
    QTest::addColumn<Shown>("shown");
    QTest::addColumn<int>("tab");
    const QStringList tabs = {"Affichage", "Détails", "Parametrer des images", "Calibrage", "A propos de"};
    for (int tab = 0; tab < tabs.size(); ++tab)
        QTest::newRow(qPrintable(QStringLiteral("nexpo, ") + tabs[tab])) << Shown::MainWindowTab << tab;
    QTest::newRow("nexpo, export panel") << Shown::ExportPanel << 0;
    QTest::newRow("nexpo, notice") << Shown::Notice << 0;
    QTest::newRow("Loupe") << Shown::Magnifier << 0;
    QTest::newRow("cahier") << Shown::Notebook << 0;
    QTest::newRow("aide") << Shown::Help << 0;
}

void tst_captions::every_caption_fits()
{
    QFETCH(Shown, shown);
    QFETCH(int, tab);
    // The widest position the magnifier's status bar shows on a full-HD display.
    FakeScreen screen;
    screen.display = QSize(1920, 1080);
    screen.cursor = QPoint(1919, 1079);

    std::unique_ptr<WallWindow> wall;
    std::unique_ptr<QWidget> window;
    switch (shown) {
    case Shown::MainWindowTab:
    case Shown::ExportPanel:
    case Shown::Notice:
        wall = std::make_unique<WallWindow>();
        wall->window.PageControl1->setCurrentIndex(tab);
        if (shown == Shown::ExportPanel)
            wall->window.Exporterunmur1Click();
        if (shown == Shown::Notice) {
            wall->add(wall->documented(QStringLiteral("vase.jpg"), 20, 30));
            wall->select(0);
            QTest::mouseClick(wall->window.ProButton14, Qt::LeftButton);
        }
        break;
    case Shown::Magnifier: {
        auto form = std::make_unique<Tlentille_form>();
        form->ZoomAreaContentsChanged();
        window = std::move(form);
        break;
    }
    case Shown::Notebook:
        window = std::make_unique<Tcahier>();
        break;
    case Shown::Help:
        window = std::make_unique<Taide>(resource(QStringLiteral("help.rtf")));
        break;
    }
    QWidget *measured = wall ? &wall->window : window.get();
    measured->show();
    QVERIFY(QTest::qWaitForWindowExposed(measured));

    const QStringList faults = caption_faults(measured);
    QVERIFY2(faults.isEmpty(), qPrintable(QLatin1Char('\n') + faults.join(QLatin1Char('\n'))));
}

int main(int argc, char *argv[])
{
    // A desktop theme's choice of style, which Qt takes from the environment.
    qputenv("QT_STYLE_OVERRIDE", "windows");
    NexpoApplication application(argc, argv);
    tst_captions test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_captions.moc"
