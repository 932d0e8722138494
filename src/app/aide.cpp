#include "app/aide.h"

#include "toolkit/controls/controls.h"
#include "toolkit/dialogs/dialogs.h"
#include "toolkit/dialogs/error_handler.h"
#include "toolkit/formats/file_io.h"
#include "toolkit/formats/rtf/rtf_reader.h"
#include "toolkit/platform/fonts.h"
#include "toolkit/platform/ui_style.h"

#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTimer>
#include <QtMath>

#include <utility>

namespace {

const QRect button_place(824, 8, 75, 25);

// What the window tells of a help file that goes beyond what it shows.
QString omissions_text(const QString &help_path, const RtfOmissions &omissions)
{
    QStringList lines;
    if (omissions.end) {
        lines << QStringLiteral("Le fichier d'aide \"%1\" est trop long pour être montré en entier : "
                                "l'aide n'en montre que le début.")
                     .arg(help_path);
    }
    if (omissions.large_pictures == 1) {
        lines << QStringLiteral("Une image du fichier d'aide \"%1\" est trop grande pour être montrée : "
                                "un cadre gris tient sa place.")
                     .arg(help_path);
    } else if (omissions.large_pictures > 1) {
        lines << QStringLiteral("%1 images du fichier d'aide \"%2\" sont trop grandes pour être montrées : "
                                "un cadre gris tient la place de chacune.")
                     .arg(omissions.large_pictures)
                     .arg(help_path);
    }
    if (omissions.pictures_beyond_the_others == 1) {
        lines << QStringLiteral(
                     "Le fichier d'aide \"%1\" a trop d'images pour que l'aide les montre toutes : "
                     "un cadre gris tient la place de l'une d'elles.")
                     .arg(help_path);
    } else if (omissions.pictures_beyond_the_others > 1) {
        lines << QStringLiteral(
                     "Le fichier d'aide \"%1\" a trop d'images pour que l'aide les montre toutes : "
                     "un cadre gris tient la place de %2 d'entre elles.")
                     .arg(help_path)
                     .arg(omissions.pictures_beyond_the_others);
    }
    return lines.join(u'\n');
}

// The text box fills the window and the button stands over its top right corner. The box keeps a
// band under the button, as high as the button with its margin above and below, in which neither
// its text nor its scroll bar is drawn: the button hides nothing of either.
class HelpText : public QTextEdit
{
public:
    explicit HelpText(QWidget *parent) : QTextEdit(parent)
    {
        const int band = button_place.bottom() + 1 + button_place.top();
        setViewportMargins(0, band, 0, 0);
        // The guide is longer than the window: with its scroll bar there from the start, its text
        // is laid out once, and not again at a narrower width when the scroll bar comes.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        auto *above_scroll_bar = new QWidget;
        above_scroll_bar->setFixedHeight(band);
        addScrollBarWidget(above_scroll_bar, Qt::AlignTop);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Base);
        // The reader keeps a document short enough for Qt to lay out down to a width of text: a
        // box narrower would lay it out taller, beyond what Qt's layout finishes.
        const qreal narrowest_text = narrowest_rtf_text_width + 2 * document()->documentMargin();
        setMinimumWidth(qCeil(narrowest_text) + 2 * frameWidth() + verticalScrollBar()->sizeHint().width());
    }

protected:
    // Copied or dragged, a long word comes as the file wrote it: an address pasted into a browser
    // works.
    QMimeData *createMimeDataFromSelection() const override
    {
        const QTextDocumentFragment selection = textCursor().selection();
        auto *data = new QMimeData;
        data->setText(rtf_text_as_written(selection.toPlainText()));
        data->setHtml(rtf_text_as_written(selection.toHtml()));
        return data;
    }

    // Shown the first time, the box brings its cursor into view: at the start of a guide that
    // starts with a picture taller than the window, that would scroll down to the picture's foot.
    void showEvent(QShowEvent *event) override
    {
        QTextEdit::showEvent(event);
        if (std::exchange(m_first_show, false))
            verticalScrollBar()->setValue(0);
    }

private:
    bool m_first_show = true;
};

} // namespace

Taide::Taide(const QString &help_path)
    : JvRichEdit1(new HelpText(this)), ProButton1(new QPushButton(QStringLiteral("Fermer l'aide"), this))
{
    setObjectName(QStringLiteral("aide"));
    setWindowTitle(QStringLiteral("aide"));
    setFont(ui_font());
    setAttribute(Qt::WA_QuitOnClose, false);
    setMinimumWidth(JvRichEdit1->minimumWidth());
    set_outer_geometry(this, QRect(196, 91, 917, 616));

    JvRichEdit1->setObjectName(QStringLiteral("JvRichEdit1"));
    JvRichEdit1->setReadOnly(true);
    JvRichEdit1->setAccessibleName(QStringLiteral("Aide de nexpo"));
    name_scroll_bars(JvRichEdit1);
    ProButton1->setObjectName(QStringLiteral("ProButton1"));
    ProButton1->setGeometry(button_place);
    ProButton1->raise();
    connect(ProButton1, &QPushButton::clicked, this, guarded(this, &Taide::ProButton1Click));

    run_guarded(this, [&] { load_help(help_path); });
}

void Taide::load_help(const QString &help_path)
{
    const RtfOmissions omissions =
        read_rtf(read_whole_file(help_path, plus_grande_aide), JvRichEdit1->document());
    choose_document_fonts(*JvRichEdit1->document());
    // The guide opens on its first page.
    JvRichEdit1->moveCursor(QTextCursor::Start);
    if (omissions.any())
        m_left_out = omissions_text(QFileInfo(help_path).absoluteFilePath(), omissions);
}

// Told over the window once it shows, rather than at start-up over the splash.
void Taide::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_left_out.isEmpty())
        QTimer::singleShot(0, this, guarded(this, &Taide::tell_what_is_left_out));
}

void Taide::tell_what_is_left_out()
{
    if (!m_left_out.isEmpty())
        show_information(this, std::exchange(m_left_out, QString()));
}

void Taide::ProButton1Click()
{
    hide();
}

void Taide::resizeEvent(QResizeEvent *event)
{
    JvRichEdit1->setGeometry(rect());
    QWidget::resizeEvent(event);
}
