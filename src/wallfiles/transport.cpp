// The transportable export of a wall.

#include "app/nexpo_window.h"

void Tnexpo::make_export_panel() {}

void Tnexpo::Exporterunmur1Click() {}
