#pragma once

#include "wallfiles/wall_file_rules.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <optional>

// Loading a wall splits in three: each line is read on a worker thread (its description, which
// gives its place and size), then its picture is decoded at the size it will show, those in the
// parts of the wall that its views show first; meanwhile the window's thread places the lines in the order of
// the wall file, under their numbers.

struct ligne_preparee
{
    enum class Etat
    {
        vide,       // a blank line: the place of a removed picture
        non_placee, // a line the load cannot place, for `raison`
        image       // a picture to place
    };
    Etat etat = Etat::vide;
    QString raison;  // for the user, when the line cannot be placed: its description cannot be
                     // read, or its picture would be too large to show
    image_mur image; // where the picture goes, and its size
};

// A line's picture at the size it shows.
struct affichage_prepare
{
    QImage pixels;  // as decode_for_display gives them, through the cache of shown pictures;
                    // empty when the file cannot be read, which leaves its control empty
    QString raison; // why its file cannot be read, for the user
};

// Line `numero` of `liste_mur` read for placing. Reads files and shares nothing: any number of
// threads may run it at once. Whatever fails, the line comes back with the reason for the user.
ligne_preparee prepare_ligne(const QStringList &liste_mur, qint32 numero, const QString &dossier_mur,
                             quint16 pixels_metre) noexcept;

// The picture of `image` at its size, from the cache of shown pictures or decoded. Shares nothing
// but the memory budget of the decodes and the cache: any number of threads may run it at once.
// Whatever fails comes back as the reason for the user. Once `annule` is set, a decode in
// progress stops, and the picture comes back empty.
affichage_prepare decode_ligne(const image_mur &image, const std::atomic<bool> *annule = nullptr) noexcept;

// True when the picture of `ligne` shows, in part at least, in `parties_visibles` of the wall.
bool en_vue(const ligne_preparee &ligne, const QRegion &parties_visibles);

// The numbers of the picture lines of `lignes`, in the order their pictures are decoded: those
// that show in `parties_visibles` first, then the others, each group in the order of the file.
QList<qint32> ordre_de_decodage(const QList<ligne_preparee> &lignes, const QRegion &parties_visibles);

// The key of the settings file that bounds the cache of shown pictures, in megabytes (of 2^20
// bytes): a line the user adds there. Without it the bound is default_shown_cache_bound; 0 leaves
// the cache out.
extern const QString cle_taille_du_cache;

// The bound in bytes that the text of that key gives; none for a text that is not a whole number
// of megabytes, from 0 to a million.
std::optional<qint64> taille_du_cache(const QString &texte);

// How long the window's thread places lines before it lets the window handle its events (paint
// what was placed, follow the mouse, "Annuler") and goes on: a fraction of the time of a frame
// of the screen.
constexpr std::chrono::milliseconds tranche_de_pose{8};
