/*
 * Gathers every feature of the route guide data into rows, each with a position in metres, a kind
 * and details, and writes them as a fixed-width table. The speed limits, gradients, montagne,
 * stations, signals, indicator boards, text boards and slowdowns are each added in turn, then
 * stable-sorted by position. A header with the line name and train number comes first. `caselle`
 * fits every cell to its width and is given each text's origin and remedy, to report any text that
 * does not fit.
 */
#include "authoring/fascicolo_linea.h"

#include <algorithm>
#include <string_view>

#include "authoring/ordine_rallentamenti.h"
#include "compiler/lettore_campi.h"
#include "text/cp1252.h"

namespace scenario {
namespace {

constexpr std::string_view kFascicolo = "line book";
using A = Allineamento;

// Widths of the km and metres columns, shared by the header row, each data row and `regola`.
constexpr size_t kKm = 9, kMetri = 9;
constexpr Casella kCosa = {kFascicolo, "Cosa", 22};
constexpr Casella kDettagli = {kFascicolo, "Dettagli", 48};
constexpr std::string_view kPrimaLinea = "  Linea  ";
constexpr std::string_view kPrimaTreno = "  Treno  ";
// 96 minus the 9 characters of the "  Linea  " prefix leaves 87 for the name, so the whole line is
// at most 96 wide.
constexpr Casella kLinea = {kFascicolo, "Linea", 96 - kPrimaLinea.size()};
constexpr Casella kTreno = {kFascicolo, "Treno", 19};

// The warning point stands this far before a slowdown that starts far
// enough from the route's start to have one.
constexpr int64_t kAvviso = 1200;
// Only slowdowns starting past 1500 m get a warning row, at start minus 1200. For example, a start
// of 1600 puts the warning at 400, and a start of 1500 gets none, so a warning never lands before
// 301 m.
constexpr int64_t kSenzaAvviso = 1500;

// One table row. `cosa` is converted by `w` in `aggiungi`, but `dettagli` is stored as given, so
// callers must build it in the code page already.
struct Punto {
  int64_t posizione = 0;
  std::string cosa;      // Windows-1252
  std::string dettagli;  // Windows-1252
  OrigineTesto origine;  // where the details' text comes from
};

std::string w(std::string_view utf8) {
  return utf8_a_cp1252(utf8);
}

std::string senza_spazi(std::string s) {
  return std::string(senza_blank(s));
}

std::string lati(bool sinistra, bool destra) {
  if (sinistra && destra) return "a sinistra e a destra";
  // With neither side set this is empty, and the signal's details then hold the station alone,
  // with no trailing comma.
  return sinistra ? "a sinistra" : destra ? "a destra" : "";
}

std::string velocita_cartello(const int64_t (&v)[3], int64_t strisce) {
  std::string r = std::to_string(v[0]) + " " + std::to_string(v[1]) + " " + std::to_string(v[2]);
  if (strisce != 0) r += " (strisce " + std::to_string(strisce) + ")";
  return r;
}

// The Cosa and Dettagli columns get one underscore more than their width because their cells are
// written after "| ", with a leading blank.
std::string regola() {
  return " |" + std::string(kKm, '_') + "|" + std::string(kMetri, '_') + "|" +
         std::string(kCosa.larghezza + 1, '_') + "|" + std::string(kDettagli.larghezza + 1, '_') +
         "|";
}

}  // namespace

// Text inside and outside parentheses each form a group, trimmed and joined by " / ". For example,
// "A (B) C" yields "A / B / C". A nested '(' or an unmatched ')' stays in the group's text, and
// blank groups are dropped.
std::string testo_cartello(const std::string& testo) {
  std::string r, gruppo;
  bool dentro = false;
  const auto chiudi = [&] {
    const std::string g = senza_spazi(gruppo);
    if (!g.empty()) r += (r.empty() ? "" : " / ") + g;
    gruppo.clear();
  };
  for (char c : testo) {
    if (c == '(' && !dentro) {
      chiudi();
      dentro = true;
    } else if (c == ')' && dentro) {
      chiudi();
      dentro = false;
    } else {
      gruppo += c;
    }
  }
  chiudi();
  return r;
}

std::vector<std::string> fascicolo_linea(const DatiGuida& d, const Intestazione& h,
                                         const std::string& numero_treno, int64_t soglia_pendenza,
                                         Caselle& caselle) {
  std::vector<Punto> punti;
  // With no origin given, any overflow is blamed on the line book's own text.
  const auto aggiungi = [&](int64_t p, std::string_view cosa, std::string dettagli,
                            OrigineTesto origine = {}) {
    if (origine.cosa.empty()) {
      origine.cosa = "the line book's text";
      origine.rimedio = "shorten it";
    }
    punti.push_back({p, w(cosa), std::move(dettagli), std::move(origine)});
  };

  for (size_t i = 0; i < d.velocita.size(); ++i) {
    const ValoreDa& v = d.velocita[i];
    // A speed entry equal to the limit just before it changes nothing and is skipped; the first
    // entry is always listed.
    if (i > 0 && d.limite(v.posizione - 1) == v.valore) continue;
    aggiungi(v.posizione, "Velocità massima", std::to_string(v.valore) + " km/h");
  }
  for (size_t i = 0; i < d.pendenze.size(); ++i) {
    const ValoreDa& p = d.pendenze[i];
    // Gradients are compared by magnitude, so a descent of -12 passes a threshold of 10. Each runs
    // until the next gradient starts, or to the route's length for the last.
    if (std::max(p.valore, -p.valore) < soglia_pendenza) continue;
    const int64_t fine = i + 1 < d.pendenze.size() ? d.pendenze[i + 1].posizione : d.lunghezza;
    aggiungi(p.posizione, "Pendenza",
             std::to_string(std::max(p.valore, -p.valore)) + w("‰ in ") +
                 (p.valore > 0 ? "salita" : "discesa") + " per " +
                 std::to_string(fine - p.posizione) + " m");
  }
  for (const MontagnaGuida& m : d.montagne) {
    aggiungi(m.inizio, "Montagna",
             "fino al km " + chilometri(d.progressiva(m.fine)) + " (" +
                 std::to_string(m.fine - m.inizio) + " m), tipo " + std::to_string(m.tipo));
  }
  for (size_t i = 0; i < d.stazioni.size(); ++i) {
    const StazioneGuida& s = d.stazioni[i];
    std::string orario = senza_spazi(ora_e_minuti(s.ore, s.minuti));
    const bool prima = i == 0, ultima = i + 1 == d.stazioni.size();
    // A station without a timetable is a transit. Otherwise the first is a departure, the last an
    // arrival, and the rest stops; a lone station counts as a departure.
    std::string come = !s.con_orario() ? "transito"
                       : prima         ? "partenza " + orario
                       : ultima        ? "arrivo " + orario
                                       : "fermata " + orario;
    aggiungi(s.posizione, "Stazione", s.nome + ", " + come, s.origine);
  }
  for (const SegnaleGuida& s : d.segnali) {
    const std::string_view cosa = s.tipo == TipoSegnale::kAvviso       ? "Segnale di avviso"
                                  : s.tipo == TipoSegnale::kProtezione ? "Segnale di protezione"
                                                                       : "Segnale";
    // A signal is credited to the station it stands in, else the next one. With neither, its
    // details are only its sides.
    const StazioneGuida* st = d.stazione_in(s.posizione);
    if (st == nullptr) st = d.stazione_dopo(s.posizione);
    std::string dettagli = lati(s.sinistra, s.destra);
    OrigineTesto origine;
    if (st != nullptr) {
      dettagli = "di " + st->nome + (dettagli.empty() ? "" : ", " + dettagli);
      origine = st->origine;
    }
    aggiungi(s.posizione, cosa, dettagli, origine);
  }
  for (const IndicatoriGuida& i : d.indicatori) {
    std::string dettagli = "a sinistra " + velocita_cartello(i.sinistra, i.strisce_sinistra);
    // The right side is listed only when any of its three speeds is nonzero.
    if (i.destra[0] != 0 || i.destra[1] != 0 || i.destra[2] != 0) {
      dettagli += "; a destra " + velocita_cartello(i.destra, i.strisce_destra);
    }
    aggiungi(i.posizione, "Indicatori velocità", dettagli);
  }
  for (const CartelloGuida& c : d.cartelli) {
    aggiungi(c.posizione, "Cartello", testo_cartello(c.testo), c.origine);
  }
  for (const RallentamentoGuida& r : d.rallentamenti) {
    const std::string v = std::to_string(r.velocita) + " km/h";
    if (r.inizio > kSenzaAvviso) {
      aggiungi(r.inizio - kAvviso, "Avviso rallentamento",
               v + " dal km " + chilometri(d.progressiva(r.inizio)));
    }
    aggiungi(r.inizio, "Rallentamento",
             v + " per " + std::to_string(r.lunghezza) + " m, fino al km " +
                 chilometri(d.progressiva(r.fine())));
  }
  // The stable sort keeps rows at the same position in the order they were added: speeds,
  // gradients, montagne, stations, signals, indicators, boards, slowdowns.
  std::stable_sort(punti.begin(), punti.end(),
                   [](const Punto& a, const Punto& b) { return a.posizione < b.posizione; });

  std::vector<std::string> righe = {
      "", w("                                        FASCICOLO LINEA"), ""};
  OrigineTesto stazioni;
  stazioni.cosa = "the first and the last station's names";
  stazioni.rimedio = "give the line's name with linea = in the header file";
  // The header key "linea" wins. Otherwise `linea_predefinita(d)` is used, with an origin that
  // tells the author how to override it.
  const TestoCasella linea = testo_chiave(h, "linea", {linea_predefinita(d), stazioni});
  righe.push_back(std::string(kPrimaLinea) + caselle.taglia(linea.testo, kLinea, linea.origine));
  OrigineTesto numero;
  numero.cosa = "the train number";
  numero.rimedio = "give a shorter one with treno = in the header file";
  const TestoCasella treno = testo_chiave(h, "treno", {numero_treno, numero});
  righe.push_back(std::string(kPrimaTreno) + caselle.taglia(treno.testo, kTreno, treno.origine));
  righe.push_back(
      w("  Pendenze da " + std::to_string(soglia_pendenza) + "‰ in su, in salita e in discesa"));
  righe.push_back("");
  // Two blanks plus the regola's length minus 3 make this top rule one character shorter than the
  // regola.
  righe.push_back("  " + std::string(regola().size() - 3, '_'));
  righe.push_back(" |" + Caselle::allinea("Km.", kKm, A::kCentro) + "|" +
                  Caselle::allinea("metri", kMetri, A::kCentro) + "| " +
                  Caselle::allinea("Cosa", kCosa.larghezza, A::kSinistra) + "| " +
                  Caselle::allinea("Dettagli", kDettagli.larghezza, A::kSinistra) + "|");
  righe.push_back(regola());
  // The metres value is right-aligned in one less than its column, so a blank always separates it
  // from the bar.
  for (const Punto& p : punti) {
    righe.push_back(" |" +
                    Caselle::allinea(chilometri(d.progressiva(p.posizione)), kKm, A::kCentro) +
                    "|" + Caselle::allinea(std::to_string(p.posizione), kMetri - 1, A::kDestra) +
                    " | " + caselle.metti(p.cosa, kCosa, A::kSinistra, p.origine) + "| " +
                    caselle.metti(p.dettagli, kDettagli, A::kSinistra, p.origine) + "|");
  }
  righe.push_back(regola());
  return righe;
}

}  // namespace scenario
