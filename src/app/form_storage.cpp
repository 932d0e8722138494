#include "app/form_storage.h"

#include "toolkit/controls/panel.h"
#include "toolkit/controls/shape.h"
#include "toolkit/dialogs/error_handler.h"
#include "toolkit/formats/profile_file.h"
#include "toolkit/platform/screen.h"
#include "toolkit/platform/ui_style.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <limits>

namespace {

const QString form_version = QStringLiteral("0");

// Up to eight digits, which reach the negative colour values through their 32 bits ("FF00000F"
// is the button face).
std::optional<qint32> hexadecimal(QStringView digits)
{
    if (digits.isEmpty())
        return std::nullopt;
    quint32 value = 0;
    for (const QChar character : digits) {
        const int digit = QStringLiteral("0123456789abcdef").indexOf(character.toLower());
        if (digit < 0 || value > 0x0FFFFFFFu)
            return std::nullopt;
        value = value * 16 + quint32(digit);
    }
    return qint32(value);
}

// A whole number as the settings file may hold it: decimal with an optional sign, or hexadecimal
// after a "$". Blanks at either end are allowed; anything else makes it no number.
std::optional<qint32> whole_number(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1Char('$')))
        return hexadecimal(QStringView(trimmed).mid(1));
    bool ok = false;
    const int value = trimmed.toInt(&ok, 10);
    return ok ? std::optional<qint32>(value) : std::nullopt;
}

// Reads the keys of the window's section.
class SectionReader
{
public:
    SectionReader(const ProfileFile &file, const QString &section) : m_file(file), m_section(section) {}

    QString text(const QString &key, const QString &default_value = {}) const
    {
        return m_file.value(m_section, key, default_value);
    }

    // A missing key, or one that does not hold a whole number, gives the default.
    qint32 integer(const QString &key, qint32 default_value) const
    {
        return whole_number(text(key)).value_or(default_value);
    }

    // A missing key keeps the property's current value; any text that is not a whole number,
    // an empty one included, gives 0.
    qint32 property_integer(const QString &key, qint32 current) const
    {
        return whole_number(text(key, QString::number(current))).value_or(0);
    }

private:
    const ProfileFile &m_file;
    const QString &m_section;
};

class SectionWriter
{
public:
    SectionWriter(ProfileFile &file, const QString &section) : m_file(file), m_section(section) {}

    void write(const QString &key, const QString &value) { m_file.set_value(m_section, key, value); }
    void write(const QString &key, qint32 value) { write(key, QString::number(value)); }
    void remove(const QString &key) { m_file.remove_value(m_section, key); }

private:
    ProfileFile &m_file;
    const QString &m_section;
};

// --- Window placement -------------------------------------------------------------------------

// In device pixels, as the system counts the screen's resolution.
QString screen_size_suffix()
{
    const QList<ConnectedScreen> screens = current_screen().screens();
    const QSize size = screens.value(primary_screen(screens)).pixels;
    return QStringLiteral("(%1x%2)").arg(size.width()).arg(size.height());
}

int pixels_per_inch()
{
    return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
}

// set_outer_geometry assumes the same frame whatever the size, so the difference it makes to
// any size is that frame.
QSize outer_size_for_client(const QSize &client)
{
    return client + (client - client_size_for_outer(client));
}

// A rectangle by its four sides, as NormPos holds it: wide enough to hold any sum of a position and
// a size without overflow.
struct Sides
{
    qint64 left = 0;
    qint64 top = 0;
    qint64 right = 0;
    qint64 bottom = 0;
};

// The rectangle of those sides when it has a width and a height that a window can have and lies
// within the range of screen coordinates. Qt cuts a larger window down to its greatest size from
// the left edge, which may then lie far off every screen.
std::optional<QRect> rectangle_of(const Sides &sides)
{
    constexpr qint64 smallest = std::numeric_limits<int>::min();
    constexpr qint64 largest = std::numeric_limits<int>::max();
    const auto in_range = [](qint64 value) {
        return value >= smallest && value <= largest;
    };
    const qint64 width = sides.right - sides.left;
    const qint64 height = sides.bottom - sides.top;
    if (!in_range(sides.left) || !in_range(sides.top) || !in_range(sides.right) || !in_range(sides.bottom) ||
        width <= 0 || height <= 0 || width > QWIDGETSIZE_MAX || height > QWIDGETSIZE_MAX)
        return std::nullopt;
    return QRect(int(sides.left), int(sides.top), int(width), int(height));
}

bool normal_state(Qt::WindowStates state)
{
    return !(state & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

// Where the client area stands within the frame now; nothing before the window is first made on
// the screen.
QPoint frame_offset(const QWidget *window)
{
    return window->geometry().topLeft() - window->pos();
}

// A placement as set_outer_geometry takes it back: the top-left corner of the frame, where
// set_outer_geometry puts it whatever the frame the window system draws, and the client size
// grown by the assumed frame.
Sides outer_sides(qint64 left, qint64 top, QSize client)
{
    const QSize outer = outer_size_for_client(client);
    return {left, top, left + outer.width(), top + outer.height()};
}

// The normal rectangle Qt gives, by outer_sides. `normal_frame_offset` is where its client area
// stood within the frame.
Sides normal_outer_sides(const QWidget *window, QPoint normal_frame_offset)
{
    const QRect normal = window->normalGeometry();
    return outer_sides(qint64(normal.x()) - normal_frame_offset.x(),
                       qint64(normal.y()) - normal_frame_offset.y(), normal.size());
}

// "left,top,right,bottom" with right = left + width and bottom = top + height.
QString rectangle_text(const Sides &sides)
{
    return QStringLiteral("%1,%2,%3,%4").arg(sides.left).arg(sides.top).arg(sides.right).arg(sides.bottom);
}

// A word that is not a whole number keeps that side of `current`.
Sides sides_from_text(const QString &text, const Sides &current)
{
    static const QRegularExpression separators(QStringLiteral("[, ]"));
    const QStringList words = text.split(separators, Qt::SkipEmptyParts);
    const auto word = [&words](int index, qint64 current_value) -> qint64 {
        const std::optional<qint32> number = whole_number(words.value(index));
        return number ? qint64(*number) : current_value;
    };
    return {word(0, current.left), word(1, current.top), word(2, current.right), word(3, current.bottom)};
}

// The areas left to windows on the connected screens, the primary one first.
QList<QRect> areas_for_windows(const QList<ConnectedScreen> &screens)
{
    QList<QRect> areas;
    for (const ConnectedScreen &screen : screens)
        areas.insert(screen.primary ? 0 : areas.size(), screen.available);
    return areas;
}

// A window placed there could be reached: some of it lies on a screen.
bool on_a_screen(const QRect &outer, const QList<ConnectedScreen> &screens)
{
    return std::any_of(screens.begin(), screens.end(),
                       [&outer](const ConnectedScreen &screen) { return screen.geometry.intersects(outer); });
}

// The key of the current screen size, else the plain key; an empty text counts as missing.
std::optional<QString> position_text(const SectionReader &section, const QString &name)
{
    QString text = section.text(name + screen_size_suffix());
    if (text.isEmpty())
        text = section.text(name);
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

void write_position(SectionWriter &section, const QString &name, const QString &text)
{
    section.write(name + screen_size_suffix(), text);
    section.write(name, text);
}

// Qt has no minimized or maximized positions to take, and the state restored next decides how
// a minimized window comes back, so of MinMaxPos only its presence counts and Flags is not read.
// A rectangle beyond the range of screen coordinates, or off every screen, leaves the window
// where it was made; one whose title bar the user could not take hold of, or one saved on
// another screen size that is larger than its screen, is brought onto that screen as desktop
// programs do. Tells whether the window was placed.
bool restore_placement(QWidget *window, const SectionReader &section)
{
    const bool min_max_found = position_text(section, QStringLiteral("MinMaxPos")).has_value();
    const std::optional<QString> normal_text = position_text(section, QStringLiteral("NormPos"));
    if (!min_max_found && !normal_text)
        return false;
    const std::optional<QRect> stored = rectangle_of(
        sides_from_text(normal_text.value_or(QString()), normal_outer_sides(window, frame_offset(window))));
    const bool same_pixels_per_inch =
        section.integer(QStringLiteral("PixelsPerInch"), pixels_per_inch()) == pixels_per_inch();
    const QList<ConnectedScreen> screens = current_screen().screens();
    if (!same_pixels_per_inch || !stored || !on_a_screen(*stored, screens))
        return false;
    // A placement saved on a screen of this size is the user's own there, oversized or not;
    // only a title bar out of reach, its screen gone, moves it.
    const QList<QRect> areas = areas_for_windows(screens);
    const bool saved_for_this_screen =
        !section.text(QStringLiteral("NormPos") + screen_size_suffix()).isEmpty();
    if (saved_for_this_screen && title_bar_reachable(*stored, areas, title_bar_height()))
        set_outer_geometry(window, *stored);
    else
        set_outer_geometry(window, bring_onto_screens(*stored, areas, title_bar_height()));
    return true;
}

// The placement the window is made with is meant for a large screen: where it does not lie
// wholly on the area the primary screen leaves to windows, as on a laptop, it is moved onto it,
// and shrunk to it only where it is larger, so that the title bar and the bottom edge can be
// reached.
void bring_made_placement_onto_primary_screen(QWidget *window)
{
    const QList<ConnectedScreen> screens = current_screen().screens();
    const QRect area = screens.value(primary_screen(screens)).available;
    const std::optional<QRect> made = rectangle_of(normal_outer_sides(window, frame_offset(window)));
    if (area.isEmpty() || !made)
        return;
    const QRect placed = moved_inside(*made, area);
    if (placed != *made)
        set_outer_geometry(window, placed);
}

// A minimized window comes back in the normal state; Qt minimizes the application by
// minimizing its main window.
Qt::WindowStates state_for_show_cmd(int show_cmd)
{
    switch (show_cmd) {
    case 2:
    case 6:
    case 7:
        return Qt::WindowMinimized;
    case 3:
        return Qt::WindowMaximized;
    default:
        return Qt::WindowNoState;
    }
}

void restore_window_state(QWidget *window, const SectionReader &section)
{
    window->setWindowState(state_for_show_cmd(section.integer(QStringLiteral("ShowCmd"), 0)));
}

int show_cmd(Qt::WindowStates state)
{
    if (state & Qt::WindowMinimized)
        return 2;
    return (state & Qt::WindowMaximized) ? 3 : 1;
}

// 2: a minimized window that comes back maximized.
int placement_flags(Qt::WindowStates state)
{
    return (state & Qt::WindowMinimized) && (state & Qt::WindowMaximized) ? 2 : 0;
}

// `normal` is the normal placement's sides.
void write_placement(const QWidget *window, const Sides &normal, SectionWriter &section)
{
    const Qt::WindowStates state = window->windowState();
    section.write(QStringLiteral("Flags"), placement_flags(state));
    section.write(QStringLiteral("ShowCmd"), show_cmd(state));
    section.write(QStringLiteral("PixelsPerInch"), pixels_per_inch());
    // Qt tells no minimized or maximized position.
    write_position(section, QStringLiteral("MinMaxPos"), QStringLiteral("-1,-1,-1,-1"));
    write_position(section, QStringLiteral("NormPos"), rectangle_text(normal));
}

// --- Control properties -----------------------------------------------------------------------

enum class Property
{
    Left,
    Top,
    Width,
    Color,
    Brush
};

struct StoredProperty
{
    const char *control;
    Property property;
};

// In the order they are written and read.
constexpr StoredProperty stored_properties[] = {
    {"ProPanel1", Property::Left}, {"ProPanel2", Property::Left},  {"ProPanel2", Property::Top},
    {"ProPanel1", Property::Top},  {"JvShape1", Property::Width},  {"ProPanel3", Property::Left},
    {"ProPanel3", Property::Top},  {"ProPanel3", Property::Color}, {"ProPanel4", Property::Color},
    {"JvShape1", Property::Brush}, {"ProPanel5", Property::Top},   {"ProPanel5", Property::Left},
};

// "ProPanel1_Left"; the brush's own two properties follow "JvShape1_Brush" directly.
QString property_key(const StoredProperty &stored)
{
    static const char *const names[] = {"Left", "Top", "Width", "Color", "Brush"};
    return QLatin1String(stored.control) + QLatin1Char('_') +
           QLatin1String(names[static_cast<int>(stored.property)]);
}

template <class Control> Control *find_control(const QWidget *window, const StoredProperty &stored)
{
    return window->findChild<Control *>(QLatin1String(stored.control));
}

// A style name that is none of the eight leaves the style as it is.
ShapeBrush restored_brush(const SectionReader &section, const QString &key, const ShapeBrush &current)
{
    const ColorValue color(section.property_integer(key + QLatin1String("Color"), current.color.value()));
    const QString style_name = section.text(key + QLatin1String("Style"), brush_style_name(current.style));
    return ShapeBrush{color, brush_style_from_name(style_name).value_or(current.style)};
}

// A control that is missing, or not of the kind the property belongs to, is passed over.
void restore_property(QWidget *window, const SectionReader &section, const StoredProperty &stored)
{
    const QString key = property_key(stored);
    switch (stored.property) {
    case Property::Left:
        if (auto *control = find_control<QWidget>(window, stored))
            control->move(section.property_integer(key, control->x()), control->y());
        break;
    case Property::Top:
        if (auto *control = find_control<QWidget>(window, stored))
            control->move(control->x(), section.property_integer(key, control->y()));
        break;
    case Property::Width:
        if (auto *shape = find_control<Shape>(window, stored))
            shape->set_width(section.property_integer(key, shape->width()));
        break;
    case Property::Color:
        if (auto *panel = find_control<Panel>(window, stored))
            panel->set_color(ColorValue(section.property_integer(key, panel->color().value())));
        break;
    case Property::Brush:
        if (auto *shape = find_control<Shape>(window, stored))
            shape->set_brush(restored_brush(section, key, shape->brush()));
        break;
    }
}

void write_property(const QWidget *window, SectionWriter &section, const StoredProperty &stored)
{
    const QString key = property_key(stored);
    switch (stored.property) {
    case Property::Left:
        if (const auto *control = find_control<QWidget>(window, stored))
            section.write(key, control->x());
        break;
    case Property::Top:
        if (const auto *control = find_control<QWidget>(window, stored))
            section.write(key, control->y());
        break;
    case Property::Width:
        if (const auto *shape = find_control<Shape>(window, stored))
            section.write(key, shape->width());
        break;
    case Property::Color:
        if (const auto *panel = find_control<Panel>(window, stored))
            section.write(key, panel->color().value());
        break;
    case Property::Brush:
        if (const auto *shape = find_control<Shape>(window, stored)) {
            section.write(key + QLatin1String("Color"), shape->brush().color.value());
            section.write(key + QLatin1String("Style"), brush_style_name(shape->brush().style));
        }
        break;
    }
}

const QString settings_not_read = QStringLiteral(
    "Les réglages de %1 n'ont pas pu être lus : nexpo démarre avec ses réglages d'origine.\n%2");
const QString settings_not_written = QStringLiteral("Impossible d'écrire dans %1.\n%2");

// The folders of the settings file, made when missing (a new account has no configuration
// folder yet), open to their owner only as the desktop's rules for that folder ask. A folder
// that cannot be made shows in the write that follows, with its reason.
void make_private_folders(const QString &folder)
{
    const QFileInfo info(folder);
    const QString parent = info.absolutePath();
    if (info.exists() || parent == info.absoluteFilePath())
        return;
    make_private_folders(parent);
    QDir(parent).mkdir(info.fileName(),
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The settings file as far as it can be read: one that cannot be read counts as empty, after
// `unreadable` has been told why.
template <class Unreadable> ProfileFile readable_part(const QString &path, Unreadable unreadable)
{
    try {
        return ProfileFile(path);
    } catch (const AppError &error) {
        unreadable(error);
        return ProfileFile::empty(path);
    }
}

} // namespace

// Where the normal rectangle that Qt gives stands from the frame's corner. Qt gives the window's
// own rectangle while it is in the normal state, and otherwise the one it took when the window
// left that state, with the position of the client area then; before the window was first made
// on the screen there is no frame, so no offset. The frame of a maximized window is another one
// (no borders), so the offset is taken as the window leaves the normal state.
class NormalFrameWatcher : public QObject
{
public:
    explicit NormalFrameWatcher(QWidget *window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
    }

    QPoint offset() const
    {
        const Qt::WindowStates state = m_window->windowState();
        // A window made minimized has never left the normal state on the screen, and a
        // minimized window keeps its normal frame.
        if (normal_state(state) || (!m_left_normal_state && !(state & Qt::WindowMaximized)))
            return frame_offset(m_window);
        return m_offset;
    }

protected:
    // A state set before the window is first shown is left without a frame to take.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::WindowStateChange && m_window->isVisible() &&
            normal_state(static_cast<const QWindowStateChangeEvent *>(event)->oldState()) &&
            !normal_state(m_window->windowState())) {
            m_offset = frame_offset(m_window);
            m_left_normal_state = true;
        }
        return false;
    }

private:
    QWidget *m_window;
    QPoint m_offset;
    bool m_left_normal_state = false;
};

QString settings_file_path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1String("/videoproj.ini");
}

FormStorage::FormStorage(QWidget *window, QString ini_path, Qt::WindowStates made_state, QString section)
    : m_window(window), m_frame(new NormalFrameWatcher(window)), m_path(std::move(ini_path)),
      m_made_state(made_state), m_section(std::move(section))
{}

void FormStorage::restore()
{
    m_saved = false;
    // A file that cannot be read gives the defaults, as a missing one does; the close writes it
    // all the same.
    const ProfileFile file = readable_part(m_path, [this](const AppError &error) {
        report_error(m_window, settings_not_read.arg(QFileInfo(m_path).fileName(), error.message()));
    });
    const SectionReader section(file, m_section);
    if (section.integer(QStringLiteral("FormVersion"), 0) < 0) {
        // A layout version below 0 keeps the window as it was made.
        bring_made_placement_onto_primary_screen(m_window);
        m_window->setWindowState(m_made_state);
    } else {
        if (!restore_placement(m_window, section))
            bring_made_placement_onto_primary_screen(m_window);
        restore_window_state(m_window, section);
        for (const StoredProperty &stored : stored_properties)
            restore_property(m_window, section, stored);
        for (const KeptValues &kept : m_kept_values) {
            QStringList texts;
            for (const QString &key : kept.keys)
                texts << section.text(key);
            if (std::any_of(texts.begin(), texts.end(), [](const QString &text) { return !text.isEmpty(); }))
                kept.restore(texts);
        }
    }
    m_restored = true;
}

void FormStorage::keep_value(const QString &key, std::function<QString()> current,
                             std::function<void(const QString &)> restore)
{
    keep_values(
        {key},
        [current = std::move(current)] {
            const QString text = current();
            return text.isEmpty() ? QStringList() : QStringList{text};
        },
        [restore = std::move(restore)](const QStringList &texts) { restore(texts.first()); });
}

void FormStorage::keep_values(const QStringList &keys, std::function<QStringList()> current,
                              std::function<void(const QStringList &)> restore)
{
    m_kept_values.append({keys, std::move(current), std::move(restore)});
}

void FormStorage::keep_own_placement(std::function<std::optional<QRect>()> own)
{
    m_own_placement = std::move(own);
}

void FormStorage::save_at_close()
{
    save(QStringLiteral("0"));
}

void FormStorage::save_at_destruction()
{
    if (!m_saved)
        save(QStringLiteral("1"));
}

void FormStorage::save(const QString &visible)
{
    if (!m_restored)
        return;
    try {
        // What cannot be read of the file is not kept: the settings are written all the same.
        ProfileFile file = readable_part(m_path, [](const AppError &) {});
        SectionWriter section(file, m_section);
        section.write(QStringLiteral("FormVersion"), form_version);
        const std::optional<QRect> own = m_own_placement ? m_own_placement() : std::nullopt;
        write_placement(m_window,
                        own ? outer_sides(own->x(), own->y(), own->size())
                            : normal_outer_sides(m_window, m_frame->offset()),
                        section);
        section.write(QStringLiteral("Visible"), visible);
        for (const StoredProperty &stored : stored_properties)
            write_property(m_window, section, stored);
        for (const KeptValues &kept : m_kept_values) {
            const QStringList texts = kept.current();
            for (qsizetype i = 0; i < kept.keys.size(); ++i) {
                if (texts.isEmpty())
                    section.remove(kept.keys[i]);
                else
                    section.write(kept.keys[i], texts.value(i));
            }
        }
        make_private_folders(QFileInfo(m_path).absolutePath());
        file.save();
        m_saved = true;
    } catch (const AppError &error) {
        report_error(m_window, settings_not_written.arg(QFileInfo(m_path).fileName(), error.message()));
    }
}
