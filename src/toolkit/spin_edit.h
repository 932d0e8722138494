#pragma once

#include <QLineEdit>

class QToolButton;

// A one-line edit of a whole number with two arrow buttons. The number covers the signed
// 32-bit range; the arrows, and the Up and Down keys, add one to it or take one from it. Only
// digits and a sign get in, typed or pasted: the number saved is always the one shown.
class SpinEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit SpinEdit(QWidget *parent = nullptr);

    // The number shown, or 0 while the text holds none (empty, or a sign alone).
    qint32 value() const;
    void set_value(qint32 value);

    // Adds `steps` to the value; the result stays within the 32-bit range.
    void step_by(int steps);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QToolButton *make_arrow(const char *name, Qt::ArrowType arrow, int steps);

    QToolButton *m_up;
    QToolButton *m_down;
};
