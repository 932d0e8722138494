/*
 * Gives assistive technology a tree of the wall, whose pictures, selection frame and control
 * rectangle are graphics items that Qt's widget accessibility does not list by itself.
 * wall_accessible makes the interface of a view or of a picture control; a view's interface then
 * makes its children on demand through child_for and keeps their ids in m_children. Questions come
 * down from the view to a child, which reads the live item and asks the main window for the
 * artwork's texts. Changes go the other way: scene and frame signals become accessibility events,
 * sent on the child of the item concerned. The same item can be shown by several views, so each
 * view has its own children for it.
 */
#include "wall/wall_accessible.h"

#include "app/nexpo_window.h"
#include "artwork/description.h"
#include "toolkit/controls/accessible.h"
#include "toolkit/controls/picture_control.h"
#include "toolkit/controls/picture_item.h"
#include "toolkit/controls/resizer_item.h"
#include "toolkit/dialogs/error_handler.h"
#include "toolkit/platform/errors.h"
#include "wall/accessible_texts.h"
#include "wall/wall_state.h"

#include "wall/control_rectangle.h"
#include "wall/wall_scene.h"
#include "wall/wall_scene_view.h"
#include "wallfiles/wall_file_rules.h"
#include <algorithm>

#include <QAccessibleWidget>
#include <QHash>
#include <QLineEdit>
#include <QPointer>

namespace {

// The main window the wall of `widget` belongs to: its own, or that of the full-screen window
// it owns.
Tnexpo *main_window_of(const QWidget *widget)
{
    // Climbs through owners, not only to the top-level window: a view in the full-screen window
    // first meets that window, then the Tnexpo that is its parent. A widget with no Tnexpo above
    // it gives null, which callers must test.
    for (QWidget *holder = widget->window(); holder; holder = holder->parentWidget())
        if (auto *main = qobject_cast<Tnexpo *>(holder))
            return main;
    return nullptr;
}

// From the description file of the wall's line of `shown`; its file's name while that description
// cannot be read (a wall made on Windows names its files with "\").
textes_oeuvre artwork(const Tnexpo &main, const PictureItem *shown)
{
    QStringList description;
    // The name improves step by step so that a failure keeps the best one so far: the empty
    // caption if the path cannot be worked out, the file's name if only the description cannot be
    // read. Hence file_name is set before lit_description is called.
    QString file_name = shown->empty_caption();
    try {
        const QString path = chemin_image_numero(main.mur, numero_image(shown->objectName()));
        file_name = nom_fichier(path);
        description = lit_description(path);
    } catch (const AppError &) {
    }
    textes_oeuvre said = textes_accessibles(description, file_name);
    if (shown->shows_empty_frame())
        said = textes_cadre_vide(said, shown->empty_caption());
    return said;
}

class WallViewAccessible;

// What stands on the wall in one view: a picture, the selection frame or the control rectangle.
// It has no object of its own, since the same item is a child of each view.
class WallItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // The raw view pointer stays good because the view's interface deletes its children in its
    // destructor. The item is held by a QPointer, since a picture or the rectangle can be deleted
    // while a reader still holds this interface.
    WallItemAccessible(WallViewAccessible *view, QGraphicsObject *item) : m_view(view), m_item(item) {}

    QGraphicsObject *item() const { return m_item; }

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text kind) const override;
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the action interface is the second base, at another address than
        // `this`, and the caller turns the void pointer straight back into that base.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                    : nullptr;
    }
    QStringList actionNames() const override;
    void doAction(const QString &action) override;
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    PictureItem *picture() const { return qgraphicsitem_cast<PictureItem *>(m_item.data()); }
    ControlRectangle *rectangle() const { return qgraphicsitem_cast<ControlRectangle *>(m_item.data()); }
    QString held_by_the_frame() const;

    WallViewAccessible *m_view;
    QPointer<QGraphicsObject> m_item;
};

// A view of the wall: its children are the pictures in the order they were made, then the
// selection frame and the control rectangle. The children's interfaces are made when first asked
// for and live as long as their item or this interface.
class WallViewAccessible : public QAccessibleWidget
{
public:
    explicit WallViewAccessible(WallView *view) : QAccessibleWidget(view, QAccessible::Pane)
    {
        tell_changes();
    }

    ~WallViewAccessible() override
    {
        // The cache owns registered interfaces, and these have no QObject whose end would remove
        // them, so they must be deleted here by id.
        for (QAccessible::Id id : std::as_const(m_children))
            QAccessible::deleteAccessibleInterface(id);
    }

    WallView *view() const { return static_cast<WallView *>(widget()); }
    Tnexpo *main_window() const { return main_window_of(view()); }

    int childCount() const override
    {
        // Children whose item was deleted are dropped before the count. The count itself comes
        // from the scene and over_pictures, not from m_children, which holds only children already
        // asked for.
        forget_the_gone();
        return int(view()->wall_scene()->pictures().size() + over_pictures().size());
    }

    QAccessibleInterface *child(int index) const override
    {
        // Indexes run through the pictures, then what stands over them. With 3 pictures, index 4
        // is no picture; less 3 it becomes 1, the control rectangle if there is one, otherwise
        // null. A negative index fails both range tests. index_of must keep the same order.
        const QList<PictureItem *> &pictures = view()->wall_scene()->pictures();
        if (index >= 0 && index < pictures.size())
            return child_for(pictures[index]);
        const QList<QGraphicsObject *> over = over_pictures();
        index -= int(pictures.size());
        return index >= 0 && index < over.size() ? child_for(over[index]) : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const auto *item = dynamic_cast<const WallItemAccessible *>(child);
        return item ? index_of(item->item()) : -1;
    }

    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint at = view()->viewport()->mapFromGlobal(QPoint(x, y));
        // Qt lists the items at a point topmost first, so the first one that is a child is what
        // the user sees there. Items that are not children are passed over, and what lies under
        // them can still answer.
        for (QGraphicsItem *under : view()->items(at)) {
            if (auto *object = under->toGraphicsObject(); object && object->isVisible() && is_child(object))
                return child_for(object);
        }
        return nullptr;
    }

    QAccessibleInterface *focusChild() const override
    {
        PictureItem *focused = view()->focused_picture();
        return focused ? child_for(focused) : nullptr;
    }

    // The child of `item`: the one made for it, or a new one. An interface whose item has gone, or
    // that was made for another item at the same address, is let go.
    QAccessibleInterface *child_for(QGraphicsObject *item) const
    {
        if (const auto made = m_children.constFind(item); made != m_children.cend()) {
            // The key is a bare address, which a new item can reuse after the old one is deleted.
            // The old child's QPointer is null by then, so it differs from `item` and the stale
            // interface is replaced instead of answering for the wrong item.
            auto *known = static_cast<WallItemAccessible *>(QAccessible::accessibleInterface(*made));
            if (known && known->item() == item)
                return known;
            QAccessible::deleteAccessibleInterface(*made);
            m_children.remove(item);
        }
        auto *made = new WallItemAccessible(const_cast<WallViewAccessible *>(this), item);
        // Registering gives the interface an id and hands its ownership to Qt's cache; from then
        // on it must be released by that id, not with delete.
        m_children.insert(item, QAccessible::registerAccessibleInterface(made));
        return made;
    }

private:
    // What stands over the pictures: the frame, and the control rectangle while it is shown.
    QList<QGraphicsObject *> over_pictures() const
    {
        // The frame comes first, so its index is the number of pictures whether or not the
        // rectangle exists. Once the main window clears RectangleControle, the rectangle stops
        // being a child at once, even if its deletion is still pending.
        QList<QGraphicsObject *> over{view()->wall_scene()->frame()};
        if (const Tnexpo *main = main_window(); main && main->RectangleControle)
            over << main->RectangleControle;
        return over;
    }

    // A picture's index is its place in the order of numbers.
    int index_of(const QGraphicsObject *item) const
    {
        const QList<PictureItem *> &pictures = view()->wall_scene()->pictures();
        if (const auto *picture = qgraphicsitem_cast<const PictureItem *>(item)) {
            const qint32 number = numero_image(picture->objectName());
            // The binary search relies on pictures() being sorted by number. With numbers 1, 2 and
            // 5, picture 5 is found at index 2. For a picture 3 no longer in the list the search
            // also stops at 5, and the pointer comparison turns that into -1.
            const auto place = std::lower_bound(pictures.begin(), pictures.end(), number,
                                                [](const PictureItem *other, qint32 wanted) {
                                                    return numero_image(other->objectName()) < wanted;
                                                });
            return place != pictures.end() && *place == picture ? int(place - pictures.begin()) : -1;
        }
        const qsizetype over = over_pictures().indexOf(item);
        return over < 0 ? -1 : int(pictures.size() + over);
    }

    bool is_child(QGraphicsObject *item) const { return index_of(item) >= 0; }

    void forget_the_gone() const
    {
        for (auto made = m_children.begin(); made != m_children.end();) {
            // A null item() means that the QPointer saw its item deleted. The loop moves on
            // through the iterator erase returns, as the erased one is no longer usable.
            auto *known = static_cast<WallItemAccessible *>(QAccessible::accessibleInterface(*made));
            if (known && known->item()) {
                ++made;
                continue;
            }
            QAccessible::deleteAccessibleInterface(*made);
            made = m_children.erase(made);
        }
    }

    // A screen reader listening hears the selection change, the frame move and the focus go from
    // picture to picture.
    void tell_changes()
    {
        WallView *shown = view();
        WallScene *wall = shown->wall_scene();
        // Takes the view, not `this`: the connections last as long as the view, so its interface
        // is looked up anew at each event. With no assistive client active it stops first, and no
        // children are made for nobody.
        const auto told = [shown](QGraphicsObject *item, auto &&event) {
            if (!QAccessible::isActive())
                return;
            if (auto *me = dynamic_cast<WallViewAccessible *>(QAccessible::queryAccessibleInterface(shown)))
                event(me->child_for(item));
        };
        QObject::connect(wall->frame(), &ResizerItem::selection_changed, shown, [told](PictureItem *picture) {
            told(picture, [](QAccessibleInterface *child) {
                QAccessible::State changed;
                // In a state change event this flag names the state that changed, not its new
                // value; the reader asks state() for that.
                changed.selected = true;
                QAccessibleStateChangeEvent event(child, changed);
                QAccessible::updateAccessibility(&event);
            });
        });
        // The frame's description holds the place of the picture it surrounds, so a move or a
        // resize makes the description out of date.
        QObject::connect(wall->frame(), &ResizerItem::bounds_changed, shown, [told, wall] {
            told(wall->frame(), [](QAccessibleInterface *child) {
                QAccessibleEvent event(child, QAccessible::DescriptionChanged);
                QAccessible::updateAccessibility(&event);
            });
        });
        // The scene is shared, so the view is asked for its own focused picture; when it has none,
        // nothing is told.
        QObject::connect(wall, &QGraphicsScene::focusItemChanged, shown, [told, shown] {
            if (PictureItem *focused = shown->focused_picture())
                told(focused, [](QAccessibleInterface *child) {
                    QAccessibleEvent event(child, QAccessible::Focus);
                    QAccessible::updateAccessibility(&event);
                });
        });
        QObject::connect(wall, &WallScene::picture_added, shown, [told, shown](PictureItem *picture) {
            told(picture, [](QAccessibleInterface *child) {
                QAccessibleEvent event(child, QAccessible::ObjectCreated);
                QAccessible::updateAccessibility(&event);
            });
            // Connected only while a client listens. The child of a picture added at another time
            // is let go by forget_the_gone at a later count, without an event.
            if (QAccessible::isActive())
                QObject::connect(picture, &QObject::destroyed, shown,
                                 [shown, picture] { tell_gone(shown, picture); });
        });
    }

    // The picture has gone: its child is told gone, and let go.
    static void tell_gone(WallView *shown, QObject *picture)
    {
        // The picture is already being destroyed, so its pointer serves only as a key and must not
        // be followed. The child's QPointer is null as well, and the child answers as invalid.
        auto *me = dynamic_cast<WallViewAccessible *>(QAccessible::queryAccessibleInterface(shown));
        if (!me)
            return;
        const auto made = me->m_children.constFind(static_cast<QGraphicsObject *>(picture));
        if (made == me->m_children.cend())
            return;
        // The event needs the interface still registered, so it is sent before the deletion; the
        // hash entry goes last, since `made` points into it.
        QAccessibleEvent event(QAccessible::accessibleInterface(*made), QAccessible::ObjectDestroyed);
        QAccessible::updateAccessibility(&event);
        QAccessible::deleteAccessibleInterface(*made);
        me->m_children.remove(static_cast<QGraphicsObject *>(picture));
    }

    // Mutable because the const questions of QAccessibleInterface make children and drop them.
    mutable QHash<QGraphicsObject *, QAccessible::Id> m_children;
};

bool WallItemAccessible::isValid() const
{
    // The item is tested before it is followed. A living item taken out of the view's scene is
    // invalid too.
    return m_item && m_view->isValid() && m_item->scene() == m_view->view()->scene();
}

QWindow *WallItemAccessible::window() const
{
    return m_view->window();
}

QAccessibleInterface *WallItemAccessible::parent() const
{
    return m_view;
}

QRect WallItemAccessible::rect() const
{
    if (!isValid())
        return {};
    const WallView *view = m_view->view();
    const QRect shown = view->shown_at(m_item->sceneBoundingRect());
    // Readers expect screen coordinates: only the corner is mapped from the viewport, and the size
    // is kept.
    return QRect(view->viewport()->mapToGlobal(shown.topLeft()), shown.size());
}

QAccessible::Role WallItemAccessible::role() const
{
    return m_item && m_item->type() == ResizerItem::Type ? QAccessible::Pane : QAccessible::Graphic;
}

QString WallItemAccessible::held_by_the_frame() const
{
    // The cast is unchecked: text() gets here only after ruling out a picture and the rectangle,
    // and after checking the item and the main window used below.
    const PictureItem *held = static_cast<ResizerItem *>(m_item.data())->control();
    if (!held)
        return QStringLiteral("rien n'est sélectionné");
    const Tnexpo &main = *m_view->main_window();
    // Both texts go into one arg call, so that a "%2" inside an artwork's name is not taken for a
    // marker.
    const QString said =
        QStringLiteral("%1 : %2").arg(artwork(main, held).nom, accessible_place(held->bounds()));
    // With "Mesures", the distances the tab shows as the picture moves.
    const QString measures = main.texte_des_mesures();
    return measures.isEmpty() ? said : QStringLiteral("%1. %2").arg(said, measures);
}

QString WallItemAccessible::text(QAccessible::Text kind) const
{
    if (!isValid() || !m_view->main_window() ||
        (kind != QAccessible::Name && kind != QAccessible::Description && kind != QAccessible::Value))
        return {};
    const bool name = kind == QAccessible::Name;
    if (const PictureItem *shown = picture()) {
        if (kind == QAccessible::Value)
            return {};
        const textes_oeuvre said = artwork(*m_view->main_window(), shown);
        return name ? said.nom : said.description;
    }
    if (const ControlRectangle *check = rectangle()) {
        if (kind == QAccessible::Value)
            return {};
        return name ? check->accessible_name() : check->toolTip();
    }
    // Only the frame is left here. What it holds answers for its value as well as its description.
    return name ? QStringLiteral("Cadre de sélection") : held_by_the_frame();
}

QAccessible::State WallItemAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    // Visibility is judged per view: the same picture can be visible in the tab and invisible in a
    // hidden full-screen view.
    state.invisible = !m_item->isVisible() || !m_view->view()->isVisible();
    if (const PictureItem *shown = picture()) {
        state.selectable = true;
        // The selection belongs to the main window and is the same in its views, while the focus
        // is asked of this view.
        state.selected = m_view->main_window() && m_view->main_window()->selected_picture() == shown;
        state.focusable = true;
        state.focused = m_view->view()->focused_picture() == shown;
    } else if (m_item->type() == ResizerItem::Type) {
        state.movable = true;
        state.sizeable = true;
    }
    return state;
}

QStringList WallItemAccessible::actionNames() const
{
    if (isValid() && (picture() || rectangle()))
        return {pressAction()};
    return {};
}

// As a click: it selects the picture, and dismisses the control rectangle.
void WallItemAccessible::doAction(const QString &action)
{
    Tnexpo *main = m_view->main_window();
    // actionNames is empty for an invalid item and for the frame, so past this test an item that
    // is no picture is the control rectangle.
    if (!actionNames().contains(action) || !main)
        return;
    if (PictureItem *shown = picture())
        main->select_picture(shown);
    else
        run_guarded(main, [main] { main->RectangleControleClick(); });
}

// Which picture of the main window a picture control is; decided at each question, since the
// interface may be made before the window has put the picture in its place.
enum class Place
{
    Details,
    Artwork,
    Elsewhere
};

// The details view and the artwork tab's picture say which artwork they show.
class PictureAccessible : public QAccessibleWidget
{
public:
    explicit PictureAccessible(PictureControl *picture) : QAccessibleWidget(picture, QAccessible::Graphic) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name && kind != QAccessible::Description)
            return QAccessibleWidget::text(kind);
        const bool name = kind == QAccessible::Name;
        switch (place()) {
        case Place::Details:
            return name ? shown_artwork_name(QStringLiteral("Image en pleine résolution"))
                        : QStringLiteral("L'image sélectionnée à la taille de son fichier, %1 × %2 pixels")
                              .arg(picture()->image().width())
                              .arg(picture()->image().height());
        case Place::Artwork:
            return name ? artwork_tab_name() : QAccessibleWidget::text(kind);
        case Place::Elsewhere:
            break;
        }
        return QAccessibleWidget::text(kind);
    }

private:
    PictureControl *picture() const { return static_cast<PictureControl *>(widget()); }
    Tnexpo *main_window() const { return main_window_of(widget()); }

    Place place() const
    {
        const Tnexpo *main = main_window();
        // Must come before the comparisons, which read the main window's members. The name
        // functions below rely on it: they use main_window() untested because text() calls them
        // only for Details and Artwork.
        if (!main)
            return Place::Elsewhere;
        if (picture() == main->Jvdetails)
            return Place::Details;
        if (picture() == main->JvImage2b)
            return Place::Artwork;
        return Place::Elsewhere;
    }

    // The details view shows the picture selected when it was last filled, which is still the
    // selection whenever the view can be seen.
    QString shown_artwork_name(const QString &what) const
    {
        const PictureItem *selected = main_window()->selected_picture();
        if (picture()->is_empty() || !selected)
            return what;
        return QStringLiteral("%1 : %2").arg(what, artwork(*main_window(), selected).nom);
    }

    QString artwork_tab_name() const
    {
        // The base class is named on purpose: this class's own text() would come back here for the
        // name and never end.
        const QString what = QAccessibleWidget::text(QAccessible::Name);
        const QString title = main_window()->titre->text().trimmed();
        if (picture()->is_empty())
            return QStringLiteral("%1 : aucune image ouverte").arg(what);
        return title.isEmpty() ? what : QStringLiteral("%1 : %2").arg(what, title);
    }
};

} // namespace

// Follows the form of Qt's accessibility factories, where null means that the class is not handled
// here. Classes are matched by name, so renaming WallView or PictureControl requires changing
// these strings, and the casts rely on the name fitting the object.
QAccessibleInterface *wall_accessible(const QString &class_name, QObject *object)
{
    if (class_name == QLatin1String("WallView"))
        return new WallViewAccessible(static_cast<WallView *>(object));
    if (class_name == QLatin1String("PictureControl"))
        return new PictureAccessible(static_cast<PictureControl *>(object));
    return nullptr;
}

QAccessibleInterface *accessible_picture(WallView *view, PictureItem *picture)
{
    auto *shown = dynamic_cast<WallViewAccessible *>(QAccessible::queryAccessibleInterface(view));
    // Refuses a picture of another scene, for which child_for would otherwise make and keep a
    // child that is never valid in this view.
    if (!shown || !picture || picture->scene() != view->scene())
        return nullptr;
    return shown->child_for(picture);
}
