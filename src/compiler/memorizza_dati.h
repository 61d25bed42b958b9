#pragma once
// memorizza_dati: reads the route source and then the service source back into
// the route model, with the recorders that turn one entry into cell marks.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "compiler/formato.h"
#include "compiler/lettore_campi.h"
#include "model/modello.h"

namespace scenario {

// The entry being read: its keyword field, the source and phase it stands
// in, the row of the format table whose handler is reading it (nothing
// while only its keyword field is read), and every field read after the
// keyword (those of an earlier entry begun by the same keyword field first).
struct VoceLetta {
  LuogoSorgente luogo;    // the keyword field
  std::string parola;     // the keyword field as read
  bool linea = true;      // the route source; false: the service source
  bool generale = false;  // read in the route source's general section
  const VoceFormato* formato = nullptr;
  size_t primo_campo = 0;  // where this entry's own fields start in `campi`
  std::vector<CampoLetto> campi;
  // A run-time failure (25) at a field that could not be read or does not
  // fit: that field and why.
  std::optional<CampoLetto> fallito;
  std::string perche_fallito;
  MotivoLettura motivo_fallito = MotivoLettura::kFineSorgente;
  int64_t minimo_fallito = 0, massimo_fallito = 0;  // the member's range, for kNonEntra
};

// An entry the reader recorded whole: where it stands, the fields it read,
// the cells it gave a kind to and the item it filled (0 for none).
struct VoceRegistrata {
  const VoceFormato* formato = nullptr;
  LuogoSorgente luogo;  // the keyword field
  bool linea = true;    // the route source; false: the service source
  int32_t posizione = 0;
  std::vector<CampoLetto> campi;
  std::vector<int32_t> celle;
  int32_t voce = 0;
};

// Told the entries an author almost surely did not mean, so that tools can
// warn about them (the fields no keyword recognises are in the analysed form,
// where the checking pass finds them). The reader itself never reports them,
// and they change nothing it does.
class OsservatoreLettura {
 public:
  virtual ~OsservatoreLettura() = default;

  // The entry at `luogo` (keyword `voce`) gave a value that its cell member
  // keeps only in part: `letto` as read, `memorizzato` as the member holds it.
  virtual void valore_avvolto(const LuogoSorgente& /*luogo*/, IdVoce /*voce*/, int64_t /*letto*/,
                              int64_t /*memorizzato*/) {}

  // The entry at `luogo` (keyword `voce`, at `posizione` m) does not lie
  // further along the route than the entries of its kind before it, which
  // reached `raggiunta` m.
  virtual void fuori_ordine(const LuogoSorgente& /*luogo*/, IdVoce /*voce*/, int32_t /*posizione*/,
                            int32_t /*raggiunta*/) {}

  // The reader recorded `codice` at the entry `voce`, with posizione_errore
  // now `posizione`. A later entry may record again a code still standing, and
  // a later code replaces an earlier one: tools see every recording. For a
  // run-time failure (25), `perche` says what failed and where; for a code
  // with several causes (103), which one holds; else it is empty.
  virtual void errore_registrato(const VoceLetta& /*voce*/, int32_t /*codice*/,
                                 int32_t /*posizione*/, const std::string& /*perche*/) {}

  // The reader's handler of an entry begins (voce.formato names it).
  virtual void voce_iniziata(const VoceLetta& /*voce*/) {}

  // The reader recorded an entry whole, so that a tool can point from what
  // it shows back to the line it came from.
  virtual void voce_registrata(const VoceRegistrata& /*voce*/) {}
};

struct SorgentiScenario {
  std::filesystem::path linea;  // route source
  std::filesystem::path treno;  // service source
  // The generator deletes its own intermediates after reading them; a tool
  // compiling a user's sources never deletes them.
  bool elimina = true;
  // A source held in memory (an editor's buffer, a fuzz input) is read in
  // place of its file, which is then never opened, tested or deleted; the
  // path still names it in every diagnostic.
  std::optional<std::string> testo_linea;
  std::optional<std::string> testo_treno;
  OsservatoreLettura* osservatore = nullptr;
};

// The generator's own two sources in `cartella`, by the naming rule.
SorgentiScenario sorgenti_generatore(const std::filesystem::path& cartella,
                                     const std::string& nome_scenario,
                                     const std::string& numero_treno);

// Reads both sources into `m` (whose names, con_tracciato, codice_errore and
// items were set by the builder). Its outcome is in the model: codice_errore,
// posizione_errore and luogo_errore. Never throws for anything a source holds.
void memorizza_dati(ModelloPercorso& m, const SorgentiScenario& sorgenti);

}  // namespace scenario
