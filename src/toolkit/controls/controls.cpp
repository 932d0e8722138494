/*
 * Builds child widgets at fixed places and gives them object names to be found by. Two templates
 * carry the shared work: named sets the object name and hands back the same pointer with its own
 * type, and make_field adds the bounds and the tie to a label. The parent passed in owns the new
 * widget. Text flows one way, from label to field to arrows, and is copied once, so each source
 * must be set first.
 */
#include "toolkit/controls/controls.h"

#include "toolkit/controls/label.h"
#include "toolkit/controls/spin_edit.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

namespace {

template <class Control> Control *named(Control *control, const char *name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}

// The field is its label's buddy, and a screen reader names it after the label.
template <class Field> Field *make_field(Field *field, const char *name, const QRect &bounds, Label *beside)
{
    named(field, name);
    field->setGeometry(bounds);
    beside->setBuddy(field);
    // A copy: a later change of the label's text does not reach this name.
    field->setAccessibleName(beside->text().trimmed());
    return field;
}

} // namespace

QPushButton *make_button(QWidget *parent, const char *name, const QString &caption, const QRect &bounds,
                         const QString &hint)
{
    auto *button = named(new QPushButton(caption, parent), name);
    button->setGeometry(bounds);
    button->setToolTip(hint);
    // Tab reaches the button, but a click leaves the focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QCheckBox *make_check_box(QWidget *parent, const char *name, const QString &caption, const QRect &bounds,
                          const QString &hint)
{
    auto *box = named(new QCheckBox(caption, parent), name);
    box->setGeometry(bounds);
    box->setToolTip(hint);
    return box;
}

Label *make_label(QWidget *parent, const char *name, const QString &text, const QPoint &top_left,
                  const QSize &size)
{
    auto *label = named(new Label(text, parent), name);
    label->move(top_left);
    // The default QSize is -1 by -1, hence invalid; 0 by 0 is valid and gives an empty label.
    if (size.isValid())
        label->resize(size);
    else
        label->adjustSize();
    return label;
}

QLineEdit *make_edit(QWidget *parent, const char *name, const QRect &bounds, Label *beside)
{
    return make_field(new QLineEdit(parent), name, bounds, beside);
}

SpinEdit *make_spin_edit(QWidget *parent, const char *name, const QRect &bounds, Label *beside)
{
    // Must come before the loop, which reads the accessible name set here: "Largeur" gives
    // "Largeur : plus un".
    SpinEdit *edit = make_field(new SpinEdit(parent), name, bounds, beside);
    // Its arrows, named after what they do to the field.
    for (QToolButton *arrow : edit->findChildren<QToolButton *>())
        arrow->setAccessibleName(edit->accessibleName() + (arrow->arrowType() == Qt::UpArrow
                                                               ? QStringLiteral(" : plus un")
                                                               : QStringLiteral(" : moins un")));
    return edit;
}

void name_scroll_bars(QAbstractScrollArea *box)
{
    const QString what = box->accessibleName();
    box->verticalScrollBar()->setAccessibleName(QStringLiteral("Défilement vertical : ") + what);
    box->horizontalScrollBar()->setAccessibleName(QStringLiteral("Défilement horizontal : ") + what);
}
