// The notebook window on real widgets: its controls, the key area drawn on the keys' pitch, the
// pop-up, the mouse buttons' slides, the editing bar, the keys and the bar worked from the
// keyboard, the layouts, saving and hiding.

#include "notebook/cahier.h"
#include "notebook/keyboard_controls.h"
#include "testutils.h"
#include "toolkit/dialogs/dialogs.h"
#include "toolkit/formats/rtf/rtf_reader.h"
#include "toolkit/platform/ui_style.h"

#include <QApplication>
#include <QGroupBox>
#include <QKeySequence>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QWindow>

namespace {

// Inside a grid text, from its top left within the bevel, where the key at `row`, `column` (or
// the pop-up's character of that rank) is drawn.
QPoint key_point(int row, int column)
{
    // Row and column count from 1. The first 2 skips the bevel, and the 4 and 10 land inside the
    // key's band: key_point(2, 3) is (2 + 52 + 4, 2 + 23 + 10) = (58, 35).
    return QPoint(2 + 26 * (column - 1) + 4, 2 + 23 * (row - 1) + 10);
}

// Presses the key with the left button and releases it there, which leaves the pop-up open.
void press_key(Tcahier &cahier, int row, int column)
{
    QTest::mouseClick(cahier.StaticText1, Qt::LeftButton, {}, key_point(row, column));
}

// Clicks the pop-up at `x` in its inside.
void click_popup(Tcahier &cahier, int x)
{
    // Here `x` counts from inside the bevel, so the 2 turns it into a widget coordinate; Y 10 is
    // within the single 23-pixel row.
    QTest::mouseClick(cahier.StaticText2, Qt::LeftButton, {}, QPoint(2 + x, 10));
}

// Types one character as the mouse does: the press opens the key's pop-up, and the click on it
// appends the character of the given rank, counted from 1. type_key(cahier, 2, 1, 2) opens "a à â
// A" and clicks at X 30, in the second band (19 to 44), which gives "à".
void type_key(Tcahier &cahier, int row, int column, int rank)
{
    press_key(cahier, row, column);
    click_popup(cahier, 26 * (rank - 1) + 4);
}

// A control as drawn, and where its text left ink on the background.
class Drawing
{
public:
    // Coordinates given to the other methods count from the top left of `area`, not of the
    // control. Any colour other than the palette's window colour is ink, so a bevel inside `area`
    // would count as a label.
    explicit Drawing(QWidget *control, const QRect &area)
        : m_image(control->grab().toImage().copy(area)),
          m_background(control->palette().color(QPalette::Window))
    {}

    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }

    // Any ink between the columns and rows given, both ends included.
    bool ink_in(int x0, int x1, int y0, int y1) const
    {
        // Clamped to the image, so callers may pass bands that stick out of it, such as the first
        // column's, which starts at -7. A band wholly outside has no ink.
        for (int y = std::max(0, y0); y <= std::min(y1, m_image.height() - 1); ++y) {
            for (int x = std::max(0, x0); x <= std::min(x1, m_image.width() - 1); ++x) {
                if (m_image.pixelColor(x, y) != m_background)
                    return true;
            }
        }
        return false;
    }

    // The first and the last column with ink between the columns given, or -1.
    int first_ink(int x0, int x1, int y0, int y1) const
    {
        // Tries one column at a time from the left, each over the full height given, so the result
        // is the leftmost edge of the drawing whatever its shape.
        for (int x = x0; x <= x1; ++x) {
            if (ink_in(x, x, y0, y1))
                return x;
        }
        return -1;
    }
    // The same search from the right, giving the rightmost edge.
    int last_ink(int x0, int x1, int y0, int y1) const
    {
        for (int x = x1; x >= x0; --x) {
            if (ink_in(x, x, y0, y1))
                return x;
        }
        return -1;
    }

private:
    // Taken once, at construction: a change of the control's look needs a new Drawing to be seen.
    QImage m_image;
    QColor m_background;
};

// Every label in the band of the key it stands for: some ink in each band, and none on the two
// pixels where neighbouring bands meet, so that no label straddles a boundary.
void verify_on_pitch(GridText *text, int rows, int columns)
{
    // contentsRect() leaves the bevel out, which would otherwise be taken for ink at the edges.
    const Drawing inside(text, text->contentsRect());
    for (int row = 1; row <= rows; ++row) {
        // Rows are 23 pixels high from the top of the inside: row 1 is 0 to 22, row 2 is 23 to 45.
        const int top = 23 * (row - 1);
        const int bottom = 23 * row - 1;
        for (int column = 1; column <= columns; ++column) {
            // Columns are 26 pixels wide but start 7 pixels early: column 1 is -7 to 18, column 2
            // is 19 to 44. These are the bands in which a press chooses a key, as the rows "X 18"
            // and "X 19" of press_places_the_popup_data() check.
            const int left = 26 * (column - 1) - 7;
            const int right = 26 * column - 8;
            QVERIFY2(inside.ink_in(left, right, top, bottom),
                     qPrintable(QStringLiteral("no label at row %1, column %2").arg(row).arg(column)));
            // The last column has no neighbour to run into. For column 1 the two pixels are 18 and
            // 19.
            if (column < columns)
                QVERIFY2(!inside.ink_in(right, right + 1, top, bottom),
                         qPrintable(QStringLiteral("a label across columns %1 and %2 of row %3")
                                        .arg(column)
                                        .arg(column + 1)
                                        .arg(row)));
        }
        if (row < rows)
            QVERIFY2(!inside.ink_in(0, inside.width() - 1, bottom, bottom + 1),
                     qPrintable(QStringLiteral("a label across rows %1 and %2").arg(row).arg(row + 1)));
    }
}

// The caption whole within the bevel, and each part of it within the X given, apart from the
// others: no ink on the two pixels where two parts meet. The caption is one line centred on the
// panel: as much room left and right of it, and its parts no further apart than three spaces.
void verify_parts(CaptionPanel *panel, const QList<int> &part_ends)
{
    // The whole panel this time, bevel included, so that X here is the X of the mouse events. The
    // limits below then leave out one pixel of border on each side.
    const Drawing drawn(panel, panel->rect());
    const int top = 1;
    const int bottom = drawn.height() - 2;
    const int right = drawn.width() - 2;
    QVERIFY2(!drawn.ink_in(1, 1, top, bottom), "the caption reaches the left bevel");
    QVERIFY2(!drawn.ink_in(right, right, top, bottom), "the caption reaches the right bevel");
    // Walks the parts from left to right, each starting just after the previous end. With ends 62
    // and 165 the parts are 1 to 62, 63 to 165 and 166 to the right edge; with no ends the loop is
    // skipped and the whole caption is one part.
    int left = 1;
    for (const int end : part_ends) {
        QVERIFY2(drawn.ink_in(left, end, top, bottom), "a part of the caption is missing");
        QVERIFY2(!drawn.ink_in(end, end + 1, top, bottom), "a part of the caption crosses its end");
        left = end + 1;
    }
    // The last part has no end in the list, so it is checked after the loop.
    QVERIFY2(drawn.ink_in(left, right, top, bottom), "the last part of the caption is missing");

    // The room on each side is measured from the columns just inside the border. With `right` at
    // 251, ink from 10 to 242 leaves 9 on both sides; a difference of up to 2 pixels is accepted.
    const int first = drawn.first_ink(1, right, top, bottom);
    const int last = drawn.last_ink(1, right, top, bottom);
    QVERIFY2(
        qAbs((first - 1) - (right - last)) <= 2,
        qPrintable(QStringLiteral("the caption is not centred: ink from %1 to %2").arg(first).arg(last)));
    // Measured in the panel's current font, so the limit follows the bold that a pressed bar
    // takes.
    const int three_spaces = QFontMetrics(panel->font()).horizontalAdvance(QStringLiteral("   "));
    for (const int end : part_ends) {
        // The blank columns between the last ink before the end and the first ink after it: ink
        // stopping at 55 and starting again at 66 gives a gap of 10.
        const int gap = drawn.first_ink(end, right, top, bottom) - drawn.last_ink(1, end, top, bottom) - 1;
        QVERIFY2(gap <= three_spaces + 2,
                 qPrintable(QStringLiteral("%1 pixels between two parts of the caption").arg(gap)));
    }
}

// Replaces the note with `plain` followed by `bold`. The cursor moves along with what it inserts,
// so the bold text lands right after the plain one; the editor's own caret is not used.
void set_bold_note(Tcahier &cahier, const QString &plain, const QString &bold)
{
    cahier.RichEdit1->clear();
    QTextCursor cursor(cahier.RichEdit1->document());
    cursor.insertText(plain);
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    cursor.insertText(bold, format);
}

// A QTextCursor reports the format of the character before it, hence the + 1: for the character at
// 4, the cursor stands at 5. `position` must be that of an existing character.
bool bold_at(QTextDocument *document, int position)
{
    QTextCursor cursor(document);
    cursor.setPosition(position + 1);
    return cursor.charFormat().fontWeight() >= QFont::DemiBold;
}

} // namespace

// Each test builds its own Tcahier, so no note, layout or open pop-up passes from one to the next.
// Qt Test runs a slot once for each row added by the slot of the same name ending in _data.
class tst_cahier : public QObject
{
    Q_OBJECT

private slots:
    void controls_in_place_data();
    void controls_in_place();
    void labels_fall_on_the_pitch_data();
    void labels_fall_on_the_pitch();
    void panel_captions_fit();
    void captions_follow_the_layout();
    void press_places_the_popup_data();
    void press_places_the_popup();
    void press_outside_the_grid_changes_nothing();
    void release_on_the_popup_appends_data();
    void release_on_the_popup_appends();
    void buttons_slide_onto_the_popup_data();
    void buttons_slide_onto_the_popup();
    void editing_bar_data();
    void editing_bar();
    void keys_act_at_the_end_and_keep_formats();
    void keyboard_works_the_keys_and_the_bar_data();
    void keyboard_works_the_keys_and_the_bar();
    void a_click_on_the_keys_leaves_the_focus_in_the_note();
    void the_keyboard_marks_its_current_part();
    void saving_data();
    void saving();
    void cancelled_save_writes_nothing();
    void save_failing_part_way_data();
    void save_failing_part_way();
    void unwritable_file_data();
    void unwritable_file();
    void hiding_keeps_the_note_and_layout();
};

// Places in the window's client area, in pixels. The other tests lean on them: the pop-up's
// expected places are worked out from the top left of StaticText1, (4, 432).
void tst_cahier::controls_in_place_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::newRow("RichEdit1") << "RichEdit1" << QRect(0, 0, 761, 401);
    QTest::newRow("Panel1") << "Panel1" << QRect(4, 408, 253, 21);
    QTest::newRow("StaticText1") << "StaticText1" << QRect(4, 432, 253, 97);
    QTest::newRow("Panel2") << "Panel2" << QRect(4, 536, 253, 17);
    QTest::newRow("GroupBox1") << "GroupBox1" << QRect(260, 464, 101, 89);
    QTest::newRow("ProButton1") << "ProButton1" << QRect(264, 408, 97, 33);
    QTest::newRow("ProButton2") << "ProButton2" << QRect(368, 408, 97, 33);
}

void tst_cahier::controls_in_place()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    Tcahier cahier;
    // Looked up by object name, so renaming a control's object fails here even when its member
    // keeps its name.
    auto *control = cahier.findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), place);
    // A control must have something to announce itself by: an accessible name, a text or a title.
    // property() gives an empty string for a property that the control's class lacks, so one check
    // serves all kinds of control.
    QVERIFY(!control->accessibleName().isEmpty() || !control->property("text").toString().isEmpty() ||
            !control->property("title").toString().isEmpty());

    QCOMPARE(cahier.windowTitle(), QStringLiteral("cahier"));
    QCOMPARE(cahier.pos(), QPoint(188, 115));
    // size() leaves out the window's frame, so the outer size has to be converted before
    // comparing.
    QCOMPARE(cahier.size(), client_size_for_outer(QSize(779, 596)));
    QCOMPARE(cahier.Panel1->caption(), QStringLiteral("Utiliser bouton droit. Maintenir enfoncé. Relâcher."));
    QCOMPARE(cahier.Panel2->caption(), QStringLiteral("Retour   Barre d'espacement   Tout effacer"));
    QCOMPARE(cahier.GroupBox1->title(), QStringLiteral("Type de clavier"));
    QCOMPARE(cahier.RadioButton1->text(), QStringLiteral("AZERTY"));
    QCOMPARE(cahier.RadioButton1->pos(), QPoint(4, 32));
    QVERIFY(cahier.RadioButton1->isChecked());
    QCOMPARE(cahier.RadioButton2->text(), QStringLiteral("QWERTY"));
    QCOMPARE(cahier.RadioButton2->pos(), QPoint(4, 56));
    QCOMPARE(cahier.ProButton1->text(), QStringLiteral("Enregistrer"));
    QCOMPARE(cahier.ProButton2->text(), QStringLiteral("Cacher  "));
    QVERIFY(cahier.RichEdit1->toPlainText().isEmpty());
    // The window has not been shown, so isVisible() would be false for every control.
    // isVisibleTo() tells whether the pop-up would show along with the window.
    QVERIFY(!cahier.StaticText2->isVisibleTo(&cahier));
}

void tst_cahier::labels_fall_on_the_pitch_data()
{
    QTest::addColumn<bool>("qwerty");
    QTest::newRow("first caption") << false;
    QTest::newRow("QWERTY") << true;
}

void tst_cahier::labels_fall_on_the_pitch()
{
    QFETCH(bool, qwerty);
    Tcahier cahier;
    if (qwerty)
        cahier.RadioButton2->click();
    verify_on_pitch(cahier.StaticText1, 4, 10);
    // A QVERIFY that fails in a helper returns from the helper only. Without this check the test
    // would go on after a failure.
    QVERIFY(!QTest::currentTestFailed());

    press_key(cahier, 2, 3); // the pop-up's characters on the same pitch: "e é è ê E" or "e E"
    verify_on_pitch(cahier.StaticText2, 1, qwerty ? 2 : 5);
}

// The panels' captions fit; the editing bar's caption, one line, has each part over the band where
// a release acts on it, bold as well while the bar is pressed.
void tst_cahier::panel_captions_fit()
{
    Tcahier cahier;
    verify_parts(cahier.Panel1, {});
    QVERIFY(!QTest::currentTestFailed());
    // The ends are those of the bands that editing_bar() checks by releasing at X 62, 63, 165 and
    // 166.
    verify_parts(cahier.Panel2, {62, 165});
    QVERIFY(!QTest::currentTestFailed());
    // The press turns the caption bold and so wider; it is drawn and measured again while the
    // button is still down.
    QTest::mousePress(cahier.Panel2, Qt::LeftButton, {}, QPoint(100, 8));
    verify_parts(cahier.Panel2, {62, 165});
    // X 300 is beyond the 253-pixel bar; the note is empty, so the release has no text to change.
    QTest::mouseRelease(cahier.Panel2, Qt::LeftButton, {}, QPoint(300, 8));
}

// Three captions exist: the one shown at the start, the QWERTY one, and the AZERTY one, which
// shows only after AZERTY is chosen again. The first and the last differ at row 4, column 8: "$"
// against "€".
void tst_cahier::captions_follow_the_layout()
{
    Tcahier cahier;
    type_key(cahier, 2, 1, 1);
    QCOMPARE(cahier.StaticText1->caption(), legende_initiale.toString());
    // A caption gives two characters to each key, the label first, so the label of a key is at
    // twice the key's index.
    QCOMPARE(cahier.StaticText1->caption().mid(2 * indice_touche(4, 8), 1), QStringLiteral("$"));

    cahier.RadioButton2->click();
    QCOMPARE(cahier.StaticText1->caption(), legende_qwerty.toString());
    // The same key as before, row 2, column 1, now gives "q": the layout changes what is typed,
    // not only what is drawn.
    type_key(cahier, 2, 1, 1);

    cahier.RadioButton1->click();
    QCOMPARE(cahier.StaticText1->caption(), legende_azerty.toString());
    QCOMPARE(cahier.StaticText1->caption().mid(2 * indice_touche(4, 8), 1), QStringLiteral("€"));
    cahier.RadioButton1->click(); // already chosen: nothing changes
    QCOMPARE(cahier.StaticText1->caption(), legende_azerty.toString());
    type_key(cahier, 2, 1, 1);

    QCOMPARE(cahier.RichEdit1->toPlainText(), QStringLiteral("aqa"));
}

// The bands are those of verify_on_pitch(), and the pop-up opens one pixel right of and below 26 ×
// (column - 1), 23 × (row - 1). For row 3, column 4 that is (78 + 1, 46 + 1) = (79, 47), to which
// the place of StaticText1 is added. The rows at X 18 and 19, Y 22 and 23, X 226 and 227 stand on
// either side of a boundary.
void tst_cahier::press_places_the_popup_data()
{
    QTest::addColumn<QPoint>("press"); // inside the key area
    QTest::addColumn<QPoint>("place"); // of the pop-up, in the window
    QTest::addColumn<QString>("caption");
    QTest::newRow("row 3, column 4") << QPoint(80, 50) << QPoint(4 + 79, 432 + 47) << "f F";
    QTest::newRow("Y 22") << QPoint(0, 22) << QPoint(4 + 1, 432 + 1) << "1";
    QTest::newRow("Y 23, X 18") << QPoint(18, 23) << QPoint(4 + 1, 432 + 24) << "a à â A";
    QTest::newRow("X 19") << QPoint(19, 23) << QPoint(4 + 27, 432 + 24) << "z Z";
    QTest::newRow("X 226") << QPoint(226, 91) << QPoint(4 + 209, 432 + 70) << "+ - x / = %";
    QTest::newRow("Y 91, X 227") << QPoint(227, 91) << QPoint(4 + 235, 432 + 70) << "¬";
    // This caption ends with a space, unlike the others here, so the pop-up is 12 characters long:
    // 156 pixels wide, not 143.
    QTest::newRow("punctuation") << QPoint(157, 70) << QPoint(4 + 157, 432 + 70) << ". , ; : ? ! ";
}

void tst_cahier::press_places_the_popup()
{
    QFETCH(QPoint, press);
    QFETCH(QPoint, place);
    QFETCH(QString, caption);
    Tcahier cahier;
    // The data counts from inside the bevel; adding (2, 2) gives the widget's own coordinates. The
    // button stays down during the checks, since the pop-up must open on the press.
    QTest::mousePress(cahier.StaticText1, Qt::RightButton, {}, press + QPoint(2, 2));
    QCOMPARE(cahier.StaticText2->pos(), place);
    QCOMPARE(cahier.StaticText2->caption(), caption);
    QVERIFY(cahier.StaticText2->isVisibleTo(&cahier));
    // The window's own focusWidget() answers even though the window is not shown;
    // QApplication::focusWidget() needs an active window.
    QCOMPARE(cahier.focusWidget(), cahier.StaticText2);
    // Its inside holds the caption on one line, at the pitch of the releases.
    QCOMPARE(cahier.StaticText2->contentsRect().size(), QSize(13 * int(caption.size()), 23));
    QTest::mouseRelease(cahier.StaticText1, Qt::RightButton, {}, press + QPoint(2, 2));
}

void tst_cahier::press_outside_the_grid_changes_nothing()
{
    Tcahier cahier;
    press_key(cahier, 3, 4);
    // Y 92 is the first line below the fourth row, which ends at 91, yet still within the control.
    QTest::mouseClick(cahier.StaticText1, Qt::LeftButton, {}, QPoint(2 + 130, 2 + 92));
    QCOMPARE(cahier.StaticText2->pos(), QPoint(4 + 79, 432 + 47));
    QCOMPARE(cahier.StaticText2->caption(), QStringLiteral("f F"));
    // The pop-up's characters come from the key remembered here, so a stray press must leave it
    // alone for the click below to give "F".
    QCOMPARE(cahier.clavier.ligne_touche, 3);
    QCOMPARE(cahier.clavier.colonne_touche, 4);
    click_popup(cahier, 19);
    QCOMPARE(cahier.RichEdit1->toPlainText(), QStringLiteral("F"));
}

void tst_cahier::release_on_the_popup_appends_data()
{
    QTest::addColumn<bool>("qwerty");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("x");
    QTest::addColumn<QString>("note"); // after "ab"
    // In the pop-up "e é è ê E" the bands are again 26 wide and 7 early: up to 18 for the first
    // character, 19 to 44, 45 to 70, 71 to 96, and 97 to 122 for the last. The rows take values at
    // both sides of these limits.
    QTest::newRow("e") << false << 2 << 3 << 18 << "abe";
    QTest::newRow("é") << false << 2 << 3 << 19 << "abé";
    QTest::newRow("è") << false << 2 << 3 << 70 << "abè";
    QTest::newRow("ê") << false << 2 << 3 << 71 << "abê";
    QTest::newRow("E") << false << 2 << 3 << 122 << "abE";
    // The pop-up has six signs; X 149 begins a seventh band, which holds no character, so the note
    // stays as it was.
    QTest::newRow("punctuation past its end") << false << 4 << 7 << 149 << "ab";
    // The new line and its neighbour trade places between layouts: on AZERTY it is in row 4 of the
    // last column, on QWERTY in row 3.
    QTest::newRow("AZERTY new line") << false << 4 << 10 << 0 << "ab\n";
    QTest::newRow("AZERTY row 3, column 10") << false << 3 << 10 << 0 << "abm";
    QTest::newRow("QWERTY new line") << true << 3 << 10 << 0 << "ab\n";
    QTest::newRow("QWERTY row 4, column 10") << true << 4 << 10 << 0 << "ab+";
    QTest::newRow("AZERTY euro") << false << 4 << 8 << 0 << "ab€";
    // X 45 is the start of the third band, where QWERTY has its euro; on AZERTY it comes first on
    // the key to the left.
    QTest::newRow("QWERTY euro") << true << 4 << 9 << 45 << "ab€";
}

void tst_cahier::release_on_the_popup_appends()
{
    QFETCH(bool, qwerty);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, x);
    QFETCH(QString, note);
    Tcahier cahier;
    // setPlainText() leaves the caret at the start, so text written at the caret would come before
    // "ab" and fail the test.
    cahier.RichEdit1->setPlainText(QStringLiteral("ab"));
    if (qwerty)
        cahier.RadioButton2->click();
    press_key(cahier, row, column);
    click_popup(cahier, x);
    QCOMPARE(cahier.RichEdit1->toPlainText(), note);
    // The pop-up closes on any release over it, even one that appends nothing, as in the
    // punctuation row.
    QVERIFY(!cahier.StaticText2->isVisibleTo(&cahier));
}

void tst_cahier::buttons_slide_onto_the_popup_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("onto_popup"); // else onto the note
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("popup_shown");
    // Only the right button types by sliding: pressed on a key and released on the pop-up, it
    // appends and closes it. Released elsewhere, or with the left button, the pop-up stays open
    // for a later click.
    QTest::newRow("right button onto the pop-up") << Qt::RightButton << true << "è" << false;
    QTest::newRow("right button onto the note") << Qt::RightButton << false << "" << true;
    QTest::newRow("left button onto the pop-up") << Qt::LeftButton << true << "" << true;
}

// Real mouse events through the window, which hold the mouse for the control pressed as the
// window system does.
void tst_cahier::buttons_slide_onto_the_popup()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, onto_popup);
    QFETCH(QString, note);
    QFETCH(bool, popup_shown);
    Tcahier cahier;
    cahier.show();
    QVERIFY(QTest::qWaitForWindowExposed(&cahier));
    // The handle exists once the window has been shown. Events sent to it go through Qt's own
    // delivery, which keeps sending moves and the release to the control pressed; events sent
    // straight to a control would skip that.
    QWindow *window = cahier.windowHandle();

    const QPoint key = cahier.StaticText1->mapTo(&cahier, key_point(2, 3));
    QTest::mousePress(window, button, {}, key);
    QVERIFY(cahier.StaticText2->isVisible());
    // The third character of the pop-up, "è", or a point well inside the note.
    const QPoint target = onto_popup ? cahier.StaticText2->mapTo(&cahier, key_point(1, 3))
                                     : cahier.RichEdit1->mapTo(&cahier, QPoint(300, 200));
    QTest::mouseMove(window, (key + target) / 2);
    QTest::mouseMove(window, target);
    QTest::mouseRelease(window, button, {}, target);
    QCOMPARE(cahier.RichEdit1->toPlainText(), note);
    QCOMPARE(cahier.StaticText2->isVisible(), popup_shown);

    if (popup_shown) { // a later click on it appends from the key last pressed
        const QPoint e_acute = cahier.StaticText2->mapTo(&cahier, key_point(1, 2));
        QTest::mouseClick(window, Qt::LeftButton, {}, e_acute);
        QCOMPARE(cahier.RichEdit1->toPlainText(), QStringLiteral("é"));
        QVERIFY(!cahier.StaticText2->isVisible());
    }
}

void tst_cahier::editing_bar_data()
{
    // The X of the release chooses the action: up to 62 removes the last character, 63 to 165 adds
    // a space, 166 and beyond clears the note, and so does a release left of the bar.
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("x");
    QTest::addColumn<QString>("after");
    QTest::newRow("X 62") << "abc" << 62 << "ab";
    QTest::newRow("X 63") << "abc" << 63 << "abc ";
    QTest::newRow("X 165") << "abc" << 165 << "abc ";
    QTest::newRow("X 166") << "abc" << 166 << "";
    QTest::newRow("left of the bar") << "abc" << -3 << "";
    QTest::newRow("Retour on an empty note") << "" << 10 << "";
    // A line break counts as one character.
    QTest::newRow("Retour after a line break") << "ab\n" << 10 << "ab";
}

void tst_cahier::editing_bar()
{
    QFETCH(QString, before);
    QFETCH(int, x);
    QFETCH(QString, after);
    Tcahier cahier;
    cahier.RichEdit1->setPlainText(before);
    // Pressed in the space's band every time, to show that the place of the press does not matter
    // and that nothing happens before the release.
    QTest::mousePress(cahier.Panel2, Qt::LeftButton, {}, QPoint(100, 8));
    QVERIFY(cahier.Panel2->font().bold());
    QCOMPARE(cahier.RichEdit1->toPlainText(), before);
    QTest::mouseRelease(cahier.Panel2, Qt::LeftButton, {}, QPoint(x, 8));
    QVERIFY(!cahier.Panel2->font().bold());
    QCOMPARE(cahier.RichEdit1->toPlainText(), after);
}

// The keys write at the end of the note, not at the caret, and the text already there stays as
// it was formatted.
void tst_cahier::keys_act_at_the_end_and_keep_formats()
{
    Tcahier cahier;
    set_bold_note(cahier, QStringLiteral("Mur "), QStringLiteral("Gras"));
    // This cursor is separate from the editor's until setTextCursor() hands it over. It selects
    // "Mur", well before the end of the note where the keys write.
    QTextCursor selection(cahier.RichEdit1->document());
    selection.setPosition(0);
    selection.setPosition(3, QTextCursor::KeepAnchor);
    cahier.RichEdit1->setTextCursor(selection);

    // In turn: "à", a space, a new line, then Retour, which takes back only the new line. What
    // remains is "Mur Grasà ".
    type_key(cahier, 2, 1, 2);
    QTest::mouseClick(cahier.Panel2, Qt::LeftButton, {}, QPoint(100, 8));
    type_key(cahier, 4, 10, 1);
    QTest::mouseClick(cahier.Panel2, Qt::LeftButton, {}, QPoint(10, 8));

    QCOMPARE(cahier.RichEdit1->toPlainText(), QStringLiteral("Mur Grasà "));
    QCOMPARE(cahier.RichEdit1->textCursor().selectedText(), QStringLiteral("Mur"));
    QTextDocument *note = cahier.RichEdit1->document();
    QVERIFY(!bold_at(note, 0));
    // Positions 4 to 7 are the letters of "Gras".
    for (int position = 4; position < 8; ++position)
        QVERIFY(bold_at(note, position));
}

void tst_cahier::keyboard_works_the_keys_and_the_bar_data()
{
    QTest::addColumn<bool>("bar"); // else the keys
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("note"); // after "ab"

    const auto row = [](const char *name, bool bar, const QStringList &keys, const QString &note) {
        QTest::newRow(name) << bar << keys << note;
    };
    // The first key is current when the keys take the focus, so Return alone types "1". Down moves
    // by a row, that is by ten parts.
    row("first key", false, {"Return"}, "ab1");
    row("Space types too", false, {"Down", "Space"}, "aba");
    row("no further than the top left", false, {"Up", "Left", "Return"}, "ab1");
    row("e", false, {"Down", "Right", "Right", "Return"}, "abe");
    row("é from the pop-up", false, {"Down", "Right", "Right", "Menu", "Right", "Return"}, "abé");
    row("è by Shift+F10", false, {"Down", "Right", "Right", "Shift+F10", "Right", "Right", "Space"}, "abè");
    // The pop-up "a à â A" needs three presses of Right to reach "A"; the other two must stop
    // there rather than wrap round.
    row("pop-up no further than its last character", false,
        {"Down", "Menu", "Right", "Right", "Right", "Right", "Right", "Return"}, "abA");
    row("pop-up dismissed", false, {"Menu", "Escape"}, "ab");
    // Three Down and nine Right are enough to reach row 4, column 10; the fourth and the tenth
    // check that the grid's edge holds.
    row("new line at the bottom right", false,
        {"Down", "Down", "Down", "Down", "Right", "Right", "Right", "Right", "Right", "Right", "Right",
         "Right", "Right", "Right", "Return"},
        "ab\n");
    row("Retour", true, {"Return"}, "a");
    row("Barre d'espacement", true, {"Right", "Space"}, "ab ");
    row("Tout effacer, no further than the last zone", true, {"Right", "Right", "Right", "Return"}, "");
}

// Tab brings the focus from the note to the keys, then the bar; the pop-up that the keys open
// gives it back.
void tst_cahier::keyboard_works_the_keys_and_the_bar()
{
    QFETCH(bool, bar);
    QFETCH(QStringList, keys);
    QFETCH(QString, note);
    Tcahier cahier;
    cahier.RichEdit1->setPlainText(QStringLiteral("ab"));
    cahier.show();
    cahier.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&cahier));
    // The cast gives both branches the same type, which the conditional needs, since the two
    // controls are of different classes.
    QWidget *control = bar ? static_cast<QWidget *>(cahier.Panel2) : cahier.StaticText1;
    cahier.RichEdit1->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(cahier.RichEdit1, Qt::Key_Tab);
    if (bar)
        QTest::keyClick(cahier.StaticText1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), control);
    // Sent to whatever has the focus at that moment: after Menu it is the pop-up, after its Return
    // or Escape the keys again. Sending them all to `control` would miss the pop-up.
    for (const QString &key : keys) {
        const QKeyCombination pressed = QKeySequence(key)[0];
        QTest::keyClick(QApplication::focusWidget(), pressed.key(), pressed.keyboardModifiers());
    }
    QCOMPARE(cahier.RichEdit1->toPlainText(), note);
    QCOMPARE(QApplication::focusWidget(), control);
    QVERIFY(!cahier.StaticText2->isVisible());
}

// The keys and the bar take no focus from a click: the user goes on typing in the note.
void tst_cahier::a_click_on_the_keys_leaves_the_focus_in_the_note()
{
    Tcahier cahier;
    cahier.show();
    cahier.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&cahier));
    cahier.RichEdit1->setFocus(Qt::MouseFocusReason);
    type_key(cahier, 2, 3, 2);
    QTest::mouseClick(cahier.Panel2, Qt::LeftButton, {}, QPoint(100, 8));
    QCOMPARE(cahier.RichEdit1->toPlainText(), QStringLiteral("é "));
    QCOMPARE(QApplication::focusWidget(), cahier.RichEdit1);

    // Nor from the pop-up, which has no focus to give back when nothing had it.
    cahier.RichEdit1->clearFocus();
    // The press gives the pop-up the focus; on closing, it must leave the window with none, as it
    // was, instead of handing it to some control.
    type_key(cahier, 1, 1, 1);
    QCOMPARE(cahier.RichEdit1->toPlainText(), QStringLiteral("é 1"));
    QCOMPARE(QApplication::focusWidget(), nullptr);
}

// The mark goes with the arrows; the mouse, which chooses no part, sees none.
void tst_cahier::the_keyboard_marks_its_current_part()
{
    Tcahier cahier;
    cahier.show();
    cahier.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&cahier));
    GridText *keys = cahier.StaticText1;
    // Taken before the keys have the focus, as the reference that each part is compared with. Only
    // the part's own area counts, so a mark elsewhere does not disturb the answer.
    const QImage unmarked = keys->grab().toImage();
    const auto marked = [&](int part) {
        const QRect area = keys->part_area(part);
        return keys->grab().toImage().copy(area) != unmarked.copy(area);
    };
    keys->setFocus(Qt::TabFocusReason);
    QVERIFY(marked(0));
    QTest::keyClick(keys, Qt::Key_Down);
    // Parts count from 0, row by row, ten to a row: 10 is the first key of row 2.
    QVERIFY(marked(10));
    QVERIFY(!marked(0));

    cahier.RichEdit1->setFocus(Qt::MouseFocusReason);
    QTest::mousePress(keys, Qt::RightButton, {}, key_point(2, 3));
    QCOMPARE(QApplication::focusWidget(), cahier.StaticText2);
    // The pop-up opened by the mouse must carry no mark. Had its first character been marked
    // already, choosing part 0 below would change nothing and the images would be equal.
    const QImage popup = cahier.StaticText2->grab().toImage();
    cahier.StaticText2->set_current_part(0);
    QVERIFY(cahier.StaticText2->grab().toImage() != popup);
}

void tst_cahier::saving_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plain_text");
    // The extension decides the format whatever its case, and only the last one counts:
    // "note.txt.bak" is saved as RTF, like a name without extension.
    QTest::newRow("TXT") << "note.TXT" << true;
    QTest::newRow(".txt") << "note.txt" << true;
    QTest::newRow(".rtf") << "note.rtf" << false;
    QTest::newRow("no extension") << "note" << false;
    QTest::newRow("txt not as the extension") << "note.txt.bak" << false;
}

void tst_cahier::saving()
{
    QFETCH(QString, name);
    QFETCH(bool, plain_text);
    Sandbox sandbox;
    // Longer than the note's plain text, so that writing over it without cutting it would leave a
    // tail behind.
    const QString path = sandbox.write(name, "un ancien fichier plus long que la note, qui disparait");
    ScriptedDialogs dialogs;
    dialogs.answer_file(path);
    Tcahier cahier;
    set_bold_note(cahier, QStringLiteral("Mur n°3 : café à 12 € "), QStringLiteral("Łódź"));
    type_key(cahier, 4, 10, 1);
    type_key(cahier, 1, 1, 1);
    QTextCursor end(cahier.RichEdit1->document());
    end.movePosition(QTextCursor::End);
    end.insertText(QChar(QChar::LineSeparator) + QStringLiteral("fin")); // Shift+Entrée

    cahier.ProButton1->click();
    QCOMPARE(dialogs.file_requests.size(), 1);
    QVERIFY(dialogs.file_requests.first().filter.isEmpty());
    QVERIFY(dialogs.file_requests.first().default_extension.isEmpty());
    // The folder holds the saved file and nothing else: no temporary file remains.
    QCOMPARE(QDir(sandbox.path()).entryList(QDir::Files), QStringList({name}));

    const QByteArray bytes = read_bytes(path);
    if (plain_text) {
        // Both the paragraph ends and the line separator become CR LF, and one more closes the
        // last line. The literal is split after \xB0 and \xF3 because the "3" and the "d" that
        // follow would be read as part of the hexadecimal escape.
        QCOMPARE(bytes, QByteArray("Mur n\xB0"
                                   "3 : caf\xE9 \xE0 12 \x80 ?\xF3"
                                   "d?\r\n1\r\nfin\r\n"));
        // The two letters Windows-1252 lacks are named.
        QCOMPARE(dialogs.messages.size(), 1);
        QCOMPARE(dialogs.messages.first().kind, MessageKind::Information);
        QCOMPARE(dialogs.messages.first().text,
                 QStringLiteral(
                     "Le fichier « %1 » est enregistré, mais en Windows-1252, qui n'a pas ces caractères : "
                     "chacun y est remplacé par « ? ».\nŁ ź")
                     .arg(path));
        return;
    }
    // RTF holds every character.
    QVERIFY(dialogs.messages.isEmpty());
    QVERIFY(bytes.startsWith("{\\rtf1"));
    // Characters outside ASCII must be written as escapes, never as raw bytes.
    for (const char byte : bytes)
        QVERIFY(static_cast<unsigned char>(byte) < 0x80);
    QTextDocument read_back;
    read_rtf(bytes, &read_back);
    // toRawText() keeps line separators distinct from paragraph ends, where toPlainText() turns
    // both into "\n"; a break read back as the wrong kind shows here.
    QCOMPARE(read_back.toRawText(), cahier.RichEdit1->document()->toRawText());
    // The plain text is 22 characters long, 0 to 21, so 21 is its last space and the bold starts
    // at 22.
    QVERIFY(!bold_at(&read_back, 21));
    for (int position = 22; position < 26; ++position) // "Łódź"
        QVERIFY(bold_at(&read_back, position));
}

void tst_cahier::cancelled_save_writes_nothing()
{
    Sandbox sandbox;
    ScriptedDialogs dialogs;
    dialogs.answer_cancel();
    Tcahier cahier;
    cahier.RichEdit1->setPlainText(QStringLiteral("note"));
    cahier.ProButton1->click();
    QCOMPARE(dialogs.file_requests.size(), 1);
    // Cancelling is no error and needs no message.
    QVERIFY(dialogs.messages.isEmpty());
    QVERIFY(QDir(sandbox.path()).isEmpty());
    QCOMPARE(cahier.RichEdit1->toPlainText(), QStringLiteral("note"));
}

void tst_cahier::unwritable_file_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("text") << "fichier/note.txt";
    QTest::newRow("RTF") << "fichier/note.rtf";
}

// The tests run as root, for whom every folder is writable: the file is placed below a file.
void tst_cahier::unwritable_file()
{
    QFETCH(QString, name);
    Sandbox sandbox;
    sandbox.write(QStringLiteral("fichier"), "contenu\r\n");
    // The folder part of this path is the file just written, so the file cannot be created,
    // whoever runs the test.
    const QString path = sandbox.path(name);
    ScriptedDialogs dialogs;
    dialogs.answer_file(path);
    Tcahier cahier;
    cahier.show();
    set_bold_note(cahier, QStringLiteral("Une "), QStringLiteral("note"));

    cahier.ProButton1->click();
    QCOMPARE(dialogs.messages.size(), 1);
    QCOMPARE(dialogs.messages.first().kind, MessageKind::Error);
    QCOMPARE(
        dialogs.messages.first().text,
        QStringLiteral("Impossible de créer le fichier \"%1\". Le chemin d'accès spécifié est introuvable.")
            .arg(path));
    QCOMPARE(cahier.RichEdit1->toPlainText(), QStringLiteral("Une note"));
    QVERIFY(bold_at(cahier.RichEdit1->document(), 5));
    QVERIFY(cahier.isVisible());
    // The file standing in the way is untouched, and below nothing was added beside it.
    QCOMPARE(sandbox.read(QStringLiteral("fichier")), QByteArray("contenu\r\n"));
    QCOMPARE(QDir(sandbox.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList({"fichier"}));
}

void tst_cahier::save_failing_part_way_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("text") << "note.txt";
    QTest::newRow("RTF") << "note.rtf";
}

// The file system refuses the file past 4 KB: the stream's error, whatever the format, and the
// file that was there stays.
void tst_cahier::save_failing_part_way()
{
    QFETCH(QString, name);
    Sandbox sandbox;
    const QString path = sandbox.write(name, "ancienne note\r\n");
    ScriptedDialogs dialogs;
    dialogs.answer_file(path);
    Tcahier cahier;
    cahier.show();
    // 400 lines of 20 characters: with two bytes for each line end, 8800 bytes as text, more than
    // twice the limit, so the writing starts and then fails.
    const QString note = QStringList(400, QStringLiteral("une ligne de la note")).join('\n');
    cahier.RichEdit1->setPlainText(note);
    {
        // The limit applies only within this block, so that the checks after it run without it.
        const FileSizeLimit limit(4096);
        QVERIFY(limit.active());
        cahier.ProButton1->click();
    }
    QCOMPARE(dialogs.message_texts(), QStringList{"Erreur à l'enregistrement du flux."});
    QCOMPARE(dialogs.messages.first().kind, MessageKind::Error);
    QCOMPARE(sandbox.read(name), QByteArray("ancienne note\r\n"));
    // The unfinished copy must not stay beside the old file either.
    QCOMPARE(QDir(sandbox.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{name});
    QCOMPARE(cahier.RichEdit1->toPlainText(), note);
    QVERIFY(cahier.isVisible());
}

void tst_cahier::hiding_keeps_the_note_and_layout()
{
    Tcahier cahier;
    cahier.show();
    cahier.RadioButton2->click();
    // Row 2, column 2 tells the layouts apart: "w" on QWERTY, "z" on AZERTY.
    type_key(cahier, 2, 2, 1);

    cahier.ProButton2->click();
    QVERIFY(!cahier.isVisible());
    cahier.show();
    QVERIFY(cahier.close()); // the title bar's close box hides it too
    QVERIFY(!cahier.isVisible());
    cahier.show();

    QCOMPARE(cahier.RichEdit1->toPlainText(), QStringLiteral("w"));
    QVERIFY(cahier.RadioButton2->isChecked());
    QCOMPARE(cahier.StaticText1->caption(), legende_qwerty.toString());
    // Typing again shows that the keyboard behind the caption is still QWERTY, and that the new
    // letter joins the old note.
    type_key(cahier, 2, 2, 1);
    QCOMPARE(cahier.RichEdit1->toPlainText(), QStringLiteral("ww"));
}

QTEST_MAIN(tst_cahier)
#include "tst_cahier.moc"
