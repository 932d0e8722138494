#pragma once

#include <QWidget>

class QPainter;

// The controls of the on-screen keyboard.

// The part that an arrow key goes to from `current`, among `count` parts laid out in rows of
// `columns`: one step, no further than the edges. -1 for a key that is no arrow.
int part_after_arrow(int current, int key, int count, int columns);

// A control that holds the mouse the way the platform's static texts and panels do: from a
// left-button press to its release, wherever the cursor goes, but not for the other buttons, whose
// release goes to the control under the cursor. Sliding from a key held with the right button
// onto its pop-up thus releases on the pop-up. Positions are in the control's inside, within its
// contents margins.
//
// The control may draw parts that act on their own (keys, zones of a bar). From the keyboard, the
// arrows choose the current part, which a dotted line marks; Space or Enter works it, the menu key
// or Shift+F10 asks for its menu, Escape dismisses the control.
class MouseControl : public QWidget
{
    Q_OBJECT

public:
    explicit MouseControl(QWidget *parent);

    virtual int part_count() const { return 0; }
    // In the widget's coordinates.
    virtual QRect part_area(int) const { return {}; }

    int current_part() const { return m_current_part; }
    // Makes `index` the current part and marks it while the control has the focus.
    void set_current_part(int index);

signals:
    void pressed(Qt::MouseButton button, QPoint position);
    void released(Qt::MouseButton button, QPoint position);
    void part_activated(int index);
    void part_menu_requested(int index);
    void dismissed();

protected:
    virtual int part_columns() const { return part_count(); }
    // The mark of the current part, drawn last; only once the keyboard has worked the control,
    // so that the mouse sees the control as it always was.
    void draw_current_part(QPainter &painter) const;

    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPoint inside(const QMouseEvent *event) const;

    int m_current_part = 0;
    bool m_keyboard_used = false;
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

    // The key area's parts are its 40 keys, in rows of 10; the pop-up's are its characters, one
    // every other cell. A part spans a label and the space after it.
    int part_count() const override;
    QRect part_area(int index) const override;

protected:
    int part_columns() const override;
    void paintEvent(QPaintEvent *event) override;

private:
    Kind m_kind;
    QString m_caption;
};

// A panel with a raised bevel and its caption centred on one line, in the panel's face at the
// widest stretch, up to the face's own width, at which the caption fits.
class CaptionPanel : public MouseControl
{
    Q_OBJECT

public:
    CaptionPanel(QWidget *parent, const QString &caption);

    QString caption() const { return m_caption; }

    // The caption's parts, separated by three spaces, must each stand over its own band of the
    // panel, where a click acts on it. A band ends at its entry of `part_ends`; the last one runs
    // to the right edge.
    void set_part_ends(const QList<int> &part_ends);

    // The bands of its parts, the whole height of the panel; none without parts.
    int part_count() const override;
    QRect part_area(int index) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    QList<int> m_part_ends;
};
