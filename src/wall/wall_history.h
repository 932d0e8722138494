#pragma once

#include "wall/historique_mur.h"

#include <QHash>
#include <QObject>
#include <QRect>
#include <QUndoStack>
#include <functional>
#include <optional>

class PictureItem;
class Tnexpo;

// A picture taken off the wall, as it stood there, to be put back under its number. Its pixels
// are not kept: a wall where large pictures come and go would hold them all until the next load.
// It is read again when it comes back, at the size it had, from the cache of shown pictures.
struct KeptPicture
{
    enum class Shown
    {
        nothing_yet, // a load had not read it yet
        pixels,      // its file's picture, damaged or not
        empty_frame  // the frame of a file that could not be read
    };

    qint32 numero = 0;
    QRect bounds;
    qreal z = 0;
    QString file; // its picture file, as the wall found it
    // What it showed when it was taken off: what the user has been told of its file already, and
    // is not told again when it comes back.
    Shown shown = Shown::nothing_yet;
};

// The history of the wall's changes, for "Annuler" and "Rétablir": "Ajouter ", a move or a resize
// through the selection frame (one drag of the mouse is one change, arrow presses in a row are
// one), "Supprimer " and ">>". Undoing a change gives the wall back as it was before it: the wall
// list line for line (historique_mur.h), the counter, and each picture under its number, at its
// place and size, in its place in the stacking, with what it showed. Commands find the pictures by
// their numbers: a picture removed and brought back is another item of the scene under the same
// name. A load starts the history again.
class WallHistory : public QObject
{
    Q_OBJECT

public:
    explicit WallHistory(Tnexpo &window);
    ~WallHistory() override;

    QUndoStack &stack() { return m_stack; }

    // True while the history puts a change back: the wall's record step leaves the wall list to it.
    bool is_restoring() const { return m_restoring; }

    // Picture `numero` has been placed by "Ajouter ", and its line appended.
    void picture_added(qint32 numero);
    // "Supprimer ": takes `picture` off the wall, its line left blank.
    void remove(PictureItem *picture);
    // ">>": runs `bring_forward`, which changes the stacking, as one change.
    void restack(const std::function<void()> &bring_forward);

    void undo();
    void redo();
    // Forgets every change: a new wall.
    void clear();
    // Off while a wall loads, whose numbering a change put back could upset.
    void suspend(bool suspended);

    // For the commands: the pictures as they stand, and their changes put back.
    PictureItem *picture_numbered(qint32 numero) const;
    void set_place(qint32 numero, const QRect &bounds);
    // Takes picture `numero` off the wall, the selection with it; none when it is not there.
    std::optional<KeptPicture> take_off(qint32 numero);
    // Puts it back, unless it is there already.
    void put_back(const KeptPicture &kept);
    QHash<qint32, qreal> stacking() const;
    void set_stacking(const QHash<qint32, qreal> &stacking);
    etat_mur &wall();
    Tnexpo &window() { return m_window; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A change through the frame, from its start.
    struct Gesture
    {
        qint32 numero;
        QRect before;
        QString line_before;
        bool by_keyboard;
    };

    void push(QUndoCommand *command);
    void gesture_started();
    void gesture_ended();
    void record_gesture();
    void break_the_row() { ++m_row; }
    void show_state();

    Tnexpo &m_window;
    QUndoStack m_stack;
    bool m_restoring = false;
    bool m_suspended = false;
    std::optional<Gesture> m_gesture;
    // Arrow presses of one row share its number; anything else between them starts another row.
    int m_row = 0;
};
