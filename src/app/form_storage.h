#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <Qt>
#include <functional>
#include <optional>

class NormalFrameWatcher;
class QWidget;

// The settings file "videoproj.ini": one place that every copy of the program on the machine
// shares, whatever the program's folder and the working directory.
QString settings_file_path();

// Keeps the main window's placement and twelve properties of its controls in one section of a
// profile file between runs. The controls are found by object name inside the window: the
// panels ProPanel1 to ProPanel5 and the ruler JvShape1.
//
// The file is read once, at the window's first show, and written when the window closes, or
// when it is destroyed if it was not written since it was read. A run whose window is never
// shown writes nothing.
//
// The window stays in the normal state until it is restored: Qt places a window by its frame
// only while the window is not yet made on the screen, which changing its state does. The state
// it is made in, `made_state`, is the one it takes when the file keeps none.
class FormStorage
{
public:
    FormStorage(QWidget *window, QString ini_path, Qt::WindowStates made_state = Qt::WindowNoState,
                QString section = QStringLiteral("Tnexpo"));

    // To be called from the window's first show, before the window becomes visible, so that the
    // window appears in the stored state. A missing file or key leaves the window and its
    // controls as they are, except the state, which becomes normal, and a placement that does
    // not lie wholly on the primary screen's area for windows, which is brought onto it; so does
    // a file that cannot be read, after the error box has said so.
    void restore();
    bool is_restored() const { return m_restored; }

    // A value of the window's own, kept under `key` after the stored properties: `current`
    // gives it to write, `restore` takes it back when the file holds a text for the key. A file
    // without the key, as older ones are, leaves the value as it is; an empty value is not
    // written (the key is taken out), so that the file holds no more than before while the user
    // has set nothing.
    void keep_value(const QString &key, std::function<QString()> current,
                    std::function<void(const QString &)> restore);
    // Values that go together, kept under `keys` in that order. `current` gives their texts, one
    // a key, or none while there is nothing to keep: the keys are then taken out of the file,
    // where an earlier run may have left them. `restore` takes back the texts, an empty one for
    // a key the file lacks, when the file holds a text for one of the keys at least.
    void keep_values(const QStringList &keys, std::function<QStringList()> current,
                     std::function<void(const QStringList &)> restore);

    // While the window stands aside for a while (the full-screen wall took its screen), `own`
    // gives the placement it comes back to: the corner of its frame and its client size. That
    // placement is written instead of the one the window has while it is aside.
    void keep_own_placement(std::function<std::optional<QRect>()> own);

    // To be called once the window's close is accepted. A missing folder is made first. When
    // the file cannot be written the error box says so, with the reason; the window closes all
    // the same.
    void save_at_close();
    // To be called while the window is destroyed, its controls still there.
    void save_at_destruction();

private:
    void save(const QString &visible);

    struct KeptValues
    {
        QStringList keys;
        std::function<QStringList()> current;
        std::function<void(const QStringList &)> restore;
    };

    QWidget *m_window;
    QList<KeptValues> m_kept_values;
    std::function<std::optional<QRect>()> m_own_placement;
    NormalFrameWatcher *m_frame; // owned by the window
    QString m_path;
    Qt::WindowStates m_made_state;
    QString m_section;
    bool m_restored = false;
    bool m_saved = false;
};
