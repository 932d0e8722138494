#pragma once

#include "toolkit/dialogs/dialogs.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;

// Asks a size in centimetres: one of the proposed sizes, or any height and width typed to the
// millimetre. Choosing a proposal fills both fields; typing a size that is none of them shows
// "Autre taille" in the list.
class SizeDialog : public QDialog
{
    Q_OBJECT

public:
    explicit SizeDialog(const SizeRequest &request, QWidget *parent = nullptr);

    QSizeF size_chosen() const;

    QComboBox *proposals;
    QDoubleSpinBox *height;
    QDoubleSpinBox *width;

private:
    void take_proposal(int index);
    void show_matching_proposal();

    QList<QSizeF> m_proposals;
};
