/*
 * Puts the program's dialogs behind one replaceable pointer. The free functions and the two
 * `execute` methods build a request and pass it to dialogs(), which gives the object `current`
 * points at: by default the one that runs Qt's dialogs, otherwise the one installed, such as a
 * scripted one that takes its replies from a queue. Plain values come back, so a caller knows a
 * cancel by an unaccepted, empty or absent result. Long reports are shortened before they reach
 * either kind, while filter texts are put in Qt's form only when a real file dialog is prepared.
 */
#include "toolkit/dialogs/dialogs.h"

#include "toolkit/dialogs/picture_preview_pane.h"
#include "toolkit/dialogs/size_dialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <numeric>

namespace {

// Qt's directory dialog refuses a folder that does not exist, and greys its button while one is
// typed; this one hands the typed path back, for the program to confirm and create.
class DirectoryChooser : public QFileDialog
{
public:
    DirectoryChooser(QWidget *parent, const QString &title, const QString &start)
        : QFileDialog(parent, title, start)
    {
        setFileMode(QFileDialog::Directory);
        // Set before the lookups below: the name field and the button box are widgets of Qt's own
        // dialog, which a native one would not have. If either is not found by its object name,
        // the button simply keeps Qt's behaviour.
        setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
        // Connected after the dialog's own handlers, so it has the last word on the button.
        auto *name = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *buttons = findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        if (name && buttons)
            connect(name, &QLineEdit::textChanged, this, [buttons](const QString &typed) {
                if (QPushButton *choose = buttons->button(QDialogButtonBox::Open); choose && !typed.isEmpty())
                    choose->setEnabled(true);
            });
    }

    void accept() override
    {
        // QFileDialog::accept would report a missing folder and stay open, so a single path that
        // does not exist goes straight to QDialog::accept, which only closes the dialog as
        // accepted. An existing path keeps Qt's own checks.
        const QStringList chosen = selectedFiles();
        if (chosen.size() == 1 && !QFileInfo::exists(chosen.first()))
            QDialog::accept();
        else
            QFileDialog::accept();
    }
};

void prepare(QFileDialog &dialog, const FileDialogRequest &request)
{
    const QStringList filters = qt_name_filters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // The index counts from 1 and the list from 0: 2 picks the second filter, and 0 or a
        // number past the end falls back on the first. The filters must be set before one of them
        // can be selected.
        dialog.selectNameFilter(filters.value(request.filter_index - 1, filters.first()));
    }
    dialog.setDefaultSuffix(request.default_extension);
    if (!request.file_name.isEmpty())
        dialog.selectFile(request.file_name);
}

// The preview stands right of the file list, in the grid of Qt's own dialog: a native dialog
// would have no room for it, so the picture dialog is always Qt's.
void add_picture_preview(QFileDialog &dialog, const FileDialogRequest &request)
{
    // Comes first, as the layout searched below is that of Qt's own dialog. The dialog is the
    // pane's parent and deletes it.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto *pane = new PicturePreviewPane(request.preview_details, &dialog);
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout()))
        grid->addWidget(pane, 1, grid->columnCount(), Qt::AlignTop);
    else if (dialog.layout())
        dialog.layout()->addWidget(pane);
    // The dialog tells the current item of its list, not the file the user typed or that the list
    // selected for it; the name field follows both. The selection is read once the dialog has
    // settled it, after the event that changed it.
    const auto follow = [&dialog, pane] {
        // The pane is the context of the queued call, so a call still waiting when the dialog is
        // destroyed is dropped with the pane and never reaches a dead reference. With nothing
        // selected, value(0) hands the pane an empty path.
        QMetaObject::invokeMethod(
            pane, [&dialog, pane] { pane->show_file(dialog.selectedFiles().value(0)); },
            Qt::QueuedConnection);
    };
    QObject::connect(&dialog, &QFileDialog::currentChanged, pane, follow);
    if (auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
        QObject::connect(name, &QLineEdit::textChanged, pane, follow);
    // The list keeps the room it has in a dialog without preview.
    dialog.resize(dialog.sizeHint().expandedTo(QSize(880, 500)));
}

// Each call makes its dialog, waits in exec() and destroys the dialog on the way out. Nothing is
// remembered here between calls: the last file and colour are kept by FileDialog and ColorDialog.
class RealDialogs : public Dialogs
{
public:
    FileDialogResult open_file(QWidget *parent, const FileDialogRequest &request) override
    {
        // The temporary unique_ptr lives until the end of the full expression, so the dialog
        // outlasts `run`, which returns its result by value.
        return run(*make_open_file_dialog(parent, request));
    }

    FileDialogResult save_file(QWidget *parent, const FileDialogRequest &request) override
    {
        QFileDialog dialog(parent, request.title, request.directory);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The program replaces files without asking, as its users expect.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        prepare(dialog, request);
        return run(dialog);
    }

    std::optional<QColor> choose_color(QWidget *parent, const QColor &initial) override
    {
        QColorDialog dialog(initial, parent);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.selectedColor();
    }

    QString choose_directory(QWidget *parent, const QString &title, const QString &start) override
    {
        DirectoryChooser dialog(parent, title, start);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return dialog.selectedFiles().first();
    }

    std::optional<QSizeF> choose_size(QWidget *parent, const SizeRequest &request) override
    {
        SizeDialog dialog(request, parent);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.size_chosen();
    }

    void show_message(QWidget *parent, const ShownMessage &message) override
    {
        // Indexed by the value of MessageKind, so the icons must stay in the order of the enum:
        // Plain is 2 and takes NoIcon. A new kind needs its icon at the same place.
        static const QMessageBox::Icon icons[] = {QMessageBox::Information, QMessageBox::Critical,
                                                  QMessageBox::NoIcon, QMessageBox::Question};
        QMessageBox box(icons[static_cast<int>(message.kind)], message.title, message.text, QMessageBox::Ok,
                        parent);
        box.setDetailedText(message.details);
        box.exec();
    }

    bool ask(QWidget *parent, const ShownMessage &question) override
    {
        QMessageBox box(QMessageBox::Question, question.title, question.text,
                        QMessageBox::Yes | QMessageBox::No, parent);
        box.setDefaultButton(QMessageBox::No);
        // Whatever closes the box, only the Yes button counts as agreement.
        return box.exec() == QMessageBox::Yes;
    }

private:
    static FileDialogResult run(QFileDialog &dialog)
    {
        FileDialogResult result;
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return result;
        result.accepted = true;
        result.path = dialog.selectedFiles().first();
        // Back to the 1-based index of the request: the second filter is found at 1 and gives 2. A
        // filter that is not found gives -1 + 1 = 0, raised to 1.
        result.filter_index = std::max(1, int(dialog.nameFilters().indexOf(dialog.selectedNameFilter())) + 1);
        return result;
    }
};

RealDialogs real_dialogs;
// Not owned, and never null: set_dialogs puts the address of `real_dialogs` in place of a null
// pointer.
Dialogs *current = &real_dialogs;

// How many items of each list a report shows: the room is shared between the lists, and a list
// shorter than its share leaves the rest to the longer ones. Each list shows one item at least.
QList<qsizetype> items_shown(const QList<ReportList> &lists)
{
    // Holds positions in `lists`, not lengths, so that the counts can be written back in the
    // caller's order. The shortest are served first because only then is the room they leave known
    // to the longer ones.
    QList<qsizetype> shortest_first(lists.size());
    std::iota(shortest_first.begin(), shortest_first.end(), 0);
    std::stable_sort(shortest_first.begin(), shortest_first.end(), [&lists](qsizetype a, qsizetype b) {
        return lists[a].items.size() < lists[b].items.size();
    });
    QList<qsizetype> shown(lists.size());
    qsizetype room = listed_in_report, sharing = lists.size();
    for (const qsizetype list : shortest_first) {
        // With 3, 30 and 30 items, the first share is 20 / 3 = 6 but only 3 are used; 17 / 2 gives
        // 8 to the next and the remaining 9 go to the last, 20 in all. With more than 20 lists the
        // share falls to 0 and is raised to 1, so the total may then exceed 20. `sharing` is still
        // 1 at the last division.
        shown[list] = std::min(lists[list].items.size(), std::max<qsizetype>(1, room / sharing));
        room -= shown[list];
        --sharing;
    }
    return shown;
}

} // namespace

std::unique_ptr<QFileDialog> make_open_file_dialog(QWidget *parent, const FileDialogRequest &request)
{
    auto dialog = std::make_unique<QFileDialog>(parent, request.title, request.directory);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // The preview is connected before `prepare` selects the requested file, so that this first
    // selection reaches it too.
    if (request.picture_preview)
        add_picture_preview(*dialog, request);
    prepare(*dialog, request);
    return dialog;
}

Dialogs &dialogs()
{
    return *current;
}

void set_dialogs(Dialogs *replacement)
{
    current = replacement ? replacement : &real_dialogs;
}

QString application_title()
{
    return QStringLiteral("nexpo");
}

void show_information(QWidget *parent, const QString &text)
{
    dialogs().show_message(parent, {MessageKind::Information, QStringLiteral("Information"), text});
}

void show_information_list(QWidget *parent, const QList<ReportList> &lists)
{
    // Empty lists are taken out before the room is shared, so they use up no share and leave no
    // lone heading. From here on `listed` and `shown_lists` go by the same index.
    QList<ReportList> shown_lists;
    for (const ReportList &list : lists)
        if (!list.items.isEmpty())
            shown_lists += list;
    if (shown_lists.isEmpty())
        return;
    const QList<qsizetype> listed = items_shown(shown_lists);
    QStringList text, details;
    bool some_left_out = false, some_cut = false;
    for (qsizetype index = 0; index < shown_lists.size(); ++index) {
        const ReportList &list = shown_lists[index];
        QStringList shown{list.heading};
        // first() needs a count within the list, which items_shown ensures by its minimum.
        for (const QString &item : list.items.first(listed[index])) {
            // An item of exactly 300 characters stays whole; one of 301 is cut and gets the
            // ellipsis.
            const bool too_long = item.size() > listed_item_length;
            some_cut = some_cut || too_long;
            shown += too_long ? item.left(listed_item_length) + u'…' : item;
        }
        // A single list of 25 items shows 20 and announces 5 more.
        if (const qsizetype more = list.items.size() - listed[index]; more > 0) {
            some_left_out = true;
            shown += QStringLiteral("… et %1 de plus : la liste entière est dans les détails.")
                         .arg(QLocale(QLocale::French, QLocale::France).toString(more));
        }
        text += shown.join(u'\n');
        // Gathered whole for every list, but handed over only if something was cut or left out;
        // otherwise the text already says it all and the details stay empty.
        details += (QStringList{list.heading} + list.items).join(u'\n');
    }
    if (some_cut)
        text.last() += QStringLiteral("\nLes lignes coupées par « … » sont entières dans les détails.");
    dialogs().show_message(
        parent, {MessageKind::Information, QStringLiteral("Information"), text.join(QStringLiteral("\n\n")),
                 some_left_out || some_cut ? details.join(QStringLiteral("\n\n")) : QString()});
}

void show_plain(QWidget *parent, const QString &text)
{
    dialogs().show_message(parent, {MessageKind::Plain, application_title(), text});
}

void show_error(QWidget *parent, const QString &text)
{
    dialogs().show_message(parent, {MessageKind::Error, application_title(), text});
}

bool ask_question(QWidget *parent, const QString &text)
{
    return dialogs().ask(parent, {MessageKind::Question, application_title(), text});
}

bool FileDialog::execute(QWidget *parent)
{
    // Works on a copy, so the folder and name taken from the last file do not overwrite the
    // window's own settings. Once a file has been chosen, its folder takes the place of
    // `request.directory`.
    FileDialogRequest asked = request;
    if (!file_name.isEmpty()) {
        asked.directory = QFileInfo(file_name).absolutePath();
        asked.file_name = QFileInfo(file_name).fileName();
    }
    const FileDialogResult result =
        m_kind == Kind::Open ? dialogs().open_file(parent, asked) : dialogs().save_file(parent, asked);
    if (!result.accepted)
        return false;
    // Reached only on acceptance: a cancel keeps the former file and filter, and the filter kept
    // here is the one selected at the next opening.
    file_name = result.path;
    request.filter_index = result.filter_index;
    return true;
}

bool ColorDialog::execute(QWidget *parent)
{
    const std::optional<QColor> chosen = dialogs().choose_color(parent, color);
    if (!chosen)
        return false;
    color = *chosen;
    return true;
}

QStringList qt_name_filters(const QString &filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Takes the parts two by two; a last description without patterns is dropped.
    // "Images|*.jpg;*.png" becomes "Images (*.jpg *.png)". An empty text splits into one empty
    // part, so the result is an empty list and `prepare` leaves the dialog's filters alone.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i];
        const QString patterns =
            parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        // Qt takes the patterns from the last parentheses: a description that
        // already ends with them is shown as it stands.
        if (description.endsWith(QLatin1Char(')')) && description.contains(QLatin1Char('(')))
            result << description;
        else
            result << QStringLiteral("%1 (%2)").arg(description, patterns);
    }
    return result;
}

// The dialogs in force are noted before this object replaces them. As the destructor puts them
// back unconditionally, nested objects must end in the reverse order of their making.
ScriptedDialogs::ScriptedDialogs() : m_previous(&dialogs())
{
    set_dialogs(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    set_dialogs(m_previous);
}

void ScriptedDialogs::answer_file(const QString &path, int filter_index)
{
    // One queue serves every kind of dialog and an answer does not say which kind it is for, so
    // answers must be queued in the order the program will ask.
    m_answers.push_back({true, path, filter_index, {}, {}});
}

void ScriptedDialogs::answer_cancel()
{
    m_answers.push_back({false, {}, 1, {}, {}});
}

void ScriptedDialogs::answer_color(const QColor &color)
{
    m_answers.push_back({true, {}, 1, color, {}});
}

void ScriptedDialogs::answer_directory(const QString &path)
{
    m_answers.push_back({true, path, 1, {}, {}});
}

void ScriptedDialogs::answer_size(const QSizeF &size)
{
    m_answers.push_back({true, {}, 1, {}, size});
}

void ScriptedDialogs::answer_question(bool yes)
{
    // A "Non" is the same entry as a cancel.
    m_answers.push_back({yes, {}, 1, {}, {}});
}

std::optional<ScriptedDialogs::Answer> ScriptedDialogs::next_answer()
{
    if (m_answers.empty()) {
        ++unanswered;
        return std::nullopt;
    }
    Answer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

FileDialogResult ScriptedDialogs::file_answer()
{
    const std::optional<Answer> answer = next_answer();
    if (!answer || !answer->accepted)
        return {};
    return {true, answer->text, answer->filter_index};
}

FileDialogResult ScriptedDialogs::open_file(QWidget *, const FileDialogRequest &request)
{
    // Recorded before the answer is sought, so a request left without an answer can still be
    // examined.
    file_requests << request;
    return file_answer();
}

FileDialogResult ScriptedDialogs::save_file(QWidget *, const FileDialogRequest &request)
{
    file_requests << request;
    return file_answer();
}

std::optional<QColor> ScriptedDialogs::choose_color(QWidget *, const QColor &initial)
{
    color_requests << initial;
    const std::optional<Answer> answer = next_answer();
    if (!answer || !answer->accepted)
        return std::nullopt;
    return answer->color;
}

QString ScriptedDialogs::choose_directory(QWidget *, const QString &, const QString &)
{
    const std::optional<Answer> answer = next_answer();
    return answer && answer->accepted ? answer->text : QString();
}

std::optional<QSizeF> ScriptedDialogs::choose_size(QWidget *, const SizeRequest &request)
{
    size_requests << request;
    const std::optional<Answer> answer = next_answer();
    if (!answer || !answer->accepted)
        return std::nullopt;
    return answer->size;
}

void ScriptedDialogs::show_message(QWidget *, const ShownMessage &message)
{
    // Takes nothing from the queue, since a message leaves no choice; `ask` records in the same
    // list but does use up an answer.
    messages << message;
}

bool ScriptedDialogs::ask(QWidget *, const ShownMessage &question)
{
    messages << question;
    const std::optional<Answer> answer = next_answer();
    return answer && answer->accepted;
}

QStringList ScriptedDialogs::message_texts() const
{
    QStringList texts;
    for (const ShownMessage &message : messages)
        texts << message.text;
    return texts;
}
