// The artwork editing tab: a picture, its real sizes and its notice.

#include "app/nexpo_window.h"

void Tnexpo::make_artwork_tab() {}
