#pragma once
// The panels of the picture, top to bottom, each drawn from the shared
// canvas at height `y` and returning the height where the next one starts.

#include "picture/svg.h"
#include "picture/tela.h"

namespace scenario {

// The legend: each mark and line the panels use, and what it means.
double legenda(Tela& t, ScrittoreSvg& s, double y);

// The track seen from above, from the plan table, equal scales.
double pianta(Tela& t, ScrittoreSvg& s, double y);

// The features on the distance axis, so that they show without a plan
// table too: marks on a line, labels in rows below.
double lungo_percorso(Tela& t, ScrittoreSvg& s, double y);

// The curves on the distance axis: each one's stretch, its side (right
// above the axis, left below) and its radius class (the tighter, the taller).
double pannello_curve(Tela& t, ScrittoreSvg& s, double y);

// The profiles along the distance axis: the gradient with the montagna
// stretches, the line-speed limit with the slowdowns and the speed
// indicator boards, the adhesion.
double pannello_pendenza(Tela& t, ScrittoreSvg& s, double y);
double pannello_velocita(Tela& t, ScrittoreSvg& s, double y);
double pannello_aderenza(Tela& t, ScrittoreSvg& s, double y);

// The stations as dashed lines across the profiles, from y0 to y1.
void stazioni_sui_profili(Tela& t, ScrittoreSvg& s, double y0, double y1);

// Kilometre labels from the chainage under the profiles.
double asse_km(Tela& t, ScrittoreSvg& s, double y);

}  // namespace scenario
