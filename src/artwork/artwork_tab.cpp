// The artwork editing tab: a picture, its real sizes and its notice.

#include "app/nexpo_window.h"
#include "artwork/description.h"
#include "artwork/preview.h"
#include "toolkit/controls/controls.h"
#include "toolkit/controls/label.h"
#include "toolkit/controls/panel.h"
#include "toolkit/controls/picture_control.h"
#include "toolkit/controls/spin_edit.h"
#include "toolkit/dialogs/error_handler.h"
#include "toolkit/formats/text_list.h"
#include "toolkit/pictures/jpeg.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <limits>

namespace {

const QString picture_not_read = QStringLiteral("Echec de la lecture dd l'image");
const QString description_not_read = QStringLiteral("Echec de la lecture du fichier");
const QString description_not_entered =
    QStringLiteral("Rien n'a été enregistré : la description « %1 » n'a pas pu être lue, et les champs ne "
                   "tiennent pas ce qu'elle contient. Entrez les valeurs de l'oeuvre, puis enregistrez.");
const QString size_not_whole = QStringLiteral(
    "Rien n'a été enregistré : la %1 « %2 » n'est pas un nombre entier de centimètres. Entrez-la "
    "arrondie au centimètre, sans virgule.");
const QString size_empty =
    QStringLiteral("Rien n'a été enregistré : la %1 est vide. Entrez-la en centimètres.");
const QString no_picture_chosen =
    QStringLiteral("Aucune image n'a encore été choisie : ouvrez d'abord l'image de l'oeuvre avec "
                   "« Ouvrir », sa description sera enregistrée à côté d'elle.");

// The part of the tab where the opened picture is shown.
constexpr QRect preview_area(360, 8, 568, 656);

// The fields stand in rows: a label, then the field.
constexpr int caption_left = 16;
constexpr int field_left = 120;
constexpr int row_height = 32;

int row_top(int row)
{
    return 40 + row * row_height;
}

// A label stands level with the text of the field beside it.
Label *make_row_label(QWidget *panel, const char *name, const QString &text, int left, int row)
{
    return make_label(panel, name, text, {left, row_top(row) + 4});
}

QRect field_bounds(int row, int width)
{
    return QRect(field_left, row_top(row), width, 21);
}

SpinEdit *make_size_field(QWidget *panel, const char *caption_name, const QString &caption,
                          const char *unit_name, const char *name, int row)
{
    SpinEdit *field = make_spin_edit(panel, name, field_bounds(row, 81),
                                     make_row_label(panel, caption_name, caption, caption_left, row));
    make_row_label(panel, unit_name, QStringLiteral("Centimêtres"), field_left + 88, row);
    return field;
}

// A field takes the whole of its line, however long: an edit's own limit, 32767 characters, would
// cut a long notice without a word, and "Enregistrer" would write it cut. The description's own
// limit is told when it is written.
QLineEdit *make_text_field(QWidget *panel, const char *caption_name, const QString &caption, const char *name,
                           int row)
{
    QLineEdit *field = make_edit(panel, name, field_bounds(row, 193),
                                 make_row_label(panel, caption_name, caption, caption_left, row));
    field->setMaxLength(std::numeric_limits<int>::max());
    return field;
}

// The picture at its own size where the area holds it, reduced otherwise, and decoded at the
// size shown. Raises when the file cannot be read; the preview then stays as it was.
void show_preview(PictureControl *preview, const QString &path)
{
    const QRect bounds = place_apercu(jpeg_size(path), preview_area);
    QImage picture = decode_jpeg_at_least(path, bounds.size());
    preview->setGeometry(bounds);
    preview->set_image(std::move(picture));
}

// A description is there when its name is, even a link that leads nowhere: "Ouvrir" then has a
// description that it cannot read, not a picture still to document.
bool description_exists(const QString &picture)
{
    const QFileInfo description(chemin_description(picture));
    return description.exists() || description.isSymLink();
}

QString reason_text(const QString &message, const QString &path, const QStringList &reasons)
{
    return message + QStringLiteral("\n« %1 » : %2.")
                         .arg(QDir::toNativeSeparators(path), reasons.join(QStringLiteral(" ; ")));
}

} // namespace

void Tnexpo::make_artwork_tab()
{
    ProButton2 = make_button(TabSheet3, "ProButton2", QStringLiteral("Ouvrir"), QRect(16, 8, 75, 25));

    JvImage2b = new PictureControl(PictureControl::Mode::Stretch, TabSheet3);
    JvImage2b->setObjectName(QStringLiteral("JvImage2b"));
    JvImage2b->setAccessibleName(QStringLiteral("Image de l'oeuvre"));
    JvImage2b->setGeometry(preview_area);

    ProPanel6 = new Panel(TabSheet3);
    ProPanel6->setObjectName(QStringLiteral("ProPanel6"));
    ProPanel6->setAccessibleName(QStringLiteral("Caractéristiques de l'oeuvre"));
    ProPanel6->setGeometry(16, 48, 329, 313);
    make_label(ProPanel6, "Label11", QStringLiteral("Caractéristiques de l'oeuvre"), {caption_left, 12});

    SpinEdit1 =
        make_size_field(ProPanel6, "Label12", QStringLiteral("Hauteur réelle"), "Label13", "SpinEdit1", 0);
    SpinEdit2 =
        make_size_field(ProPanel6, "Label14", QStringLiteral("Largeur réelle"), "Label15", "SpinEdit2", 1);
    titre = make_text_field(ProPanel6, "Label16", QStringLiteral("Titre de l'oeuvre"), "titre", 2);
    artiste = make_text_field(ProPanel6, "Label17", QStringLiteral("Nom de l'artiste"), "artiste", 3);
    technique = make_text_field(ProPanel6, "Label18", QStringLiteral("Technique"), "technique", 4);
    date_ = make_text_field(ProPanel6, "Label19", QStringLiteral("Date"), "date_", 5);
    localisation = make_text_field(ProPanel6, "Label20", QStringLiteral("Localisation"), "localisation", 6);
    ProButton3 =
        make_button(ProPanel6, "ProButton3", QStringLiteral("Enregistrer"), QRect(field_left, 272, 89, 25));

    // The date, although it stands above the localisation, is reached after it.
    QWidget *const order[] = {SpinEdit1, SpinEdit2,    titre, artiste,
                              technique, localisation, date_, ProButton3};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Whatever the user enters is for the picture opened last.
    for (QLineEdit *field : {static_cast<QLineEdit *>(SpinEdit1), static_cast<QLineEdit *>(SpinEdit2), titre,
                             artiste, technique, date_, localisation})
        connect(field, &QLineEdit::textEdited, this, [this] { m_description_non_lue.clear(); });
    connect(ProButton2, &QPushButton::clicked, this, guarded(this, &Tnexpo::ProButton2Click));
    connect(ProButton3, &QPushButton::clicked, this, guarded(this, &Tnexpo::ProButton3Click));
}

void Tnexpo::ProButton2Click()
{
    if (!OpenPictureDialog1.execute(this))
        return;
    const QString picture = OpenPictureDialog1.file_name;
    m_description_non_lue.clear();
    try {
        show_preview(JvImage2b, picture);
    } catch (const AppError &error) {
        show_information(this, picture_not_read + u'\n' + error.message());
    }
    // A picture not yet documented: the fields stay as they are, ready for it. A documented one
    // gets its own description in them, also when its picture cannot be shown.
    if (description_exists(picture))
        ouvre_description(picture);
}

// The fields are emptied first, so that none keeps another artwork's value; what the file cannot
// give stays empty and is reported. Until both sizes are read or the user enters something,
// "Enregistrer" leaves the file as it is.
void Tnexpo::ouvre_description(const QString &picture)
{
    QLineEdit *const texts[] = {titre, artiste, technique, date_, localisation};
    SpinEdit1->clear();
    SpinEdit2->clear();
    for (QLineEdit *text : texts)
        text->clear();
    QStringList lignes;
    try {
        lignes = lit_description(picture);
    } catch (const AppError &error) {
        m_description_non_lue = picture;
        show_information(this, description_not_read + u'\n' + error.message());
        return;
    }
    const fiche_oeuvre fiche = lit_fiche(lignes);
    if (fiche.hauteur)
        SpinEdit1->set_value(*fiche.hauteur);
    if (fiche.largeur)
        SpinEdit2->set_value(*fiche.largeur);
    for (qsizetype n = 0; n < fiche.textes.size(); ++n)
        texts[n]->setText(fiche.textes[n]);
    if (!fiche.tailles_lues())
        m_description_non_lue = picture;
    if (!fiche.problemes.isEmpty())
        show_information(this,
                         reason_text(description_not_read, chemin_description(picture), fiche.problemes));
}

void Tnexpo::ProButton3Click()
{
    const QString picture = OpenPictureDialog1.file_name;
    // With no picture chosen yet the description would go to a file named ".txt" in the current
    // folder: the user is asked to choose the picture first, and nothing is written.
    if (picture.isEmpty()) {
        show_information(this, no_picture_chosen);
        return;
    }
    if (picture == m_description_non_lue) {
        show_information(this,
                         description_not_entered.arg(QDir::toNativeSeparators(chemin_description(picture))));
        return;
    }
    // What is written is what the fields show: a size such as 12,5 is refused, not cut down.
    for (const auto &[field, name] : {std::pair{SpinEdit1, QStringLiteral("hauteur réelle")},
                                      std::pair{SpinEdit2, QStringLiteral("largeur réelle")}}) {
        if (!field->hasAcceptableInput()) {
            show_information(this, field->text().isEmpty() ? size_empty.arg(name)
                                                           : size_not_whole.arg(name, field->text()));
            return;
        }
    }
    // Written whole: when the write fails, the error is reported and the description that was
    // there stays as it was.
    const description_oeuvre description{picture,       SpinEdit1->value(),  SpinEdit2->value(),
                                         titre->text(), artiste->text(),     technique->text(),
                                         date_->text(), localisation->text()};
    ecrit_description(description);
    if (const QString remplaces =
            replaced_characters_report(chemin_description(picture), lignes_description(description));
        !remplaces.isEmpty())
        show_information(this, remplaces);
}
