/*
 * Lets the user drag or step four corners over the projector's screen until they sit on marks made
 * on the wall, and turns their places into a perspective correction. commence stores the screen,
 * the reference and the area, on which all later calculations rest, then opens the window. A
 * corner tells of each step of a drag with dragged, which redraws only, and of a finished move
 * with put, which may send it back. Both lead to calcule_correction, whose last accepted transform
 * is what paintEvent draws the grid through. The outcome leaves by QDialog's finished signal,
 * after which the caller reads correction().
 */
#include "wall/perspective_window.h"

#include "toolkit/dialogs/dialogs.h"
#include "toolkit/formats/centimetres.h"
#include "toolkit/platform/screen.h"
#include "toolkit/platform/ui_style.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

const QColor fond = Qt::black;
const QColor grille(128, 128, 128);
const QColor contour = Qt::white;
const QColor repere_accepte = Qt::yellow;
const QColor repere_en_rouge(255, 64, 64);

// A cosmetic pen keeps its width in screen pixels whatever the painter's transform, so the grid's
// lines stay equally thin where the projection enlarges the wall.
QPen cosmetic(const QColor &colour, int width, Qt::PenStyle style = Qt::SolidLine)
{
    QPen pen(colour, width, style);
    pen.setCosmetic(true);
    return pen;
}

// As the selection frame is told: a pane that moves, its place for value and description.
class CoinAccessible : public QAccessibleWidget
{
public:
    explicit CoinAccessible(CoinPerspective *coin) : QAccessibleWidget(coin, QAccessible::Pane) {}

    // Value and description give the same text, which is why set_place announces a change of both.
    // The other kinds, the name among them, come from the widget.
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value || kind == QAccessible::Description)
            return static_cast<CoinPerspective *>(widget())->place_said();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.movable = true;
        return state;
    }
};

} // namespace

CoinPerspective::CoinPerspective(int coin, QWidget *parent) : QWidget(parent), m_coin(coin)
{
    setObjectName(QStringLiteral("Coin%1").arg(coin + 1));
    setAccessibleName(QStringLiteral("Coin ") + nom_du_coin(coin));
    setToolTip(QStringLiteral("Coin %1 du repère : amenez son centre sur sa marque").arg(nom_du_coin(coin)));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::SizeAllCursor);
    // The odd side leaves one pixel exactly in the middle, `reach` pixels from each edge; place()
    // and set_place convert between that pixel and the widget's top-left corner.
    resize(2 * reach + 1, 2 * reach + 1);
}

QPoint CoinPerspective::place() const
{
    return pos() + QPoint(reach, reach);
}

// Holds the middle, not the whole widget, inside the parent, so a corner can reach the very edge
// while part of its ring is cut off. The bounds are inclusive: in a parent 1920 pixels wide, x =
// 2000 is kept at 1919. No signal is emitted here, which lets corner_put call it to send a corner
// back without being called again.
void CoinPerspective::set_place(const QPoint &place)
{
    const QRect within = parentWidget()->rect();
    const QPoint kept(std::clamp(place.x(), within.left(), within.right()),
                      std::clamp(place.y(), within.top(), within.bottom()));
    // An unchanged place, such as an arrow key pressed against the edge, is not announced to
    // screen readers.
    if (kept == this->place())
        return;
    move(kept - QPoint(reach, reach));
    QAccessibleValueChangeEvent value(this, place_said());
    QAccessible::updateAccessibility(&value);
    QAccessibleEvent description(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&description);
}

QString CoinPerspective::place_said() const
{
    return QStringLiteral("gauche %1, haut %2 pixels").arg(place().x()).arg(place().y());
}

// A ring round the middle with a cross on the very pixel that goes on the mark, black under
// white so that it shows over the grid and the reference.
void CoinPerspective::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Pixel `reach` covers reach to reach + 1, so its middle lies at the half.
    const QPointF middle(reach + 0.5, reach + 0.5);
    // The 3-pixel black stroke goes first and the 1-pixel white one over it, which leaves a black
    // edge of one pixel on either side. The arms stop two pixels short of the middle pixel, so
    // that it stands alone.
    for (const auto &[colour, width] : {std::pair{QColor(Qt::black), 3}, std::pair{QColor(Qt::white), 1}}) {
        painter.setPen(QPen(colour, width));
        painter.drawEllipse(middle, reach - 4, reach - 4);
        painter.drawLine(QPointF(middle.x(), 2), QPointF(middle.x(), reach - 2));
        painter.drawLine(QPointF(middle.x(), reach + 3), QPointF(middle.x(), 2 * reach - 1));
        painter.drawLine(QPointF(2, middle.y()), QPointF(reach - 2, middle.y()));
        painter.drawLine(QPointF(reach + 3, middle.y()), QPointF(2 * reach - 1, middle.y()));
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(QRect(reach, reach, 1, 1), Qt::white);
}

void CoinPerspective::keyPressEvent(QKeyEvent *event)
{
    const int step = (event->modifiers() & Qt::ShiftModifier) ? 10 : 1;
    QPoint by;
    switch (event->key()) {
    case Qt::Key_Left:
        by = QPoint(-step, 0);
        break;
    case Qt::Key_Right:
        by = QPoint(step, 0);
        break;
    case Qt::Key_Up:
        by = QPoint(0, -step);
        break;
    case Qt::Key_Down:
        by = QPoint(0, step);
        break;
    default:
        // Keys left to QWidget go on to the dialog, where Enter validates and Escape cancels.
        QWidget::keyPressEvent(event);
        return;
    }
    // Each key press counts as a finished move, checked at once by the receiver of put; `before`
    // is where the corner returns if the new place is refused.
    const QPoint before = place();
    set_place(before + by);
    if (place() != before)
        emit put(before);
}

void CoinPerspective::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_before_drag = place();
    // How far from the middle the corner was taken. Subtracting it on each move keeps the corner
    // from jumping under the pointer: taken 3 pixels right of the middle, it stays 3 pixels left
    // of the pointer.
    m_held_at = event->position().toPoint() - QPoint(reach, reach);
    m_dragged = true;
}

void CoinPerspective::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragged)
        return;
    set_place(mapToParent(event->position().toPoint()) - m_held_at);
    emit dragged();
}

void CoinPerspective::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragged || event->button() != Qt::LeftButton)
        return;
    m_dragged = false;
    // The release may come at another point than the last move, so the place is set once more
    // before it is compared. put carries the place from before the whole drag, so a refusal undoes
    // all of it and not just its last step.
    set_place(mapToParent(event->position().toPoint()) - m_held_at);
    if (place() != m_before_drag)
        emit put(m_before_drag);
}

Tcorrection_perspective::Tcorrection_perspective(QWidget *owner)
    : QDialog(owner, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("correction_perspective"));
    setWindowTitle(QStringLiteral("Correction de perspective"));
    setModal(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, fond);
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(ui_font(16));
    // The index ties a corner to the same corner of the reference in coins() and places(). The
    // corners are made before the buttons, so Tab goes through them first.
    for (int i = 0; i < 4; ++i) {
        m_coins[i] = new CoinPerspective(i, this);
        connect(m_coins[i], &CoinPerspective::dragged, this, &Tcorrection_perspective::follow_drag);
        connect(m_coins[i], &CoinPerspective::put, this,
                [this, i](const QPoint &before) { corner_put(m_coins[i], before); });
    }
    const auto button = [this](const char *name, const QString &caption, const QString &hint) {
        auto *made = new QPushButton(caption, this);
        made->setObjectName(QLatin1String(name));
        made->setToolTip(hint);
        made->setFont(ui_font(16));
        return made;
    };
    Valider = button("Valider", QStringLiteral("Valider"),
                     QStringLiteral("Garder cette correction pour l'écran du vidéoprojecteur (Entrée)"));
    Annuler =
        button("Annuler", QStringLiteral("Annuler"), QStringLiteral("Garder la correction d'avant (Échap)"));
    SansCorrection = button("SansCorrection", QStringLiteral("Sans correction"),
                            QStringLiteral("Projeter le mur sans correction de perspective"));
    Valider->setDefault(true);
    connect(Valider, &QPushButton::clicked, this, &QDialog::accept);
    connect(Annuler, &QPushButton::clicked, this, &QDialog::reject);
    // A result of its own lets the receiver of finished tell the removal of the correction from
    // Annuler, which changes nothing.
    connect(SansCorrection, &QPushButton::clicked, this, [this] { done(sans_correction); });
}

void Tcorrection_perspective::commence(const ConnectedScreen &ecran, const QSizeF &centimetres,
                                       quint16 pixels_metre, const QRectF &repere,
                                       const std::array<QPoint, 4> &coins, const QRectF &aire)
{
    m_ecran = ecran;
    m_repere = repere;
    m_aire = aire;
    m_pixels_metre = pixels_metre;
    Label1->setText(
        QStringLiteral("Marquez sur le mur un rectangle de %1 de large et %2 de haut, puis amenez "
                       "chaque coin sur sa marque,\nà la souris, ou avec Tab et les flèches (Maj : 10 "
                       "pixels). Entrée valide, Échap annule.")
            .arg(centimetres_text(centimetres.width()), centimetres_text(centimetres.height())));
    if (QScreen *own = qt_screen(ecran))
        setScreen(own);
    // The frameless window covers the screen exactly, so a place in the window is also a pixel of
    // the screen, as the calculation expects.
    setGeometry(ecran.geometry);
    // Moved directly rather than by set_place, so the starting places are neither clamped to the
    // window nor announced one by one.
    for (int i = 0; i < 4; ++i)
        m_coins[i]->move(coins[i] - QPoint(CoinPerspective::reach, CoinPerspective::reach));
    // Works out the transform for the starting corners before the window is first painted; it
    // needs the fields set above.
    follow_drag();
    setWindowState(windowState() | Qt::WindowFullScreen);
    // open() returns at once; the choice comes later through finished.
    open();
    raise();
    activateWindow();
    m_coins[0]->setFocus(Qt::OtherFocusReason);
}

std::array<QPoint, 4> Tcorrection_perspective::coins() const
{
    std::array<QPoint, 4> places;
    for (int i = 0; i < 4; ++i)
        places[i] = m_coins[i]->place();
    return places;
}

// Reads the corners where they stand now, so it is of use after the dialog has closed and until
// commence places them anew.
correction_perspective Tcorrection_perspective::correction() const
{
    return {m_ecran.name, m_ecran.pixels, m_pixels_metre, m_repere, coins()};
}

quadrilatere Tcorrection_perspective::places() const
{
    quadrilatere places;
    for (int i = 0; i < 4; ++i)
        places[i] = m_coins[i]->place();
    return places;
}

// While a corner is dragged through places that make no correction, the grid stays as it was
// last and the reference shows in red.
void Tcorrection_perspective::follow_drag()
{
    const calcul_correction calcul = calcule_correction(m_repere, places(), m_aire, m_ecran.geometry.size());
    m_refused = !calcul.refus.isEmpty();
    if (!m_refused)
        m_transformation = calcul.transformation;
    update();
}

// An accepted place becomes the transform in force. A refused one is undone before the message
// shows, so that the window behind it already has the corner back and the grid and colour that go
// with it.
void Tcorrection_perspective::corner_put(CoinPerspective *coin, const QPoint &before)
{
    const calcul_correction calcul = calcule_correction(m_repere, places(), m_aire, m_ecran.geometry.size());
    if (!calcul.refus.isEmpty()) {
        coin->set_place(before);
        follow_drag();
        show_information(
            this, calcul.refus +
                      QStringLiteral("\nLe coin %1 revient où il était.").arg(nom_du_coin(coin->coin())));
        return;
    }
    m_refused = false;
    m_transformation = calcul.transformation;
    update();
}

void Tcorrection_perspective::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The projection area and the grid, in the wall's pixels, as the correction draws them; the
    // grid starts at the reference's corner, so that a reference of whole decimetres lies on it.
    painter.setTransform(m_transformation);
    const double pas = m_pixels_metre / 10.0;
    // A step is a tenth of a metre: 1000 pixels a metre give a line every 100 pixels. Below 20
    // pixels a metre the lines would run together and none is drawn; the test also keeps a step of
    // zero from looping without end.
    if (pas >= 2) {
        painter.setPen(cosmetic(grille, 1));
        QPainterPath lignes;
        // Goes back from the reference by whole steps to the first line inside the area. With the
        // reference at 330, the area at 0 and a step of 100, floor(3.3) = 3 gives 30, and the
        // lines at 130, 230 and 330 follow. floor also serves a reference left of the area: at -50
        // it gives -1, hence 50.
        const double premiere_x = m_repere.left() - std::floor((m_repere.left() - m_aire.left()) / pas) * pas;
        for (double x = premiere_x; x <= m_aire.right(); x += pas) {
            lignes.moveTo(x, m_aire.top());
            lignes.lineTo(x, m_aire.bottom());
        }
        const double premiere_y = m_repere.top() - std::floor((m_repere.top() - m_aire.top()) / pas) * pas;
        for (double y = premiere_y; y <= m_aire.bottom(); y += pas) {
            lignes.moveTo(m_aire.left(), y);
            lignes.lineTo(m_aire.right(), y);
        }
        painter.drawPath(lignes);
    }
    painter.setPen(cosmetic(contour, 2));
    painter.drawRect(m_aire);

    // The reference, where the corners are.
    painter.resetTransform();
    // The corners are already in screen pixels, so they are joined without the transform and
    // follow the pointer even where no correction can be made. The half pixel takes the lines
    // through the middle of each corner's pixel.
    const quadrilatere coins = places();
    painter.setPen(m_refused ? cosmetic(repere_en_rouge, 2, Qt::DashLine) : cosmetic(repere_accepte, 2));
    painter.drawPolygon(QPolygonF(coins.begin(), coins.end()).translated(0.5, 0.5));
}

void Tcorrection_perspective::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    place_controls();
}

// The instructions at the top, the buttons at the bottom, both in the middle.
void Tcorrection_perspective::place_controls()
{
    const int margin = 12;
    Label1->setGeometry(margin, margin, width() - 2 * margin, Label1->sizeHint().height());
    int x = width() / 2;
    const QList<QPushButton *> buttons{Valider, Annuler, SansCorrection};
    int total = 0;
    for (QPushButton *button : buttons)
        total += button->sizeHint().width() + margin;
    // `total` counts a margin after each button, one more than lies between them. Buttons of 100,
    // 100 and 140 give 376, less 12 is 364; in a width of 1920 the row starts at 960 - 182 = 778
    // and ends at 1142.
    x -= (total - margin) / 2;
    for (QPushButton *button : buttons) {
        const QSize size = button->sizeHint();
        button->setGeometry(x, height() - margin - size.height(), size.width(), size.height());
        x += size.width() + margin;
    }
}

// An accessibility factory in Qt's form: null for another class leaves the object to the other
// factories.
QAccessibleInterface *perspective_accessible(const QString &class_name, QObject *object)
{
    if (class_name == QLatin1String("CoinPerspective"))
        return new CoinAccessible(static_cast<CoinPerspective *>(object));
    return nullptr;
}
