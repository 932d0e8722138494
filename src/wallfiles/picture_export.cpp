// The export of the selected picture at the size it is shown on the wall.

#include "app/nexpo_window.h"

void Tnexpo::ProButton9Click() {}
