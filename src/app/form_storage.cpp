#include "app/form_storage.h"

#include "toolkit/error_handler.h"
#include "toolkit/panel.h"
#include "toolkit/profile_file.h"
#include "toolkit/shape.h"
#include "toolkit/ui_style.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>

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

private:
    ProfileFile &m_file;
    const QString &m_section;
};

// --- Window placement -------------------------------------------------------------------------

// In device pixels, as the system counts the screen's resolution.
QString screen_size_suffix()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize size = screen->geometry().size() * screen->devicePixelRatio();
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

// The normal rectangle as set_outer_geometry takes it back: the top-left corner of the frame,
// where set_outer_geometry puts it whatever the frame the window system draws, and the client
// size grown by the assumed frame.
QRect normal_outer_rect(const QWidget *window)
{
    const QPoint frame_offset = window->geometry().topLeft() - window->pos();
    const QRect normal = window->normalGeometry();
    return QRect(normal.topLeft() - frame_offset, outer_size_for_client(normal.size()));
}

// "left,top,right,bottom" with right = left + width and bottom = top + height.
QString rectangle_text(const QRect &rect)
{
    return QStringLiteral("%1,%2,%3,%4")
        .arg(rect.x())
        .arg(rect.y())
        .arg(rect.x() + rect.width())
        .arg(rect.y() + rect.height());
}

// A word that is not a whole number keeps that side of `current`.
QRect rectangle_from_text(const QString &text, const QRect &current)
{
    static const QRegularExpression separators(QStringLiteral("[, ]"));
    const QStringList words = text.split(separators, Qt::SkipEmptyParts);
    const auto word = [&words](int index, int current_value) {
        return whole_number(words.value(index)).value_or(current_value);
    };
    const int left = word(0, current.x());
    const int top = word(1, current.y());
    const int right = word(2, current.x() + current.width());
    const int bottom = word(3, current.y() + current.height());
    return QRect(left, top, right - left, bottom - top);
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

// Qt records the normal rectangle of a window maximized before its first show with the frame's
// position, and that of a shown window with the client area's; nor does it take a new normal
// rectangle while the window is maximized. Out of that state the window's rectangle reads
// plainly, and placing it there anew settles the position as the client area's, whatever state
// comes next.
void settle_in_normal_state(QWidget *window)
{
    window->setWindowState(window->windowState() &
                           ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    set_outer_geometry(window, normal_outer_rect(window));
}

// Qt has no minimized or maximized positions to take, and the state restored next decides how
// a minimized window comes back, so of MinMaxPos only its presence counts and Flags is not read.
void restore_placement(QWidget *window, const SectionReader &section)
{
    const bool min_max_found = position_text(section, QStringLiteral("MinMaxPos")).has_value();
    const std::optional<QString> normal_text = position_text(section, QStringLiteral("NormPos"));
    if (!min_max_found && !normal_text)
        return;
    const QRect stored = rectangle_from_text(normal_text.value_or(QString()), normal_outer_rect(window));
    const bool same_pixels_per_inch =
        section.integer(QStringLiteral("PixelsPerInch"), pixels_per_inch()) == pixels_per_inch();
    if (same_pixels_per_inch && stored.width() > 0)
        set_outer_geometry(window, stored);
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

void write_placement(const QWidget *window, SectionWriter &section)
{
    const Qt::WindowStates state = window->windowState();
    section.write(QStringLiteral("Flags"), placement_flags(state));
    section.write(QStringLiteral("ShowCmd"), show_cmd(state));
    section.write(QStringLiteral("PixelsPerInch"), pixels_per_inch());
    // Qt tells no minimized or maximized position.
    write_position(section, QStringLiteral("MinMaxPos"), QStringLiteral("-1,-1,-1,-1"));
    write_position(section, QStringLiteral("NormPos"), rectangle_text(normal_outer_rect(window)));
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

} // namespace

QString settings_file_path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QLatin1String("/videoproj.ini");
}

FormStorage::FormStorage(QWidget *window, QString ini_path, QString section)
    : m_window(window), m_path(std::move(ini_path)), m_section(std::move(section))
{}

void FormStorage::restore()
{
    m_saved = false;
    const ProfileFile file(m_path);
    const SectionReader section(file, m_section);
    const Qt::WindowStates made_state = m_window->windowState();
    settle_in_normal_state(m_window);
    if (section.integer(QStringLiteral("FormVersion"), 0) < 0) {
        // A layout version below 0 keeps the window as it was made.
        m_window->setWindowState(made_state);
    } else {
        restore_placement(m_window, section);
        restore_window_state(m_window, section);
        for (const StoredProperty &stored : stored_properties)
            restore_property(m_window, section, stored);
        for (const KeptValue &kept : m_kept_values)
            if (const QString text = section.text(kept.key); !text.isEmpty())
                kept.restore(text);
    }
    m_restored = true;
}

void FormStorage::keep_value(const QString &key, std::function<QString()> current,
                             std::function<void(const QString &)> restore)
{
    m_kept_values.append({key, std::move(current), std::move(restore)});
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
        ProfileFile file(m_path);
        SectionWriter section(file, m_section);
        section.write(QStringLiteral("FormVersion"), form_version);
        write_placement(m_window, section);
        section.write(QStringLiteral("Visible"), visible);
        for (const StoredProperty &stored : stored_properties)
            write_property(m_window, section, stored);
        for (const KeptValue &kept : m_kept_values)
            section.write(kept.key, kept.current());
        file.save();
        m_saved = true;
    } catch (const AppError &) {
        // The user is told which settings file failed, not the system's reason.
        report_error(m_window,
                     QStringLiteral("Impossible d'écrire dans %1").arg(QFileInfo(m_path).fileName()));
    }
}
