#include "notebook/keyboard_accessible.h"

#include "notebook/cahier.h"
#include "notebook/key_tables.h"
#include "notebook/keyboard_controls.h"

#include <QAccessibleActionInterface>

#include "toolkit/accessible.h"

namespace {

const QString new_line_key = QStringLiteral("¬");

// The new-line key's character means a line break, and is never typed itself.
QString spoken(const QString &character)
{
    return character == new_line_key ? QStringLiteral("Nouvelle ligne") : character;
}

// A part of a keyboard control of the notebook, whose window's handlers its actions run.
class NotebookParts : public AccessiblePartsOwner
{
public:
    using AccessiblePartsOwner::AccessiblePartsOwner;

protected:
    Tcahier *cahier() const { return qobject_cast<Tcahier *>(widget()->window()); }

    // A part of the grid of character cells, counted from the top left within the bevel.
    QRect cell(int row, int column) const
    {
        return QRect(widget()->contentsRect().topLeft() +
                         QPoint(column * pas_colonne_touche, row * hauteur_ligne_touche),
                     QSize(pas_colonne_touche, hauteur_ligne_touche));
    }
};

// A press in the middle of a key, then a release on the pop-up's first character: what the mouse
// does to type it.
class KeyAreaAccessible : public NotebookParts
{
public:
    explicit KeyAreaAccessible(GridText *keys) : NotebookParts(keys, QAccessible::Grouping) {}

    int part_count() const override { return cahier() ? lignes_clavier * colonnes_clavier : 0; }

    QString part_name(int index) const override
    {
        const QString entry = cahier()->clavier.touches_actives[index].toString().trimmed();
        return spoken(entry);
    }

    QString part_description(int index) const override
    {
        return QStringLiteral("Touche de la rangée %1, colonne %2")
            .arg(index / colonnes_clavier + 1)
            .arg(index % colonnes_clavier + 1);
    }

    QRect part_area(int index) const override
    {
        return cell(index / colonnes_clavier, index % colonnes_clavier);
    }

    QStringList part_actions(int) const override
    {
        return {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::showMenuAction()};
    }

    void do_part_action(int index, const QString &action) override
    {
        Tcahier *window = cahier();
        const int row = index / colonnes_clavier;
        const int column = index % colonnes_clavier;
        window->StaticText1MouseDown(column * pas_colonne_touche + pas_colonne_touche / 2 - 7,
                                     row * hauteur_ligne_touche + hauteur_ligne_touche / 2);
        if (action == QAccessibleActionInterface::pressAction())
            window->StaticText2MouseUp(0);
    }
};

// The characters the pop-up offers, one every other place of its caption.
class PopUpAccessible : public NotebookParts
{
public:
    explicit PopUpAccessible(GridText *popup) : NotebookParts(popup, QAccessible::Grouping) {}

    int part_count() const override { return cahier() ? int(caption().size() + 1) / 2 : 0; }
    QString part_name(int index) const override { return spoken(caption().mid(2 * index, 1)); }
    QRect part_area(int index) const override { return cell(0, index); }
    void do_part_action(int index, const QString &) override
    {
        cahier()->StaticText2MouseUp(index * pas_colonne_touche);
    }

private:
    QString caption() const { return static_cast<GridText *>(widget())->caption(); }
};

struct BarZone
{
    const char *name;
    const char *description;
};

constexpr BarZone bar_zones[] = {
    {"Retour", "Efface le dernier caractère de la note"},
    {"Barre d'espacement", "Ajoute une espace à la fin de la note"},
    {"Tout effacer", "Vide la note"},
};

// The notebook's editing bar has three zones; its other caption panel is a line of text.
class CaptionPanelAccessible : public NotebookParts
{
public:
    explicit CaptionPanelAccessible(CaptionPanel *panel) : NotebookParts(panel, QAccessible::StaticText) {}

    QAccessible::Role role() const override
    {
        return is_editing_bar() ? QAccessible::Grouping : QAccessible::StaticText;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return is_editing_bar() ? QStringLiteral("Barre d'édition") : caption();
        if (kind == QAccessible::Description && is_editing_bar())
            return caption();
        return NotebookParts::text(kind);
    }

    int part_count() const override { return is_editing_bar() ? int(std::size(bar_zones)) : 0; }
    QString part_name(int index) const override { return QString::fromUtf8(bar_zones[index].name); }
    QString part_description(int index) const override
    {
        return QString::fromUtf8(bar_zones[index].description);
    }

    QRect part_area(int index) const override
    {
        const int left = zone_left(index);
        const int right = index + 1 < part_count() ? zone_left(index + 1) - 1 : widget()->width() - 1;
        return QRect(left, 0, right - left + 1, widget()->height());
    }

    // A press, then a release on the zone's first pixel.
    void do_part_action(int index, const QString &) override
    {
        Tcahier *window = cahier();
        window->Panel2MouseDown();
        window->Panel2MouseUp(zone_left(index));
    }

private:
    bool is_editing_bar() const
    {
        const Tcahier *window = cahier();
        return window && window->Panel2 == widget();
    }

    QString caption() const { return static_cast<CaptionPanel *>(widget())->caption(); }

    static int zone_left(int index)
    {
        constexpr int lefts[] = {0, fin_retour + 1, fin_espace + 1};
        return lefts[index];
    }
};

} // namespace

QAccessibleInterface *notebook_accessible(const QString &class_name, QObject *object)
{
    if (class_name == QLatin1String("GridText")) {
        auto *text = static_cast<GridText *>(object);
        if (text->kind() == GridText::Kind::KeyArea)
            return new KeyAreaAccessible(text);
        return new PopUpAccessible(text);
    }
    if (class_name == QLatin1String("CaptionPanel"))
        return new CaptionPanelAccessible(static_cast<CaptionPanel *>(object));
    return nullptr;
}
