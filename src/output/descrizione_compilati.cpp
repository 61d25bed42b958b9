/*
 * Turns the raw member values of compiled cells and items into short readings for a person, and
 * names cell kinds, item roles and chainages. lettura_cella dispatches on the member's Lettura and
 * hands point-feature values to valore_punto, which unpacks them by the cell's kind. lettura_voce
 * reads only a station's time. nome_noto holds the single table of kind names that both
 * nome_tipo_cella and tipo_cella_noto consult. progressiva and testo_progressiva turn a route
 * position into a chainage and its "km+m" text.
 */
#include "output/descrizione_compilati.h"

#include <optional>
#include <string_view>

#include "compiler/formato.h"
#include "compiler/valori_impaccati.h"

namespace scenario {

namespace {

std::string n(int64_t v) {
  return std::to_string(v);
}

// A point feature's value `ordine` (1 to 4 dato1 to dato4, 5 tempo) by the
// cell's kind.
std::string valore_punto(const Cella& c, int ordine, int64_t grezzo) {
  // The packed readings unpack only the low 16 bits, while the km/h and item readings print the
  // full raw value.
  const auto dato = static_cast<int16_t>(grezzo);
  switch (c.tipo) {
    case kSegnale:
      if (ordine >= 1 && ordine <= 3) {
        const CodiciSegnale s = spacchetta_codici(dato);
        return "s" + n(ordine) + " " + n(s.sinistro) + ", d" + n(ordine) + " " + n(s.destro);
      }
      if (ordine == 4) {
        const TipiSegnale t = spacchetta_tipi(dato);
        return "rapp " + n(t.rapp) + ", sx " + n(t.sx) + ", dx " + n(t.dx);
      }
      return "";
    case kFineRallentamento:
    case kInizioRallentamento:
    case kAvvisoRallentamento:
      // For the slowdown kinds only dato1 has a reading: raw 60 reads "60 km/h".
      return ordine == 1 ? n(grezzo) + " km/h" : "";
    case kIndicatoriVMax:
      if (ordine >= 1 && ordine <= 3) {
        const VelocitaCartelli v = spacchetta_velocita(dato);
        return "left " + n(v.sinistra) + " km/h, right " + n(v.destra) + " km/h";
      }
      if (ordine == 4) {
        const StrisceCartelli s = spacchetta_strisce(dato);
        return "stripes: left " + n(s.sinistra) + ", right " + n(s.destra);
      }
      return "";
    case kStazione:
    case kCartello:
      return ordine == 1 ? "item " + n(grezzo) : "";
    default:
      return "";
  }
}

}  // namespace

std::string lettura_cella(size_t indice, const Cella& c, Lettura lettura, int ordine,
                          int64_t grezzo) {
  switch (lettura) {
    case Lettura::kTipoCella:
      return grezzo == kNessuno ? "" : nome_tipo_cella(static_cast<uint8_t>(grezzo));
    case Lettura::kValorePunto:
      // Cell 1's first two values are the marker and the check code whatever its kind, so they are
      // named before any kind-based reading.
      if (indice == 1 && ordine == 1) return "the marker";
      if (indice == 1 && ordine == 2) return "the check code";
      return valore_punto(c, ordine, grezzo);
    case Lettura::kMarca: {
      if (grezzo == 0) return "";
      const MarcaAvvicinamento m = spacchetta_marca(static_cast<uint8_t>(grezzo));
      // A mark number outside 1 to 4, or a combination above 8, gets no reading.
      if (m.k < 1 || m.k > 4 || m.combinato > 8) return "";
      // The combination holds two base-3 digits: 7 gives sx 2, dx 1. Value 8 also stands for a
      // station, so k 2 with 8 reads "mark 2 before a station, or a signal sx 2, dx 2".
      const std::string segnale =
          "a signal sx " + n(m.combinato / 3) + ", dx " + n(m.combinato % 3);
      return "mark " + n(m.k) + " before " +
             (m.combinato == 8 ? "a station, or " + segnale : segnale);
    }
    case Lettura::kPasso5KmH:
      return n(valore_letto(lettura, grezzo)) + " km/h";
    case Lettura::kPiu100:
      return n(valore_letto(lettura, grezzo)) + " per mille";
    default:
      return "";
  }
}

std::string lettura_voce(int i, const Voce& v, Lettura lettura, int64_t grezzo) {
  // Only the orario member of an item whose role is "station" gets a reading; orario under any
  // other role stays plain.
  if (lettura != Lettura::kOrario || ruolo_voce(i, v) != "station") return "";
  // Pads minutes and seconds to two digits.
  const auto due = [](int64_t x) { return (x < 10 ? "0" : "") + n(x); };
  if (grezzo < 0) return "";
  // For example, 45296 s gives 12, then 754 % 60 = 34, then 56, so "12:34:56". Hours are not
  // wrapped, so 90000 reads "25:00:00".
  return n(grezzo / 3600) + ":" + due(grezzo / 60 % 60) + ":" + due(grezzo % 60);
}

namespace {

// The name of each kind of cell the model knows; nothing for any other.
std::optional<std::string_view> nome_noto(uint8_t tipo) {
  switch (tipo) {
    case kNessuno:
      return "-";
    case kSegnale:
      return "signal";
    case kFineRallentamento:
      return "slowdown end";
    case kInizioRallentamento:
      return "slowdown start";
    case kAvvisoRallentamento:
      return "slowdown warning";
    case kPreavvisoRallentamento:
      return "pre-warning";
    case kIndicatoriVMax:
      return "speed boards";
    case kStazione:
      return "station";
    case kSegnoMontagna:
      return "montagna mark";
    case kCodice:
      return "code";
    case kAbbattimento:
      // The mark an entry of that keyword leaves where its value is 0 or less.
      return voce_formato(IdVoce::kAbbattimento).parola;
    case kCartello:
      return "text board";
    default:
      return std::nullopt;
  }
}

}  // namespace

std::string nome_tipo_cella(uint8_t tipo) {
  const std::optional<std::string_view> n = nome_noto(tipo);
  // An unknown kind such as 200 reads "kind 200". The local n hides the helper n here.
  return n ? std::string(*n) : "kind " + std::to_string(tipo);
}

bool tipo_cella_noto(uint8_t tipo) {
  return nome_noto(tipo).has_value();
}

std::string ruolo_voce(int i, const Voce& v) {
  if (i == 0) return "unused";
  if (i >= kVoceProgressivaTre && i < kVoceTreno) return "chainage";
  if (i == kVoceTreno) return "make-up";
  if (i == kVoceScenario) return "scenario";
  if (i == kVoceRipetizione) return "train";
  // An item equal to a default item carrying only v's name holds nothing but text: a board, or
  // "empty" when the name is blank too.
  Voce solo_nome;
  solo_nome.nome = v.nome;
  if (v == solo_nome) return v.nome.empty() ? "empty" : "text board";
  return "station";
}

int64_t progressiva(const std::array<Voce, kNumeroVoci>& voci, int64_t posizione) {
  // The first record with a nonzero fine and a start at or before the position wins; fine 0 marks
  // an unused record. With inizio 5000 and fine 132000, position 5100 gives 132100.
  for (int i = kVoceProgressivaTre; i < kVoceTreno; ++i) {
    const Voce& v = voci[static_cast<size_t>(i)];
    if (v.fine != 0 && v.inizio <= posizione) return v.fine + (posizione - v.inizio);
  }
  return posizione;
}

std::string testo_progressiva(int64_t metri) {
  // -1050 gives a = 1050 and m = "50", padded to "050", so "-1+050"; 132100 gives "132+100".
  const int64_t a = metri < 0 ? -metri : metri;
  std::string m = std::to_string(a % 1000);
  return (metri < 0 ? "-" : "") + std::to_string(a / 1000) + "+" + std::string(3 - m.size(), '0') +
         m;
}

}  // namespace scenario
