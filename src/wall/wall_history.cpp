// Undo and redo of the wall's changes: the menu "Édition", its keys, and the commands of the wall's
// history.

#include "wall/wall_history.h"

#include "app/nexpo_window.h"
#include "toolkit/controls/picture_item.h"
#include "toolkit/controls/resizer_item.h"
#include "toolkit/dialogs/error_handler.h"
#include "wall/full_screen_wall.h"
#include "wall/wall_scene.h"
#include "wallfiles/wall_file_rules.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTextEdit>
#include <utility>

namespace {

const QString undo_caption = QStringLiteral("Annuler");
const QString redo_caption = QStringLiteral("Rétablir");

// The id under which the steps of one row of arrow presses merge.
constexpr int keyboard_row_id = 1;

// A picture put on the wall or taken off it ("Ajouter ", "Supprimer "), with its line.
class PresenceCommand : public QUndoCommand
{
public:
    PresenceCommand(WallHistory &history, changement_ligne line, bool on_wall_after, sorte_changement sorte)
        : QUndoCommand(libelle_changement(sorte)), m_history(history), m_line(std::move(line)),
          m_on_wall_after(on_wall_after)
    {}

    void undo() override { apply(!m_on_wall_after, false); }
    void redo() override { apply(m_on_wall_after, true); }

private:
    // The picture is taken off while its line still names its file, and put back once its line is
    // there again.
    void apply(bool on_wall, bool forward)
    {
        if (!on_wall) {
            if (std::optional<KeptPicture> kept = m_history.take_off(m_line.numero))
                m_kept = std::move(kept);
        }
        if (forward)
            refait(m_history.wall(), m_line);
        else
            defait(m_history.wall(), m_line);
        if (on_wall && m_kept)
            m_history.put_back(*m_kept);
    }

    WallHistory &m_history;
    const changement_ligne m_line;
    const bool m_on_wall_after;
    // What the picture was when it was last taken off; none before then (the first "Ajouter ").
    std::optional<KeptPicture> m_kept;
};

// A picture moved or resized through the frame. The steps of one row of arrow presses merge into
// one; a drag is one already (its row is -1).
class PlaceCommand : public QUndoCommand
{
public:
    PlaceCommand(WallHistory &history, const QRect &before, const QRect &after, changement_ligne line,
                 int row)
        : QUndoCommand(libelle_changement(changement_de_place(before, after))), m_history(history),
          m_before(before), m_after(after), m_line(std::move(line)), m_row(row)
    {}

    int id() const override { return m_row < 0 ? -1 : keyboard_row_id; }

    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = static_cast<const PlaceCommand *>(other);
        if (next->m_row != m_row || next->m_line.numero != m_line.numero)
            return false;
        m_after = next->m_after;
        m_line.apres = next->m_line.apres;
        setText(libelle_changement(changement_de_place(m_before, m_after)));
        // Brought back where the row started: no change is left to undo.
        setObsolete(m_before == m_after && m_line.avant == m_line.apres);
        return true;
    }

    void undo() override
    {
        m_history.set_place(m_line.numero, m_before);
        defait(m_history.wall(), m_line);
    }

    void redo() override
    {
        m_history.set_place(m_line.numero, m_after);
        refait(m_history.wall(), m_line);
    }

private:
    WallHistory &m_history;
    const QRect m_before;
    QRect m_after;
    changement_ligne m_line;
    const int m_row;
};

// ">>": the stacking of the pictures it moved, before and after.
class StackingCommand : public QUndoCommand
{
public:
    StackingCommand(WallHistory &history, QHash<qint32, qreal> before, QHash<qint32, qreal> after)
        : QUndoCommand(libelle_changement(sorte_changement::premier_plan)), m_history(history),
          m_before(std::move(before)), m_after(std::move(after))
    {}

    void undo() override { m_history.set_stacking(m_before); }
    void redo() override { m_history.set_stacking(m_after); }

private:
    WallHistory &m_history;
    const QHash<qint32, qreal> m_before;
    const QHash<qint32, qreal> m_after;
};

bool is_modifier(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr;
}

bool is_editable_text(const QObject *object)
{
    if (const auto *line = qobject_cast<const QLineEdit *>(object))
        return !line->isReadOnly();
    if (const auto *text = qobject_cast<const QTextEdit *>(object))
        return !text->isReadOnly();
    if (const auto *plain = qobject_cast<const QPlainTextEdit *>(object))
        return !plain->isReadOnly();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(object))
        return !spin->isReadOnly();
    return false;
}

// A text field of the window keeps the keys of undo and redo for its own text. Qt leaves it Ctrl+Z
// already, but on some desktops not Ctrl+Y or Ctrl+Maj+Z, which "Rétablir" would then take from it.
class TextFieldsKeepTheirUndo : public QObject
{
public:
    TextFieldsKeepTheirUndo(QWidget &window, QList<QAction *> actions)
        : QObject(&window), m_window(window), m_actions(std::move(actions))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride || !is_editable_text(watched) ||
            static_cast<QWidget *>(watched)->window() != &m_window)
            return false;
        const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
        for (const QAction *action : std::as_const(m_actions)) {
            if (action->shortcuts().contains(pressed)) {
                event->accept();
                return true;
            }
        }
        return false;
    }

private:
    QWidget &m_window;
    const QList<QAction *> m_actions;
};

} // namespace

WallHistory::WallHistory(Tnexpo &window) : QObject(&window), m_window(window)
{
    ResizerItem *frame = window.cyResizer2;
    connect(frame, &ResizerItem::user_change_started, this,
            [this] { run_guarded(&m_window, [this] { gesture_started(); }); });
    connect(frame, &ResizerItem::user_change_ended, this,
            [this] { run_guarded(&m_window, [this] { gesture_ended(); }); });
    // What ends a row of arrow presses: another picture selected, the focus gone elsewhere, a key
    // or a click on the wall.
    connect(frame, &ResizerItem::selection_changed, this, [this] { break_the_row(); });
    connect(qApp, &QApplication::focusChanged, this, [this] { break_the_row(); });
    window.scene_mur->installEventFilter(this);
    for (const auto changed : {&QUndoStack::canUndoChanged, &QUndoStack::canRedoChanged})
        connect(&m_stack, changed, this, &WallHistory::show_state);
    for (const auto changed : {&QUndoStack::undoTextChanged, &QUndoStack::redoTextChanged})
        connect(&m_stack, changed, this, &WallHistory::show_state);
}

// The commands forgotten with the stack tell nothing more to the window, whose menu may be gone.
WallHistory::~WallHistory()
{
    m_stack.disconnect(this);
}

etat_mur &WallHistory::wall()
{
    return m_window.mur;
}

void WallHistory::picture_added(qint32 numero)
{
    record_gesture();
    push(new PresenceCommand(*this, {numero, std::nullopt, ligne_image(wall().liste_mur, numero)}, true,
                             sorte_changement::ajout));
}

void WallHistory::remove(PictureItem *picture)
{
    record_gesture();
    const qint32 numero = numero_image(picture->objectName());
    push(new PresenceCommand(*this, {numero, ligne_image(wall().liste_mur, numero), QString()}, false,
                             sorte_changement::suppression));
}

void WallHistory::restack(const std::function<void()> &bring_forward)
{
    record_gesture();
    QHash<qint32, qreal> before = stacking();
    bring_forward();
    QHash<qint32, qreal> after = stacking();
    // Only the pictures whose place in the stacking changed, a few of a large wall: the others
    // are where they were whenever this change is undone or redone.
    for (auto z = before.begin(); z != before.end();) {
        if (after.value(z.key()) == *z) {
            after.remove(z.key());
            z = before.erase(z);
        } else {
            ++z;
        }
    }
    push(new StackingCommand(*this, std::move(before), std::move(after)));
}

// Not under a drag, which would take the picture back where the mouse holds it.
void WallHistory::undo()
{
    if (m_suspended || m_window.cyResizer2->is_dragging())
        return;
    break_the_row();
    m_restoring = true;
    const auto done = qScopeGuard([this] { m_restoring = false; });
    m_stack.undo();
}

void WallHistory::redo()
{
    if (m_suspended || m_window.cyResizer2->is_dragging())
        return;
    break_the_row();
    m_restoring = true;
    const auto done = qScopeGuard([this] { m_restoring = false; });
    m_stack.redo();
}

void WallHistory::clear()
{
    m_gesture.reset();
    break_the_row();
    m_stack.clear();
}

void WallHistory::suspend(bool suspended)
{
    m_suspended = suspended;
    show_state();
}

// A command done as it is pushed: what it puts in place is the wall as it stands.
void WallHistory::push(QUndoCommand *command)
{
    m_restoring = true;
    const auto done = qScopeGuard([this] { m_restoring = false; });
    m_stack.push(command);
}

void WallHistory::gesture_started()
{
    PictureItem *picture = m_window.selected_picture();
    if (m_restoring || !picture)
        return;
    // A drag whose end never came is a change of its own.
    record_gesture();
    const qint32 numero = numero_image(picture->objectName());
    m_gesture = Gesture{numero, picture->bounds(), ligne_image(wall().liste_mur, numero),
                        !m_window.cyResizer2->is_dragging()};
}

void WallHistory::gesture_ended()
{
    if (!m_restoring)
        record_gesture();
}

void WallHistory::record_gesture()
{
    if (!m_gesture)
        return;
    const Gesture gesture = *std::exchange(m_gesture, std::nullopt);
    PictureItem *picture = picture_numbered(gesture.numero);
    if (!picture || picture->bounds() == gesture.before)
        return;
    push(
        new PlaceCommand(*this, gesture.before, picture->bounds(),
                         {gesture.numero, gesture.line_before, ligne_image(wall().liste_mur, gesture.numero)},
                         gesture.by_keyboard ? m_row : -1));
}

bool WallHistory::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window.scene_mur)
        return false;
    if (event->type() == QEvent::GraphicsSceneMousePress)
        break_the_row();
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (!is_modifier(key->key()) && !key_step(key->key(), key->modifiers()))
            break_the_row();
    }
    return false;
}

PictureItem *WallHistory::picture_numbered(qint32 numero) const
{
    const QString name = nom_image(numero);
    for (QGraphicsItem *item : m_window.scene_mur->items(Qt::AscendingOrder)) {
        if (auto *picture = qgraphicsitem_cast<PictureItem *>(item); picture && picture->objectName() == name)
            return picture;
    }
    return nullptr;
}

// The selected picture keeps the frame around it, and the lock the size given back.
void WallHistory::set_place(qint32 numero, const QRect &bounds)
{
    PictureItem *picture = picture_numbered(numero);
    // Pushed, a command finds the picture where it put it already.
    if (!picture || picture->bounds() == bounds)
        return;
    picture->set_bounds(bounds);
    if (m_window.selected_picture() == picture) {
        wall().taille_verrou = {bounds.width(), bounds.height()};
        m_window.cyResizer2->fit_to_control();
    }
}

std::optional<KeptPicture> WallHistory::take_off(qint32 numero)
{
    PictureItem *picture = picture_numbered(numero);
    if (!picture)
        return std::nullopt;
    KeptPicture kept{numero, picture->bounds(), picture->zValue(), chemin_image_numero(wall(), numero)};
    if (!picture->is_empty())
        kept.shown = KeptPicture::Shown::pixels;
    else if (picture->shows_empty_frame())
        kept.shown = KeptPicture::Shown::empty_frame;
    // As "Supprimer " leaves the toolbar.
    if (m_window.selected_picture() == picture) {
        m_window.cyResizer2->detach();
        for (QPushButton *hidden :
             {m_window.ProButton5, m_window.ProButton7, m_window.ProButton9, m_window.ProButton14})
            hidden->hide();
    }
    delete picture;
    return kept;
}

void WallHistory::put_back(const KeptPicture &kept)
{
    if (picture_numbered(kept.numero))
        return;
    const QRect &at = kept.bounds;
    qint32 numero = kept.numero;
    // Told again only what the user has not been told: a picture that showed its pixels and
    // whose file has gone since comes back as its frame, and says why.
    Tnexpo::avis_image avis = Tnexpo::avis_image::lecture_et_dommages;
    if (kept.shown == KeptPicture::Shown::pixels)
        avis = Tnexpo::avis_image::lecture;
    else if (kept.shown == KeptPicture::Shown::empty_frame)
        avis = Tnexpo::avis_image::aucun;
    PictureItem *picture =
        m_window.place_et_lit(at.left(), at.top(), at.width(), at.height(), numero, kept.file, avis);
    picture->setZValue(kept.z);
}

QHash<qint32, qreal> WallHistory::stacking() const
{
    QHash<qint32, qreal> stacking;
    for (const PictureItem *picture : m_window.wall_pictures())
        stacking.insert(numero_image(picture->objectName()), picture->zValue());
    return stacking;
}

void WallHistory::set_stacking(const QHash<qint32, qreal> &stacking)
{
    for (PictureItem *picture : m_window.wall_pictures()) {
        const auto z = stacking.constFind(numero_image(picture->objectName()));
        if (z != stacking.cend())
            picture->setZValue(*z);
    }
}

// The commands say what they would undo or redo, and are off while there is nothing to.
void WallHistory::show_state()
{
    const auto show = [](QAction *action, const QString &caption, bool can, const QString &what, bool on) {
        action->setEnabled(can && on);
        action->setText(can ? caption + u' ' + what : caption);
    };
    show(m_window.Annuler1, undo_caption, m_stack.canUndo(), m_stack.undoText(), !m_suspended);
    show(m_window.Retablir1, redo_caption, m_stack.canRedo(), m_stack.redoText(), !m_suspended);
}

void Tnexpo::make_history()
{
    Annuler1 = new QAction(undo_caption, this);
    Annuler1->setObjectName(QStringLiteral("Annuler1"));
    Annuler1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    Annuler1->setToolTip(QStringLiteral("Pour annuler la dernière modification du mur"));
    Retablir1 = new QAction(redo_caption, this);
    Retablir1->setObjectName(QStringLiteral("Retablir1"));
    Retablir1->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    Retablir1->setToolTip(QStringLiteral("Pour rétablir la modification du mur annulée"));
    for (QAction *action : {Annuler1, Retablir1})
        action->setStatusTip(action->toolTip());
    connect(Annuler1, &QAction::triggered, this, guarded(this, &Tnexpo::Annuler1Click));
    connect(Retablir1, &QAction::triggered, this, guarded(this, &Tnexpo::Retablir1Click));

    Edition1 = new QMenu(QStringLiteral("Édition"), JvMainMenu1);
    Edition1->setObjectName(QStringLiteral("Edition1"));
    Edition1->setAccessibleName(QStringLiteral("Édition"));
    Edition1->setToolTipsVisible(true);
    Edition1->addActions({Annuler1, Retablir1});
    JvMainMenu1->insertMenu(Projection1->menuAction(), Edition1);
    // The keys serve in the projector's window too, and leave the text fields theirs.
    mur_plein_ecran->addActions({Annuler1, Retablir1});
    new TextFieldsKeepTheirUndo(*this, {Annuler1, Retablir1});

    historique_mur = new WallHistory(*this);
    historique_mur->suspend(false);
}

void Tnexpo::Annuler1Click()
{
    historique_mur->undo();
}

void Tnexpo::Retablir1Click()
{
    historique_mur->redo();
}
