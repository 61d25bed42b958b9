#pragma once
// What the driver's documents read of a compiled pair of sources: the
// stations with their areas and times, the line-speed limits, the
// slowdowns, signals, boards, gradients and montagne, each from the
// analysed form's entry the reader recorded, with the place of its text in
// the source; the chainage from the model's chainage records.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "authoring/caselle_documenti.h"
#include "compiler/analisi_sorgenti.h"
#include "compiler/regole_segnali.h"
#include "model/modello.h"

namespace scenario {

struct StazioneGuida {
  int64_t posizione = 0;
  int64_t inizio = 0, fine = 0;  // its area, as the model holds it
  std::string nome;              // Windows-1252
  int64_t ore = 0, minuti = 0, secondi = 0;
  OrigineTesto origine;         // the name's field
  OrigineTesto origine_orario;  // the hours' field
  // A station whose scheduled time is 0:00:00 has none: the train passes.
  bool con_orario() const { return ore != 0 || minuti != 0 || secondi != 0; }
};

struct ValoreDa {  // a gradient or a speed limit, from its place to the next one's
  int64_t posizione = 0;
  int64_t valore = 0;
};

struct RallentamentoGuida {
  int64_t inizio = 0, velocita = 0, lunghezza = 0;
  OrigineTesto origine;  // the entry's keyword
  int64_t fine() const { return inizio + lunghezza; }
};

struct SegnaleGuida {
  int64_t posizione = 0;
  TipoSegnale tipo = TipoSegnale::kNessuno;
  bool sinistra = false, destra = false;
};

struct MontagnaGuida {
  int64_t inizio = 0, fine = 0, tipo = 0;
};

struct IndicatoriGuida {
  int64_t posizione = 0;
  int64_t sinistra[3] = {}, strisce_sinistra = 0;
  int64_t destra[3] = {}, strisce_destra = 0;
};

struct CartelloGuida {
  int64_t posizione = 0;
  std::string testo;  // as written: one (group) per line of the board
  OrigineTesto origine;
};

struct DatiGuida {
  std::array<Voce, kNumeroVoci> voci{};  // the chainage records among them
  int64_t lunghezza = 0;                 // the route's
  std::optional<int64_t> massa_frenata;  // the braked-mass percentage
  // Each list in route order (entries at one place in source order).
  std::vector<StazioneGuida> stazioni;
  std::vector<ValoreDa> velocita, pendenze;
  std::vector<RallentamentoGuida> rallentamenti;
  std::vector<SegnaleGuida> segnali;
  std::vector<MontagnaGuida> montagne;
  std::vector<IndicatoriGuida> indicatori;
  std::vector<CartelloGuida> cartelli;

  // The chainage in metres at a route position.
  int64_t progressiva(int64_t posizione) const;
  // The speed limit in force at a position; nothing before the first.
  std::optional<int64_t> limite(int64_t posizione) const;
  // The station whose area holds a position, else nullptr.
  const StazioneGuida* stazione_in(int64_t posizione) const;
  // The first station whose area ends after a position, else nullptr.
  const StazioneGuida* stazione_dopo(int64_t posizione) const;
};

// What the reader recorded of the pair, and the model it built.
DatiGuida dati_guida(const AnalisiSorgenti& analisi, const ModelloPercorso& m);

// A chainage as the documents write it: kilometres with three decimals,
// after a point ("132.100") or a comma ("132,100").
std::string chilometri(int64_t metri, char separatore = '.');
// A scheduled time as the card writes it, hours and minutes joined by a
// point: "10.30", " 9.05".
std::string ora_e_minuti(int64_t ore, int64_t minuti);

}  // namespace scenario
