#pragma once

#include "wall/perspective_drawing.h"
#include "wall/wall_scene_view.h"

// The projector's view of the wall, which draws it through the perspective correction of the
// projector's screen. Its transform is the correction: the clicks and drags come back through the
// inverse, so that selecting, moving and resizing work on the corrected wall in the wall's
// pixels. A projective correction is drawn by dessin_corrige, the wall drawn at 1:1 then taken to
// the screen's pixels, which costs the same whatever the number of pictures; any other transform
// as every view draws it.
class PerspectiveWallView : public WallView
{
    Q_OBJECT

public:
    PerspectiveWallView(WallScene *scene, QWidget *parent);

    // The identity for none.
    void set_correction(const QTransform &correction);
    // The view draws the wall itself, through its table, rather than through Qt's transform.
    bool draws_through_its_table() const { return m_dessin.pret(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The table for the correction and the viewport's size, made when the view is first drawn.
    void prepare();
    void draw_zone(const QRect &zone, QImage &target, const QPoint &offset);

    dessin_corrige m_dessin;
    // Where the blend goes when it cannot write into the window's backing store.
    QImage m_own_picture;
    QTransform m_prepared_for;
    QSize m_prepared_size;
};
