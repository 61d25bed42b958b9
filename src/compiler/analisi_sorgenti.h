#pragma once
// The analysed form of a scenario's two sources: every entry the readers
// find, with its keyword field, its fields as the field reader read them, its
// row of the format table and the cells its place lands on; every section
// header, comment and unrecognised field in keyword position; and, once the
// pair has been compiled, what the reader made of each entry it reached (the
// cells it gave a kind to, the item it filled, the code it recorded there).
//
// The readers make it themselves. Walking a source dry (no model written),
// they recognise the same keywords and read the same fields as when they
// compile, and go on past every place where compiling stops: a field that
// cannot be read ends its entry and the walk goes on at the next line, or at
// the failed field's own line when the entry had run into it. Every tool that
// checks or explains a source reads this form; none takes a line apart again.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/formato.h"
#include "compiler/lettore_campi.h"
#include "compiler/memorizza_dati.h"

namespace scenario {

// One of the cells an entry gives a kind to, and why.
enum class RuoloCella : uint8_t {
  kPropria,    // the feature's own cell (a signal, a board, a mark, a station)
  kAvviso,     // a slowdown's warning point
  kInizio,     // a slowdown's start
  kFine,       // a slowdown's end
  kPreavviso,  // one of the four cells before a slowdown's warning point
};

struct CellaVoce {
  int32_t indice = 0;
  RuoloCella ruolo = RuoloCella::kPropria;
  bool operator==(const CellaVoce&) const = default;
};

// An entry: a keyword field and the fields the reader reads after it. One
// keyword field the tests of several entries pass starts each of them, in
// the reader's order, their fields one after the other.
struct VoceAnalizzata {
  const VoceFormato* formato = nullptr;  // its row of the format table
  CampoLetto parola;                     // the keyword field
  std::vector<CampoLetto> campi;         // the fields read after it, in order
  std::vector<int64_t> valori;           // each field's number; 0 for a text
  // The field that could not be read, where the entry ends short.
  std::optional<CampoLetto> fallito;
  MotivoLettura motivo = MotivoLettura::kFineSorgente;
  int intestazione = -1;  // the header it stands under (SorgenteAnalizzata::altri); -1: none
  // The cells its place gives a kind to, by the rules the recorders follow;
  // empty when its values leave no cell (a station whose area leaves 32 bits).
  std::vector<CellaVoce> celle;

  // What compiling made of it, when the reader reached it.
  bool letta = false;            // the reader read it
  bool registrata = false;       // ...and recorded it whole
  std::vector<int32_t> marcate;  // the cells it gave a kind to
  int32_t voce = 0;              // the item it filled (a station, a board); 0 none
  int32_t codice = 0;            // the code the reader recorded at it; 0 none

  // Whether every field of the entry was read.
  bool completa() const { return !fallito && campi.size() == formato->campi.size(); }
  // Field k (1: the first after the keyword), when read.
  const CampoLetto* campo(size_t k) const {
    return k >= 1 && k <= campi.size() ? &campi[k - 1] : nullptr;
  }
  std::optional<int64_t> valore(size_t k) const {
    if (k < 1 || k > campi.size() || formato->campi[k - 1].genere != GenereCampo::kNumero)
      return std::nullopt;
    return valori[k - 1];
  }
  // The entry's place along the route (its first field, when that is a place).
  std::optional<int64_t> posizione() const {
    if (formato->campi.empty() || formato->campi[0].ruolo != RuoloCampo::kLuogo)
      return std::nullopt;
    return valore(1);
  }
  // Whether its fields all stand on the keyword's line.
  bool su_una_riga() const {
    for (const CampoLetto& c : campi) {
      if (c.riga != parola.riga) return false;
    }
    return !fallito || fallito->riga == parola.riga;
  }
};

// A field in keyword position that starts no entry.
enum class GenereCampoChiave : uint8_t {
  kIntestazione,    // a section header, "[segnali]"
  kCommento,        // a field holding "-", passed over
  kIgnorato,        // recognised by no keyword
  kSenzaTracciato,  // a curve's keyword where no plan table is built: passed over
  kUltimo,          // the source's last field, which the readers never interpret
};

struct CampoChiave {
  GenereCampoChiave genere = GenereCampoChiave::kIgnorato;
  CampoLetto campo;
};

struct SorgenteAnalizzata {
  SorgenteFormato quale = SorgenteFormato::kLinea;
  std::string nome;   // as diagnostics name it (UTF-8)
  std::string testo;  // its bytes, Windows-1252
  // The "[generale]" field the reading starts after; nothing when the source
  // holds none, and then no entry.
  std::optional<CampoLetto> generale;
  std::vector<CampoLetto> prima_di_generale;  // the fields passed over looking for it
  std::vector<VoceAnalizzata> voci;           // in source order
  std::vector<CampoChiave> altri;             // in source order
  std::vector<size_t> inizi_righe;            // the byte offset of each line, line 1 first

  // Line `riga` (1-based) without its line end; empty past the last line.
  std::string_view riga(int riga) const;

  // The header in force on line `riga`: the last one on it or above it,
  // "[generale]" included.
  const CampoLetto* intestazione_alla_riga(int riga) const;
  // The entries whose keyword field stands on line `riga`, the first of them.
  const VoceAnalizzata* voce_alla_riga(int riga) const;
  // The first field read on line `riga`, of any kind; nothing on a line that
  // holds none.
  const CampoLetto* primo_campo_alla_riga(int riga) const;
};

// The field of entry `v` that a place on line `riga` at column `colonna`
// (both 1-based) is in: 0 the keyword, k the entry's field k, the entry's
// number of fields + 1 the text left over after them on the line. A field's
// place runs from where the reading of it starts (after the separator of the
// field before it) to where the next one's starts.
size_t campo_al_posto(const SorgenteAnalizzata& s, const VoceAnalizzata& v, int riga, int colonna);

// A section header's name as the format table writes sections: from its
// "[" to its first "]", lower case ("[segnali]").
std::string nome_sezione(const CampoLetto& intestazione);

struct AnalisiSorgenti {
  SorgenteAnalizzata linea, treno;
  bool con_tracciato = true;  // curves are entries only when the plan table is built

  const SorgenteAnalizzata& sorgente(SorgenteFormato s) const {
    return s == SorgenteFormato::kLinea ? linea : treno;
  }
};

// A source's bytes and the name diagnostics give it.
struct TestoSorgente {
  std::string nome;   // UTF-8
  std::string testo;  // Windows-1252
};

// The form of one source, by a dry walk of its reader.
SorgenteAnalizzata analizza_sorgente(SorgenteFormato quale, const TestoSorgente& s,
                                     bool con_tracciato = true);

// The form of a pair, each source walked dry; nothing of it is compiled.
AnalisiSorgenti analizza_sorgenti(const TestoSorgente& linea, const TestoSorgente& treno,
                                  bool con_tracciato = true);

// What the reader tells while it compiles, written into the form: the
// entries it read and recorded, with their cells, items and codes. Each
// observation goes on to `poi` as well (the diagnostics), when given.
class AnnotazioneAnalisi : public OsservatoreLettura {
 public:
  AnnotazioneAnalisi(AnalisiSorgenti& analisi, OsservatoreLettura* poi)
      : analisi_(analisi), poi_(poi) {}

  void campo_ignorato(const LuogoSorgente& luogo, const std::string& campo) override;
  void valore_avvolto(const LuogoSorgente& luogo, IdVoce voce, int64_t letto,
                      int64_t memorizzato) override;
  void fuori_ordine(const LuogoSorgente& luogo, IdVoce voce, int32_t posizione,
                    int32_t raggiunta) override;
  void errore_registrato(const VoceLetta& voce, int32_t codice, int32_t posizione,
                         const std::string& perche) override;
  void voce_iniziata(const VoceLetta& voce) override;
  void voce_registrata(const VoceRegistrata& voce) override;

  // The entries the reader began that the form does not hold where the
  // reader read them: none when the form is the reader's own reading.
  const std::vector<std::string>& discordanze() const { return discordanze_; }

 private:
  VoceAnalizzata* trova(const VoceLetta& voce);

  AnalisiSorgenti& analisi_;
  OsservatoreLettura* poi_;
  std::vector<std::string> discordanze_;
  // Where the search for the next entry starts, per source.
  size_t prossima_[2] = {0, 0};
};

}  // namespace scenario
