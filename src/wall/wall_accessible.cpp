#include "wall/wall_accessible.h"

#include "app/nexpo_window.h"
#include "artwork/description.h"
#include "toolkit/controls/panel.h"
#include "toolkit/controls/picture_control.h"
#include "toolkit/platform/errors.h"
#include "wall/accessible_texts.h"
#include "wallfiles/wall_file_rules.h"

#include <QAccessibleWidget>
#include <QLineEdit>

namespace {

// Which picture of the main window it is; decided at each question, since the interface may be
// made before the window has put the picture in its place.
enum class Place
{
    Wall,
    Details,
    Artwork,
    Elsewhere
};

class PictureAccessible : public QAccessibleWidget
{
public:
    explicit PictureAccessible(PictureControl *picture) : QAccessibleWidget(picture, QAccessible::Graphic) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name && kind != QAccessible::Description)
            return QAccessibleWidget::text(kind);
        const bool name = kind == QAccessible::Name;
        switch (place()) {
        case Place::Wall: {
            textes_oeuvre said = artwork(picture());
            if (picture()->shows_empty_frame())
                said = textes_cadre_vide(said, picture()->empty_caption());
            return name ? said.nom : said.description;
        }
        case Place::Details:
            return name ? shown_artwork_name(QStringLiteral("Image en pleine résolution"))
                        : QStringLiteral("L'image sélectionnée à la taille de son fichier, %1 × %2 pixels")
                              .arg(picture()->image().width())
                              .arg(picture()->image().height());
        case Place::Artwork:
            return name ? artwork_tab_name() : QAccessibleWidget::text(kind);
        case Place::Elsewhere:
            break;
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (place() == Place::Wall) {
            state.selectable = true;
            state.selected = main_window()->selected_picture() == picture();
        }
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (place() == Place::Wall)
            names.prepend(pressAction());
        return names;
    }

    // As a click on the picture.
    void doAction(const QString &action) override
    {
        if (action != pressAction() || place() != Place::Wall) {
            QAccessibleWidget::doAction(action);
            return;
        }
        main_window()->select_picture(picture());
    }

private:
    PictureControl *picture() const { return static_cast<PictureControl *>(widget()); }
    // The wall's window is the main window's own, or the full-screen window that the main window
    // owns while it holds the wall.
    Tnexpo *main_window() const
    {
        for (QWidget *holder = widget()->window(); holder; holder = holder->parentWidget())
            if (auto *main = qobject_cast<Tnexpo *>(holder))
                return main;
        return nullptr;
    }

    Place place() const
    {
        const Tnexpo *main = main_window();
        if (!main)
            return Place::Elsewhere;
        if (picture()->parentWidget() == main->ProPanel4)
            return Place::Wall;
        if (picture() == main->Jvdetails)
            return Place::Details;
        if (picture() == main->JvImage2b)
            return Place::Artwork;
        return Place::Elsewhere;
    }

    // From the description file of the wall's line of `shown`; the name the window gave the
    // picture (its file name) while that line cannot be read.
    textes_oeuvre artwork(const PictureControl *shown) const
    {
        QStringList description;
        try {
            description =
                lit_description(chemin_image_numero(main_window()->mur, numero_image(shown->objectName())));
        } catch (const AppError &) {
        }
        return textes_accessibles(description, shown->accessibleName());
    }

    // The details view shows the picture selected when it was last filled, which is still the
    // selection whenever the view can be seen.
    QString shown_artwork_name(const QString &what) const
    {
        const PictureControl *selected = main_window()->selected_picture();
        if (picture()->is_empty() || !selected)
            return what;
        return QStringLiteral("%1 : %2").arg(what, artwork(selected).nom);
    }

    QString artwork_tab_name() const
    {
        const QString what = QAccessibleWidget::text(QAccessible::Name);
        const QString title = main_window()->titre->text().trimmed();
        if (picture()->is_empty())
            return QStringLiteral("%1 : aucune image ouverte").arg(what);
        return title.isEmpty() ? what : QStringLiteral("%1 : %2").arg(what, title);
    }
};

} // namespace

QAccessibleInterface *wall_accessible(const QString &class_name, QObject *object)
{
    if (class_name == QLatin1String("PictureControl"))
        return new PictureAccessible(static_cast<PictureControl *>(object));
    return nullptr;
}
