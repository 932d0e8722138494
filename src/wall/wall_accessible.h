#pragma once

class PictureItem;
class QAccessibleInterface;
class QObject;
class QString;
class WallView;

// What a screen reader learns of the main window's pictures. In each view of the wall (the tab's,
// the projector's) each picture is a child of the view, named by its artwork's title, described
// by its artist and real size, selected by its press action; the selection frame tells the
// selected picture's place and size, the control rectangle its size. The details view and the
// artwork tab's picture say which artwork they show. Null for anything else.
QAccessibleInterface *wall_accessible(const QString &class_name, QObject *object);

// The child of `view` that stands for `picture`, made when first asked for; null when the picture
// is not on the view's wall.
QAccessibleInterface *accessible_picture(WallView *view, PictureItem *picture);
