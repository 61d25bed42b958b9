/*
 * Builds the whole picture. The panels are drawn one under another into a body: each starts at the
 * height where the previous one ended and returns where the next begins. Only after the last
 * panel, once the total height is known, is the body wrapped in the svg root with its size,
 * viewBox, style sheet and white ground. tratto_di_progressive turns a kilometre range into route
 * positions by testing every metre of the route.
 */
#include "picture/grafico_svg.h"

#include <algorithm>

#include "output/descrizione_compilati.h"
#include "picture/pannelli.h"
#include "picture/svg.h"
#include "picture/tela.h"

namespace scenario {

std::string grafico_svg(const DatiGrafico& d) {
  Tela t(d);
  ScrittoreSvg corpo;
  corpo.apri("text")
      .attributo("x", kMargineSinistro)
      .attributo("y", "28")
      .attributo("class", "titolo")
      .testo(d.titolo)
      .chiudi()
      .riga();
  double y = legenda(t, corpo, 44);
  if (d.con_pianta) y = pianta(t, corpo, y + 18);
  y = lungo_percorso(t, corpo, y);
  y = pannello_curve(t, corpo, y);
  // The top of the gradient panel is kept so the station lines can run down across the three
  // profiles.
  const double y_profili = y;
  y = pannello_pendenza(t, corpo, y);
  y = pannello_velocita(t, corpo, y);
  y = pannello_aderenza(t, corpo, y);
  // The last profile's returned height includes the gap kSpazioProfili. That gap is taken off here
  // so the station lines and the km axis sit close to the adhesion panel.
  stazioni_sui_profili(t, corpo, y_profili, y - kSpazioProfili);
  y = asse_km(t, corpo, y - kSpazioProfili + 4);

  // A 20 px margin is left below the km axis.
  const double altezza = y + 20;
  ScrittoreSvg svg;
  svg.dichiarazione()
      .apri("svg")
      .attributo("xmlns", "http://www.w3.org/2000/svg")
      .attributo("width", kLarghezza)
      .attributo("height", altezza)
      .attributo("viewBox", "0 0 " + numero_svg(kLarghezza) + " " + numero_svg(altezza))
      .riga()
      .apri("style")
      .riga()
      .testo(
          "text { font-family: sans-serif; font-size: 11px; fill: #222; }\n"
          ".titolo { font-size: 16px; font-weight: bold; }\n"
          ".pannello { font-size: 12px; font-weight: bold; }\n"
          ".piccolo { font-size: 9px; fill: #555; }\n"
          ".cornice { fill: none; stroke: #999; stroke-width: 0.8; }\n"
          ".griglia { stroke: #ddd; stroke-width: 0.6; }\n"
          ".label { paint-order: stroke; stroke: #fff; stroke-width: 3px; stroke-linejoin: "
          "round; }\n")
      .chiudi()
      .riga()
      .apri("rect")
      .attributo("x", "0")
      .attributo("y", "0")
      .attributo("width", kLarghezza)
      .attributo("height", altezza)
      .attributo("fill", "white")
      .chiudi()
      .riga()
      .inserisci(corpo)
      .chiudi()
      .riga();
  return svg.documento();
}

std::optional<std::pair<int64_t, int64_t>> tratto_di_progressive(
    const std::array<Voce, kNumeroVoci>& voci, double da_km, double a_km) {
  // The train entry's end, kept between 1 and kLunghezzaMassima, bounds the scan.
  const int32_t lunghezza = std::clamp(voci[kVoceTreno].fine, 1, kLunghezzaMassima);
  std::optional<std::pair<int64_t, int64_t>> r;
  for (int64_t p = 0; p <= lunghezza; ++p) {
    const double c = static_cast<double>(progressiva(voci, p));
    // Chainage is compared in metres. From 132.1 to 132.3 km, the positions kept are those with
    // chainage from 132100 to 132300. The first one kept sets both ends, and each later one moves
    // the last.
    if (c < da_km * 1000 || c > a_km * 1000) continue;
    if (!r) r = std::pair<int64_t, int64_t>{p, p};
    r->second = p;
  }
  return r;
}

}  // namespace scenario
