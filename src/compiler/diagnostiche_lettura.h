#pragma once
// What reading a scenario's sources tells its author, as diagnostics: every
// error the reader records, at the entry that caused it, and warnings about
// things the format accepts but that an author almost surely did not mean.
// Warnings never stop a compilation and never change what it writes. Each has
// a name, shown as "[-Wname]", listed with its meaning in kAvvisi below; the
// reader tells some of them (a value its cell keeps only in part, an entry
// whose cell its fill has passed), the checking pass over the analysed form
// the others.

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/memorizza_dati.h"
#include "model/diagnostica.h"

namespace scenario {

struct Avviso {
  std::string_view nome;
  std::string_view significato;  // one line, for --help and the reference page
};
inline constexpr Avviso kAvvisi[] = {
    {"unknown-keyword",
     "a keyword field that no keyword recognises, or one a hyphen turns into a comment"},
    {"wrapped-value",
     "a value its cell keeps only in part (a gradient outside -100..155, an "
     "adhesion outside 0..255)"},
    {"route-order", "a gradient, profile, curve or station entry not after the previous one"},
    {"missing-field", "an entry with fewer fields on its line than it takes"},
    {"extra-field", "a field left over after an entry's last field (a decimal comma)"},
    {"out-of-range", "a value outside the range the format gives for its field"},
    {"profile-start", "a speed or adhesion profile that does not start at 0"},
    {"beyond-route", "a station, signal, board or slowdown beyond the route's length"},
    {"overwritten", "a station on a cell that an earlier entry holds"},
    {"reversed-extent", "an extent that ends before it starts"},
    {"time-order", "a station's scheduled time earlier than the previous one's"},
    {"encoding",
     "text that is not Windows-1252 (a UTF-8 file or byte-order mark, an undefined byte)"},
    {"curve-side", "a curve whose keyword names no side, d or s: the reader turns it right"},
    {"missing-signal",
     "a station, but the route's first, without a distant and then a home "
     "signal before it"},
    {"signal-order", "signals before a station out of the order distant, home"},
    {"slowdown-warning", "a slowdown at 1500 m or less, which gets no warning point"},
    {"slowdown-length", "a slowdown on one cell, which keeps no end mark"},
    {"overlap", "a curve starting inside the one before, a montagna over the one before"},
    {"station-name", "a station with the name of an earlier one"},
    {"quoted-text", "a name or board text in double quotes, which become part of it"},
    {"section", "an entry standing in another entry's section"},
    {"text-comma", "a name or board text cut short by a comma"},
    {"comment-comma", "a comment whose comma makes the rest of its line an entry"},
    {"no-comma", "an entry whose line holds no comma between its fields"},
    {"empty-field", "a field left empty, which reads as 0"},
    {"box-width",
     "a name or header value too long for its box in a driver document (scenario documents), "
     "cut to fit"},
};

struct OpzioniAvvisi {
  std::set<std::string, std::less<>> spenti;  // names turned off with -Wno-NAME
  bool come_errori = false;                   // -Werror

  bool attivo(std::string_view nome) const { return spenti.find(nome) == spenti.end(); }
};

// The keyword of either source nearest to `campo` (letter case ignored), or
// an empty text when none is close enough to be a likely typing mistake.
std::string parola_chiave_vicina(std::string_view campo);
// The same among the keywords the reader of `qui` looks for where the field
// stands (`fase_generale`: among the route's general entries).
std::string parola_chiave_vicina(std::string_view campo, SorgenteFormato qui, bool fase_generale);

// An entry's field k (1: the first after the keyword) as messages name it,
// "pendenza: field 2 (pendenza)"; `parola` names an entry the table lacks.
std::string nome_campo(const VoceFormato* v, std::string_view parola, size_t k);

// A field's text in quotes, as an author reads it (UTF-8), with the
// characters nobody sees named after it: "\" 14000\" (it holds a
// non-breaking space, U+00A0)".
std::string citato(std::string_view cp1252);

// What the warning says of a field in keyword position that no keyword
// recognises; nothing for a number or an empty field, which are meant to be
// passed over.
// `larghezza`: the field's characters, which its quoted text may be cut to fewer.
// `qui`: the source it stands in; `fase_generale`: it stands among the
// route's general entries.
std::optional<std::string> parola_ignota(std::string_view campo, size_t larghezza,
                                         SorgenteFormato qui, bool fase_generale);

// The sentence of error 25 at an entry whose field could not be read: the
// entry (its row), the fields it read on its own line, the field that failed,
// whether it stands on a later line (the line ended first) or past the
// source's end, and why (with the member's range for kNonEntra).
struct CampoIlleggibile {
  const VoceFormato* voce = nullptr;
  int riga_voce = 0;
  size_t letti = 0;       // fields read before it
  size_t sulla_riga = 0;  // of those, on the entry's line
  CampoLetto campo;
  MotivoLettura motivo = MotivoLettura::kFineSorgente;
  int64_t minimo = 0, massimo = 0;
  bool letto = false;  // read whole, but too large for its member
};
std::string messaggio_illeggibile(const CampoIlleggibile& c);

// Collects the reader's observations as diagnostics, in reading order.
class DiagnosticheLettura : public OsservatoreLettura {
 public:
  explicit DiagnosticheLettura(OpzioniAvvisi opzioni) : opzioni_(std::move(opzioni)) {}

  void valore_avvolto(const LuogoSorgente& luogo, IdVoce voce, int64_t letto,
                      int64_t memorizzato) override;
  void fuori_ordine(const LuogoSorgente& luogo, IdVoce voce, int32_t posizione,
                    int32_t raggiunta) override;

  void errore_registrato(const VoceLetta& voce, int32_t codice, int32_t posizione,
                         const std::string& perche) override;

  // Everything observed, in reading order; then the model's own error when
  // no recording of the reader accounts for it (the placement pass's codes,
  // the chainage check, a code that replaced the one recorded last).
  std::vector<Diagnostica> diagnostiche(const ModelloPercorso& m) const;
  // The observations alone.
  const std::vector<Diagnostica>& osservate() const { return diagnostiche_; }

 private:
  void aggiungi(const LuogoSorgente& luogo, std::string_view nome, std::string messaggio);

  OpzioniAvvisi opzioni_;
  std::vector<Diagnostica> diagnostiche_;
  struct Registrato {
    LuogoSorgente luogo;
    int32_t codice;
    int32_t posizione;
  };
  std::vector<Registrato> registrati_;
};

}  // namespace scenario
