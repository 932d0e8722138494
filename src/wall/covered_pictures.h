#pragma once

#include <QRectF>

#include <vector>

// What a paint of the wall may leave out: a picture that lies wholly under one opaque picture
// above it, as far as the paint shows it, cannot be seen there; drawing it would only be drawn
// over. Pictures stacked exactly (each "Ajouter " centres its picture on the projection area) or
// small ones under a large one are so.

struct ShownPicture
{
    QRectF bounds; // in the wall's pixels
    bool opaque;   // draws every pixel of its bounds
};

// Of `top_first`, the pictures a paint meets from the topmost down, those it need not draw: each
// whose part within `shown` (the part of the wall the paint shows) lies in the part of one opaque
// picture above it; a picture with no part there as well.
std::vector<bool> covered_pictures(const std::vector<ShownPicture> &top_first, const QRectF &shown);
