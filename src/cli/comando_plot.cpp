// scenario plot DIR -o FILE.svg, or plot ROUTE SERVICE -o FILE.svg: one
// picture of a scenario, compiled or compiled in memory from its sources.

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <utility>

#include "authoring/compila_sorgenti.h"
#include "authoring/scenario_in_cartella.h"
#include "authoring/uscita_diagnostiche.h"
#include "cli/comandi.h"
#include "compiler/diagnostiche_lettura.h"
#include "output/decodifica_compilati.h"
#include "output/descrizione_compilati.h"
#include "output/memorizza_percorso.h"
#include "output/posa_codici.h"
#include "picture/grafico_svg.h"
#include "platform/file_atomico.h"
#include "text/cp1252.h"

namespace scenario {
namespace {

// The chainage range an author can give --from and --to, in their unit: the
// chainage at the route's start and end, and the lowest and highest when a
// chainage record makes them others.
std::string progressive_del_percorso(const std::array<Voce, kNumeroVoci>& voci) {
  // The route end in metres, kept between 1 and kLunghezzaMassima. The loop below then visits each
  // metre from 1 to that end to find the lowest and highest chainage, so the work grows with route
  // length.
  const int64_t fine = std::clamp(voci[kVoceTreno].fine, 1, kLunghezzaMassima);
  int64_t minima = progressiva(voci, 0), massima = minima;
  for (int64_t p = 1; p <= fine; ++p) {
    minima = std::min(minima, progressiva(voci, p));
    massima = std::max(massima, progressiva(voci, p));
  }
  const auto km = [](int64_t metri) {
    char testo[32];
    // Metres are shown as kilometres with three decimals: 140500 becomes "140.500".
    std::snprintf(testo, sizeof testo, "%.3f", static_cast<double>(metri) / 1000);
    return std::string(testo);
  };
  const int64_t inizio = progressiva(voci, 0), arrivo = progressiva(voci, fine);
  std::string r = "the route's chainage runs from " + km(inizio) + " km at 0 m to " + km(arrivo) +
                  " km at " + std::to_string(fine) + " m";
  // The lowest and highest are added only when they differ from the two ends, that is, when the
  // chainage does not run one way along the whole route.
  if (minima != std::min(inizio, arrivo) || massima != std::max(inizio, arrivo)) {
    r += ", from " + km(minima) + " km at its lowest to " + km(massima) + " km at its highest";
  }
  return r;
}

constexpr const char* kAiuto =
    "Usage: scenario plot DIR -o FILE.svg [--name NAME --train NUMBER] [OPTIONS]\n"
    "       scenario plot ROUTE SERVICE -o FILE.svg [--name NAME --train NUMBER] [OPTIONS]\n"
    "\n"
    "Draws a scenario as one SVG picture: a legend; the track seen from above (from\n"
    "the plan table, equal scales) with every station, signal, text board and speed\n"
    "indicator board marked and labelled, the start and end of the route and the\n"
    "direction of travel; then, on one distance axis with kilometre labels from the\n"
    "chainage, the features along the route, the curves with their side and\n"
    "radius class, the gradient with the montagna stretches shaded, the line-speed\n"
    "limit with the speed indicator boards and the limit each slowdown lowers it\n"
    "to, and the adhesion. Every mark tells its entry on hover.\n"
    "\n"
    "With one folder, the compiled scenario in DIR is drawn; NAME and NUMBER default\n"
    "to the one items file (NAME_NUMBER.sim) there, and without a plan file the\n"
    "track view is left out. With two sources, they are compiled in memory first\n"
    "(nothing is written but the picture) and every mark also tells the file and\n"
    "line of its entry.\n"
    "\n"
    "  -o FILE.svg      the picture (its folder is created when missing); - for\n"
    "                   standard output\n"
    "  --from KM        draw the route from chainage KM on (kilometres, as on the axis)\n"
    "  --to KM          draw the route up to chainage KM\n"
    "  --no-plan        leave the track view out\n"
    "  --name NAME      scenario name\n"
    "  --train NUMBER   train number\n"
    "\n"
    "Exit status: 0 drawn; 3 drawn from sources that hold an error; 1 a file that\n"
    "cannot be read or written; 2 usage error.\n";

// The text must parse completely as a finite number. "140.5" is accepted. "140km" is rejected
// because parsing stops at 'k', "" is rejected, and "inf" or "nan" are rejected by the isfinite
// test.
double chilometri(const std::string& opzione, const std::string& testo) {
  char* fine = nullptr;
  const double v = std::strtod(testo.c_str(), &fine);
  if (testo.empty() || fine != testo.c_str() + testo.size() || !std::isfinite(v)) {
    throw ErroreUso(opzione + " takes a chainage in kilometres, such as 140 or 140.5; '" + testo +
                    "' is not one");
  }
  return v;
}

// Entries marked true take a value; --no-plan is a bare flag.
constexpr OpzioneComando kOpzioni[] = {
    {"--name", true}, {"--train", true}, {"-o", true},
    {"--from", true}, {"--to", true},    {"--no-plan"},
};

// Validates the output name and bounds, then fills DatiGrafico in one of two ways. With two
// sources it compiles them in memory, printing diagnostics; with one folder it decodes the
// compiled files. It then narrows to the requested stretch, builds the title and writes the SVG.
int esegui(const Invocazione& a, Uscite& u) {
  const std::string nome = a.valore("--name");
  const std::string treno = a.valore("--train");
  const std::string uscita = a.valore("-o");
  const std::string da_km = a.valore("--from");
  const std::string a_km = a.valore("--to");
  const bool con_pianta = !a.bandiera("--no-plan");
  const std::vector<std::string>& posizionali = a.posizionali();
  if (uscita.empty())
    throw ErroreUso("no output file: give -o FILE.svg (or -o - for standard output)");
  const bool su_uscita = uscita == "-";
  if (!su_uscita) {
    // The extension is lowercased, so ".SVG" is accepted, and a name with no extension is allowed.
    std::string estensione = utf8_di(percorso_utf8(uscita).extension());
    std::transform(estensione.begin(), estensione.end(), estensione.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (!estensione.empty() && estensione != ".svg") {
      throw ErroreUso("plot draws SVG only, and '" + uscita +
                      "' asks for another format: give -o FILE.svg (a converter such as an SVG "
                      "renderer makes other formats from it)");
    }
  }
  // Chainage bounds in kilometres; unbounded where not given.
  const double da = da_km.empty() ? -1e12 : chilometri("--from", da_km);
  // Missing bounds become ±1e12 km, which no chainage reaches.
  const double fino = a_km.empty() ? 1e12 : chilometri("--to", a_km);
  // Equal bounds are refused too: --from 5 --to 5 leaves no stretch.
  if (da >= fino) throw ErroreUso("--from must come before --to");

  DatiGrafico d;
  d.con_pianta = con_pianta;
  std::optional<Tracciato> tracciato;
  ModelloPercorso m;
  std::optional<AnalisiSorgenti> analisi;
  int stato = kUscitaRiuscita;
  std::string nome_scenario, numero_treno;
  // Two positional arguments are a source pair; one is a compiled folder.
  if (posizionali.size() == 2) {
    // Compiled in memory as compile compiles, with the same diagnostics;
    // nothing is written.
    const NomiDaSorgenti dai_nomi = nomi_da_sorgenti(posizionali[0], posizionali[1], nome);
    nome_scenario = nome.empty() ? dai_nomi.nome_scenario : nome;
    numero_treno = treno.empty() ? dai_nomi.numero_treno : treno;
    RichiestaCompilazione r;
    r.linea = percorso_utf8(posizionali[0]);
    r.treno = percorso_utf8(posizionali[1]);
    r.nome_scenario = utf8_a_cp1252(nome_scenario);
    r.numero_treno = utf8_a_cp1252(numero_treno);
    r.in_memoria = true;
    r.modello = &m;
    EsitoCompilazione e = compila_sorgenti(r);
    stampa_diagnostiche(u.err, e.diagnostiche);
    // With no route read there is nothing to draw: exit 1, after the diagnostics already printed.
    if (!m.celle_create) {
      stampa_errore_file(u.err, posizionali[0], "no route was read: nothing to draw");
      return kUscitaGuasto;
    }
    // The model checks' failure keeps the picture: it is drawn all the same.
    stato = e.stato == kUscitaErrore ? kUscitaErroreScenario : e.stato;
    d.voci = m.voci;
    d.celle = m.celle;
    // These pointers refer to m and analisi, locals that outlive the grafico_svg call below.
    d.tracciato = &m.tracciato;
    if (e.analisi) {
      analisi = std::move(*e.analisi);
      d.analisi = &*analisi;
    }
  } else {
    const ScenarioInCartella s = trova_scenario(percorso_utf8(posizionali[0]), nome, treno);
    nome_scenario = cp1252_a_utf8(s.nome_scenario);
    numero_treno = cp1252_a_utf8(s.numero_treno);
    // corrente tracks the file being decoded, so a decoding error names that file.
    std::filesystem::path corrente;
    try {
      corrente = s.voci;
      d.voci = decodifica_voci(leggi_file(s.voci));
      corrente = s.celle;
      d.celle = decodifica_celle(leggi_file(s.celle));
      // The plan is decoded only when the track view is wanted and the file exists; otherwise
      // d.tracciato is not set here.
      if (con_pianta && std::filesystem::exists(s.tracciato)) {
        corrente = s.tracciato;
        tracciato = decodifica_tracciato(leggi_file(s.tracciato));
        d.tracciato = &*tracciato;
      }
    } catch (const ErroreDecodifica& e) {
      stampa_errore_file(u.err, utf8_di(corrente), e.what());
      return kUscitaGuasto;
    }
  }

  std::string tratto;
  if (!da_km.empty() || !a_km.empty()) {
    // The kilometre bounds are turned into a stretch of route positions. None, or one of zero
    // length, is a usage error that shows the route's actual chainage range.
    const auto t = tratto_di_progressive(d.voci, da, fino);
    if (!t || t->first == t->second) {
      throw ErroreUso("no stretch of the route has a chainage between " +
                      (da_km.empty() ? std::string("the start") : da_km) + " and " +
                      (a_km.empty() ? std::string("the end") : a_km) +
                      " km: " + progressive_del_percorso(d.voci));
    }
    d.da = t->first;
    d.a = t->second;
    tratto = " \u2014 " + std::to_string(d.da) + " to " + std::to_string(d.a) + " m";
  }
  d.titolo = nome_scenario + " \u2014 train " + numero_treno + " \u2014 route " +
             std::to_string(d.voci[kVoceTreno].fine) + " m" + tratto;
  const std::string svg = grafico_svg(d);
  // With "-" the SVG goes to standard output and no file name is printed.
  if (su_uscita) {
    u.out << svg;
    return stato;
  }
  const std::filesystem::path file = percorso_utf8(uscita);
  // Creates the picture's folder when the path names one that is missing.
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  scrivi_file_atomico(file, svg);
  // The output name is echoed exactly as given to -o.
  u.out << uscita << "\n";
  return stato;
}

}  // namespace

// One or two positional arguments: a compiled folder, or a route and a service source.
const Comando kComandoPlot = {
    "plot", "draw a scenario as one SVG picture",         kAiuto, nullptr, kOpzioni, 1,
    2,      "one folder, or two sources (ROUTE SERVICE)", false,  esegui};

}  // namespace scenario
