#pragma once
// The source format as one table: every entry of the route source and of the
// service source, with the keyword the readers recognise it by, the section it
// is written in and each of its fields after the keyword, by name, unit,
// meaning and the range an author should keep it in. The readers keep their
// own recognition code (their order and tests decide the compiled bytes);
// everything that explains or checks a source reads this table: the nearest
// keyword of a warning, the field names of a diagnostic, the checking pass,
// the toolkit's explain command and the reference page.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace scenario {

enum class SorgenteFormato { kLinea, kTreno };

// The header both sources' reading starts after, written in any case and
// anywhere in its field; the route's general entries run to the next header.
inline constexpr std::string_view kSezioneGenerale = "[generale]";

// Every entry of the format, one name per row of the table: code that must
// tell entries apart names them so, never by their keyword's text.
enum class IdVoce : uint8_t {
  kLunghezzaPercorso,
  kProgressivaTre,
  kProgressivaDue,
  kProgressivaUno,
  kSfondoUno,
  kSfondoDue,
  kSfondoTre,
  kRipetizioneSegnali,
  kPendenza,
  kCurva,
  kMontagna,
  kIndicatoriVMax,
  kCartelloIndicatore,
  kMassaFrenata,
  kNumeroVetture,
  kVelocita,
  kAderenza,
  kOrologio,
  kSabbia,
  kSegnale,
  kRallentamento,
  kAbbattimento,
  kStazione,
};

enum class GenereCampo { kNumero, kTesto };

// What a field is to the route.
enum class RuoloCampo : uint8_t {
  kValore,     // a value carried or stored
  kLuogo,      // a place along the route, in metres from its start
  kLunghezza,  // how far the entry reaches along the route from its place
  kTesto,      // a text the driver reads (a name, a board)
};

// Where a place lands on the 50 m cells, by the rule its recorder follows.
enum class RegolaCella : uint8_t {
  kNessuna,     // the place marks no cell of its own (a curve, a chainage)
  kTratto,      // a section value changes there: round(p / 50)
  kPunto,       // a point feature: the cell after the one holding p, round(p / 50 + 1)
  kFineTratto,  // the end of a stretch: round(p / 50 - 1)
  kStazione,    // a station: the cell before its area's end
};

// What an entry is along the route.
enum class GenereVoce : uint8_t {
  kImpostazione,  // a value of the whole scenario or train, in [generale]
  kProfilo,       // a value in force from its place to the next entry's
  kTratto,        // a stretch from its place (a curve, a montagna)
  kPunto,         // a feature that holds the cell of its place
  kStazione,      // a station, with its area and its item
};

struct CampoFormato {
  std::string_view nome;         // Italian, as the format's words are
  std::string_view unita;        // "m", "km/h", "%", "" for a plain number or text
  std::string_view significato;  // one short line
  GenereCampo genere = GenereCampo::kNumero;
  int64_t minimo = 0;  // the range an author should keep a number in
  int64_t massimo = 0;
  int32_t multiplo = 1;  // a number that must be a multiple of this (1: any)
  RuoloCampo ruolo = RuoloCampo::kValore;
  RegolaCella cella = RegolaCella::kNessuna;  // for a place: the cell it lands on
  bool vuoto = false;                         // may be left empty, which reads as 0: none
};

// Whether `valore` keeps to the range and multiple the field gives.
inline bool nell_intervallo(const CampoFormato& c, int64_t valore) {
  return valore >= c.minimo && valore <= c.massimo && valore % c.multiplo == 0;
}

struct VoceFormato {
  IdVoce id;
  std::string_view parola;   // the keyword as an author writes it
  SorgenteFormato sorgente;  // which source holds it
  std::string_view sezione;  // the section it is written in, "[generale]" ...
  // The words the keyword field must contain, all of them, for the reader to
  // recognise the entry; with `esatte` letter case counts.
  std::span<const std::string_view> prove;
  bool esatte = false;
  std::string_view significato;
  std::span<const CampoFormato> campi;
  std::string_view esempio;  // a line as it stands in a source
  GenereVoce genere = GenereVoce::kImpostazione;
  // Listed in route order: each entry's place after the previous one's.
  bool in_ordine = false;
  std::string_view nome;  // what messages call it: "gradient", "station"
  // The code the reader records when the cell of its place is already
  // taken; 0 for an entry that takes any cell (a station) or none. A
  // slowdown's codes go by the cell: 17 warning point, 18 start, 19 end, 20
  // the pre-warning cells.
  int32_t codice_cella = 0;
};

// What the readers do with a field holding a hyphen, in the words of the
// reference page, the starting scenario's comments and the diagnostics.
inline constexpr std::string_view kRegolaCommenti =
    "a field holding a hyphen (-) is a comment and is passed over; a comment ends at its first "
    "comma, like any field, and what follows the comma is read as the next entry";

// Every entry, the route source's in its reader's order, then the service
// source's in its reader's order.
std::span<const VoceFormato> voci_formato();

// The row of an entry.
const VoceFormato& voce_formato(IdVoce id);

// Field k (1: the first after the keyword) of an entry.
const CampoFormato& campo_formato(IdVoce id, size_t k);

// The entry whose keyword is `parola` (letter case and outer blanks ignored),
// or nullptr.
const VoceFormato* voce_per_parola(std::string_view parola);

// The first entry of `sorgente`, in its reader's order, whose test the keyword
// field `campo` passes, or nullptr. In the route source the general section's
// entries are tested only in its general phase, the others only after it. A
// field holding "-" is discarded by the readers, never recognised.
const VoceFormato* voce_riconosciuta(std::string_view campo, SorgenteFormato sorgente,
                                     bool fase_generale);

// Every entry of `sorgente` whose test the keyword field `campo` passes, in
// its reader's order: the reader runs each of them on the same field.
std::vector<const VoceFormato*> voci_riconosciute(std::string_view campo, SorgenteFormato sorgente,
                                                  bool fase_generale);

// Whether `campo` passes the entry's own test.
bool riconosce(const VoceFormato& v, std::string_view campo);

// A curve's keyword names its direction and radius class after the entry's
// own word: "curva", then "d" (turning right, the positive direction) or "s"
// (left, the negative one), then the class digit 1 to 6 ("curvad4"). Each
// class turns the route by its curvature in radians per metre of arc.
inline constexpr int kClassiCurva = 6;
inline constexpr double kCurvatureClassi[kClassiCurva] = {0.0001, 0.0002, 0.0004,
                                                          0.001,  0.002,  0.003};
std::string parola_curva(int classe, bool sinistra);

// What a curve's keyword names, as the reader reads it: the first of the
// digits 1 to 6 in it is the class, any "s" turns it left. Nothing when it
// names no class.
struct ClasseCurva {
  int classe = 1;
  bool sinistra = false;
  bool lato_scritto = false;  // the keyword names its side, "d" or "s"
};
std::optional<ClasseCurva> classe_curva(std::string_view parola);

// The signal repetition's keyword names its code system, 4 or 9: the
// table's keyword with the system's digit in it.
std::string parola_ripetizione(int sistema);

// What a source is called in messages: "route source", "service source".
std::string_view nome_sorgente(SorgenteFormato s);

// The sections of a source in the order they are written.
std::span<const std::string_view> sezioni_formato(SorgenteFormato s);

}  // namespace scenario
