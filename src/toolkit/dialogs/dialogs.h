#pragma once

#include "toolkit/pictures/picture_preview.h"

#include <QColor>
#include <QList>
#include <QSizeF>
#include <QString>
#include <deque>
#include <memory>
#include <optional>

class QFileDialog;
class QWidget;

// Every modal interaction of the program goes through here: file, colour and
// directory dialogs and message boxes. The program asks `dialogs()`; tests
// install a ScriptedDialogs that answers from a queue and records what was shown.

struct FileDialogRequest
{
    QString title;
    QString directory;
    QString file_name;
    // Filters as pairs "description|pattern|description|pattern", patterns
    // separated by ";" ("Fichier image JPEG (*.jpg)|*.jpg").
    QString filter;
    int filter_index = 1; // 1-based, the filter selected when the dialog opens
    QString default_extension;
    // A picture dialog: beside its list, the selected JPEG reduced, its size in pixels and the
    // lines `preview_details` gives for it (asked away from the dialog's thread).
    bool picture_preview = false;
    PreviewDetails preview_details;
};

struct FileDialogResult
{
    bool accepted = false;
    QString path;
    int filter_index = 1;
};

enum class MessageKind
{
    Information,
    Error,
    Plain,
    Question
};

// A size in centimetres to choose among proposed ones or to type; widths are the sizes'
// width, heights their height. Without proposals, only the two fields are asked.
struct SizeRequest
{
    QString title;
    QList<QSizeF> proposals;
    QSizeF initial;
    // The fields' names, the height's first unless `width_first`.
    QString width_name = QStringLiteral("Largeur");
    QString height_name = QStringLiteral("Hauteur");
    bool width_first = false;
};

struct ShownMessage
{
    MessageKind kind;
    QString title;
    QString text;
    // Shown on demand below the text ("Afficher les détails..."); none when empty.
    QString details = {};
};

class Dialogs
{
public:
    virtual ~Dialogs() = default;
    virtual FileDialogResult open_file(QWidget *parent, const FileDialogRequest &request) = 0;
    virtual FileDialogResult save_file(QWidget *parent, const FileDialogRequest &request) = 0;
    virtual std::optional<QColor> choose_color(QWidget *parent, const QColor &initial) = 0;
    // An empty text when the user cancels. The path typed may name a folder that does not exist.
    virtual QString choose_directory(QWidget *parent, const QString &title, const QString &start) = 0;
    // None when the user cancels.
    virtual std::optional<QSizeF> choose_size(QWidget *parent, const SizeRequest &request) = 0;
    virtual void show_message(QWidget *parent, const ShownMessage &message) = 0;
    // True when the user answers "Oui"; "Non" is the default answer.
    virtual bool ask(QWidget *parent, const ShownMessage &question) = 0;
};

// The dialog the real `open_file` runs, made and not yet shown: tests and screenshots look at it.
std::unique_ptr<QFileDialog> make_open_file_dialog(QWidget *parent, const FileDialogRequest &request);

// The dialogs in force: the real ones unless a test installed others.
Dialogs &dialogs();
// Installs `replacement` (not owned); nullptr gives back the real dialogs.
void set_dialogs(Dialogs *replacement);

// The application's title, shown on error and plain boxes.
QString application_title();

// Information box: title "Information", information icon, one button "OK".
void show_information(QWidget *parent, const QString &text);
// A report that lists lines or files stays readable however long its lists: its text shows the
// first `listed_in_report` items (shared between its lists, a short list leaving what it does not
// use to the others), each cut to `listed_item_length`
// characters, and how many more there are; every list, each item whole, is in its details.
// Twenty items of two rows leave room for the details below them on a laptop's screen.
constexpr int listed_in_report = 20;
constexpr int listed_item_length = 300;
struct ReportList
{
    QString heading;
    QStringList items;
};
// An information box of the lists that have items, one item a line, a blank line between lists.
void show_information_list(QWidget *parent, const QList<ReportList> &lists);
inline void show_information_list(QWidget *parent, const QString &heading, const QStringList &items)
{
    show_information_list(parent, {{heading, items}});
}

// Plain box: the application's title, no icon, one button "OK".
void show_plain(QWidget *parent, const QString &text);
// Error box: the application's title, error icon, one button "OK", the text as given.
void show_error(QWidget *parent, const QString &text);
// Question box: the application's title, question icon, buttons "Oui" and "Non"; true for "Oui".
bool ask_question(QWidget *parent, const QString &text);

// A file dialog as a window keeps it: its settings, and the file chosen last,
// in whose folder it opens again.
class FileDialog
{
public:
    enum class Kind
    {
        Open,
        Save
    };

    explicit FileDialog(Kind kind) : m_kind(kind) {}

    FileDialogRequest request;
    QString file_name;

    // True when the user chose a file, then in `file_name`.
    bool execute(QWidget *parent);

private:
    Kind m_kind;
};

// The colour dialog of a window: it opens on the colour it returned last.
class ColorDialog
{
public:
    QColor color = Qt::black;

    // True when the user confirmed a colour, then in `color`.
    bool execute(QWidget *parent);
};

// Qt's name filters for a "description|pattern|..." filter text.
QStringList qt_name_filters(const QString &filter);

// Answers from a queue, in the order the program asks, and records every
// request and message. A dialog asked for with no answer queued is cancelled
// and counted in `unanswered`. It is in force from its making to its end,
// when the dialogs it replaced come back.
class ScriptedDialogs : public Dialogs
{
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    void answer_file(const QString &path, int filter_index = 1);
    void answer_cancel();
    void answer_color(const QColor &color);
    void answer_directory(const QString &path);
    void answer_size(const QSizeF &size);
    // The answer to a question: "Oui" when `yes`, else "Non".
    void answer_question(bool yes);

    FileDialogResult open_file(QWidget *parent, const FileDialogRequest &request) override;
    FileDialogResult save_file(QWidget *parent, const FileDialogRequest &request) override;
    std::optional<QColor> choose_color(QWidget *parent, const QColor &initial) override;
    QString choose_directory(QWidget *parent, const QString &title, const QString &start) override;
    std::optional<QSizeF> choose_size(QWidget *parent, const SizeRequest &request) override;
    void show_message(QWidget *parent, const ShownMessage &message) override;
    // Recorded in `messages`; a question with no answer queued is answered "Non".
    bool ask(QWidget *parent, const ShownMessage &question) override;

    QList<FileDialogRequest> file_requests;
    QList<QColor> color_requests;
    QList<SizeRequest> size_requests;
    QList<ShownMessage> messages;
    int unanswered = 0;

    // The texts of the messages shown so far, in order.
    QStringList message_texts() const;

private:
    struct Answer
    {
        bool accepted;
        QString text;
        int filter_index;
        QColor color;
        QSizeF size;
    };
    std::optional<Answer> next_answer();
    FileDialogResult file_answer();

    std::deque<Answer> m_answers;
    Dialogs *m_previous;
};
