// The notice panel of the selected picture and the details view.

#include "app/nexpo_window.h"
#include "artwork/description.h"
#include "toolkit/controls/controls.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/panel.h"
#include "toolkit/controls/picture_control.h"
#include "toolkit/controls/picture_item.h"
#include "toolkit/controls/resizer.h"
#include "toolkit/controls/resizer_item.h"
#include "toolkit/dialogs/error_handler.h"
#include "toolkit/pictures/jpeg.h"
#include "toolkit/platform/off_thread.h"
#include "toolkit/platform/ui_style.h"
#include "wall/notice.h"
#include "wallfiles/wall_file_rules.h"

#include <QDateTime>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTabWidget>

namespace {

const QString description_not_read = QStringLiteral("Echec de la lecture du fichier");

// The notice panel takes the size of its texts, with the margin they keep at its top left on
// the other sides too.
void fit_to_texts(Panel *notice)
{
    const QRect texts = notice->childrenRect();
    notice->resize(texts.right() + 1 + texts.left(), texts.bottom() + 1 + texts.top());
}

void set_notice_text(Panel *notice, Label *label, const QString &text)
{
    label->setText(text);
    label->adjustSize();
    fit_to_texts(notice);
}

// A picture's file as it stands: its path, size and last change. Another file, or the same one
// written again, gives another text.
QString file_stamp(const QString &path)
{
    const QFileInfo file(path);
    return QStringLiteral("%1\n%2\n%3")
        .arg(path)
        .arg(file.size())
        .arg(file.lastModified().toMSecsSinceEpoch());
}

// A tab chosen by the program: the handler of the user's tab changes does not run for it.
void show_tab(QTabWidget *pages, QWidget *tab)
{
    const QSignalBlocker quiet(pages);
    pages->setCurrentWidget(tab);
}

} // namespace

void Tnexpo::make_details_tab()
{
    ProButton11 =
        make_button(TabSheet4, "ProButton11", QStringLiteral("Loupe"), QRect(16, 8, 75, 25),
                    QStringLiteral("Pour faire apparaître une loupe \ngrossissement variable\n"
                                   "position variable\nAmener la souris au dessus du détail à agrandir"));
    connect(ProButton11, &QPushButton::clicked, this, guarded(this, &Tnexpo::ProButton11Click));

    Jvdetails = new PictureControl(PictureControl::Mode::TopLeft, TabSheet4);
    Jvdetails->setObjectName(QStringLiteral("Jvdetails"));
    Jvdetails->setAccessibleName(QStringLiteral("Image en pleine résolution"));
    Jvdetails->setGeometry(120, 128, 681, 441);
    // Its frame moves it with the arrow keys too.
    Jvdetails->setFocusPolicy(Qt::StrongFocus);

    cyResizer3 = new Resizer(TabSheet4);
    cyResizer3->setObjectName(QStringLiteral("cyResizer3"));
    cyResizer3->setAccessibleName(QStringLiteral("Cadre de l'image en pleine résolution"));
    cyResizer3->hide();
    m_details_memory = std::make_shared<PictureMemory>();
}

void Tnexpo::make_notice_panel()
{
    ProPanel7 = new Panel(ProPanel4);
    ProPanel7->setObjectName(QStringLiteral("ProPanel7"));
    ProPanel7->setAccessibleName(QStringLiteral("Notice de l'oeuvre sélectionnée"));
    ProPanel7->setAccessibleDescription(QStringLiteral("Un appui sur la notice la cache"));
    ProPanel7->setFocusPolicy(Qt::TabFocus);
    ProPanel7->move(72, 592);
    ProPanel7->hide();

    ProLabel1 = make_label(ProPanel7, "ProLabel1", QString(), {1, 1});
    ProLabel1->setFont(ui_font(19));
    QPalette navy = ProLabel1->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    ProLabel1->setPalette(navy);
    ProLabel2 = make_label(ProPanel7, "ProLabel2", QString(), {1, 33});
    ProLabel3 = make_label(ProPanel7, "ProLabel3", QString(), {1, 49});
    // A click on the texts is a click on the notice, which hides it, as the hint of "Notice" says.
    for (Label *text : {ProLabel1, ProLabel2, ProLabel3})
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
    fit_to_texts(ProPanel7);

    connect(ProPanel7, &Panel::clicked, this, guarded(this, &Tnexpo::ProPanel7Click));
    connect(ProButton14, &QPushButton::clicked, this, guarded(this, &Tnexpo::ProButton14Click));
    connect(ProButton7, &QPushButton::clicked, this, guarded(this, &Tnexpo::ProButton7Click));
}

void Tnexpo::ProButton14Click()
{
    PictureItem *picture = selected_picture();
    if (!picture)
        return;
    QStringList description;
    try {
        description = lit_description(chemin_image_numero(mur, numero_image(picture->objectName())));
    } catch (const AppError &error) {
        show_information(this, description_not_read + u'\n' + error.message());
    }
    const QStringList lignes = lignes_notice(description);
    set_notice_text(ProPanel7, ProLabel1, notice_auteur(lignes));
    set_notice_text(ProPanel7, ProLabel2, notice_dimensions(lignes));
    set_notice_text(ProPanel7, ProLabel3, notice_localisation(lignes));
    ProPanel7->show();
    // The notice tells of a picture on the wall: it goes with it ("Supprimer ", another wall
    // loaded), and stays while other pictures go.
    disconnect(m_notice_suit_l_image);
    m_notice_suit_l_image = connect(picture, &QObject::destroyed, ProPanel7, &QWidget::hide);
}

void Tnexpo::ProPanel7Click()
{
    ProPanel7->hide();
}

void Tnexpo::ProButton7Click()
{
    montre_details(true);
}

// The wall keeps only the size it shows: the details decode the file again at full size, on a
// worker thread while the window waits, in place of the previous details picture and over its
// memory when it fits there, so that one full-size picture at most is held and the system does
// not map fresh memory for each. The decode is kept: a return to the tab with the same
// picture, its file unchanged, draws at once. A file that cannot be read is reported when
// "Détails" is pressed, or the first time the tab shows it, and the view stays empty rather than
// showing the previous picture under the new selection; a return to the tab reports it no more.
// A damaged file is shown as far as it decodes, and told each time it is decoded.
void Tnexpo::montre_details(bool sur_commande)
{
    PictureItem *picture = selected_picture();
    if (!picture)
        return;
    cyResizer3->detach();
    show_tab(PageControl1, TabSheet4);
    const QString path = chemin_image_numero(mur, numero_image(picture->objectName()));
    const QString file = file_stamp(path);
    const bool same_file = file == m_details_file;
    QString damage;
    if (!same_file || (sur_commande && !m_details_read)) {
        Jvdetails->clear();
        m_details_file = file;
        m_details_read = false;
        // A picture that cannot be decoded leaves the view empty: the memory of the one before
        // goes back to the system rather than being held for a picture that may never come.
        auto release = qScopeGuard([this] { m_details_memory->release(); });
        Jvdetails->set_image(
            wait_for_work([path, memory = m_details_memory] { return decode_jpeg(path, *memory); }));
        release.dismiss();
        m_details_read = true;
        damage = jpeg_damage(Jvdetails->image());
    } else if (!m_details_read) {
        return;
    }
    Jvdetails->resize(Jvdetails->image().size());
    cyResizer3->attach(Jvdetails);
    garde_les_commandes_des_details_dessus();
    if (!damage.isEmpty())
        show_information(this, damage);
}

// The frame comes on top of the tab as it is attached; the tab's own controls ("Loupe" and the
// others) go above it again, in their order, so that a picture dragged or grown over them never
// covers them or takes their clicks.
void Tnexpo::garde_les_commandes_des_details_dessus()
{
    const QObjectList stack = TabSheet4->children();
    for (QObject *child : stack)
        if (child->isWidgetType() && child != Jvdetails && child != cyResizer3)
            static_cast<QWidget *>(child)->raise();
}

void Tnexpo::PageControl1Change()
{
    if (PageControl1->currentWidget() == TabSheet4 && !selected_picture())
        show_tab(PageControl1, TabSheet1);
    if (PageControl1->currentWidget() == TabSheet4)
        montre_details(false);
    if (PageControl1->currentWidget() == TabSheet2)
        TabSheet2Show();
}
