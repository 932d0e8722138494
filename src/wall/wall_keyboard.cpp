#include "wall/wall_keyboard.h"

#include "app/nexpo_window.h"
#include "toolkit/controls/panel.h"
#include "toolkit/controls/picture_item.h"
#include "wall/wall_scene.h"
#include "wall/wall_scene_view.h"

#include <QPushButton>

// The keys that move the selected picture are the scene's (wall/wall_scene.h), those that go from
// picture to picture its views' (wall/wall_scene_view.h).
void make_wall_keyboard(Tnexpo &window)
{
    QObject::connect(window.scene_mur, &WallScene::picture_reached_by_tab, &window,
                     [&window](PictureItem *picture) { window.select_picture(picture); });
    QObject::connect(window.scene_mur, &WallScene::picture_activated, &window,
                     [&window](PictureItem *picture) { window.select_picture(picture); });
    // Tab goes down the wall: the notice, at its foot, after the export panel; then the pictures,
    // in the order they were made.
    QWidget::setTabOrder(window.ProButton17, window.ProPanel7);
    QWidget::setTabOrder(window.ProPanel7, window.vue_mur);
}
