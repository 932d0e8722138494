// What a screen reader finds in every window, through Qt's own accessibility API: the role, name
// and value of each control, a walk of every window's tree for unnamed controls, names that lack
// the caption the user reads (which voice control is told to click), values hidden behind names
// and click-reacting controls without an action, and the self-drawn controls worked through their
// actions: the wall's pictures, the ruler, the on-screen keyboard.

#include "app/accessibility.h"
#include "app/aide.h"
#include "app/splash_screen.h"
#include "magnifier/fake_screen.h"
#include "magnifier/kiv_jv_zoom.h"
#include "magnifier/lentille_form.h"
#include "notebook/cahier.h"
#include "notebook/keyboard_controls.h"
#include "secondary_windows.h"
#include "toolkit/controls/accessible.h"
#include "toolkit/controls/resizer.h"
#include "toolkit/dialogs/size_dialog.h"
#include "wall/perspective_window.h"
#include "wall/wall_accessible.h"
#include "wall_window.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>
#include <algorithm>

namespace {

// Qt creates the interface on the first query, then keeps it in its own cache and hands back the
// same one: callers must not delete it. The result is null for a null object, so the tests check
// it before they read a role or a name.
QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// A documented picture of the sandbox with its own title and artist.
QString artwork(const WallWindow &wall, const QString &name, const QString &title, const QString &artist,
                int height_cm, int width_cm)
{
    // The path goes into the description twice over: chemin_description derives the file's name
    // from it, and it is the first line of the text. The write takes a path relative to the
    // sandbox, hence the detour through QDir.
    const QString picture = wall.picture_file(name);
    // The height comes before the width: 30 and 40 are read back as "30 cm de haut sur 40 cm de
    // large". Title and artist give a picture on the wall its accessible name and description, and
    // "Lyon" is what ProLabel3 shows in the notice.
    wall.sandbox.write(QDir(wall.sandbox.path()).relativeFilePath(chemin_description(picture)),
                       crlf({picture, QString::number(height_cm), QString::number(width_cm), title, artist,
                             "Huile", "2020", "Lyon"}));
    return picture;
}

// The main window with three pictures on its wall, the second one selected, the notice and the
// export panel shown.
class Wall : public WallWindow
{
public:
    // The order of the calls fixes the numbers: Aurore is picture 0, Cercles 1 and Lavis d'été 2,
    // which the tests use in select(), in "jvimage0" and as indexes into liste_mur. Nothing is
    // selected here, and frame_tells_the_selected_place relies on that.
    Wall()
    {
        add(artwork(*this, "aurore.jpg", "Aurore", "Atelier", 30, 40));
        add(artwork(*this, "cercles.jpg", "Cercles", "Zoé", 45, 45));
        add(artwork(*this, "lavis.jpg", "Lavis d'été", "Élise", 12, 20));
    }
};

// The five windows, the main one as Wall makes it.
class Windows
{
public:
    // The selection has to come first: ProButton14 is one of the buttons that a selection brings
    // up, and its click opens the notice, ProPanel7, on the selected picture. Picture 1 is
    // Cercles, so the rows of controls_data that read the selection frame expect that title and
    // place.
    Windows()
    {
        wall.select(1);
        QTest::mouseClick(wall.window.ProButton14, Qt::LeftButton);
        wall.window.Exporterunmur1->trigger();
    }

    // The names are those of the "window" column in the data functions. A name that matches no
    // branch gives the splash screen, which is how "SplashScreen" is reached: a window added to
    // the tables needs a branch of its own before the last return.
    QWidget *window(const QString &name)
    {
        if (name == QLatin1String("nexpo"))
            return &wall.window;
        if (name == QLatin1String("lentille_form"))
            return &secondary.loupe;
        if (name == QLatin1String("cahier"))
            return &secondary.cahier;
        if (name == QLatin1String("aide"))
            return &secondary.aide;
        if (name == QLatin1String("SizeDialog"))
            return &size;
        // The perspective window is opened on demand. Its size dialog is answered before the
        // trigger that asks for it, and correction_form is read after the trigger, once the
        // command has run.
        if (name == QLatin1String("correction_perspective")) {
            wall.dialogs.answer_size(QSizeF(100, 100));
            wall.window.Correctiondeperspective1->trigger();
            return wall.window.correction_form;
        }
        return &splash;
    }

    // Members are built in the order of their declaration and destroyed in reverse: the fake
    // screen is there before the magnifier held by `secondary` is built, and is still there when
    // it goes.
    FakeScreen screen;
    Wall wall;
    SecondaryWindows secondary;
    TSplashScreen splash{resource(QStringLiteral("splash.jpg"))};
    // "Rectangle de contrôle" asks its size there.
    SizeDialog size{
        {QStringLiteral("Rectangle de contrôle"), {QSizeF(32, 32), QSizeF(60, 40)}, QSizeF(32, 32)}};
};

// The child of a view of the wall that stands for its item named `name`: a picture, the selection
// frame.
QAccessibleInterface *wall_child(WallView *view, const QString &name)
{
    // Items drawn on the wall are no child objects of the view, so findChild cannot reach them:
    // pictures are matched by object name through the scene, then turned into the interface that
    // stands for them in this particular view.
    QAccessibleInterface *shown = accessible(view);
    for (PictureItem *picture : view->wall_scene()->pictures())
        if (picture->objectName() == name)
            return accessible_picture(view, picture);
    // The frame is taken as the view's last accessible child, after the pictures. A view that
    // listed anything behind the frame would make this return the wrong item.
    if (name == view->wall_scene()->frame()->objectName())
        return shown->child(shown->childCount() - 1);
    return nullptr;
}

// "ProPanel6/SpinEdit1/up_button" finds by object names, from the window down, and
// "vue_mur/jvimage0" a picture in a view of the wall; "#n" then goes to accessible child n, for
// the parts that have no widget of their own. Empty: the window itself.
QAccessibleInterface *find(QWidget *window, const QString &path)
{
    // "StaticText1#10" splits into the object path "StaticText1" and the child number "10". An
    // empty path still gives one part, an empty string; SkipEmptyParts then leaves no name to look
    // for, and `object` stays the window.
    const QStringList steps = path.split(QLatin1Char('#'));
    QObject *object = window;
    for (const QString &name : steps[0].split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // Once the walk stands on a wall view, the next name ends the search: names and "#n" steps
        // after a wall item are not followed.
        if (auto *view = qobject_cast<WallView *>(object))
            return wall_child(view, name);
        // findChild searches all levels below, so a path may skip the containers in between. The
        // names before the last one narrow the search: "SpinEdit1/up_button" cannot pick a button
        // of another spin box.
        object = object->findChild<QObject *>(name);
        if (!object)
            return nullptr;
    }
    QAccessibleInterface *found = accessible(object);
    // A child number out of range gives null, which stops the loop and reaches the caller, whose
    // QVERIFY then fails on that row instead of crashing.
    for (qsizetype i = 1; i < steps.size() && found; ++i)
        found = found->child(steps[i].toInt());
    return found;
}

// What a screen reader reads as the value: the value interface's number, else the value text.
QString value_of(QAccessibleInterface *control)
{
    // The two sources can differ: for the ruler the value interface holds the number 200, while
    // the value text adds the unit, "200 pixels". The number wins, which is why its row in
    // controls_data expects a bare "200".
    if (QAccessibleValueInterface *value = control->valueInterface())
        return value->currentValue().toString();
    return control->text(QAccessible::Value);
}

// The place of a node as a path from its window down, for the failure messages. Each step is the
// object name, else the class name, else, for a part without an object, its accessible name, as
// for a key of the on-screen keyboard. The recursion stops below the application, the parent of
// top-level windows.
QString where(QAccessibleInterface *node)
{
    const QObject *object = node->object();
    const QString name = object && !object->objectName().isEmpty() ? object->objectName()
                         : object ? QLatin1String(object->metaObject()->className())
                                  : node->text(QAccessible::Name);
    QAccessibleInterface *parent = node->parent();
    return parent && parent->object() != qApp ? where(parent) + QLatin1Char('/') + name : name;
}

// Depth first, each node ahead of its children, so problems are listed from the window inwards.
// Null children are passed over, so the callers need no check.
QList<QAccessibleInterface *> tree(QAccessibleInterface *root)
{
    QList<QAccessibleInterface *> all{root};
    for (int i = 0; i < root->childCount(); ++i)
        if (QAccessibleInterface *child = root->child(i))
            all += tree(child);
    return all;
}

// A plain widget that holds nothing and takes no focus: room kept beside a control.
bool is_empty_room(const QObject *object)
{
    // The meta object is compared for equality, not by cast: a subclass declared with Q_OBJECT has
    // its own and is not excused from having a name. A layout counts among the children, so a
    // laid-out container is not empty room either. A part without an object gives null here, hence
    // false.
    const auto *widget = qobject_cast<const QWidget *>(object);
    return widget && widget->metaObject() == &QWidget::staticMetaObject && widget->children().isEmpty() &&
           widget->focusPolicy() == Qt::NoFocus;
}

// Qt's own scaffolding inside its controls (a scroll area's viewport, a tab widget's stack), empty
// room and separators, which have nothing to say; and labels showing nothing.
bool has_nothing_to_say(QAccessibleInterface *node)
{
    const QObject *object = node->object();
    const QAccessible::Role role = node->role();
    if (role == QAccessible::Separator || is_empty_room(object))
        return true;
    // Both conditions are needed: the "qt_" prefix marks Qt's internal objects, and the role keeps
    // the exemption to plain containers. An internal button or scroll bar, which the user can
    // work, still has to carry a name.
    if (object && object->objectName().startsWith(QLatin1String("qt_")) &&
        (role == QAccessible::Client || role == QAccessible::LayeredPane))
        return true;
    const auto *label = qobject_cast<const QLabel *>(object);
    return label && label->text().isEmpty();
}

// Roles whose number belongs in the value interface: faults() requires that interface for them and
// refuses the number inside the name, where it would be read twice.
bool is_value_role(QAccessible::Role role)
{
    return role == QAccessible::Slider || role == QAccessible::SpinBox || role == QAccessible::ScrollBar ||
           role == QAccessible::ProgressBar || role == QAccessible::Dial;
}

// Shared by is_named_control and reacts_to_a_click: a role added here must from then on have a
// name unique in its window and, when enabled, an action that stands for the click.
bool is_button_role(QAccessible::Role role)
{
    return role == QAccessible::Button || role == QAccessible::PushButton || role == QAccessible::CheckBox ||
           role == QAccessible::RadioButton || role == QAccessible::PageTab ||
           role == QAccessible::MenuItem || role == QAccessible::ButtonMenu;
}

// What a view of the wall draws, which has no object of its own.
bool is_on_a_wall_view(QAccessibleInterface *node)
{
    // Pictures and the frame report no object, so they are known by their parent, the view. The
    // selection frame passes this test too; callers that want the pictures also ask for the
    // Graphic role.
    return !node->object() && node->parent() && qobject_cast<const WallView *>(node->parent()->object());
}

// The controls whose name must tell them from the others of their window.
bool is_named_control(QAccessibleInterface *node)
{
    // Two conditions are joined: the node is an object or one of the listed parts without one, and
    // its role is one the user picks out by name. Other parts without an object, such as
    // characters inside a keyboard, are left out of the comparison of names, though faults() still
    // examines them.
    return (node->object() || node->role() == QAccessible::PageTab || node->role() == QAccessible::MenuItem ||
            is_on_a_wall_view(node)) &&
           (is_button_role(node->role()) || node->role() == QAccessible::EditableText ||
            node->role() == QAccessible::SpinBox || node->role() == QAccessible::Slider ||
            node->role() == QAccessible::Graphic);
}

// Besides buttons: panels and the ruler whose clicks are connected, and what is drawn on the
// wall's views but the frame: the pictures, the control rectangle.
bool reacts_to_a_click(QAccessibleInterface *node)
{
    // Panels and shapes answer before any look at the role, because theirs says nothing about
    // clicks: the notice is a Pane and the ruler a Slider, yet both react. On the wall it is the
    // role that decides: the frame is a Pane, so it is not asked for an action.
    QObject *object = node->object();
    if (const auto *panel = qobject_cast<const Panel *>(object))
        return panel->reacts_to_clicks();
    if (const auto *shape = qobject_cast<const Shape *>(object))
        return shape->reacts_to_clicks();
    if (is_on_a_wall_view(node))
        return node->role() == QAccessible::Graphic;
    return is_button_role(node->role());
}

// A text as voice control matches what the user says against it: without the "&" of a mnemonic,
// the colon that ends a label, its spaces run together, its case and its accents.
QString as_spoken(QString text)
{
    // "&&" is how Qt writes a visible "&". It is set aside as a control character while the single
    // mnemonic marks are removed, then restored: "Noir && &blanc" becomes "Noir & blanc". Removing
    // every "&" at once would lose the one the user reads.
    text.replace(QLatin1String("&&"), QLatin1String("\x01")).remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    text = text.trimmed();
    // The trim comes first, or a space after the colon would hide it; the space left before it
    // goes with simplified() below: "Hauteur : " gives "Hauteur :", "Hauteur ", then "Hauteur".
    // One colon is removed.
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    QString bare;
    // Form D splits an accented letter into the letter and its combining mark, which the loop
    // drops: "Détails" ends as "details". The case is folded last, over the bare letters.
    for (const QChar c : text.simplified().normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            bare += c;
    }
    return bare.toCaseFolded();
}

// The label a field is the buddy of, in the field's window.
const QLabel *label_of(const QWidget *field)
{
    // The search covers the whole window because a label need not share its field's parent. The
    // first label with this buddy is taken; null means that the field has no label, and then no
    // caption is asked of its name.
    for (const QLabel *label : field->window()->findChildren<QLabel *>()) {
        if (label->buddy() == field)
            return label;
    }
    return nullptr;
}

// What the user reads on a control, or beside it for a field: the text of a button, a tab, a menu
// item or a group box, a field's label. A symbol alone (">>") is no word to say; an icon-only tool
// button shows none.
QString caption_of(QAccessibleInterface *node)
{
    // The order of the casts matters: a QToolButton is also a QAbstractButton, and all the widgets
    // tested here are QWidgets, so the general cases come after the particular ones. An icon-only
    // tool button stops at its own branch with an empty caption, rather than having its unseen
    // text read as a button's.
    QObject *object = node->object();
    QString caption;
    if (const auto *tool = qobject_cast<const QToolButton *>(object)) {
        if (tool->toolButtonStyle() != Qt::ToolButtonIconOnly)
            caption = tool->text();
    } else if (const auto *button = qobject_cast<const QAbstractButton *>(object)) {
        caption = button->text();
    } else if (const auto *item = qobject_cast<const QAction *>(object)) {
        caption = item->text();
    } else if (const auto *box = qobject_cast<const QGroupBox *>(object)) {
        caption = box->title();
    } else if (const auto *field = qobject_cast<const QWidget *>(object)) {
        if (const QLabel *label = label_of(field))
            caption = label->text();
    } else if (node->role() == QAccessible::PageTab && node->parent()) {
        // A tab is no widget, so its text comes from the tab bar, under the index that the tab has
        // among the bar's accessible children: child 1 reads tabText(1).
        if (const auto *tabs = qobject_cast<const QTabBar *>(node->parent()->object()))
            caption = tabs->tabText(node->parent()->indexOfChild(node));
    }
    // An empty result means that nothing has to be found in the name. ">>" holds no letter or
    // digit and gives that result, so such a button may be named freely.
    const bool has_a_word =
        std::any_of(caption.cbegin(), caption.cend(), [](QChar c) { return c.isLetterOrNumber(); });
    return has_a_word ? caption : QString();
}

// What is wrong with one interface of the walk; nothing when all is well.
QStringList faults(QAccessibleInterface *node)
{
    QStringList found;
    // Trimmed, so that a name made of spaces counts as none below.
    const QString name = node->text(QAccessible::Name).trimmed();
    // Voice control finds a control by what the user reads on it.
    if (const QString caption = caption_of(node);
        !caption.isEmpty() && !as_spoken(name).contains(as_spoken(caption)))
        found << QStringLiteral("name \"%1\" lacks the caption \"%2\"").arg(name, caption);
    if (name.isEmpty() && !has_nothing_to_say(node))
        found << QStringLiteral("unnamed");
    // The value is looked for in the name as plain text: a spin box at 0 named "Hauteur réelle"
    // passes, one named "Hauteur réelle 0" does not. A digit that belongs to a name can therefore
    // match by chance, for instance a value of 5 in a name that holds 50.
    if (is_value_role(node->role())) {
        if (!node->valueInterface())
            found << QStringLiteral("no value interface");
        else if (name.contains(node->valueInterface()->currentValue().toString()))
            found << QStringLiteral("value in the name");
    }
    // Stricter than the caption check above: the text of a label must stand in its name as
    // written, case and accents included. A label given a name of its own would otherwise keep the
    // reader from hearing what it shows.
    if (const auto *label = qobject_cast<const QLabel *>(node->object());
        label && !label->text().isEmpty() && !name.contains(label->text().trimmed()))
        found << QStringLiteral("name hides the text shown");
    // Without the text interface a screen reader could announce the field but not follow the caret
    // or read it by character or word.
    if ((node->role() == QAccessible::EditableText || node->role() == QAccessible::SpinBox) &&
        !node->textInterface())
        found << QStringLiteral("no text interface");
    // A disabled control reacts to nothing.
    if (reacts_to_a_click(node) && !node->state().disabled) {
        const QStringList actions =
            node->actionInterface() ? node->actionInterface()->actionNames() : QStringList();
        // One of the three is enough, since the kind of control decides which fits: a press for a
        // button, a toggle for a check box, a menu for a button that opens one. A node without an
        // action interface has an empty list and fails here.
        const bool clickable = actions.contains(QAccessibleActionInterface::pressAction()) ||
                               actions.contains(QAccessibleActionInterface::toggleAction()) ||
                               actions.contains(QAccessibleActionInterface::showMenuAction());
        if (!clickable)
            found << QStringLiteral("reacts to a click without an action");
    }
    return found;
}

} // namespace

// QTest runs the private slots in order; one ending in "_data" fills the table of the slot it is
// named after, which then runs once per row. Each test builds its own windows, so a selection, a
// drag or a typed note does not carry over to the next.
class tst_accessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void controls_data();
    void controls();
    void walk_finds_nothing_missing_data();
    void walk_finds_nothing_missing();
    void walk_finds_a_name_without_its_caption_data();
    void walk_finds_a_name_without_its_caption();
    void wall_pictures_are_children_that_select_by_their_action();
    void frame_tells_the_selected_place();
    void details_and_artwork_pictures_say_which_artwork();
    void ruler_value_follows_its_width();
    void keys_type_through_their_actions_data();
    void keys_type_through_their_actions();
    void the_key_that_the_keyboard_is_on_has_the_focus();
    void notice_hides_by_its_action();
    void status_panels_read_what_they_show();
};

void tst_accessibility::initTestCase()
{
    // QTest calls this once, before the first test. It must precede the queries, because Qt keeps
    // the interface that an object was first given: a control queried earlier would stay with the
    // one it got then.
    install_accessible_interfaces();
}

void tst_accessibility::controls_data()
{
    // The names and types of the columns must match the QFETCH calls in controls(): QTest compares
    // them at run time, not when compiling.
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");

    // A row without a value still checks one: controls() compares with the empty string, so
    // leaving it out states that the control has no value to read.
    const auto row = [](const char *window, const char *path, QAccessible::Role role, const QString &name,
                        const QString &value = {}) {
        QTest::addRow("%s %s", window, path) << window << path << role << name << value;
    };
    row("nexpo", "", QAccessible::Window, "nexpo");
    row("nexpo", "JvMainMenu1", QAccessible::MenuBar, "Menu de nexpo");
    row("nexpo", "TabSheet1", QAccessible::Client, "Affichage");
    row("nexpo", "ProPanel4", QAccessible::Pane, "Mur");
    row("nexpo", "vue_mur", QAccessible::Pane, "Mur");
    row("nexpo", "vue_mur/jvimage0", QAccessible::Graphic, "Aurore");
    row("nexpo", "vue_mur/jvimage2", QAccessible::Graphic, "Lavis d'été");
    // At 200 pixels a metre, 45 cm make 90 pixels. The place is that of a picture centred on 1024
    // × 768: (1024 − 90) / 2 = 467 from the left and (768 − 90) / 2 = 339 from the top. Another
    // artwork size or scale in the fixture changes all four numbers.
    row("nexpo", "vue_mur/cyResizer2", QAccessible::Pane, "Cadre de sélection",
        "Cercles : gauche 467, haut 339, largeur 90, hauteur 90 pixels");
    row("nexpo", "ProButton1", QAccessible::Button, "Ajouter ");
    row("nexpo", "ProButton7", QAccessible::Button, "Détails de l'image sélectionnée");
    row("nexpo", "ProButton9", QAccessible::Button, "Exporter l'image sélectionnée");
    row("nexpo", "ProButton12", QAccessible::Button, "Ramener les autres images au premier plan");
    row("nexpo", "CheckBox1", QAccessible::CheckBox, "verrou");
    row("nexpo", "ProPanel7", QAccessible::Pane, "Notice de l'oeuvre sélectionnée");
    row("nexpo", "ProLabel3", QAccessible::StaticText, "Localisation : Lyon");
    row("nexpo", "Edit1", QAccessible::EditableText, "Nom du mur");
    row("nexpo", "ProButton15", QAccessible::Button, "Choix du répertoire de l'exportation");
    row("nexpo", "ProButton16", QAccessible::Button, "Exporter : lancer l'exportation du mur");
    row("nexpo", "Jvdetails", QAccessible::Graphic, "Image en pleine résolution");
    row("nexpo", "cyResizer3", QAccessible::Pane, "Cadre de l'image en pleine résolution",
        "rien n'est sélectionné");
    // The name before any artwork is opened, as for Jvdetails above;
    // details_and_artwork_pictures_say_which_artwork covers the names that carry a title.
    row("nexpo", "JvImage2b", QAccessible::Graphic, "Image de l'oeuvre : aucune image ouverte");
    row("nexpo", "SpinEdit1", QAccessible::SpinBox, "Hauteur réelle", "0");
    row("nexpo", "SpinEdit1/up_button", QAccessible::Button, "Hauteur réelle : plus un");
    row("nexpo", "SpinEdit2/down_button", QAccessible::Button, "Largeur réelle : moins un");
    row("nexpo", "titre", QAccessible::EditableText, "Titre de l'oeuvre");
    row("nexpo", "Edit5", QAccessible::EditableText, "Hauteur du vidéoprojecteur en pixels", "768");
    row("nexpo", "Edit6", QAccessible::EditableText, "Largeur du vidéoprojecteur en pixels", "1024");
    row("nexpo", "Edit2", QAccessible::EditableText, "Largeur de la règle en pixels", "200");
    row("nexpo", "ProPanel2", QAccessible::Pane, "Résolution");
    row("nexpo", "JvShape1", QAccessible::Slider, "Règle d'un mètre", "200");
    row("nexpo", "cyResizer1", QAccessible::Pane, "Cadre d'étalonnage", "rien n'est sélectionné");
    row("nexpo", "ComboBox1", QAccessible::ComboBox, "Écran du vidéoprojecteur",
        "Écran — 1024 × 768 (principal)");
    row("nexpo", "JvRichEdit1", QAccessible::EditableText, "A propos de nexpo", "nexpo");

    row("lentille_form", "", QAccessible::Window, "Loupe");
    row("lentille_form", "ToolButton1", QAccessible::CheckBox, "Capture de l'écran");
    row("lentille_form", "ZoomLevel", QAccessible::Slider, "Niveau de zoom", "50");
    row("lentille_form", "ToolButton2", QAccessible::Separator, "");
    row("lentille_form", "StatusBar#1", QAccessible::StaticText, "50");
    row("lentille_form", "ZoomArea", QAccessible::Graphic, "Écran agrandi");

    row("cahier", "", QAccessible::Window, "cahier");
    row("cahier", "RichEdit1", QAccessible::EditableText, "Note");
    row("cahier", "Panel1", QAccessible::StaticText, "Utiliser bouton droit. Maintenir enfoncé. Relâcher.");
    row("cahier", "StaticText1", QAccessible::Grouping, "Clavier à l'écran");
    // Keys are counted from 0 along the rows, ten to a row: child 0 is "1", child 6 types 7, and
    // child 10 opens the first row of letters. These rows hold for AZERTY, the layout the notebook
    // starts with.
    row("cahier", "StaticText1#0", QAccessible::Button, "1");
    // The name lists the characters of the key in their order, and the first is the one its press
    // types.
    row("cahier", "StaticText1#10", QAccessible::Button, "a à â A");
    row("cahier", "StaticText1#36", QAccessible::Button, ". , ; : ? !");
    row("cahier", "StaticText1#39", QAccessible::Button, "Nouvelle ligne");
    row("cahier", "StaticText2", QAccessible::Grouping, "Caractères de la touche");
    row("cahier", "Panel2", QAccessible::Grouping, "Barre d'édition");
    row("cahier", "Panel2#0", QAccessible::Button, "Retour");
    row("cahier", "Panel2#1", QAccessible::Button, "Barre d'espacement");
    row("cahier", "Panel2#2", QAccessible::Button, "Tout effacer");
    row("cahier", "RadioButton2", QAccessible::RadioButton, "QWERTY");
    row("cahier", "ProButton2", QAccessible::Button, "Cacher  ");

    row("aide", "", QAccessible::Window, "aide");
    row("aide", "JvRichEdit1", QAccessible::EditableText, "Aide de nexpo", "Guide du mur");
    row("aide", "ProButton1", QAccessible::Button, "Fermer l'aide");

    // 100 × 100 cm at 200 pixels a metre, centred on the screen's 1024 × 768.
    row("correction_perspective", "", QAccessible::Dialog, "Correction de perspective");
    // 100 cm make 200 pixels, so the left edge is (1024 − 200) / 2 = 412 and the top (768 − 200) /
    // 2 = 284. The opposite corner, Coin3, is 200 further on both axes: 612 and 484.
    row("correction_perspective", "Coin1", QAccessible::Pane, "Coin haut gauche",
        "gauche 412, haut 284 pixels");
    row("correction_perspective", "Coin3", QAccessible::Pane, "Coin bas droit",
        "gauche 612, haut 484 pixels");
    row("correction_perspective", "SansCorrection", QAccessible::Button, "Sans correction");

    row("SplashScreen", "", QAccessible::Window, "nexpo démarre");
    row("SplashScreen", "JvImage1", QAccessible::Graphic, "Image d'accueil de nexpo");
}

void tst_accessibility::controls()
{
    QFETCH(QString, window);
    QFETCH(QString, path);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    QFETCH(QString, value);
    // New windows for each row, since window() may open the perspective window over the main one
    // and so change what a later row would find.
    Windows windows;
    QAccessibleInterface *control = find(windows.window(window), path);
    QVERIFY(control);
    QCOMPARE(control->role(), role);
    QCOMPARE(control->text(QAccessible::Name), name);
    // A text box's value is its whole text: its first line tells it.
    QCOMPARE(value_of(control).section(QLatin1Char('\n'), 0, 0), value);
}

void tst_accessibility::walk_finds_nothing_missing_data()
{
    QTest::addColumn<QString>("window");
    for (const char *window :
         {"nexpo", "lentille_form", "cahier", "aide", "SplashScreen", "SizeDialog", "correction_perspective"})
        QTest::newRow(window) << window;
}

// Every interface of the window, the hidden ones included, and the names of the controls told
// apart within the window.
void tst_accessibility::walk_finds_nothing_missing()
{
    QFETCH(QString, window);
    Windows windows;
    // The pop-up of a key is part of the walk.
    windows.secondary.cahier.StaticText1MouseDown(60, 30);
    QWidget *walked = windows.window(window);

    // Problems are gathered and reported together at the end, so that one run shows all those of a
    // window.
    QStringList problems;
    QHash<QString, QString> named;
    const QList<QAccessibleInterface *> all = tree(accessible(walked));
    for (QAccessibleInterface *node : all) {
        for (const QString &fault : faults(node))
            problems << where(node) + QStringLiteral(": ") + fault;
        const QString name = node->text(QAccessible::Name);
        if (!is_named_control(node))
            continue;
        // Names are compared as they stand, hidden controls included. The insert below replaces
        // the earlier holder, so three controls of one name give two reports: the first with the
        // second, then the second with the third.
        if (named.contains(name))
            problems << QStringLiteral("%1 and %2: both named \"%3\"").arg(named[name], where(node), name);
        named.insert(name, where(node));
    }
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    const QAccessible::Role role = accessible(walked)->role();
    QVERIFY(role == QAccessible::Window || role == QAccessible::Dialog);
    // A window is announced by its accessible name when one is set, else by its title.
    QCOMPARE(accessible(walked)->text(QAccessible::Name),
             walked->accessibleName().isEmpty() ? walked->windowTitle() : walked->accessibleName());
    // A walk that found the window alone would have nothing to report and would pass: this makes
    // sure that it went into the children.
    QVERIFY(all.size() > 1);
}

void tst_accessibility::walk_finds_a_name_without_its_caption_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("name");
    // True when faults() is expected to report the missing caption.
    QTest::addColumn<bool>("lacks");
    const auto row = [](const char *case_name, const char *kind, const QString &caption, const QString &name,
                        bool lacks) {
        QTest::newRow(case_name) << kind << caption << name << lacks;
    };
    // A shared stem is not enough: "exporter" does not occur in "lancer l'exportation du mur",
    // because the word goes on with "ation". The next row passes by starting with the caption
    // itself.
    row("button named for what it does", "button", "Exporter", "Lancer l'exportation du mur", true);
    row("button named from its caption on", "button", "Exporter", "Exporter : lancer l'exportation du mur",
        false);
    row("case and accents", "button", "Détails", "details de l'image sélectionnée", false);
    row("mnemonic and trailing space", "button", "&Supprimer ", "Supprimer l'oeuvre", false);
    row("a symbol, no word", "button", ">>", "Ramener les autres images au premier plan", false);
    row("check box", "check box", "verrou", "Taille bloquée", true);
    row("tab named otherwise", "tab", "Affichage", "Mur", true);
    // The caption must be found within the name, not the reverse: "nom" lacks "nom du mur", though
    // each of its letters is in the caption.
    row("field named otherwise than its label", "field", "Nom du mur ", "Nom", true);
    row("field named from its label", "field", "Nom du mur ", "Nom du mur à exporter", false);
    row("label's colon", "field", "Hauteur :", "Hauteur en centimètres", false);
    row("group box", "group box", "Type de clavier", "Clavier", true);
    // "Capture" is set as the text but not shown, so the user cannot read it and the name need not
    // hold it.
    row("tool button showing its icon only", "icon", "Capture", "Écran agrandi", false);
}

// The walk's check on small windows of one control each.
void tst_accessibility::walk_finds_a_name_without_its_caption()
{
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QString, name);
    QFETCH(bool, lacks);
    // Owns the control made below, which is destroyed with it when the row ends.
    QWidget window;
    QAccessibleInterface *checked = nullptr;
    if (kind == QLatin1String("button") || kind == QLatin1String("check box")) {
        // The cast gives both branches one type: a QPushButton pointer and a QCheckBox pointer
        // have no common type that the conditional operator could find by itself.
        QAbstractButton *button = kind == QLatin1String("button")
                                      ? static_cast<QAbstractButton *>(new QPushButton(caption, &window))
                                      : new QCheckBox(caption, &window);
        button->setAccessibleName(name);
        checked = accessible(button);
    } else if (kind == QLatin1String("icon")) {
        auto *button = new QToolButton(&window);
        button->setText(caption);
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
        button->setAccessibleName(name);
        checked = accessible(button);
    } else if (kind == QLatin1String("tab")) {
        // The tab under test is the second one, so that an index wrongly left at 0 would read
        // "Calibrage" and fail the row.
        auto *tabs = new QTabBar(&window);
        tabs->addTab(QStringLiteral("Calibrage"));
        tabs->addTab(caption);
        tabs->setAccessibleTabName(1, name);
        checked = accessible(tabs)->child(1);
    } else if (kind == QLatin1String("field")) {
        auto *field = new QLineEdit(&window);
        (new QLabel(caption, &window))->setBuddy(field);
        field->setAccessibleName(name);
        checked = accessible(field);
    } else {
        // Any kind not named above lands here, "group box" being the one in the table.
        auto *box = new QGroupBox(caption, &window);
        box->setAccessibleName(name);
        checked = accessible(box);
    }
    QVERIFY(checked);
    // Confirms that the name set is the one read: Qt can also derive a name from the text or the
    // buddy label, and the check would then compare the caption with itself.
    QCOMPARE(checked->text(QAccessible::Name), name);
    const QStringList found = faults(checked);
    // These bare controls may have other faults, which do not matter here. The words searched for
    // are those of the message in faults() and must change with it.
    const bool lacking = std::any_of(found.cbegin(), found.cend(), [](const QString &fault) {
        return fault.contains(QLatin1String("lacks the caption"));
    });
    QCOMPARE(lacking, lacks);
}

void tst_accessibility::wall_pictures_are_children_that_select_by_their_action()
{
    Wall wall;
    QAccessibleInterface *mur = accessible(wall.window.vue_mur);
    QList<QAccessibleInterface *> pictures;
    for (int i = 0; i < mur->childCount(); ++i)
        if (mur->child(i)->role() == QAccessible::Graphic)
            pictures << mur->child(i);
    // The role keeps the selection frame, a Pane among the same children, out of the count.
    QCOMPARE(pictures.size(), 3);
    QStringList names;
    QStringList descriptions;
    for (QAccessibleInterface *picture : pictures) {
        names << picture->text(QAccessible::Name);
        descriptions << picture->text(QAccessible::Description);
        QVERIFY(picture->state().selectable);
        QVERIFY(!picture->state().selected);
        QCOMPARE(mur->indexOfChild(picture) >= 0, true);
    }
    QCOMPARE(names, QStringList({"Aurore", "Cercles", "Lavis d'été"}));
    QCOMPARE(descriptions, QStringList({"Atelier, 30 cm de haut sur 40 cm de large",
                                        "Zoé, 45 cm de haut sur 45 cm de large",
                                        "Élise, 12 cm de haut sur 20 cm de large"}));

    QAccessibleInterface *cercles = accessible_picture(wall.window.vue_mur, wall.picture(1));
    // The pointers themselves are compared: a picture reached through the view's children and
    // through accessible_picture must be one interface, or a screen reader would take it for two
    // things.
    QCOMPARE(cercles, pictures[1]);
    QVERIFY(cercles->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    cercles->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(wall.window.selected_picture(), wall.picture(1));
    QVERIFY(cercles->state().selected);
    QVERIFY(!pictures[0]->state().selected);
    // As a click: the buttons of a selection show.
    QVERIFY(wall.window.ProButton5->isVisible());
    QVERIFY(wall.window.ProButton14->isVisible());
}

// The frame follows a drag with the mouse as well: it reads the place the wall list records.
void tst_accessibility::frame_tells_the_selected_place()
{
    Wall wall;
    QAccessibleInterface *frame = find(&wall.window, QStringLiteral("vue_mur/cyResizer2"));
    QVERIFY(frame);
    QCOMPARE(frame->text(QAccessible::Description), QStringLiteral("rien n'est sélectionné"));
    wall.select(2);
    // Taken before the drag, as the starting point for the place expected after it.
    const QRect place = wall.picture(2)->bounds();
    QCOMPARE(frame->text(QAccessible::Description),
             QStringLiteral("Lavis d'été : ") + accessible_place(place));
    // A wall line reads "path;top;left". The section from field 1 on is therefore "top;left",
    // which is why y is written ahead of x.
    QCOMPARE(wall.window.mur.liste_mur[2].section(QLatin1Char(';'), 1),
             QStringLiteral("%1;%2").arg(place.y()).arg(place.x()));

    // Lavis d'été is 20 cm wide and 12 cm high, 40 × 24 pixels on the wall, so a point 20 pixels
    // in from the corner lies inside it. The drag moves it by 7 and 5 and leaves its size alone,
    // as the translated rectangle below expects.
    drag_on_wall(wall.window.vue_mur, wall.window.cyResizer2->bounds().topLeft() + QPoint(20, 20),
                 QPoint(7, 5), Qt::LeftButton, 1);
    QCOMPARE(frame->text(QAccessible::Description),
             QStringLiteral("Lavis d'été : ") + accessible_place(place.translated(7, 5)));
    QVERIFY(frame->state().movable);
    QVERIFY(frame->state().sizeable);
}

void tst_accessibility::details_and_artwork_pictures_say_which_artwork()
{
    Wall wall;
    wall.select(0);
    QTest::mouseClick(wall.window.ProButton7, Qt::LeftButton);
    QAccessibleInterface *details = accessible(wall.window.Jvdetails);
    QCOMPARE(details->text(QAccessible::Name), QStringLiteral("Image en pleine résolution : Aurore"));
    // The size is the file's, not the one on the wall, where 40 × 30 cm make 80 × 60 pixels.
    QCOMPARE(details->text(QAccessible::Description),
             QStringLiteral("L'image sélectionnée à la taille de son fichier, 60 × 40 pixels"));

    // The answer is prepared before the click that opens the file dialog. The file is not the
    // selected picture's, so the name checked next can come from nothing but the opened artwork.
    wall.dialogs.answer_file(wall.sandbox.path(QStringLiteral("cercles.jpg")));
    QTest::mouseClick(wall.window.ProButton2, Qt::LeftButton);
    QCOMPARE(accessible(wall.window.JvImage2b)->text(QAccessible::Name),
             QStringLiteral("Image de l'oeuvre : Cercles"));
}

void tst_accessibility::ruler_value_follows_its_width()
{
    WallWindow wall;
    Tnexpo &window = wall.window;
    QAccessibleInterface *ruler = accessible(window.JvShape1);
    QAccessibleValueInterface *value = ruler->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->minimumValue().toInt(), 1);
    QCOMPARE(value->maximumValue().toInt(), 65535);
    QCOMPARE(value->currentValue().toInt(), 200);

    // The width is changed directly here, without the value interface, to show that the value is
    // read from the ruler each time and not remembered.
    window.JvShape1->set_width(357);
    QCOMPARE(value->currentValue().toInt(), 357);
    QCOMPARE(ruler->text(QAccessible::Value), QStringLiteral("357 pixels"));

    // Set by a screen reader, the width goes where a drag would put it.
    value->setCurrentValue(250);
    // One set value must reach three places: the ruler's width, the wall's scale and the text of
    // the edit box.
    QCOMPARE(window.JvShape1->width(), 250);
    QCOMPARE(window.mur.pixels_metre, quint16(250));
    QCOMPARE(window.Edit2->text(), QStringLiteral("250"));
    // Values out of range go to the nearest bound. 0 would leave no ruler to hold, and 70000 does
    // not fit the 16 bits of pixels_metre: unbounded, it would wrap to 70000 − 65536 = 4464.
    value->setCurrentValue(0);
    QCOMPARE(window.JvShape1->width(), 1);
    value->setCurrentValue(70000);
    QCOMPARE(window.JvShape1->width(), 65535);
    QCOMPARE(window.mur.pixels_metre, quint16(65535));

    // One step up gives 201, two steps down 199. Had a step been more than one pixel, or ignored,
    // the numbers would differ.
    value->setCurrentValue(200);
    ruler->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    QCOMPARE(window.mur.pixels_metre, quint16(201));
    ruler->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    ruler->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    QCOMPARE(window.mur.pixels_metre, quint16(199));
    // Its press attaches the calibration frame, as its click does.
    ruler->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(window.cyResizer1->control(), window.JvShape1);
}

void tst_accessibility::keys_type_through_their_actions_data()
{
    QTest::addColumn<bool>("qwerty");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("note");

    const QString press = QAccessibleActionInterface::pressAction();
    // The child number depends on the layout. After ten digits, AZERTY starts its letters with "a"
    // at 10, while QWERTY has ten letters before it, so its "a" is at 20. Likewise child 29 is "m"
    // in AZERTY and the new line in QWERTY, whose second row of letters has nine.
    QTest::newRow("A types a") << false << "StaticText1#10" << press << "notéa";
    QTest::newRow("QWERTY A types a") << true << "StaticText1#20" << press << "notéa";
    QTest::newRow("digit") << false << "StaticText1#6" << press << "noté7";
    QTest::newRow("euro key") << false << "StaticText1#37" << press << "noté€";
    QTest::newRow("new line") << false << "StaticText1#39" << press << "noté\n";
    QTest::newRow("QWERTY new line") << true << "StaticText1#29" << press << "noté\n";
    QTest::newRow("AZERTY m is no new line") << false << "StaticText1#29" << press << "notém";
    QTest::newRow("Retour") << false << "Panel2#0" << press << "not";
    QTest::newRow("Barre d'espacement") << false << "Panel2#1" << press << "noté ";
    QTest::newRow("Tout effacer") << false << "Panel2#2" << press << "";
}

// The note holds "noté" first. A key's press types its first character and leaves the pop-up
// hidden, as a click on the key and on its first character does.
void tst_accessibility::keys_type_through_their_actions()
{
    QFETCH(bool, qwerty);
    QFETCH(QString, path);
    QFETCH(QString, action);
    QFETCH(QString, note);
    Tcahier cahier;
    cahier.RichEdit1->setPlainText(QStringLiteral("noté"));
    if (qwerty)
        cahier.RadioButton2->setChecked(true);
    // Looked up after the layout is chosen, since the same child number then stands for another
    // key.
    QAccessibleInterface *part = find(&cahier, path);
    QVERIFY(part);
    part->actionInterface()->doAction(action);
    QCOMPARE(cahier.RichEdit1->toPlainText(), note);
    // The notebook is never shown in this test, so isVisible() would be false whatever the key
    // did. isVisibleTo() tells whether the pop-up would show along with the window.
    QVERIFY(!cahier.StaticText2->isVisibleTo(&cahier));
}

// A screen reader follows the arrows from key to key.
void tst_accessibility::the_key_that_the_keyboard_is_on_has_the_focus()
{
    Tcahier cahier;
    cahier.show();
    cahier.activateWindow();
    // Keyboard focus goes to the active window, so the test waits for activation before it sets
    // the focus or sends keys.
    QVERIFY(QTest::qWaitForWindowActive(&cahier));
    QAccessibleInterface *keys = accessible(cahier.StaticText1);
    QVERIFY(keys->child(0)->state().focusable);
    // The keyboard does not have the focus yet, so none of its keys may claim it, although each
    // can be focused.
    QVERIFY(!keys->focusChild());

    cahier.StaticText1->setFocus(Qt::TabFocusReason);
    // Down moves one row of ten, from child 0 to child 10, the "a" key.
    QTest::keyClick(cahier.StaticText1, Qt::Key_Down);
    QAccessibleInterface *focused = keys->focusChild();
    QVERIFY(focused);
    QCOMPARE(focused->text(QAccessible::Name), QStringLiteral("a à â A"));
    QVERIFY(focused->state().focused);
    QVERIFY(!keys->child(0)->state().focused);

    QTest::keyClick(cahier.StaticText1, Qt::Key_Tab);
    QAccessibleInterface *bar = accessible(cahier.Panel2);
    // Tab leaves the keyboard as a whole instead of going to the next key; the bar takes the focus
    // on its first part, and the key left behind must stop reporting it.
    QCOMPARE(bar->focusChild(), bar->child(0));
    QVERIFY(!keys->child(10)->state().focused);
}

void tst_accessibility::notice_hides_by_its_action()
{
    Wall wall;
    wall.select(0);
    QTest::mouseClick(wall.window.ProButton14, Qt::LeftButton);
    // Checked first, or the test would also pass with a notice that had never opened.
    QVERIFY(wall.window.ProPanel7->isVisible());
    accessible(wall.window.ProPanel7)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(!wall.window.ProPanel7->isVisible());
}

void tst_accessibility::status_panels_read_what_they_show()
{
    // Set up before the magnifier is built, as in Windows, so that the cursor position comes from
    // the test and not from the machine.
    FakeScreen screen;
    Tlentille_form form;
    screen.cursor = QPoint(512, 384);
    // The tick is called by hand, after the cursor has been placed, so the test has no timer to
    // wait for.
    form.ZoomArea->TimerTick();
    form.ZoomLevel->setValue(120);
    QAccessibleInterface *zoom = accessible(form.Panels[0]);
    QAccessibleInterface *cursor = accessible(form.Panels[1]);
    // The name is the text on the panel, and what that number means is left to the description:
    // faults() asks the same of labels.
    QCOMPARE(zoom->text(QAccessible::Name), QStringLiteral("120"));
    QCOMPARE(zoom->text(QAccessible::Description), QStringLiteral("Niveau de zoom"));
    QCOMPARE(cursor->text(QAccessible::Name), QStringLiteral("512x384"));
    QCOMPARE(cursor->text(QAccessible::Description), QStringLiteral("Position du curseur"));
}

// Supplies main() with an application object, which the widgets need. The moc output is included
// after it because the test class is declared in a .cpp file.
QTEST_MAIN(tst_accessibility)
#include "tst_accessibility.moc"
