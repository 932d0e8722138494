#pragma once

#include "toolkit/platform/screen_set.h"
#include "wall/perspective.h"

#include <QDialog>

class QAccessibleInterface;
class QLabel;
class QPushButton;

// A corner of the reference that the user brings onto its mark on the wall: with the mouse, or
// with Tab and the arrows, a pixel a press (Maj: 10). Its place is the pixel at its middle.
class CoinPerspective : public QWidget
{
    Q_OBJECT

public:
    CoinPerspective(int coin, QWidget *parent);

    int coin() const { return m_coin; }
    QPoint place() const;
    // Within its window.
    void set_place(const QPoint &place);

    // What a screen reader says of its place: "gauche 384, haut 144 pixels".
    QString place_said() const;

    static constexpr int reach = 16; // from its middle to its edge

signals:
    // Dragged, and not yet put down.
    void dragged();
    // Put down, by a key or at the end of a drag; `before` is where it stood.
    void put(const QPoint &before);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_coin;
    QPoint m_before_drag;
    QPoint m_held_at; // from the middle, where the mouse took it
    bool m_dragged = false;
};

// The perspective correction, full screen on the projector's screen: the reference drawn at
// the ruler and centred, a handle on each corner, and, through the correction as it stands,
// the wall's projection area with a 10 cm grid, so that the user sees the squares become
// square. "Valider" (Entrée) keeps the correction, "Annuler" (Échap) the one there was, "Sans
// correction" removes it: the dialog ends with one of the three, as `choix`.
class Tcorrection_perspective : public QDialog
{
    Q_OBJECT

public:
    enum choix
    {
        annule = QDialog::Rejected,
        valide = QDialog::Accepted,
        sans_correction
    };

    explicit Tcorrection_perspective(QWidget *owner);

    // Shows itself on `ecran`, the corners at `coins` (in its pixels, which are the screen's),
    // for the reference `repere` of `centimetres` at `pixels_metre` over the projection area
    // `aire`. It is modal, and returns at once: it tells its end by `finished`.
    void commence(const ConnectedScreen &ecran, const QSizeF &centimetres, quint16 pixels_metre,
                  const QRectF &repere, const std::array<QPoint, 4> &coins, const QRectF &aire);

    std::array<QPoint, 4> coins() const;
    // The correction of the corners where they stand, for the screen it was shown on.
    correction_perspective correction() const;
    // The correction as it stands: that of the corners' last places that were accepted.
    const QTransform &transformation() const { return m_transformation; }

    CoinPerspective *coin(int index) const { return m_coins[index]; }
    QLabel *Label1;
    QPushButton *Valider;
    QPushButton *Annuler;
    QPushButton *SansCorrection;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void follow_drag();
    void corner_put(CoinPerspective *coin, const QPoint &before);
    quadrilatere places() const;
    void place_controls();

    std::array<CoinPerspective *, 4> m_coins;
    ConnectedScreen m_ecran;
    QRectF m_repere;
    QRectF m_aire;
    quint16 m_pixels_metre = 0;
    QTransform m_transformation;
    // The corners' places make no correction (while a corner is dragged).
    bool m_refused = false;
};

// A screen reader's view of the corners: each is named after its corner, its place for value.
// Null for any other object.
QAccessibleInterface *perspective_accessible(const QString &class_name, QObject *object);
