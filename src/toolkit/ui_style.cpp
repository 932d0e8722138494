#include "toolkit/ui_style.h"

#include "toolkit/fonts.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLibraryInfo>
#include <QLocale>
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
// of what it shows.
class FileDialogColumns : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            const auto *dialog = qobject_cast<QFileDialog *>(watched);
            auto *details = dialog ? dialog->findChild<QTreeView *>(QStringLiteral("treeView")) : nullptr;
            if (details) {
                QHeaderView *columns = details->header();
                for (int column = 1; column < columns->count(); ++column)
                    columns->setSectionResizeMode(column, QHeaderView::ResizeToContents);
            }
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

void fit_qt_dialogs(QApplication &application)
{
    application.installEventFilter(new FileDialogColumns(&application));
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
