#pragma once

// What a screen reader learns of the controls the toolkit draws itself: their role, their name,
// their value where they have one and an action where they react to a click.

#include <QAccessibleWidget>
#include <QHash>

class QRect;

// The interface of an object of `class_name` (one step of the object's class chain, as Qt asks
// for them) when it is a control of the toolkit: panels, the ruler shape, the resizing frame,
// spin edits, lists to choose from and tool bar separators; null for any other.
QAccessibleInterface *toolkit_accessible(const QString &class_name, QObject *object);

// A place on the screen as a screen reader tells it: "gauche 12, haut 8, largeur 300, hauteur
// 200 pixels".
QString accessible_place(const QRect &bounds);

// A control that draws several controls of its own in one widget (the keys of the on-screen
// keyboard, the zones of a bar): each part is a child button to a screen reader, with its name,
// its place and its actions. The parts' interfaces are made when first asked for and live as
// long as this one.
class AccessiblePartsOwner : public QAccessibleWidget
{
public:
    AccessiblePartsOwner(QWidget *widget, QAccessible::Role role);
    ~AccessiblePartsOwner() override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

    virtual int part_count() const = 0;
    virtual QString part_name(int index) const = 0;
    virtual QString part_description(int index) const;
    // In the widget's coordinates.
    virtual QRect part_area(int index) const = 0;
    // The press action by default.
    virtual QStringList part_actions(int index) const;
    virtual void do_part_action(int index, const QString &action) = 0;
    // The part that the keyboard is on, which has the focus while the widget has it; -1 for none.
    virtual int current_part() const;

    QAccessibleInterface *focusChild() const override;

private:
    mutable QHash<int, QAccessible::Id> m_parts;
};
