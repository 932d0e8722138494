/*
 * Describes the notebook's on-screen keyboard to Qt's accessibility layer. notebook_accessible()
 * picks an adapter by class name and kind, and the adapter reads its parts from the live control
 * and its window. An action on a part goes to a Tcahier handler, so it ends in the same press and
 * release code as the mouse. Part numbers count from 0 and must mean the same thing in the
 * control, in the window and here.
 */
#include "notebook/keyboard_accessible.h"

#include "notebook/cahier.h"
#include "notebook/key_tables.h"
#include "notebook/keyboard_controls.h"

#include <QAccessibleActionInterface>

#include "toolkit/controls/accessible.h"

namespace {

const QString new_line_key = QStringLiteral("¬");

// The new-line key's character means a line break, and is never typed itself.
QString spoken(const QString &character)
{
    // Only a string that is exactly the new-line character is replaced: "e é è ê E" passes
    // unchanged.
    return character == new_line_key ? QStringLiteral("Nouvelle ligne") : character;
}

// A part of a keyboard control of the notebook, whose window's handlers its actions run. The
// parts are the control's own.
class NotebookParts : public AccessiblePartsOwner
{
public:
    using AccessiblePartsOwner::AccessiblePartsOwner;

    // A control whose window is not a Tcahier reports 0 parts, which leaves no valid index for the
    // methods that use cahier() unchecked.
    int part_count() const override { return cahier() ? control()->part_count() : 0; }
    QRect part_area(int index) const override { return control()->part_area(index); }
    int current_part() const override { return part_count() > 0 ? control()->current_part() : -1; }

protected:
    Tcahier *cahier() const { return qobject_cast<Tcahier *>(widget()->window()); }
    MouseControl *control() const { return static_cast<MouseControl *>(widget()); }
};

class KeyAreaAccessible : public NotebookParts
{
public:
    explicit KeyAreaAccessible(GridText *keys) : NotebookParts(keys, QAccessible::Grouping) {}

    QString part_name(int index) const override
    {
        // The name comes from the active layout's table, so it follows a change of layout and
        // gives the whole entry where the caption shows one label. Trimming drops the space that
        // ends ". , ; : ? ! ".
        const QString entry = cahier()->clavier.touches_actives[index].toString().trimmed();
        return spoken(entry);
    }

    QString part_description(int index) const override
    {
        // Counted from 1 for the listener: index 23 is row 23 / 10 + 1 = 3, column 23 % 10 + 1 =
        // 4.
        return QStringLiteral("Touche de la rangée %1, colonne %2")
            .arg(index / colonnes_clavier + 1)
            .arg(index % colonnes_clavier + 1);
    }

    QStringList part_actions(int) const override
    {
        return {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::showMenuAction()};
    }

    void do_part_action(int index, const QString &action) override
    {
        if (action == QAccessibleActionInterface::pressAction())
            cahier()->tape_touche(index);
        else
            cahier()->ouvre_touche(index);
    }
};

// The characters the pop-up offers.
class PopUpAccessible : public NotebookParts
{
public:
    explicit PopUpAccessible(GridText *popup) : NotebookParts(popup, QAccessible::Grouping) {}

    QString part_name(int index) const override
    {
        // The characters stand at every other place of the entry: in "e é è ê E", index 3 reads
        // place 6, "ê".
        return spoken(static_cast<GridText *>(widget())->caption().mid(2 * index, 1));
    }
    void do_part_action(int index, const QString &) override { cahier()->tape_caractere(index); }
};

struct BarZone
{
    const char *name;
    const char *description;
};

// In the order of Panel2's parts, which is also that of the zones agit_zone() takes: an entry out
// of place would announce one edit and make another.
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
        // The bar's caption lists its zones, so it serves as the description and the bar gets a
        // name of its own; for the other panel the caption is the name.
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

    void do_part_action(int index, const QString &) override { cahier()->agit_zone(index); }

private:
    bool is_editing_bar() const
    {
        // Both caption panels share one class, so only the window's Panel2 pointer tells them
        // apart.
        const Tcahier *window = cahier();
        return window && window->Panel2 == widget();
    }

    QString caption() const { return static_cast<CaptionPanel *>(widget())->caption(); }
};

} // namespace

QAccessibleInterface *notebook_accessible(const QString &class_name, QObject *object)
{
    if (class_name == QLatin1String("GridText")) {
        // The cast relies on `class_name` being the class of `object` or one of its bases.
        auto *text = static_cast<GridText *>(object);
        if (text->kind() == GridText::Kind::KeyArea)
            return new KeyAreaAccessible(text);
        return new PopUpAccessible(text);
    }
    if (class_name == QLatin1String("CaptionPanel"))
        return new CaptionPanelAccessible(static_cast<CaptionPanel *>(object));
    return nullptr;
}
