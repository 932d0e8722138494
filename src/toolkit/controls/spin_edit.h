#pragma once

#include <QLineEdit>

class QToolButton;

// A one-line edit of a whole number with two arrow buttons. The number covers the signed
// 32-bit range; the arrows, and the Up and Down keys, add one to it or take one from it. Only
// digits, a sign and a decimal separator get in, typed or pasted. A decimal number ("12,5")
// stays as typed and is not a whole number (hasAcceptableInput() is false), so that whoever
// uses the value refuses it rather than taking another number for it.
class SpinEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit SpinEdit(QWidget *parent = nullptr);

    // The number shown, or 0 while the text holds none (empty, a sign alone, a decimal number).
    qint32 value() const;
    void set_value(qint32 value);

    // Adds `steps` to the value; the result stays within the 32-bit range.
    void step_by(int steps);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // A step the user asked for: told as an edit of the text, as typing is.
    void step_by_user(int steps);
    QToolButton *make_arrow(const char *name, Qt::ArrowType arrow, int steps);

    QToolButton *m_up;
    QToolButton *m_down;
};
