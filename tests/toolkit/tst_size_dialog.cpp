// The dialog that asks a size in centimetres: a proposal fills both fields, and a size typed
// that is none of them is "Autre taille".

#include "toolkit/dialogs/size_dialog.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QTest>

class tst_size_dialog : public QObject
{
    Q_OBJECT

private slots:
    void proposals_and_typed_sizes();
};

void tst_size_dialog::proposals_and_typed_sizes()
{
    const QList<QSizeF> proposed = {QSizeF(32, 32), QSizeF(60, 40)};
    SizeDialog dialog({QStringLiteral("Rectangle de contrôle"), proposed, proposed[1]});
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Rectangle de contrôle"));
    QCOMPARE(dialog.proposals->count(), 3);
    QCOMPARE(dialog.proposals->itemText(1), QStringLiteral("40 × 60 cm"));
    QCOMPARE(dialog.proposals->itemText(2), QStringLiteral("Autre taille"));
    QCOMPARE(dialog.proposals->currentIndex(), 1);
    QCOMPARE(dialog.size_chosen(), proposed[1]);

    dialog.proposals->setCurrentIndex(0);
    emit dialog.proposals->activated(0);
    QCOMPARE(dialog.size_chosen(), proposed[0]);

    dialog.height->setValue(45.5);
    QCOMPARE(dialog.proposals->currentIndex(), 2);
    QCOMPARE(dialog.size_chosen(), QSizeF(32, 45.5));
    dialog.height->setValue(32);
    QCOMPARE(dialog.proposals->currentIndex(), 0);
}

QTEST_MAIN(tst_size_dialog)
#include "tst_size_dialog.moc"
