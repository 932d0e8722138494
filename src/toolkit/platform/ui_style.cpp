#include "toolkit/platform/ui_style.h"

#include "toolkit/platform/fonts.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QListView>
#include <QLocale>
#include <QSplitter>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>
#include <QTreeView>
#include <QWidget>
#include <clocale>

namespace {

// A sizeable window's frame at 96 dots per inch: 8-pixel borders and a
// 23-pixel caption above the top border.
const QMargins standard_frame(8, 31, 8, 8);

// The windows' captions were laid out for "MS Sans Serif", narrower than the sans-serif face that
// takes its place: at 90 % of its width, that face gives every caption the room it was drawn with.
const int windows_stretch = 90;

// Qt's file dialog gives its columns the widths of English texts ("10/29/81 02:02PM"), and the
// French sizes, types, dates and headings are wider: every column but the names' takes the width
// of what it shows, and the places beside them the width of their longest name.
void fit_file_dialog(QFileDialog *dialog)
{
    if (auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"))) {
        QHeaderView *columns = details->header();
        for (int column = 1; column < columns->count(); ++column)
            columns->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    auto *places = dialog->findChild<QListView *>(QStringLiteral("sidebar"));
    auto *splitter = dialog->findChild<QSplitter *>(QStringLiteral("splitter"));
    if (!places || !splitter || splitter->count() != 2)
        return;
    const int needed = places->sizeHintForColumn(0) + 2 * places->frameWidth() + places->spacing() * 2 + 4;
    QList<int> sizes = splitter->sizes();
    if (sizes[0] >= needed || sizes[0] + sizes[1] <= 2 * needed)
        return;
    sizes[1] -= needed - sizes[0];
    sizes[0] = needed;
    splitter->setSizes(sizes);
}

class QtDialogsFitted : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *dialog = qobject_cast<QFileDialog *>(watched))
                fit_file_dialog(dialog);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

QFont ui_font(int pixel_height)
{
    QFont font(chosen_face(QStringLiteral("MS Sans Serif"), QFont::SansSerif));
    font.setPixelSize(pixel_height);
    font.setStretch(windows_stretch);
    return font;
}

int title_bar_height()
{
    return standard_frame.top();
}

QSize client_size_for_outer(const QSize &outer)
{
    return outer.shrunkBy(standard_frame);
}

void set_outer_geometry(QWidget *window, const QRect &outer)
{
    window->resize(client_size_for_outer(outer.size()));
    window->move(outer.topLeft());
}

void use_french_locale()
{
    std::setlocale(LC_ALL, "");
    qputenv("LC_ALL", "fr_FR.UTF-8");
    qputenv("LANGUAGE", "fr_FR:fr");
}

void use_program_style(QApplication &application)
{
    QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    QApplication::setStyle(fusion);
    application.setPalette(fusion->standardPalette());
}

void fit_qt_dialogs(QApplication &application)
{
    application.installEventFilter(new QtDialogsFitted(&application));
}

void install_french_translations(QApplication &application)
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const auto install = [&application](const QString &catalogue, const QString &folder) {
        auto *translator = new QTranslator(&application);
        if (translator->load(QLocale(QLocale::French), catalogue, QStringLiteral("_"), folder))
            QApplication::installTranslator(translator);
        else
            delete translator;
    };
    install(QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    install(QStringLiteral("nexpo"), QStringLiteral(":/translations"));
}
