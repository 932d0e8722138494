#include "toolkit/controls/spin_edit.h"

#include "toolkit/formats/conversions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QToolButton>
#include <QValidator>

#include <algorithm>
#include <limits>

namespace {

constexpr int arrow_width = 15;

bool is_sign(QChar character)
{
    return character == u'+' || character == u'-';
}

bool is_digit(QChar character)
{
    return character >= u'0' && character <= u'9';
}

bool is_decimal_separator(QChar character)
{
    return character == u',' || character == u'.';
}

// An optional sign, digits, one decimal separator and digits: what a user types for "12,5 cm".
bool decimal_number(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]*[,.][0-9]*$"));
    return decimal.match(text).hasMatch() && std::any_of(text.begin(), text.end(), is_digit);
}

// An optional sign and digits within the 32-bit range. A sign alone, or nothing, is on the way
// to a number, and becomes 0 on leaving the field. A decimal number stays as typed, not a whole
// number, so that it is refused where the value is used instead of being read as another number.
class WholeNumberValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        if (input.isEmpty() || (input.size() == 1 && is_sign(input[0])) || decimal_number(input))
            return Intermediate;
        // The reading forgives leading spaces, which nothing here lets in.
        if (input[0] == u' ')
            return Invalid;
        const LeadingInteger number = read_leading_integer(input);
        return number.has_digits && !number.overflow && number.end == input.size() ? Acceptable : Invalid;
    }

    void fixup(QString &input) const override
    {
        if (!decimal_number(input))
            input = QStringLiteral("0");
    }
};

} // namespace

SpinEdit::SpinEdit(QWidget *parent) : QLineEdit(parent)
{
    setValidator(new WholeNumberValidator(this));
    setText(QStringLiteral("0"));
    m_up = make_arrow("up_button", Qt::UpArrow, 1);
    m_down = make_arrow("down_button", Qt::DownArrow, -1);
    setTextMargins(0, 0, arrow_width, 0);
}

QToolButton *SpinEdit::make_arrow(const char *name, Qt::ArrowType arrow, int steps)
{
    auto *button = new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    connect(button, &QToolButton::clicked, this, [this, steps] { step_by_user(steps); });
    return button;
}

qint32 SpinEdit::value() const
{
    return hasAcceptableInput() ? read_leading_integer(text()).value : 0;
}

void SpinEdit::set_value(qint32 value)
{
    setText(QString::number(value));
}

void SpinEdit::step_by(int steps)
{
    constexpr qint64 smallest = std::numeric_limits<qint32>::min();
    constexpr qint64 largest = std::numeric_limits<qint32>::max();
    set_value(qint32(std::clamp(qint64(value()) + steps, smallest, largest)));
}

void SpinEdit::step_by_user(int steps)
{
    step_by(steps);
    emit textEdited(text());
}

void SpinEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        step_by_user(event->key() == Qt::Key_Up ? 1 : -1);
        return;
    }
    // With Ctrl or Alt held a letter is a command, such as Ctrl+V that pastes.
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QString typed = event->text();
    const bool refused = !command && typed.size() == 1 && typed[0].isPrint() && !is_digit(typed[0]) &&
                         !is_sign(typed[0]) && !is_decimal_separator(typed[0]);
    if (refused) {
        QApplication::beep();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void SpinEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    const int upper = height() / 2;
    m_up->setGeometry(width() - arrow_width, 0, arrow_width, upper);
    m_down->setGeometry(width() - arrow_width, upper, arrow_width, height() - upper);
}
