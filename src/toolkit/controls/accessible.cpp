/*
 * Answers a screen reader's questions by asking the widget itself, and turns its requests back
 * into calls on the widget. toolkit_accessible picks an adapter by class name; the adapters hold
 * no copy of a value, a text or a state, so an answer reflects the widget at the moment it is
 * asked. AccessiblePartsOwner serves a widget that paints several controls: a subclass supplies
 * their count, names, areas and actions, and child() makes and registers an AccessiblePart when
 * one is first wanted. That part knows only its index and sends questions back to its owner, whose
 * table of ids keeps one interface per index and lets the destructor delete them.
 */
#include "toolkit/controls/accessible.h"

#include "toolkit/controls/panel.h"
#include "toolkit/controls/resizer.h"
#include "toolkit/controls/shape.h"
#include "toolkit/controls/spin_edit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>
#include <limits>

QString accessible_place(const QRect &bounds)
{
    // Each arg() fills the lowest-numbered marker left, so the calls must keep the order of the
    // sentence. The numbers are told as given: the caller decides what they are relative to.
    return QStringLiteral("gauche %1, haut %2, largeur %3, hauteur %4 pixels")
        .arg(bounds.x())
        .arg(bounds.y())
        .arg(bounds.width())
        .arg(bounds.height());
}

namespace {

// One part of an AccessiblePartsOwner: a button without a widget of its own.
class AccessiblePart : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // Neither pointer is owned. The owner deletes its parts when it goes, so m_owner outlives the
    // part.
    AccessiblePart(AccessiblePartsOwner *owner, QWidget *widget, int index)
        : m_owner(owner), m_widget(widget), m_index(index)
    {}

    // The index is fixed for life while the count may change: part 5 is invalid once only 5 parts
    // are left, and valid again if a sixth returns.
    bool isValid() const override { return m_owner->isValid() && m_index < m_owner->part_count(); }
    // With no QObject behind it, a part cannot be looked up by object; it is known by the id that
    // child() registers, and indexOfChild() compares interfaces instead.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_owner->window(); }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return m_owner; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        if (kind == QAccessible::Name)
            return m_owner->part_name(m_index);
        if (kind == QAccessible::Description)
            return m_owner->part_description(m_index);
        return {};
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect area = m_owner->part_area(m_index);
        // Only the corner is mapped, the size is kept: an area at (10, 5) in a widget whose corner
        // is at (100, 200) on the screen starts at (110, 205).
        return QRect(m_widget->mapToGlobal(area.topLeft()), area.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !isValid() || !m_widget->isVisible();
        // Tests the one bit, so policies that include tabbing, such as StrongFocus, count too. The
        // widget takes the focus, not the part, hence all parts answer alike.
        state.focusable = (m_widget->focusPolicy() & Qt::TabFocus) != 0;
        // The same two conditions as in the owner's focusChild(), so that both name the same part.
        // An owner whose current_part() is -1 matches no index.
        state.focused = m_widget->hasFocus() && m_owner->current_part() == m_index;
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast to the exact base matters: the caller gets a bare void pointer, and the action
        // base does not lie at the address of the object's first base.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override
    {
        return isValid() ? m_owner->part_actions(m_index) : QStringList();
    }
    void doAction(const QString &action) override
    {
        // An invalid part offers no actions, so this one test drops both unknown names and stale
        // indexes before they reach the subclass.
        if (actionNames().contains(action))
            m_owner->do_part_action(m_index, action);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    AccessiblePartsOwner *m_owner;
    QWidget *m_widget;
    int m_index;
};

// Panels group controls; those whose clicks do something are pressed.
class PanelAccessible : public QAccessibleWidget
{
public:
    explicit PanelAccessible(Panel *panel) : QAccessibleWidget(panel, QAccessible::Pane) {}

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // Put ahead of the inherited actions, so that a press is the first thing offered.
        if (panel()->reacts_to_clicks())
            names.prepend(pressAction());
        return names;
    }
    void doAction(const QString &action) override
    {
        // Asked again here, since the panel may have stopped reacting after the names were listed;
        // the press then goes to the base class like any other name.
        if (action == pressAction() && panel()->reacts_to_clicks())
            panel()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    // The constructor accepts nothing but a Panel, which is what makes the unchecked cast valid.
    // The other adapters below rely on the same rule.
    Panel *panel() const { return static_cast<Panel *>(widget()); }
};

// The ruler is a value: its width in pixels.
class ShapeAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit ShapeAccessible(Shape *shape) : QAccessibleWidget(shape, QAccessible::Slider) {}

    QString text(QAccessible::Text kind) const override
    {
        // The spoken value carries its unit, as in "120 pixels", while currentValue() gives the
        // bare number.
        if (kind == QAccessible::Value)
            return QStringLiteral("%1 pixels").arg(shape()->width());
        return QAccessibleWidget::text(kind);
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return shape()->width(); }
    void setCurrentValue(const QVariant &value) override
    {
        // A value that does not convert counts as 0, and whatever lies outside the limits lands on
        // the nearer one, so set_width() gets a width within them.
        shape()->set_width(std::clamp(value.toInt(), Shape::minimum_width, Shape::maximum_width));
    }
    QVariant maximumValue() const override { return Shape::maximum_width; }
    QVariant minimumValue() const override { return Shape::minimum_width; }
    QVariant minimumStepSize() const override { return 1; }

    QStringList actionNames() const override
    {
        QStringList names{increaseAction(), decreaseAction()};
        // The resulting order is press, increase, decrease, then the inherited actions; press is
        // left out when a click would do nothing.
        if (shape()->reacts_to_clicks())
            names.prepend(pressAction());
        return names + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        // One action moves by 1, the same step that minimumStepSize() announces.
        if (action == increaseAction())
            shape()->step_width(1);
        else if (action == decreaseAction())
            shape()->step_width(-1);
        else if (action == pressAction() && shape()->reacts_to_clicks())
            shape()->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    Shape *shape() const { return static_cast<Shape *>(widget()); }
};

// The frame tells what it holds and where: the selected picture's place and size.
class ResizerAccessible : public QAccessibleWidget
{
public:
    explicit ResizerAccessible(Resizer *frame) : QAccessibleWidget(frame, QAccessible::Pane) {}

    QString text(QAccessible::Text kind) const override
    {
        // Both kinds give the same sentence, so a reader that asks for only one of them still
        // learns what is held.
        if (kind == QAccessible::Description || kind == QAccessible::Value)
            return held();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.movable = true;
        state.sizeable = true;
        return state;
    }

private:
    QString held() const
    {
        QWidget *control = static_cast<Resizer *>(widget())->control();
        // The frame may hold nothing; the sentence then says so, and there is no geometry to read.
        if (!control)
            return QStringLiteral("rien n'est sélectionné");
        QString name;
        // A control may have no interface; the name then stays empty and the place is still told.
        if (QAccessibleInterface *held = QAccessible::queryAccessibleInterface(control))
            name = held->text(QAccessible::Name);
        // Both texts go in with a single arg() call, so a "%2" inside the name is left as it is;
        // two chained calls would replace it with the place. geometry() is relative to the
        // control's parent, not to the screen.
        return QStringLiteral("%1 : %2").arg(name, accessible_place(control->geometry()));
    }
};

// A whole number that its arrows step: a spin box with its value, its bounds and its text.
class SpinEditAccessible : public QAccessibleWidget,
                           public QAccessibleValueInterface,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface
{
public:
    explicit SpinEditAccessible(SpinEdit *edit) : QAccessibleWidget(edit, QAccessible::SpinBox) {}

    QString text(QAccessible::Text kind) const override
    {
        // The text as it stands in the line, even halfway through typing; currentValue() gives the
        // number instead.
        if (kind == QAccessible::Value)
            return edit()->text();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // The two flags are opposites and must be set together.
        state.editable = !edit()->isReadOnly();
        state.readOnly = edit()->isReadOnly();
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        switch (type) {
        case QAccessible::ValueInterface:
            return static_cast<QAccessibleValueInterface *>(this);
        case QAccessible::TextInterface:
            return static_cast<QAccessibleTextInterface *>(this);
        case QAccessible::EditableTextInterface:
            return static_cast<QAccessibleEditableTextInterface *>(this);
        default:
            return QAccessibleWidget::interface_cast(type);
        }
    }

    // The value.
    QVariant currentValue() const override { return edit()->value(); }
    void setCurrentValue(const QVariant &value) override
    {
        // Clamped in 64 bits before narrowing: 3000000000 becomes 2147483647, where converting
        // first would lose the number. The explicit qint64 is needed because the value and the
        // limits have different types.
        edit()->set_value(qint32(std::clamp<qint64>(value.toLongLong(), std::numeric_limits<qint32>::min(),
                                                    std::numeric_limits<qint32>::max())));
    }
    // The bounds are those of the clamp in setCurrentValue(), so any announced value can be set.
    QVariant maximumValue() const override { return std::numeric_limits<qint32>::max(); }
    QVariant minimumValue() const override { return std::numeric_limits<qint32>::min(); }
    QVariant minimumStepSize() const override { return 1; }

    // The text, as its line edit holds it.
    void selection(int index, int *start, int *end) const override
    {
        *start = *end = 0;
        // A line edit has one selection at most, so only index 0 means anything; otherwise both
        // ends stay 0. The end is exclusive: "23" selected in "1234" gives 1 and 3.
        if (index == 0 && edit()->hasSelectedText()) {
            *start = edit()->selectionStart();
            *end = *start + int(edit()->selectedText().size());
        }
    }
    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
    // There is room for one selection only, so adding one replaces the one before.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override
    {
        if (index == 0)
            edit()->deselect();
    }
    void setSelection(int index, int start, int end) override
    {
        // The line edit wants a length where the interface gives an end: 1 to 3 becomes start 1,
        // length 2.
        if (index == 0)
            edit()->setSelection(start, end - start);
    }
    int cursorPosition() const override { return edit()->cursorPosition(); }
    void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
    QString text(int start, int end) const override { return edit()->text().mid(start, end - start); }
    int characterCount() const override { return int(edit()->text().size()); }
    // Measured from the caret, which the line edit places whatever it has scrolled.
    QRect characterRect(int offset) const override
    {
        const QString shown = edit()->text();
        // The offset just past the last character is refused too, as no character stands there.
        if (offset < 0 || offset >= shown.size())
            return {};
        const QFontMetrics metrics(edit()->font());
        const QRect caret = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // The text's width up to the character, less its width up to the cursor, is the distance
        // from the caret. With 7-pixel digits, the cursor at 2 and the caret at x 30, offset 0
        // gives 30 + 0 - 14 = 16 and offset 3 gives 30 + 21 - 14 = 37. The scroll offset is
        // already in the caret's place.
        const int x = caret.center().x() + metrics.horizontalAdvance(shown.left(offset)) -
                      metrics.horizontalAdvance(shown.left(edit()->cursorPosition()));
        const QRect character(x, caret.top(), metrics.horizontalAdvance(shown[offset]), caret.height());
        return QRect(edit()->mapToGlobal(character.topLeft()), character.size());
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
    }
    // A line edit scrolls to keep its cursor in sight, so moving the cursor brings the text into
    // view; the price is that the caret moves and a selection is dropped.
    void scrollToSubstring(int, int end) override { edit()->setCursorPosition(end); }
    QString attributes(int, int *start, int *end) const override
    {
        *start = 0;
        *end = characterCount();
        // No attributes, over a single run that spans the whole text, so a reader need not ask
        // again for each character.
        return {};
    }

    // Edits go through the same check as typing: only a number gets in.
    void deleteText(int start, int end) override { replaceText(start, end, QString()); }
    // An insertion replaces an empty range and a deletion puts in an empty text, so replaceText()
    // holds the only check.
    void insertText(int offset, const QString &text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString &text) override
    {
        QString edited = edit()->text();
        edited.replace(start, end - start, text);
        // Where the caret would stand after the new text: putting "9" over 1 to 3 in "1234" gives
        // "194" and position 2. It must be a variable, as validate() takes both arguments by
        // reference and may change them.
        int position = start + int(text.size());
        // The whole resulting text is judged before the widget is touched, so a refused edit
        // changes nothing. Intermediate results pass, as they do when typing; without a validator
        // any text does.
        if (!edit()->validator() || edit()->validator()->validate(edited, position) != QValidator::Invalid)
            edit()->setText(edited);
    }

private:
    SpinEdit *edit() const { return static_cast<SpinEdit *>(widget()); }
};

// A list to choose from, named as the user sees it named. Qt's own interface gives the choice shown
// for its name, on Linux, where a screen reader finds the label through its relations; voice
// control looks for the label in the name.
class ComboBoxAccessible : public QAccessibleWidget
{
public:
    explicit ComboBoxAccessible(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return box()->isEditable() ? box()->lineEdit()->text() : box()->currentText();
        return QAccessibleWidget::text(kind);
    }

    // Its list, and its line while one can type in it.
    int childCount() const override { return box()->isEditable() ? 2 : 1; }
    // The numbering, list first and line second, must agree with childCount() and indexOfChild().
    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->isEditable())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // The children are real widgets, so comparing objects is enough, whichever interface
        // stands for them. The child must not be null.
        if (child->object() == box()->view())
            return 0;
        if (box()->isEditable() && child->object() == box()->lineEdit())
            return 1;
        return -1;
    }

    QStringList actionNames() const override
    {
        // Two names for one effect, opening the list, so that a client that knows only one of them
        // can still do it.
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        if (action == showMenuAction() || action == pressAction())
            box()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }
};

} // namespace

// The name is compared exactly, with no look at base classes: a subclass is served when Qt asks
// again with its base's name. The casts are unchecked, so class_name must come from the object's
// own class chain. Each match makes a new interface, and none is remembered here.
QAccessibleInterface *toolkit_accessible(const QString &class_name, QObject *object)
{
    if (class_name == QLatin1String("Panel"))
        return new PanelAccessible(static_cast<Panel *>(object));
    if (class_name == QLatin1String("Shape"))
        return new ShapeAccessible(static_cast<Shape *>(object));
    if (class_name == QLatin1String("Resizer"))
        return new ResizerAccessible(static_cast<Resizer *>(object));
    if (class_name == QLatin1String("SpinEdit"))
        return new SpinEditAccessible(static_cast<SpinEdit *>(object));
    if (class_name == QLatin1String("QComboBox"))
        return new ComboBoxAccessible(static_cast<QComboBox *>(object));
    // Qt gives a tool bar's separators no interface of their own.
    if (class_name == QLatin1String("QToolBarSeparator"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Separator);
    // Null lets Qt go on to the next class in the chain, and in the end to its own interfaces.
    return nullptr;
}

AccessiblePartsOwner::AccessiblePartsOwner(QWidget *widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role)
{}

AccessiblePartsOwner::~AccessiblePartsOwner()
{
    // The parts have no QObject whose end would remove them from Qt's registry, and they point
    // back to this object, so they must go with it.
    for (const QAccessible::Id id : std::as_const(m_parts))
        QAccessible::deleteAccessibleInterface(id);
}

int AccessiblePartsOwner::childCount() const
{
    // Counts the drawn parts in place of the child widgets that the base class would count.
    return part_count();
}

QAccessibleInterface *AccessiblePartsOwner::child(int index) const
{
    if (index < 0 || index >= part_count())
        return nullptr;
    // A missing entry reads as 0, which is not an id Qt hands out. An entry outlives a drop in the
    // count, so the same interface comes back if the part does.
    if (const QAccessible::Id id = m_parts.value(index))
        return QAccessible::accessibleInterface(id);
    // The part needs a non-const owner, because its actions change things, whereas Qt asks for
    // children through a const method.
    auto *part = new AccessiblePart(const_cast<AccessiblePartsOwner *>(this), widget(), index);
    // Registering gives the part the id by which it is found again and finally deleted; a second
    // interface for the same index would break indexOfChild().
    m_parts.insert(index, QAccessible::registerAccessibleInterface(part));
    return part;
}

int AccessiblePartsOwner::indexOfChild(const QAccessibleInterface *child) const
{
    // The table goes from index to id, so the search walks through it. A part whose index is past
    // the present count gives -1, in keeping with child(), which would refuse it.
    for (auto part = m_parts.cbegin(); part != m_parts.cend(); ++part)
        if (QAccessible::accessibleInterface(part.value()) == child)
            return part.key() < part_count() ? part.key() : -1;
    return -1;
}

QAccessibleInterface *AccessiblePartsOwner::childAt(int x, int y) const
{
    // Qt gives screen coordinates while the areas are in the widget's. Where areas overlap the
    // lowest index wins, and a point between parts gives null.
    const QPoint inside = widget()->mapFromGlobal(QPoint(x, y));
    for (int index = 0; index < part_count(); ++index)
        if (part_area(index).contains(inside))
            return child(index);
    return nullptr;
}

QString AccessiblePartsOwner::part_description(int) const
{
    return {};
}

QStringList AccessiblePartsOwner::part_actions(int) const
{
    return {QAccessibleActionInterface::pressAction()};
}

int AccessiblePartsOwner::current_part() const
{
    // No index is negative, so by default no part is ever reported as focused.
    return -1;
}

QAccessibleInterface *AccessiblePartsOwner::focusChild() const
{
    const int current = current_part();
    // The range is checked because the current part and the count come from separate methods of
    // the subclass and may disagree, for instance when there are no parts at all. The base class
    // answers in the other cases.
    if (widget()->hasFocus() && current >= 0 && current < part_count())
        return child(current);
    return QAccessibleWidget::focusChild();
}
