#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// What a screen reader learns of the main window's pictures: each picture of the wall is named
// by its artwork's title, described by its artist and real size, and selected by its press
// action; the details view and the artwork tab's picture say which artwork they show. Null for
// anything but a picture control.
QAccessibleInterface *wall_accessible(const QString &class_name, QObject *object);
