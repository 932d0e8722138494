#pragma once

#include "toolkit/platform/errors.h"

#include <QString>
#include <utility>

class QWidget;

// The general error handler: an error that a command or a window's creation
// step does not handle itself ends that step and is shown in the error box;
// the program then goes on with the next event.

// The error box's text: a full stop is added when the message ends with a
// character that sorts after ".".
QString error_box_text(const QString &message);

// Shows `message` as the general error handler does.
void report_error(QWidget *parent, const QString &message);

// The French message for an error the program did not raise itself: the C++ library's and Qt's
// own (memory that could not be had, a system call's failure) speak English, or in terms no user
// can act on.
QString unexpected_error_message(const std::exception &error);

// Runs `step`, reporting any error it raises. Errors never cross into Qt's
// event dispatch, which is not built to carry them.
template <class Step> void run_guarded(QWidget *parent, Step &&step)
{
    try {
        std::forward<Step>(step)();
    } catch (const AppError &error) {
        report_error(parent, error.message());
    } catch (const std::exception &error) {
        report_error(parent, unexpected_error_message(error));
    }
}

// A slot that runs a window's handler under the general error handler:
// connect(button, &QPushButton::clicked, this, guarded(this, &Tnexpo::ProButton1Click)).
template <class Window> auto guarded(Window *window, void (Window::*handler)())
{
    return [window, handler] {
        run_guarded(window, [&] { (window->*handler)(); });
    };
}
