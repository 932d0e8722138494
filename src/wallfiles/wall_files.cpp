// Saving and loading walls.

#include "app/nexpo_window.h"

void Tnexpo::Chargerunmur2Click() {}

void Tnexpo::Enregistrerlemur1Click() {}

void Tnexpo::ProButton13Click() {}
