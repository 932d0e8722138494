#pragma once

// Gives Qt the program's own accessible interfaces, for the controls it draws itself. Qt keeps
// the first interface it makes for each object: this runs once, before any window is made.
void install_accessible_interfaces();
