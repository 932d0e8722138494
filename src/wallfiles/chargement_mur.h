#pragma once

#include "wallfiles/wall_file_rules.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <atomic>

// Loading a wall splits in two: each line is made ready on a worker thread (its description read,
// its picture decoded at the size it will show), then the window's thread places the lines in
// the order of the wall file.

struct ligne_preparee
{
    enum class Etat
    {
        vide,       // a blank line: the place of a removed picture
        non_placee, // a line the load cannot place, for `raison`
        image       // a picture to place
    };
    Etat etat = Etat::vide;
    QString raison;           // for the user, when the line cannot be placed: its description
                              // cannot be read, or its picture would be too large to show
    image_mur image;          // where the picture goes, and its size
    QImage affichage;         // its pixels at that size (decode_for_display); empty when its file
                              // cannot be read, which leaves its control empty
    QString raison_affichage; // why its file cannot be read, for the user
};

// Line `numero` of `liste_mur` made ready for placing. Reads files and shares nothing but the
// memory budget of the decodes: any number of threads may run it at once. Whatever fails, the
// line comes back with the reason for the user. Once `annule` is set, a decode in progress
// stops, and the line comes back with no picture.
ligne_preparee prepare_ligne(const QStringList &liste_mur, qint32 numero, const QString &dossier_mur,
                             quint16 pixels_metre, const std::atomic<bool> *annule = nullptr) noexcept;
