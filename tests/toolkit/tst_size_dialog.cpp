// The dialog that asks a size in centimetres: a proposal fills both fields, and a size typed
// that is none of them is "Autre taille".

#include "toolkit/dialogs/size_dialog.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QTest>

// Two cases drive SizeDialog through its public widgets and read the result back with
// size_chosen(). The first moves between the proposals list and the two number fields, each of
// which has to follow the other. The second gives no proposal and renames the fields, then checks
// the hidden list, the row order and the Tab order. Each case builds its own dialog and never runs
// it modally.
class tst_size_dialog : public QObject
{
    Q_OBJECT

private slots:
    void proposals_and_typed_sizes();
    void fields_of_their_own_width_first();
};

void tst_size_dialog::proposals_and_typed_sizes()
{
    const QList<QSizeF> proposed = {QSizeF(32, 32), QSizeF(60, 40)};
    // The third member is the size the dialog opens on, here the second proposal, so index 1 is
    // expected at the start.
    SizeDialog dialog({QStringLiteral("Rectangle de contrôle"), proposed, proposed[1]});
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Rectangle de contrôle"));
    QCOMPARE(dialog.proposals->count(), 3);
    // QSizeF holds the width first while the list writes the height first: QSizeF(60, 40) reads
    // "40 × 60 cm".
    QCOMPARE(dialog.proposals->itemText(1), QStringLiteral("40 × 60 cm"));
    QCOMPARE(dialog.proposals->itemText(2), QStringLiteral("Autre taille"));
    QCOMPARE(dialog.proposals->currentIndex(), 1);
    QCOMPARE(dialog.size_chosen(), proposed[1]);

    dialog.proposals->setCurrentIndex(0);
    // QComboBox emits activated for a user's choice and not for setCurrentIndex, so the test emits
    // it itself.
    emit dialog.proposals->activated(0);
    QCOMPARE(dialog.size_chosen(), proposed[0]);

    // From 32 × 32, a height of 45.5 matches no proposal: the list goes to index 2 and the width
    // stays 32.
    dialog.height->setValue(45.5);
    QCOMPARE(dialog.proposals->currentIndex(), 2);
    QCOMPARE(dialog.size_chosen(), QSizeF(32, 45.5));
    // Typing a proposed size by hand selects that proposal again.
    dialog.height->setValue(32);
    QCOMPARE(dialog.proposals->currentIndex(), 0);
}

// A size asked without proposals, as the reference of the perspective correction is: its two
// fields under the names given, the width first, also for Tab.
void tst_size_dialog::fields_of_their_own_width_first()
{
    SizeRequest request{QStringLiteral("Correction de perspective"), {}, QSizeF(100, 100)};
    request.width_name = QStringLiteral("Largeur du repère");
    request.height_name = QStringLiteral("Hauteur du repère");
    request.width_first = true;
    SizeDialog dialog(request);
    QVERIFY(dialog.proposals->isHidden());
    const auto *form = qobject_cast<QFormLayout *>(dialog.layout());
    QVERIFY(form);
    QStringList rows;
    for (int row = 0; row < 2; ++row)
        rows << qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)->widget())->text();
    QCOMPARE(rows, QStringList({"Largeur du repère :", "Hauteur du repère :"}));
    QCOMPARE(form->itemAt(0, QFormLayout::FieldRole)->widget(), dialog.width);
    QCOMPARE(dialog.width->accessibleName(), QStringLiteral("Largeur du repère en centimètres"));
    QCOMPARE(dialog.height->accessibleName(), QStringLiteral("Hauteur du repère en centimètres"));
    // The spin box's inner widgets may sit in the focus chain too; they are skipped to reach the
    // next real stop of Tab.
    QWidget *after_width = dialog.width->nextInFocusChain();
    while (after_width->focusProxy() == dialog.width || after_width->parentWidget() == dialog.width)
        after_width = after_width->nextInFocusChain();
    QCOMPARE(after_width, dialog.height);
    dialog.width->setValue(29.7);
    QCOMPARE(dialog.size_chosen(), QSizeF(29.7, 100));
}

QTEST_MAIN(tst_size_dialog)
#include "tst_size_dialog.moc"
