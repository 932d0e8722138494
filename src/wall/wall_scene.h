#pragma once

#include <QColor>
#include <QGraphicsScene>

#include <vector>

class PictureItem;
class ResizerItem;
struct ResizerStep;

// The wall: one scene whose coordinates are the wall's pixels, the pictures its items in their
// stacking order, the selection frame over them, over the wall's colour. Its views (the tab, the
// projector's screen) show it and take the user's mouse and keys into it; the scene's index
// leaves what lies out of a view out of its paint.
//
// A picture made later lies above one made earlier, until put_under_the_others changes the order;
// what stands over the pictures (the control rectangle) lies above them all, and the frame above
// it.
class WallScene : public QGraphicsScene
{
    Q_OBJECT

public:
    explicit WallScene(QObject *parent);
    ~WallScene() override;

    // The selection frame, made with the scene.
    ResizerItem *frame() const { return m_frame; }

    QColor wall_colour() const;
    void set_wall_colour(const QColor &colour);

    // Puts `picture` on the wall above its pictures.
    void add_picture(PictureItem *picture);
    // Puts `item` over the pictures, under the frame.
    void add_over_pictures(QGraphicsItem *item);
    // The pictures in the order they were made, which their numbers give: kept as they come and
    // go, so that a walk through them (the keyboard's, a screen reader's) costs no sort.
    const QList<PictureItem *> &pictures() const { return m_pictures; }
    // The pictures from the one on top down, kept until one comes, goes or changes its place in
    // the stacking: a paint of the whole wall reads them without asking the index for thousands.
    const std::vector<PictureItem *> &pictures_top_first() const;
    // Lays `picture` under every other picture, and the others above it in the order they were
    // made, the one made last on top. Those already above the one before them stay where they
    // are: after a ">>" only the picture brought down last is out of place at the next one.
    void put_under_the_others(PictureItem *picture);

signals:
    // A picture put on the wall, as it shows there.
    void picture_added(PictureItem *picture);
    // Space or Enter on the picture that has the focus.
    void picture_activated(PictureItem *picture);
    // The focus brought to a picture by Tab or Shift+Tab.
    void picture_reached_by_tab(PictureItem *picture);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void forget_picture(QObject *gone);

    ResizerItem *m_frame;
    QList<PictureItem *> m_pictures;
    mutable std::vector<PictureItem *> m_top_first;
    mutable bool m_top_first_known = false;
    // The z values of the lowest and the highest picture.
    qreal m_bottom = 0;
    qreal m_top = 0;
};
