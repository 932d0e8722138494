#pragma once

// The wall of the tests of its history: three pictures, the changes the user makes to it through
// the controls, and its state as an undo must give it back.

#include "wall/wall_history.h"
#include "wall_window.h"

#include <QCheckBox>

// The wall as a change leaves it and an undo must give it back: its lines, its counter, and its
// pictures from the bottom of the stacking up, each with its name, its place and what it shows.
inline QStringList wall_state(const Tnexpo &window)
{
    QStringList state = window.mur.liste_mur;
    state << QStringLiteral("compteur %1").arg(window.mur.compteur_images);
    for (const QGraphicsItem *item : window.scene_mur->items(Qt::AscendingOrder)) {
        if (const auto *picture = qgraphicsitem_cast<const PictureItem *>(item)) {
            const QRect at = picture->bounds();
            state << QStringLiteral("%1 at %2,%3 %4×%5 %6")
                         .arg(picture->objectName())
                         .arg(at.left())
                         .arg(at.top())
                         .arg(at.width())
                         .arg(at.height())
                         .arg(picture->is_empty() ? picture->empty_caption() : QStringLiteral("shown"));
        }
    }
    return state;
}

// Three pictures centred one over another, the largest at the bottom: 100 × 100, 120 × 80 and
// 60 × 60 pixels at 200 pixels a metre.
class HistoryWall : public WallWindow
{
public:
    HistoryWall()
    {
        add(documented(QStringLiteral("a.jpg"), 50, 50, QSize(60, 60), Qt::darkRed));
        add(documented(QStringLiteral("b.jpg"), 40, 60, QSize(60, 40), Qt::darkGreen));
        add(documented(QStringLiteral("c.jpg"), 30, 30, QSize(40, 40), Qt::darkBlue));
    }

    // What "Sauver le mur" writes now.
    QByteArray saved()
    {
        const QString file = sandbox.path(QStringLiteral("mur%1.mur").arg(m_saves++));
        save(file);
        return read_bytes(file);
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window.vue_mur, key, modifiers);
    }

    // Selected by the keyboard, as Tab and Space leave it: a picture that others cover takes no
    // click, and the one selected already none either.
    void select_for_the_keys(int number)
    {
        window.vue_mur->setFocus();
        window.scene_mur->setFocusItem(picture(number));
        press(Qt::Key_Space);
        QCOMPARE(window.selected_picture(), picture(number));
    }

    // Makes change `name` through the controls the user works, and says what "Annuler" names it.
    QString change(const QString &name)
    {
        if (name == QLatin1String("add")) {
            add(documented(QStringLiteral("d.jpg"), 20, 20, QSize(40, 40), Qt::darkYellow));
            return QStringLiteral("l'ajout");
        }
        if (name == QLatin1String("drag")) {
            select(1);
            drag_frame(QPoint(8, 8), QPoint(-70, 45));
            return QStringLiteral("le déplacement");
        }
        if (name == QLatin1String("arrows")) {
            select_for_the_keys(2);
            for (int i = 0; i < 3; ++i)
                press(Qt::Key_Right);
            press(Qt::Key_Down);
            press(Qt::Key_Down, Qt::ShiftModifier);
            press(Qt::Key_Left, Qt::ShiftModifier);
            return QStringLiteral("le déplacement");
        }
        if (name == QLatin1String("resize")) {
            if (window.CheckBox1->isChecked())
                QTest::mouseClick(window.CheckBox1, Qt::LeftButton);
            select(0);
            const QSize frame = window.cyResizer2->bounds().size();
            drag_frame(handle_box(frame, ResizerPart::TopLeft).center(), QPoint(-30, -20));
            return QStringLiteral("le redimensionnement");
        }
        if (name == QLatin1String("keys resize")) {
            if (window.CheckBox1->isChecked())
                QTest::mouseClick(window.CheckBox1, Qt::LeftButton);
            select_for_the_keys(2);
            press(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
            press(Qt::Key_Down, Qt::ControlModifier);
            return QStringLiteral("le redimensionnement");
        }
        if (name == QLatin1String("remove")) {
            select(1);
            QTest::mouseClick(window.ProButton5, Qt::LeftButton);
            return QStringLiteral("la suppression");
        }
        if (name == QLatin1String("bring forward")) {
            select(2);
            QTest::mouseClick(window.ProButton12, Qt::LeftButton);
            return QStringLiteral("la mise au premier plan");
        }
        qFatal("no change named %s", qPrintable(name));
    }

private:
    int m_saves = 0;
};
