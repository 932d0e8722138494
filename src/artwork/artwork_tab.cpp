// The artwork editing tab: a picture, its real sizes and its notice.

#include "app/nexpo_window.h"
#include "artwork/description.h"
#include "artwork/preview.h"
#include "toolkit/controls.h"
#include "toolkit/error_handler.h"
#include "toolkit/jpeg.h"
#include "toolkit/label.h"
#include "toolkit/panel.h"
#include "toolkit/picture_control.h"
#include "toolkit/spin_edit.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

const QString picture_not_read = QStringLiteral("Echec de la lecture dd l'image");
const QString description_not_read = QStringLiteral("Echec de la lecture du fichier");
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

QLineEdit *make_text_field(QWidget *panel, const char *caption_name, const QString &caption, const char *name,
                           int row)
{
    return make_edit(panel, name, field_bounds(row, 193),
                     make_row_label(panel, caption_name, caption, caption_left, row));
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

    connect(ProButton2, &QPushButton::clicked, this, guarded(this, &Tnexpo::ProButton2Click));
    connect(ProButton3, &QPushButton::clicked, this, guarded(this, &Tnexpo::ProButton3Click));
}

void Tnexpo::ProButton2Click()
{
    if (!OpenPictureDialog1.execute(this))
        return;
    const QString picture = OpenPictureDialog1.file_name;
    try {
        show_preview(JvImage2b, picture);
    } catch (const AppError &) {
        show_information(this, picture_not_read);
        return;
    }
    // A picture not yet documented: the fields stay as they are, ready for it.
    if (!QFileInfo::exists(chemin_description(picture)))
        return;
    QStringList lignes;
    try {
        lignes = lit_description(picture);
    } catch (const AppError &) {
        show_information(this, description_not_read);
        return;
    }
    SpinEdit1->set_value(lecture_stricte(ligne_description(lignes, 1)));
    SpinEdit2->set_value(lecture_stricte(ligne_description(lignes, 2)));
    // Lines 3 to 7, as far as the file has them.
    QLineEdit *const texts[] = {titre, artiste, technique, date_, localisation};
    for (qsizetype n = 3; n < std::min<qsizetype>(lignes.size(), 8); ++n)
        texts[n - 3]->setText(lignes[n]);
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
    // Written whole: when the write fails, the error is reported and the description that was
    // there stays as it was.
    ecrit_description({picture, SpinEdit1->value(), SpinEdit2->value(), titre->text(), artiste->text(),
                       technique->text(), date_->text(), localisation->text()});
}
