/*
 * Draws the on-screen keyboard's controls and turns mouse and keyboard input into signals; what a
 * key or a zone does is left to the window that receives them. MouseControl holds what they share:
 * the current part, moved by the arrows, and whether the keyboard is in use, which decides if the
 * focus mark is drawn. GridText and CaptionPanel supply the number and the rectangles of the parts
 * and paint them. Drawing, part rectangles and mouse positions rest on the same pixel places, so a
 * change to a bevel or a cell must keep all three in step.
 */
#include "notebook/keyboard_controls.h"

#include "notebook/key_tables.h"
#include "toolkit/controls/focus.h"
#include "toolkit/platform/fonts.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

#include <algorithm>

namespace {

constexpr int grid_bevel = 2;
constexpr int panel_bevel = 1;
// Leaves one clear pixel between the bevel and the letters.
constexpr int panel_margin = panel_bevel + 1;

// The keys' face: "Courier New" bold, 21 pixels high, as chosen. Its letters are drawn cell by
// cell, so a face of another width would only change how they fill their cells.
QFont key_font()
{
    QFont font(chosen_face(QStringLiteral("Courier New"), QFont::TypeWriter));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setBold(true);
    font.setPixelSize(21);
    return font;
}

struct Cell
{
    QChar character;
    int column;
    int line;
};

// As a static text wraps its caption: word by word, a word that would cross the right edge starts
// the next line, and the space at a break is not drawn.
QList<Cell> wrapped_cells(const QString &caption, int columns)
{
    QList<Cell> cells;
    int line = 0;
    int column = 0;
    qsizetype i = 0;
    while (i < caption.size()) {
        if (caption[i] == QLatin1Char(' ')) {
            ++column;
            ++i;
            continue;
        }
        qsizetype end = caption.indexOf(QLatin1Char(' '), i);
        if (end < 0)
            end = caption.size();
        // In the key area's 19 columns, "0" stands in column 18 and the space after it leads to
        // column 20, so "A" (20 + 1 > 19) opens the next line: this is what puts ten keys on each
        // row. A word at column 0 stays there however long it is, since a new line would give it
        // no more room.
        if (column > 0 && column + (end - i) > columns) {
            ++line;
            column = 0;
        }
        for (; i < end; ++i)
            cells.append({caption[i], column++, line});
    }
    return cells;
}

// Where a caption drawn in `font`, centred in `inside`, puts each of its parts, three spaces apart,
// from the left edge of the first to the right edge of its last character's advance.
QList<QRectF> part_places(const QFont &font, const QStringList &parts, const QRectF &inside)
{
    const QFontMetricsF metrics(font);
    const qreal separator = metrics.horizontalAdvance(QStringLiteral("   "));
    // The line is centred as a whole, so a change in the width of one part shifts the others too.
    qreal left = inside.center().x() - metrics.horizontalAdvance(parts.join(QStringLiteral("   "))) / 2;
    QList<QRectF> places;
    for (const QString &part : parts) {
        const qreal width = metrics.horizontalAdvance(part);
        places.append(QRectF(left, inside.top(), width, inside.height()));
        left += width + separator;
    }
    return places;
}

// The caption's font at the widest stretch, up to the face's own width, at which each part of the
// caption, centred as one line, stands within its band. Faces narrow unevenly as they stretch, so
// each step is measured.
QFont fitted_font(const QFont &font, const QStringList &parts, const QList<QRectF> &bands)
{
    QFont fitted = font;
    // The stretch goes from 100 down to 51; when even 51 does not fit, the font is returned at
    // that stretch.
    for (int stretch = QFont::Unstretched; stretch > QFont::UltraCondensed; --stretch) {
        fitted.setStretch(stretch);
        const QList<QRectF> places = part_places(fitted, parts, bands.first().united(bands.last()));
        bool fits = true;
        for (qsizetype i = 0; i < parts.size(); ++i)
            fits = fits && places[i].left() >= bands[i].left() && places[i].right() <= bands[i].right();
        if (fits)
            break;
    }
    return fitted;
}

} // namespace

// Gives the part an arrow key leads to, or -1 for another key or a control without parts. At an
// edge it gives `current` rather than -1, so that the arrow counts as handled. With 40 keys in
// rows of 10, Down leads from 29 to 39 but stays at 30; in the pop-up, a single row, Up and Down
// stay put.
int part_after_arrow(int current, int key, int count, int columns)
{
    if (count <= 0 || columns <= 0)
        return -1;
    const int column = current % columns;
    switch (key) {
    case Qt::Key_Left:
        return column > 0 ? current - 1 : current;
    case Qt::Key_Right:
        return column + 1 < columns && current + 1 < count ? current + 1 : current;
    case Qt::Key_Up:
        return current >= columns ? current - columns : current;
    case Qt::Key_Down:
        return current + columns < count ? current + columns : current;
    default:
        return -1;
    }
}

MouseControl::MouseControl(QWidget *parent) : QWidget(parent)
{
    set_draws_its_own_focus_mark(this);
}

void MouseControl::set_current_part(int index)
{
    // The index is not checked against the part count here; drawing and key handling each deal
    // with one past the end.
    m_current_part = index;
    m_keyboard_used = true;
    update();
    // A screen reader follows the keyboard from part to part.
    if (hasFocus()) {
        QAccessibleEvent moved(this, QAccessible::Focus);
        moved.setChild(index);
        QAccessible::updateAccessibility(&moved);
    }
}

void MouseControl::draw_current_part(QPainter &painter) const
{
    if (!hasFocus() || !m_keyboard_used || m_current_part >= part_count())
        return;
    // GridText clips its letters to the inside of the bevel, and a part's rectangle can reach
    // beyond that.
    painter.setClipping(false);
    draw_focus_mark(painter, part_area(m_current_part), palette().color(QPalette::Window));
}

void MouseControl::focusInEvent(QFocusEvent *event)
{
    // The flag is raised here but not cleared when the focus leaves: once the closing pop-up gives
    // the focus back to the keys, their mark shows again if the keyboard was in use.
    if (is_tab_focus(*event))
        m_keyboard_used = true;
    update();
    QWidget::focusInEvent(event);
}

void MouseControl::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}

void MouseControl::keyPressEvent(QKeyEvent *event)
{
    const int count = part_count();
    // The part count can shrink between two keys: part 4 of "e é è ê E" becomes part 1 once the
    // pop-up shows "z Z". The inner max keeps the upper bound at 0 for a control without parts, as
    // std::clamp needs bounds in order.
    m_current_part = std::clamp(m_current_part, 0, std::max(count - 1, 0));
    // Shift and the keypad flag are not excluded, so the arrows work with them too. A key that no
    // branch below takes goes to QWidget, which lets it travel on to the parent.
    const bool plain = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
    const int next = plain ? part_after_arrow(m_current_part, event->key(), count, part_columns()) : -1;
    if (next >= 0)
        set_current_part(next);
    else if (count > 0 && is_activation_key(*event))
        emit part_activated(m_current_part);
    else if (count > 0 && (event->key() == Qt::Key_Menu ||
                           (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)))
        emit part_menu_requested(m_current_part);
    else if (event->key() == Qt::Key_Escape && plain)
        emit dismissed();
    else
        QWidget::keyPressEvent(event);
}

QPoint MouseControl::inside(const QMouseEvent *event) const
{
    // Positions count from inside the bevel, as the key tables do: a press at (2, 2) on the key
    // area is emitted as (0, 0).
    return event->position().toPoint() - contentsRect().topLeft();
}

void MouseControl::mousePressEvent(QMouseEvent *event)
{
    // The focus mark stays off until a Tab focus or a move to another part raises the flag again.
    m_keyboard_used = false;
    emit pressed(event->button(), inside(event));
}

// Qt holds the mouse for the control pressed whatever the button; for the buttons the platform
// does not hold it for, the release is passed on to the control under the cursor.
void MouseControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        const QPoint global = event->globalPosition().toPoint();
        QWidget *under = window()->childAt(window()->mapFromGlobal(global));
        // A right press on a key opens the pop-up, yet the release comes back to the key area; it
        // is handed to the pop-up when the cursor is over it. With no control under the cursor,
        // the release is dropped.
        if (under != this) {
            if (under) {
                // The receiver runs this same method, finds itself under the cursor and emits the
                // signal, so the event is passed on once. sendEvent() returns after delivery,
                // which lets the event live on the stack.
                QMouseEvent passed(QEvent::MouseButtonRelease, under->mapFromGlobal(global),
                                   window()->mapFromGlobal(global), global, event->button(), event->buttons(),
                                   event->modifiers(), event->pointingDevice());
                QCoreApplication::sendEvent(under, &passed);
            }
            return;
        }
    }
    emit released(event->button(), inside(event));
}

GridText::GridText(QWidget *parent, Kind kind) : MouseControl(parent), m_kind(kind)
{
    setContentsMargins(grid_bevel, grid_bevel, grid_bevel, grid_bevel);
    setFont(key_font());
    // The pop-up lies over the keys, which would show through without a filled background.
    setAutoFillBackground(true);
    QPalette colors = palette();
    if (kind == Kind::KeyArea) {
        colors.setColor(QPalette::WindowText, QColor(0, 0, 128));
    } else {
        colors.setColor(QPalette::Window, QColor(160, 160, 164));
        colors.setColor(QPalette::WindowText, Qt::black);
    }
    setPalette(colors);
}

void GridText::set_caption(const QString &caption)
{
    m_caption = caption;
    // The pop-up fits its entry: the 9 characters of "e é è ê E" make it 9 * 13 + 4 = 121 pixels
    // wide. The key area keeps the size its window gave it.
    if (m_kind == Kind::PopUp) {
        resize(int(caption.size()) * largeur_caractere + 2 * grid_bevel,
               hauteur_ligne_touche + 2 * grid_bevel);
    }
    update();
}

int GridText::part_count() const
{
    // Adding 1 makes up for the missing last space: "e é è ê E" gives (9 + 1) / 2 = 5, and ". , ;
    // : ? ! ", which ends in a space, gives 13 / 2 = 6.
    return m_kind == Kind::KeyArea ? lignes_clavier * colonnes_clavier : int(m_caption.size() + 1) / 2;
}

int GridText::part_columns() const
{
    return m_kind == Kind::KeyArea ? colonnes_clavier : part_count();
}

QRect GridText::part_area(int index) const
{
    const int columns = part_columns();
    // An empty pop-up has 0 columns, so this must come before the divisions below.
    if (index < 0 || index >= part_count() || columns <= 0)
        return {};
    // Key 23 is in column 3 of row 2, both from 0: 78 pixels right and 46 down. The width of 26
    // takes in the space after the label.
    return QRect(contentsRect().topLeft() +
                     QPoint(index % columns * pas_colonne_touche, index / columns * hauteur_ligne_touche),
                 QSize(pas_colonne_touche, hauteur_ligne_touche));
}

void GridText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The key area is drawn sunken, the pop-up raised.
    qDrawShadePanel(&painter, rect(), palette(), m_kind == Kind::KeyArea, grid_bevel);

    const QRect inside = contentsRect();
    painter.setClipRect(inside);
    painter.setPen(palette().color(QPalette::WindowText));
    // Each character is centred in a cell of its own, so the letters stay on the grid the presses
    // are measured by, whatever the advance of the face.
    for (const Cell &cell : wrapped_cells(m_caption, inside.width() / largeur_caractere)) {
        const QRect place(inside.left() + cell.column * largeur_caractere,
                          inside.top() + cell.line * hauteur_ligne_touche, largeur_caractere,
                          hauteur_ligne_touche);
        painter.drawText(place, Qt::AlignCenter, QString(cell.character));
    }
    draw_current_part(painter);
}

CaptionPanel::CaptionPanel(QWidget *parent, const QString &caption) : MouseControl(parent), m_caption(caption)
{
    setAutoFillBackground(true);
    setAccessibleName(caption);
}

// Each end is the last pixel of its part, in ascending order; the last part has no end of its own
// and runs to the right edge.
void CaptionPanel::set_part_ends(const QList<int> &part_ends)
{
    m_part_ends = part_ends;
    update();
}

int CaptionPanel::part_count() const
{
    // Without ends the panel is plain text: 0 parts keeps the activation and menu keys and the
    // focus mark out of play.
    return m_part_ends.isEmpty() ? 0 : int(m_part_ends.size()) + 1;
}

QRect CaptionPanel::part_area(int index) const
{
    if (index < 0 || index >= part_count())
        return {};
    // With the ends 62 and 165 in a bar 253 pixels wide, the parts span 0 to 62, 63 to 165 and 166
    // to 252.
    const int left = index == 0 ? 0 : m_part_ends[index - 1] + 1;
    const int right = index < m_part_ends.size() ? m_part_ends[index] : width() - 1;
    return QRect(left, 0, right - left + 1, height());
}

void CaptionPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    qDrawShadePanel(&painter, rect(), palette(), false, panel_bevel);

    // Three spaces separate the parts, so the caption must split into as many pieces as the panel
    // has parts: piece and band are matched by index.
    const QStringList parts =
        m_part_ends.isEmpty() ? QStringList{m_caption} : m_caption.split(QStringLiteral("   "));
    QList<QRectF> bands;
    for (qsizetype i = 0; i < parts.size(); ++i)
        bands.append(QRectF(
            (part_count() > 0 ? part_area(int(i)) : rect()).adjusted(panel_margin, 0, -panel_margin, 0)));

    // Fitted anew at each paint, because the window turns the bar bold during a press and wider
    // letters can need a narrower stretch.
    const QFont fitted = fitted_font(font(), parts, bands);
    const QFontMetricsF metrics(fitted);
    const QRectF inside = bands.first().united(bands.last());
    // Drawing at a point takes the baseline, hence the ascent added to the top of the centred
    // line.
    const qreal baseline = inside.top() + (inside.height() - metrics.height()) / 2 + metrics.ascent();
    painter.setFont(fitted);
    painter.setPen(palette().color(QPalette::WindowText));
    // The caption is drawn in one go from the first part's left edge; the other parts land where
    // they were measured because part_places() counts the same three spaces between them.
    painter.drawText(QPointF(part_places(fitted, parts, inside).first().left(), baseline), m_caption);
    draw_current_part(painter);
}
