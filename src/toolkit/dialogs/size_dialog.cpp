/*
 * Builds a form that keeps a list of sizes and two number fields in step, in both directions. The
 * constructor fills the list and the fields, and connects the signals only once the initial size
 * is in place. A choice in the list is written to the fields, and an edit in a field is looked up
 * again in the proposals to move the list. The fields alone hold the result, which size_chosen
 * reads back from them.
 */
#include "toolkit/dialogs/size_dialog.h"

#include "toolkit/formats/centimetres.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// The lower bound is one step of the fields' single decimal, so a size of zero cannot be entered.
const double smallest = 0.1;
const double largest = 10000;
// A title bar's icon and three buttons with their margins, and the size of its text on the
// desktops the program meets (their default faces at 9 or 10 points).
const int title_bar_buttons_width = 140;
const int title_font_pixels = 16;

QDoubleSpinBox *make_field(QWidget *parent, const QString &accessible_name)
{
    auto *field = new QDoubleSpinBox(parent);
    field->setRange(smallest, largest);
    field->setDecimals(1);
    field->setSuffix(QStringLiteral(" cm"));
    field->setAccessibleName(accessible_name);
    return field;
}

} // namespace

SizeDialog::SizeDialog(const SizeRequest &request, QWidget *parent)
    : QDialog(parent), m_proposals(request.proposals)
{
    setWindowTitle(request.title);
    auto *form = new QFormLayout(this);

    proposals = new QComboBox(this);
    proposals->setAccessibleName(QStringLiteral("Taille (hauteur × largeur)"));
    proposals->view()->setAccessibleName(QStringLiteral("Tailles proposées"));
    for (const QSizeF &proposal : m_proposals)
        proposals->addItem(centimetres_text(proposal));
    // This last entry has no proposal behind it: its index equals m_proposals.size(), which the
    // two slots rely on.
    proposals->addItem(QStringLiteral("Autre taille"));
    if (m_proposals.isEmpty())
        proposals->hide();
    else
        form->addRow(QStringLiteral("Taille (hauteur × largeur) :"), proposals);

    height = make_field(this, request.height_name + QStringLiteral(" en centimètres"));
    width = make_field(this, request.width_name + QStringLiteral(" en centimètres"));
    const auto add_field = [form](const QString &name, QDoubleSpinBox *field) {
        form->addRow(name + QStringLiteral(" :"), field);
    };
    if (request.width_first) {
        add_field(request.width_name, width);
        add_field(request.height_name, height);
        // Qt's tab order follows creation, and the height was created first: without this line Tab
        // would go against the order shown.
        setTabOrder(width, height);
    } else {
        add_field(request.height_name, height);
        add_field(request.width_name, width);
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setAccessibleName(QStringLiteral("Valider ou annuler la taille"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The window system draws the title beside its buttons, in a bold face of its own that is
    // larger than the windows' one: the dialog is made wide enough for it to show whole.
    QFont title_font = font();
    title_font.setBold(true);
    title_font.setPixelSize(title_font_pixels);
    const int title_room =
        QFontMetrics(title_font).horizontalAdvance(request.title) + title_bar_buttons_width;
    setMinimumWidth(std::max(sizeHint().width(), title_room));

    // The fields hold these values to their range and to one decimal. Nothing is connected yet,
    // hence the direct call that sets the list.
    height->setValue(request.initial.height());
    width->setValue(request.initial.width());
    show_matching_proposal();
    // activated comes only from the user's choice, not from setCurrentIndex, so moving the list
    // from the fields does not write back into them.
    connect(proposals, &QComboBox::activated, this, &SizeDialog::take_proposal);
    connect(height, &QDoubleSpinBox::valueChanged, this, &SizeDialog::show_matching_proposal);
    connect(width, &QDoubleSpinBox::valueChanged, this, &SizeDialog::show_matching_proposal);
}

QSizeF SizeDialog::size_chosen() const
{
    return QSizeF(width->value(), height->value());
}

void SizeDialog::take_proposal(int index)
{
    // "Autre taille" falls here, and the fields keep their values.
    if (index < 0 || index >= m_proposals.size())
        return;
    // Unblocked, going from 40 × 60 to 30 × 20 would pass through 30 × 60 and look that size up in
    // the list.
    const QSignalBlocker quiet_height(height);
    const QSignalBlocker quiet_width(width);
    height->setValue(m_proposals[index].height());
    width->setValue(m_proposals[index].width());
}

void SizeDialog::show_matching_proposal()
{
    // indexOf gives the first of equal proposals, or -1 when none matches, which selects the last
    // entry.
    const int matching = int(m_proposals.indexOf(size_chosen()));
    proposals->setCurrentIndex(matching >= 0 ? matching : int(m_proposals.size()));
}
