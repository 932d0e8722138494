#pragma once

class Tnexpo;

// The wall worked from the keyboard. Tab and Shift+Tab reach each picture in turn and select it;
// Space and Enter select the picture that has the focus. The arrow keys then move the selected
// picture by one pixel, ten with Shift, and Ctrl+arrows resize it from its bottom right corner,
// through its selection frame as a drag does: the record step writes its place into the wall list
// and the lock, when on, keeps its size.
void make_wall_keyboard(Tnexpo &window);
