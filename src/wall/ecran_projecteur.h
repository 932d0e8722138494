#pragma once

#include "toolkit/platform/screen_set.h"

#include <QList>
#include <QSize>
#include <QString>
#include <optional>

// The screen that shows the wall through the projector. The user chooses it among the
// connected screens; the settings file keeps the choice as the screen's name and its
// resolution at the time, so that the same projector is found again at the next run. A
// choice with no name is the primary screen, as it is for a settings file that holds none.
struct choix_ecran
{
    QString nom;
    QSize pixels;

    friend bool operator==(const choix_ecran &a, const choix_ecran &b)
    {
        return a.nom == b.nom && a.pixels == b.pixels;
    }
};

// The index of the chosen screen among `ecrans`: the one of that name and resolution, else
// the first of that name (a projector set to another resolution), else the primary screen,
// which stands in for a screen that is no longer connected. -1 when no screen is connected.
int ecran_choisi(const QList<ConnectedScreen> &ecrans, const choix_ecran &choix);

choix_ecran choix_de(const ConnectedScreen &ecran);

// How the screen is listed for the user: "HDMI-1 — 1024 × 768", followed by " (principal)"
// for the primary screen; a screen the system gives no name is the n-th screen, from 1.
QString libelle_ecran(const ConnectedScreen &ecran, int numero);

// A resolution as the settings file holds it, "1024x768", and back: any other text, or a
// size that is not positive, is no resolution.
QString texte_resolution(const QSize &pixels);
std::optional<QSize> resolution_du_texte(const QString &texte);
