/*
 * Holds the source format as constant tables and answers lookups on them. Each entry's fields are
 * a small array of CampoFormato, and its recognition words are a short array of keyword fragments.
 * kVoci ties these together into one row per entry. Rows are indexed by IdVoce, and a
 * static_assert keeps the two in step. Lookups go either by id, which indexes directly, or by
 * keyword, which scans the rows in order. Recognition tests a keyword field against each row's
 * words, filtered by source and, in the route source, by the general phase. Helpers build curve
 * and repetition keywords and list each source's sections.
 */
#include "compiler/formato.h"

#include <array>

#include "compiler/lettore_campi.h"

namespace scenario {
namespace {

using G = GenereCampo;
using S = SorgenteFormato;
using P = std::string_view;
using L = RuoloCampo;
using R = RegolaCella;
using V = GenereVoce;
using I = IdVoce;

// Upper bound for every place, end and length field below, so nell_intervallo rejects any position
// beyond 1000000 m whatever the route's declared length.
constexpr int64_t kRotta = 1000000;  // the longest route, in metres

// A route position: where the entry stands along the route.
constexpr CampoFormato posizione(P significato, R regola, int32_t multiplo = 1) {
  // Shared shape of a place field: always named "posizione", 0 to kRotta, role kLuogo. The caller
  // supplies the cell rule and multiple; for example, with multiplo 50 a gradient at 150 passes
  // nell_intervallo but one at 175 fails because 175 % 50 is 25.
  return {"posizione", "m", significato, G::kNumero, 0, kRotta, multiplo, L::kLuogo, regola};
}

// The route source.
constexpr CampoFormato kLunghezza[] = {
    {"lunghezza", "m", "length of the route", G::kNumero, 1, kRotta, 1},
};
// The chainage position is a place that marks no cell and must be a multiple of 50. The chainage
// value may reach 9999999, far beyond kRotta, since it is not a route position.
constexpr CampoFormato kProgressiva[] = {
    posizione("route position from which the chainage applies", R::kNessuna, 50),
    {"progressiva", "m", "chainage value at that position", G::kNumero, 0, 9999999, 50},
    {"aggiunta", "", "1 adds 100 m to the chainage, 0 leaves it", G::kNumero, 0, 1, 1},
};
constexpr CampoFormato kSfondo[] = {
    {"valore", "", "background setting of the scenery", G::kNumero, 0, 255, 1},
};
// Both ends carry role kLuogo but keep the default cell rule kNessuna, so neither marks a cell.
// Both must be multiples of 50.
constexpr CampoFormato kRipetizione[] = {
    {"inizio", "m", "start of the signal repetition", G::kNumero, 0, kRotta, 50, L::kLuogo},
    {"fine", "m", "end of the signal repetition; 0 turns the code system off", G::kNumero, 0,
     kRotta, 50, L::kLuogo},
};
// A gradient's place lands by kTratto, a section change. With the example "pendenza, 150, 3", 150
// / 50 rounds to cell 3.
constexpr CampoFormato kPendenza[] = {
    posizione("where the gradient starts; it holds to the next gradient", R::kTratto, 50),
    {"pendenza", "per mille", "gradient, rising when positive", G::kNumero, -100, 100, 1},
};
// Places here are any whole metre (multiplo 1), unlike gradients and speeds.
constexpr CampoFormato kCurva[] = {
    posizione("where the curve starts", R::kNessuna),
    // A curve of length 0 turns nothing: the straight run still reaches its start.
    {"lunghezza", "m", "length of the arc", G::kNumero, 0, kRotta, 1, L::kLunghezza},
};
// Start and end use different cell rules. For the example 8000 to 8300, the start lands on
// round(8000 / 50) = 160 and the end on round(8300 / 50 - 1) = 165.
constexpr CampoFormato kMontagna[] = {
    {"inizio", "m", "where the scenery feature starts", G::kNumero, 0, kRotta, 1, L::kLuogo,
     R::kTratto},
    {"fine", "m", "where it ends", G::kNumero, 0, kRotta, 1, L::kLuogo, R::kFineTratto},
    {"tipo", "", "kind of feature; 10 more (11, 12) marks it lit", G::kNumero, 0, 20, 1},
};
// Only the three right-hand speeds have vuoto set, so only they may be left empty (read as 0) and
// must be multiples of 5. The left speeds accept any whole value 0 to 300.
constexpr CampoFormato kIndicatori[] = {
    posizione("where the boards stand", R::kPunto),
    // The left speeds are stored whole (times 20), the right ones in steps of 5.
    {"vas", "km/h", "left board, first speed", G::kNumero, 0, 300, 1},
    {"vbs", "km/h", "left board, second speed", G::kNumero, 0, 300, 1},
    {"vcs", "km/h", "left board, third speed", G::kNumero, 0, 300, 1},
    {"strisces", "", "stripes on the left board", G::kNumero, 0, 9, 1},
    {"vad", "km/h", "right board, first speed (empty: none)", G::kNumero, 0, 300, 5, L::kValore,
     R::kNessuna, true},
    {"vbd", "km/h", "right board, second speed", G::kNumero, 0, 300, 5, L::kValore, R::kNessuna,
     true},
    {"vcd", "km/h", "right board, third speed", G::kNumero, 0, 300, 5, L::kValore, R::kNessuna,
     true},
    {"strisced", "", "stripes on the right board", G::kNumero, 0, 9, 1},
};
constexpr CampoFormato kCartello[] = {
    posizione("where the board stands", R::kPunto),
    {"testo", "", "the board's text, one (group) per line of the board, no comma", G::kTesto, 0,
     65535, 1, L::kTesto},
};

// The service source.
constexpr CampoFormato kMassaFrenata[] = {
    {"percentuale", "%", "braked-mass percentage of the train", G::kNumero, 0, 250, 1},
};
constexpr CampoFormato kVetture[] = {
    {"vetture", "", "number of coaches", G::kNumero, 1, 255, 1},
};
// Both the place and the speed carry multiples: the example's 6800 and 75 pass, while 77 km/h
// would fail the multiple of 5.
constexpr CampoFormato kVelocita[] = {
    posizione("where the limit starts; it holds to the next limit", R::kTratto, 50),
    {"velocita", "km/h", "line-speed limit", G::kNumero, 0, 300, 5},
};
constexpr CampoFormato kAderenza[] = {
    posizione("where the adhesion starts; it holds to the next one", R::kTratto, 50),
    {"aderenza", "%", "adhesion percentage", G::kNumero, 0, 100, 1},
};
constexpr CampoFormato kOrologio[] = {
    {"ore", "h", "hours of the clock at the start", G::kNumero, 0, 23, 1},
    {"minuti", "min", "minutes", G::kNumero, 0, 59, 1},
    {"secondi", "s", "seconds", G::kNumero, 0, 59, 1},
};
constexpr CampoFormato kSabbia[] = {
    {"sabbia", "", "sand quantity", G::kNumero, 0, 32767, 1},
};
constexpr CampoFormato kSegnale[] = {
    posizione("where the signal stands", R::kPunto),
    {"sx", "", "kind of the left signal: 0 none, 1 first, 2 second before a station", G::kNumero, 0,
     2, 1},
    {"s1", "", "left signal, first code", G::kNumero, 0, 9, 1},
    {"s2", "", "left signal, second code", G::kNumero, 0, 9, 1},
    {"s3", "", "left signal, third code", G::kNumero, 0, 9, 1},
    {"rapp", "", "one-digit code", G::kNumero, 0, 9, 1},
    {"dx", "", "kind of the right signal: 0 none, 1 first, 2 second", G::kNumero, 0, 2, 1},
    {"d1", "", "right signal, first code", G::kNumero, 0, 9, 1},
    {"d2", "", "right signal, second code", G::kNumero, 0, 9, 1},
    {"d3", "", "right signal, third code", G::kNumero, 0, 9, 1},
    {"tempo", "", "time value kept for a second left signal (sx 2)", G::kNumero, 0, 255, 1},
};
// The place is written out rather than built with posizione(), so its field name here is "x" and
// its multiple is 1, with the kPunto cell rule.
constexpr CampoFormato kRallentamento[] = {
    {"x", "m", "where the slowdown starts", G::kNumero, 0, kRotta, 1, L::kLuogo, R::kPunto},
    {"v", "km/h", "speed through the slowdown, stored whole", G::kNumero, 0, 300, 1},
    {"l", "m", "length of the slowdown", G::kNumero, 0, kRotta, 1, L::kLunghezza},
    {"f_tt", "", "code stored at the slowdown's start and end", G::kNumero, 0, 32767, 1},
    {"f_ta", "", "non-zero: four marks before the warning point", G::kNumero, 0, 1, 1},
    {"d_v", "", "second value, stored when non-zero", G::kNumero, 0, 32767, 1},
};
// With minimo INT32_MIN, nell_intervallo accepts every negative value representable in int32,
// matching the rule that 0 or less means a mark without value.
constexpr CampoFormato kAbbattimento[] = {
    posizione("where the mark stands", R::kTratto),
    // Any value of 0 or less asks for the mark without value: all of them are sound.
    {"valore", "", "value stored with the mark; 0 or less: a mark without value", G::kNumero,
     INT32_MIN, 32767, 1},
};
// The reference point lands by the kStazione rule and must be a multiple of 50. The length must be
// a multiple of 100 between 100 and 10000, so the example's 300 passes and 350 would not.
constexpr CampoFormato kStazione[] = {
    posizione("the station's reference point", R::kStazione, 50),
    {"tipo", "",
     "kind: 5, 6 reach back by the length; 7, 8 both ways; others centred; 25 and above unmarked",
     G::kNumero, 0, 255, 1},
    {"lunghezza", "m", "length of the station; below 600 clears field 5", G::kNumero, 100, 10000,
     100, L::kLunghezza},
    {"opzione_4", "", "carried; 1 on the destination", G::kNumero, 0, 255, 1},
    {"opzione_5", "", "carried; 0 on the first station and below 600 m", G::kNumero, 0, 255, 1},
    {"opzione_6", "", "non-zero: a centred station ends 50 m further", G::kNumero, 0, 255, 1},
    // The 16-bit fields are carried as read into signed 16-bit members.
    {"opzione_7", "", "carried; 1 on the origin and the destination", G::kNumero, -32768, 32767, 1},
    {"opzione_8", "", "carried", G::kNumero, -32768, 32767, 1},
    {"opzione_9", "", "carried", G::kNumero, 0, 255, 1},
    {"opzione_10", "", "carried", G::kNumero, -32768, 32767, 1},
    {"opzione_11", "", "carried", G::kNumero, -32768, 32767, 1},
    {"opzione_12", "", "carried", G::kNumero, -32768, 32767, 1},
    {"opzione_13", "", "carried; 1 on the origin", G::kNumero, 0, 255, 1},
    {"ore", "h", "scheduled time: hours (departure at the origin, arrival at the end)", G::kNumero,
     0, 23, 1},
    {"minuti", "min", "scheduled time: minutes", G::kNumero, 0, 59, 1},
    {"secondi", "s", "scheduled time: seconds", G::kNumero, 0, 59, 1},
    {"nome", "", "the station's name, to the end of the line", G::kTesto, 1, 65535, 1, L::kTesto},
};

// Recognition words: riconosce requires every word of an array to appear in the keyword field. For
// example, "progressiva chilometrica tre" contains both "tre" and "progressiva".
constexpr P kPLunghezza[] = {"percorso", "lunghezza"};
constexpr P kPTre[] = {"tre", "progressiva"};
constexpr P kPDue[] = {"due", "progressiva"};
// "uno" alone would also match "sfondo uno"; pairing it with "progressiva" keeps the two entries
// apart.
constexpr P kPUno[] = {"uno", "progressiva"};
constexpr P kPSfondoUno[] = {"sfondo", "uno"};
constexpr P kPSfondoDue[] = {"sfondo", "due"};
constexpr P kPSfondoTre[] = {"sfondo", "tre"};
constexpr P kPRipetizione[] = {"segnali", "ripetizione"};
constexpr P kPPendenza[] = {"pendenza"};
constexpr P kPCurva[] = {"curva"};
constexpr P kPMontagna[] = {"montagna"};
constexpr P kPIndicatori[] = {"indicatori_v"};
// "indicat" also occurs in "indicatori_vmax"; requiring "cartello" as well keeps a speed-board
// line from passing this test.
constexpr P kPCartello[] = {"indicat", "cartello"};
constexpr P kPFrenata[] = {"massa", "frenata"};
constexpr P kPVetture[] = {"vetture"};
// A fragment without the final letter, so a field spelt with an accented or other final character
// after "velocit" still passes.
constexpr P kPVelocita[] = {"velocit"};
constexpr P kPAderenza[] = {"aderenza"};
constexpr P kPOrologio[] = {"orologio"};
constexpr P kPSabbia[] = {"sabbia"};
constexpr P kPSegnale[] = {"segnale"};
constexpr P kPRallentamento[] = {"rallentamento"};
constexpr P kPAbbattimento[] = {"abbattimento"};
constexpr P kPStazione[] = {"stazione"};

// Positional aggregates in the order id, parola, sorgente, sezione, prove, esatte, significato,
// campi, esempio, genere, in_ordine, nome, codice_cella. Row order must match IdVoce, and it is
// also the order voci_riconosciute returns matches in: route rows first, then service rows.
// Reordering rows without reordering the enum fails the static_assert below.
constexpr VoceFormato kVoci[] = {
    {I::kLunghezzaPercorso, "lunghezza percorso", S::kLinea, "[generale]", kPLunghezza, false,
     "the route's length; sizes the whole model", kLunghezza, "lunghezza percorso,    31000",
     V::kImpostazione, false, "route length"},
    {I::kProgressivaTre, "progressiva chilometrica tre", S::kLinea, "[generale]", kPTre, true,
     "third chainage reference", kProgressiva, "progressiva chilometrica tre,    0,    0,    0",
     V::kImpostazione, false, "chainage reference"},
    {I::kProgressivaDue, "progressiva chilometrica due", S::kLinea, "[generale]", kPDue, true,
     "second chainage reference", kProgressiva, "progressiva chilometrica due,    0,    0,    0",
     V::kImpostazione, false, "chainage reference"},
    {I::kProgressivaUno, "progressiva chilometrica uno", S::kLinea, "[generale]", kPUno, true,
     "first chainage reference", kProgressiva,
     "progressiva chilometrica uno,    0,    132100,    0", V::kImpostazione, false,
     "chainage reference"},
    {I::kSfondoUno, "sfondo uno", S::kLinea, "[generale]", kPSfondoUno, true,
     "first background setting", kSfondo, "sfondo uno,    0", V::kImpostazione, false,
     "background setting"},
    {I::kSfondoDue, "sfondo due", S::kLinea, "[generale]", kPSfondoDue, true,
     "second background setting", kSfondo, "sfondo due,    1", V::kImpostazione, false,
     "background setting"},
    {I::kSfondoTre, "sfondo tre", S::kLinea, "[generale]", kPSfondoTre, true,
     "third background setting", kSfondo, "sfondo tre,    0", V::kImpostazione, false,
     "background setting"},
    {I::kRipetizioneSegnali, "ripetizione segnali 4 codici", S::kLinea, "[generale]", kPRipetizione,
     true, "signal repetition; the keyword names the code system, 4 or 9", kRipetizione,
     "ripetizione segnali 4 codici,    0    ,0", V::kImpostazione, false, "signal repetition"},
    {I::kPendenza, "pendenza", S::kLinea, "[pendenze]", kPPendenza, false,
     "a gradient change, in route order from position 0", kPendenza, "pendenza,  150,   3",
     V::kProfilo, true, "gradient"},
    {I::kCurva, "curva", S::kLinea, "[curve]", kPCurva, false,
     "a curve; the keyword adds d (right) or s (left) and the radius class 1 to 6, as curvad4",
     kCurva, "curvad4,  300,  100", V::kTratto, true, "curve"},
    {I::kMontagna, "montagna", S::kLinea, "[montagne]", kPMontagna, false,
     "a stretch of scenery (a cutting, a tunnel)", kMontagna, "montagna,   8000,  8300,  11",
     V::kTratto, false, "montagna"},
    {I::kIndicatoriVMax, "indicatori_vmax", S::kLinea, "[cartelli]", kPIndicatori, false,
     "speed indicator boards on the left and the right", kIndicatori,
     "indicatori_vmax,  6850,  75,  80,  80,  0,  ,  ,  ,  0", V::kPunto, false,
     "speed indicator boards", 21},
    {I::kCartelloIndicatore, "cartello_indicatore", S::kLinea, "[indicazioni]", kPCartello, false,
     "a text board beside the track", kCartello, "cartello_indicatore,  3250,   (Sottovia)",
     V::kPunto, false, "text board", 6},
    {I::kMassaFrenata, "percentuale massa frenata", S::kTreno, "[generale]", kPFrenata, false,
     "the train's braked-mass percentage", kMassaFrenata, "percentuale massa frenata,    105",
     V::kImpostazione, false, "braked-mass percentage"},
    {I::kNumeroVetture, "numero vetture", S::kTreno, "[generale]", kPVetture, false,
     "the train's coaches", kVetture, "numero vetture,    8", V::kImpostazione, false,
     "number of coaches"},
    {I::kVelocita, "velocita", S::kTreno, "[vel_limite]", kPVelocita, false,
     "a line-speed limit, in route order from position 0", kVelocita, "velocita,    6800,    75",
     V::kProfilo, true, "speed limit"},
    {I::kAderenza, "aderenza", S::kTreno, "[aderenze]", kPAderenza, false,
     "an adhesion change, in route order from position 0", kAderenza, "aderenza,     650,    85",
     V::kProfilo, true, "adhesion"},
    {I::kOrologio, "orologio", S::kTreno, "[generale]", kPOrologio, false,
     "the clock at the start; its numbers may be separated by blanks alone", kOrologio,
     "orologio,    10              31            0", V::kImpostazione, false, "start clock"},
    {I::kSabbia, "sabbia", S::kTreno, "[generale]", kPSabbia, false, "the sand the train carries",
     kSabbia, "sabbia,    120", V::kImpostazione, false, "sand"},
    {I::kSegnale, "segnale", S::kTreno, "[segnali]", kPSegnale, false, "a signal", kSegnale,
     "segnale,    4400,   1, 4, 1,  0, 0,    0,  0,0,0, 0", V::kPunto, false, "signal", 16},
    {I::kRallentamento, "rallentamento", S::kTreno, "[rallentamenti]", kPRallentamento, false,
     "a slowdown, with its warning point 1200 m before it", kRallentamento,
     "rallentamento,    5000,   30,  400,  1,  1,  0", V::kPunto, false, "slowdown"},
    {I::kAbbattimento, "abbattimento", S::kTreno, "[codici]", kPAbbattimento, false,
     "an abbattimento mark", kAbbattimento, "abbattimento,    9000,    0", V::kPunto, false,
     "abbattimento mark", 7},
    {I::kStazione, "stazione", S::kTreno, "[stazioni]", kPStazione, false,
     "a station, in route order, 350 m at least from the previous one's end", kStazione,
     "stazione,    6600, 21,  300,  0, 0, 1,  0,0,0,  4,1,1,    0,   0, 0, 0, SAN CATALDO",
     V::kStazione, true, "station"},
};

// voce_formato() finds a row by its name: the rows stand in the names' order.
constexpr bool in_ordine_di_nome() {
  // Checks every row's id against its index at compile time, so voce_formato can index without
  // searching.
  for (size_t i = 0; i < std::size(kVoci); ++i) {
    if (static_cast<size_t>(kVoci[i].id) != i) return false;
  }
  return true;
}
static_assert(in_ordine_di_nome(), "the table's rows follow IdVoce");

// The order these sections are written in a route source; sezioni_formato hands the array out
// unchanged.
constexpr P kSezioniLinea[] = {kSezioneGenerale, "[curve]",    "[pendenze]",
                               "[montagne]",     "[cartelli]", "[indicazioni]"};
constexpr P kSezioniTreno[] = {kSezioneGenerale,  "[aderenze]", "[vel_limite]", "[stazioni]",
                               "[rallentamenti]", "[segnali]",  "[codici]"};

}  // namespace

// The span views the static array directly, so it stays valid for the whole program.
std::span<const VoceFormato> voci_formato() {
  return kVoci;
}

// Direct index by the enum's value, relying on the row order proved by the static_assert.
const VoceFormato& voce_formato(IdVoce id) {
  return kVoci[static_cast<size_t>(id)];
}

// k is 1-based, counting from the first field after the keyword. For example,
// campo_formato(IdVoce::kPendenza, 2) is the "pendenza" gradient field and k = 1 is its place.
const CampoFormato& campo_formato(IdVoce id, size_t k) {
  return voce_formato(id).campi[k - 1];
}

// Compares the normalised field with each row's keyword in full, so a curve keyword such as
// "curvad4" finds nothing here: the row's keyword is plain "curva".
const VoceFormato* voce_per_parola(std::string_view parola) {
  const std::string p = minuscole(senza_blank(parola));
  for (const VoceFormato& v : kVoci) {
    if (v.parola == p) return &v;
  }
  return nullptr;
}

// Rows with esatte compare case as written; the others lowercase the field first. Every word must
// be present, and a row whose word list were empty would accept any field.
bool riconosce(const VoceFormato& v, std::string_view campo) {
  const std::string minuscolo = v.esatte ? std::string(campo) : minuscole(campo);
  for (std::string_view p : v.prove) {
    if (!contiene(minuscolo, p)) return false;
  }
  return true;
}

// Returns the first match in row order, so where two rows pass, the earlier one wins.
const VoceFormato* voce_riconosciuta(std::string_view campo, SorgenteFormato sorgente,
                                     bool fase_generale) {
  const std::vector<const VoceFormato*> r = voci_riconosciute(campo, sorgente, fase_generale);
  return r.empty() ? nullptr : r.front();
}

std::vector<const VoceFormato*> voci_riconosciute(std::string_view campo, SorgenteFormato sorgente,
                                                  bool fase_generale) {
  // The readers discard a keyword field holding "-" before any test.
  std::vector<const VoceFormato*> r;
  // A hyphen anywhere in the field discards it before any source or phase filtering, and the
  // result is then empty.
  if (contiene(campo, "-")) return r;
  for (const VoceFormato& v : kVoci) {
    if (v.sorgente != sorgente) continue;
    // Only the route source is split by phase: general-section rows are tested only while
    // fase_generale holds, and the other route rows only once it no longer does. Service rows are
    // always tested.
    if (sorgente == S::kLinea && (v.sezione == kSezioneGenerale) != fase_generale) continue;
    if (riconosce(v, campo)) r.push_back(&v);
  }
  return r;
}

// Appends the side letter and the class digit to the row's keyword; for example, class 4 turning
// right gives "curvad4".
std::string parola_curva(int classe, bool sinistra) {
  std::string p(voce_formato(I::kCurva).parola);
  p += sinistra ? 's' : 'd';
  p += static_cast<char>('0' + classe);
  return p;
}

// Classes are tried from 1 upward, so the lowest class digit present wins rather than the first
// written: "curvas52" gives class 2, turning left. The side letters are searched anywhere; "curva"
// itself holds neither 's' nor 'd', so lato_scritto is set only by an added letter. A keyword with
// no digit 1 to 6, such as "curva7", yields nothing.
std::optional<ClasseCurva> classe_curva(std::string_view parola) {
  const std::string minuscolo = minuscole(parola);
  for (int classe = 1; classe <= kClassiCurva; ++classe) {
    if (minuscolo.find(static_cast<char>('0' + classe)) != std::string::npos) {
      ClasseCurva c;
      c.classe = classe;
      c.sinistra = minuscolo.find('s') != std::string::npos;
      c.lato_scritto = c.sinistra || minuscolo.find('d') != std::string::npos;
      return c;
    }
  }
  return std::nullopt;
}

// Only sistema 9 changes the keyword, by replacing its first '4' with '9'. Any other value,
// including invalid ones, returns the 4-code keyword.
std::string parola_ripetizione(int sistema) {
  std::string p(voce_formato(I::kRipetizioneSegnali).parola);
  const size_t cifra = p.find('4');
  if (sistema == 9 && cifra != std::string::npos) p[cifra] = '9';
  return p;
}

// Any value other than kLinea is named as the service source.
std::string_view nome_sorgente(SorgenteFormato s) {
  return s == S::kLinea ? "route source" : "service source";
}

// Any source other than kLinea gets the service source's section list.
std::span<const std::string_view> sezioni_formato(SorgenteFormato s) {
  if (s == S::kLinea) return kSezioniLinea;
  return kSezioniTreno;
}

}  // namespace scenario
