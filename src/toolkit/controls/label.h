#pragma once

#include <QLabel>

// A label that keeps the clicks made on it: a click on a label inside a panel
// is not a click on the panel.
class Label : public QLabel
{
    Q_OBJECT

public:
    explicit Label(const QString &text, QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};
