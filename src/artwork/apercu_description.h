#pragma once

#include <QString>
#include <QStringList>

// What the picture dialog tells of an artwork below its preview, from the description file
// beside the picture: its title and its real size, as "Ajouter " reads them. Nothing for a
// picture without description; "Description illisible" for one that "Ajouter " would refuse.
// Reads the file only, so it may run away from the window's thread.
QStringList apercu_description(const QString &chemin_image);
