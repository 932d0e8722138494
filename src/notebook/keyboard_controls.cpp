#include "notebook/keyboard_controls.h"

#include "notebook/key_tables.h"
#include "toolkit/fonts.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

namespace {

constexpr int grid_bevel = 2;
constexpr int panel_bevel = 1;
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

MouseControl::MouseControl(QWidget *parent) : QWidget(parent) {}

QPoint MouseControl::inside(const QMouseEvent *event) const
{
    return event->position().toPoint() - contentsRect().topLeft();
}

void MouseControl::mousePressEvent(QMouseEvent *event)
{
    emit pressed(event->button(), inside(event));
}

// Qt holds the mouse for the control pressed whatever the button; for the buttons the platform
// does not hold it for, the release is passed on to the control under the cursor.
void MouseControl::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        const QPoint global = event->globalPosition().toPoint();
        QWidget *under = window()->childAt(window()->mapFromGlobal(global));
        if (under != this) {
            if (under) {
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
    if (m_kind == Kind::PopUp) {
        resize(int(caption.size()) * largeur_caractere + 2 * grid_bevel,
               hauteur_ligne_touche + 2 * grid_bevel);
    }
    update();
}

void GridText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    qDrawShadePanel(&painter, rect(), palette(), m_kind == Kind::KeyArea, grid_bevel);

    const QRect inside = contentsRect();
    painter.setClipRect(inside);
    painter.setPen(palette().color(QPalette::WindowText));
    for (const Cell &cell : wrapped_cells(m_caption, inside.width() / largeur_caractere)) {
        const QRect place(inside.left() + cell.column * largeur_caractere,
                          inside.top() + cell.line * hauteur_ligne_touche, largeur_caractere,
                          hauteur_ligne_touche);
        painter.drawText(place, Qt::AlignCenter, QString(cell.character));
    }
}

CaptionPanel::CaptionPanel(QWidget *parent, const QString &caption) : MouseControl(parent), m_caption(caption)
{
    setAutoFillBackground(true);
    setAccessibleName(caption);
}

void CaptionPanel::set_part_ends(const QList<int> &part_ends)
{
    m_part_ends = part_ends;
    update();
}

void CaptionPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    qDrawShadePanel(&painter, rect(), palette(), false, panel_bevel);

    const QStringList parts =
        m_part_ends.isEmpty() ? QStringList{m_caption} : m_caption.split(QStringLiteral("   "));
    QList<QRectF> bands;
    int left = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const int right = i < m_part_ends.size() ? m_part_ends[i] : width() - 1;
        bands.append(
            QRectF(QRect(left, 0, right - left + 1, height()).adjusted(panel_margin, 0, -panel_margin, 0)));
        left = right + 1;
    }

    const QFont fitted = fitted_font(font(), parts, bands);
    const QFontMetricsF metrics(fitted);
    const QRectF inside = bands.first().united(bands.last());
    const qreal baseline = inside.top() + (inside.height() - metrics.height()) / 2 + metrics.ascent();
    painter.setFont(fitted);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QPointF(part_places(fitted, parts, inside).first().left(), baseline), m_caption);
}
