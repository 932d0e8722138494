/*
 * Accepts mouse presses and releases, so that Qt does not pass them to the parent.
 */
#include "toolkit/controls/label.h"

#include <QMouseEvent>

Label::Label(const QString &text, QWidget *parent) : QLabel(text, parent) {}

void Label::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void Label::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}
