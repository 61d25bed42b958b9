#include "authoring/ordine_rallentamenti.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "text/cp1252.h"
#include "text/scenario_testi.h"

namespace scenario {
namespace {

constexpr std::string_view kOrdine = "slowdown order";
using A = Allineamento;

// The carried order's lines that the form keeps as they are: the title and
// the rule (0 to 3), the empty line (5) between the line's name (4) and the
// order to the driver (6), the table's head (7 to 11), its empty row (13),
// its closing rule (38) and the legend (39 to 45).
constexpr int kRigaLinea = 4;
constexpr int kPrimaTesta = 7, kUltimaTesta = 11;
constexpr int kRigaNessuna = 12;
constexpr int kRigaVuota = 13;
constexpr int kRigaChiusura = 38;
constexpr int kUltimaLegenda = 45;
constexpr int kRigheCorpo = 26;    // the form's rows, filled or not
constexpr int64_t kContigui = 50;  // one cell

// The line's name and the train's number stand in running text, whose width
// the rule above them bounds.
constexpr std::string_view kPrimaLinea = "  Linea  ";
constexpr Casella kLinea = {kOrdine, "Linea", 81 - kPrimaLinea.size()};
constexpr std::string_view kPrimaTreno = "  Si ordina al macchinista del treno ";
constexpr std::string_view kDopoTreno = " di effettuare i seguenti rallentamenti";
constexpr Casella kTreno = {kOrdine, "treno", 19};

constexpr Casella kNumero = {kOrdine, "N.", 3};
constexpr size_t kStazioni = 28;
constexpr Casella kFra = {kOrdine, "FRA LE STAZIONI", kStazioni - 2};
constexpr Casella kInizio = {kOrdine, "Inizio dopo il cippo chilometrico", 12};
constexpr Casella kVelocita = {kOrdine, "Velocita'", 10};
constexpr Casella kLunghezza = {kOrdine, "Lunghezza metri", 9};
constexpr Casella kPrescrizioni = {kOrdine, "Prescrizioni specifiche", 12};

// Where a slowdown lies: in one station's area, or between the station it
// starts in or after and the one it ends in or before.
std::string stazioni_di(const DatiGuida& d, const RallentamentoGuida& r, bool& tocca) {
  const StazioneGuida *da = d.stazione_in(r.inizio), *a = d.stazione_in(r.fine());
  if (da == nullptr) {
    for (const StazioneGuida& s : d.stazioni) {
      if (s.fine < r.inizio) da = &s;
    }
  }
  if (a == nullptr) {
    for (const StazioneGuida& s : d.stazioni) {
      if (s.inizio > r.fine()) {
        a = &s;
        break;
      }
    }
  }
  tocca = false;
  for (const StazioneGuida& s : d.stazioni) tocca |= s.inizio <= r.fine() && r.inizio <= s.fine;
  if (da != nullptr && da == a) {
    tocca = false;  // in the station: the row names it
    return da->nome;
  }
  if (da != nullptr && a != nullptr) return da->nome + "-" + a->nome;
  if (a != nullptr) return "prima di " + a->nome;
  if (da != nullptr) return "oltre " + da->nome;
  return "";
}

}  // namespace

std::string linea_predefinita(const DatiGuida& d) {
  if (d.stazioni.empty()) return "";
  return d.stazioni.front().nome + "-" + d.stazioni.back().nome;
}

std::vector<std::string> ordine_rallentamenti(const DatiGuida& d, const Intestazione& h,
                                              const std::string& numero_treno, Caselle& caselle) {
  const Righe carta = righe_rallentamenti();
  const auto riga = [&](int i) { return utf8_a_cp1252(carta[i]); };
  std::vector<std::string> righe;
  for (int i = 0; i < kRigaLinea; ++i) righe.push_back(riga(i));

  OrigineTesto stazioni;
  stazioni.cosa = "the first and the last station's names";
  stazioni.rimedio = "give the line's name with linea = in the header file";
  if (!d.stazioni.empty()) stazioni.luogo = d.stazioni.front().origine.luogo;
  const TestoCasella linea = testo_chiave(h, "linea", {linea_predefinita(d), stazioni});
  righe.push_back(std::string(kPrimaLinea) + caselle.taglia(linea.testo, kLinea, linea.origine));
  righe.push_back(riga(kRigaLinea + 1));
  OrigineTesto numero;
  numero.cosa = "the train number";
  numero.rimedio = "give a shorter one with treno = in the header file";
  const TestoCasella treno = testo_chiave(h, "treno", {numero_treno, numero});
  righe.push_back(std::string(kPrimaTreno) + caselle.taglia(treno.testo, kTreno, treno.origine) +
                  std::string(kDopoTreno));
  for (int i = kPrimaTesta; i <= kUltimaTesta; ++i) righe.push_back(riga(i));

  // Slowdowns that overlap, or where one starts on the cell after the one
  // the other ends on (the nearest the recorders let them come), are
  // contiguous, each of them.
  const size_t n = d.rallentamenti.size();
  std::vector<bool> contigui(n, false);
  for (size_t i = 0; i + 1 < n; ++i) {
    if (d.rallentamenti[i + 1].inizio - d.rallentamenti[i].fine() <= kContigui)
      contigui[i] = contigui[i + 1] = true;
  }
  if (n == 0) righe.push_back(riga(kRigaNessuna));
  for (size_t i = 0; i < n; ++i) {
    const RallentamentoGuida& r = d.rallentamenti[i];
    bool tocca = false;
    const std::string fra = stazioni_di(d, r, tocca);
    OrigineTesto o = r.origine;
    o.cosa += ": the stations it lies between";
    o.rimedio = "shorten the station names";
    const std::string chiave = std::string(kChiavePrescrizioni) + std::to_string(i + 1);
    std::string codici;
    OrigineTesto origine_codici = r.origine;
    origine_codici.cosa += ": its prescription codes";
    origine_codici.rimedio = "give fewer codes";
    if (h.valore(chiave) != nullptr) {
      const TestoCasella t = testo_chiave(h, chiave, {});
      codici = t.testo;
      origine_codici = t.origine;
    }
    for (const auto& [vero, codice] :
         {std::pair{tocca, kCodiceStazione}, std::pair{bool(contigui[i]), kCodiceContigui}}) {
      if (!vero || codici.find(codice) != std::string::npos) continue;
      codici += (codici.empty() ? "" : " ") + std::string(1, codice);
    }
    righe.push_back(
        " |" + Caselle::allinea(std::to_string(i + 1), kNumero.larghezza, A::kCentro) + "|  " +
        caselle.metti(fra, kFra, A::kSinistra, o) + "|" +
        Caselle::allinea(chilometri(d.progressiva(r.inizio), '+'), kInizio.larghezza, A::kCentro) +
        "|" + Caselle::allinea(std::to_string(r.velocita), kVelocita.larghezza, A::kCentro) + "|" +
        Caselle::allinea(std::to_string(r.lunghezza), kLunghezza.larghezza, A::kCentro) + "|" +
        caselle.metti(codici, kPrescrizioni, A::kCentro, origine_codici) + "|");
  }
  for (size_t i = std::max<size_t>(n, 1); i < kRigheCorpo; ++i) righe.push_back(riga(kRigaVuota));
  for (int i = kRigaChiusura; i <= kUltimaLegenda; ++i) righe.push_back(riga(i));
  return righe;
}

}  // namespace scenario
