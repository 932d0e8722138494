#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// What a screen reader learns of the on-screen keyboard: the key area's 40 keys are buttons named
// by the characters they offer, whose press action types the first one and whose menu action
// opens the pop-up; the pop-up's characters are buttons that type them; the editing bar's three
// zones are buttons. Each action goes through the window's own handlers, as the mouse does. Null
// for anything but the keyboard's controls.
QAccessibleInterface *notebook_accessible(const QString &class_name, QObject *object);
