/*
 * Gives windows a font and sizes fixed in pixels, and turns Qt's own texts French. The
 * outer-to-client conversions share one assumed frame, so changing its margins moves every result
 * together.
 */
#include "toolkit/ui_style.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QWidget>

namespace {

// A sizeable window's frame at 96 dots per inch: 8-pixel borders and a
// 23-pixel caption above the top border.
const QMargins standard_frame(8, 31, 8, 8);

} // namespace

QFont ui_font(int pixel_height)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setStyleHint(QFont::SansSerif);
    // A size in pixels, unlike one in points, does not vary with the display's dots per inch.
    font.setPixelSize(pixel_height);
    return font;
}

int title_bar_height()
{
    return standard_frame.top();
}

QSize client_size_for_outer(const QSize &outer)
{
    // An outer size of 800 by 600 gives 784 by 561: 8 + 8 off the width, 31 + 8 off the height.
    return outer.shrunkBy(standard_frame);
}

void set_outer_geometry(QWidget *window, const QRect &outer)
{
    window->resize(client_size_for_outer(outer.size()));
    // For a top-level window resize() excludes the frame while move() includes it, so only the
    // size needs converting.
    window->move(outer.topLeft());
}

void install_french_translations(QApplication &application)
{
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // Installing does not transfer ownership; the application as parent keeps the translator
    // alive. If loading fails, Qt's texts stay untranslated, though the default locale is French
    // already.
    auto *translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
}
