#pragma once

#include <QWidget>

// The controls of the on-screen keyboard.

// A control that holds the mouse the way the platform's static texts and panels do: from a
// left-button press to its release, wherever the cursor goes, but not for the other buttons, whose
// release goes to the control under the cursor. Sliding from a key held with the right button
// onto its pop-up thus releases on the pop-up. Positions are in the control's inside, within its
// contents margins.
class MouseControl : public QWidget
{
    Q_OBJECT

public:
    explicit MouseControl(QWidget *parent);

signals:
    void pressed(Qt::MouseButton button, QPoint position);
    void released(Qt::MouseButton button, QPoint position);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPoint inside(const QMouseEvent *event) const;
};

// A static text within a 2-pixel bevel whose caption is drawn on a grid of character cells,
// wrapped at word breaks: the keyboard's arithmetic finds each character at its cell whatever
// fonts the machine has. A pop-up sizes itself to hold its caption on one line.
class GridText : public MouseControl
{
    Q_OBJECT

public:
    enum class Kind
    {
        KeyArea, // a soft sunken bevel, fixed size
        PopUp    // a raised tile bevel, sized to its caption
    };

    GridText(QWidget *parent, Kind kind);

    Kind kind() const { return m_kind; }
    QString caption() const { return m_caption; }
    void set_caption(const QString &caption);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Kind m_kind;
    QString m_caption;
};

// A panel with a raised bevel and its caption centred, in the panel's font made narrower when
// the caption would not fit: the faces here are wider than the ones the panels were drawn for.
class CaptionPanel : public MouseControl
{
    Q_OBJECT

public:
    CaptionPanel(QWidget *parent, const QString &caption);

    QString caption() const { return m_caption; }

    // Draws the caption's parts, separated by three spaces, each centred over its own band of the
    // panel, so that each stands where a click acts on it. A band ends at its entry of
    // `part_ends`; the last one runs to the right edge.
    void set_part_ends(const QList<int> &part_ends);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    QList<int> m_part_ends;
};
