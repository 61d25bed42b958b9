/*
 * Checks the parsed route and train sources and gathers warnings and errors with notes that point
 * at related lines. controlla_sorgenti runs one Controllo over the route source, then the train
 * source, then the signalling rule, and finally sorts the problems by file and place. The
 * Controllo's state, such as route length, last positions per kind, held cells, stations and
 * signals, is kept from one source to the next, so the train entries are measured against what the
 * route gave. The signalling rule runs last because it reads the stations and signals gathered
 * from both sources.
 */
#include "compiler/controllo_sorgenti.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <tuple>
#include <utility>

#include "compiler/formato.h"
#include "compiler/lettore_campi.h"
#include "compiler/regole_segnali.h"
#include "text/cp1252.h"
#include "text/vicinanza.h"

namespace scenario {
namespace {

// Builds a place from the file name and the field's own line and column.
LuogoSorgente luogo_di(const std::string& file, const CampoLetto& c) {
  return {file, c.riga, c.colonna};
}

// Formats a distance for messages; 1500 gives "1500 m".
std::string metri(int64_t m) {
  return std::to_string(m) + " m";
}

// The code the reader records when a cell an entry gives a kind to is taken.
int32_t codice_cella_presa(const VoceFormato& v, RuoloCella ruolo) {
  // Each role other than kPropria has a fixed code whatever the entry; kPropria falls through to
  // the entry's own codice_cella.
  switch (ruolo) {
    case RuoloCella::kAvviso:
      return 17;
    case RuoloCella::kInizio:
      return 18;
    case RuoloCella::kFine:
      return 19;
    case RuoloCella::kPreavviso:
      return 20;
    case RuoloCella::kPropria:
      break;
  }
  return v.codice_cella;
}

// The entry last recorded on a cell, kept so that a later clash can point back to it with a note.
struct Occupante {
  std::string parola;
  LuogoSorgente luogo;  // its position field
  int larghezza = 0;    // that field's characters
};

// What stands in keyword position, in source order: an entry's keyword or
// another field.
struct Elemento {
  // Always set; as in_ordine builds them, exactly one of voce and altro is non-null.
  const CampoLetto* campo;
  const VoceAnalizzata* voce;  // an entry's keyword
  const CampoChiave* altro;    // any other field
};

// The section an entry stands in, as the reader takes sections.
std::string sezione_di(const SorgenteAnalizzata& s, const VoceAnalizzata& v) {
  // A negative intestazione means no header stands before the entry; otherwise it indexes s.altri,
  // and that header field names the section.
  return v.intestazione >= 0 ? nome_sezione(s.altri[static_cast<size_t>(v.intestazione)].campo)
                             : std::string(kSezioneGenerale);
}

// Whether field `c` stands among the route's general entries, which run
// from "[generale]" to the first header after it.
bool in_generale(const SorgenteAnalizzata& s, const CampoLetto& c) {
  // Compares pointers: the field counts as general only when the header covering its line is the
  // very "[generale]" header of a route source.
  return s.quale == SorgenteFormato::kLinea && s.generale &&
         s.intestazione_alla_riga(c.riga) == &*s.generale;
}

// Merges the entries' keywords and the other keyword-position fields into one list sorted by line,
// then column. stable_sort keeps entries ahead of other fields at an equal place.
std::vector<Elemento> in_ordine(const SorgenteAnalizzata& s) {
  std::vector<Elemento> r;
  for (const VoceAnalizzata& v : s.voci) r.push_back({&v.parola, &v, nullptr});
  for (const CampoChiave& c : s.altri) r.push_back({&c.campo, nullptr, &c});
  std::stable_sort(r.begin(), r.end(), [](const Elemento& a, const Elemento& b) {
    return std::pair(a.campo->riga, a.campo->colonna) < std::pair(b.campo->riga, b.campo->colonna);
  });
  return r;
}

// A stretch of route an entry covers (a curve, a montagna).
struct Tratto {
  // da and a are the start and end in metres; luogo and larghezza are those of the entry's first
  // field, used for the note on a later overlap.
  int64_t da = 0, a = 0;
  LuogoSorgente luogo;
  int larghezza = 0;
};

struct SegnaleLetto {
  int64_t posizione;
  TipoSegnale tipo;
  LuogoSorgente luogo;
  int larghezza;
  // False for a signal whose fields failed to read; such a signal has kind kNessuno and only stops
  // its station's check.
  bool letto = true;  // its kind could be read
};

struct StazioneLetta {
  int64_t posizione;
  std::string nome;  // UTF-8
  LuogoSorgente luogo;
  int larghezza;
};

class Controllo {
 public:
  // Holds avvisi by reference, so the options must outlive the Controllo.
  explicit Controllo(const OpzioniAvvisi& avvisi) : avvisi_(avvisi) {}

  void sorgente(const SorgenteAnalizzata& s);
  // The rules that look at both sources' entries together.
  void segnali();
  // Moves the result out, so call it once, after every sorgente call and segnali.
  EsitoControllo esito() { return std::move(esito_); }

 private:
  void voce(const SorgenteAnalizzata& s, const VoceAnalizzata& v, const Elemento* dopo);
  void commento(const SorgenteAnalizzata& s, const CampoChiave& c);
  void codifica(const SorgenteAnalizzata& s);
  void testo_per_il_macchinista(const SorgenteAnalizzata& s, const VoceAnalizzata& v, size_t k);
  void cella(int32_t c, RuoloCella ruolo, const VoceFormato& v, const LuogoSorgente& l,
             int larghezza, int64_t p);
  void tratto(const SorgenteAnalizzata& s, const VoceAnalizzata& v, int64_t p);

  ProblemaSorgente* avviso(std::string_view nome, const LuogoSorgente& l, int larghezza,
                           std::string m);
  ProblemaSorgente& errore(const LuogoSorgente& l, int larghezza, std::string m, int32_t codice);
  static void nota(ProblemaSorgente* p, const LuogoSorgente& l, int larghezza, std::string m);

  const OpzioniAvvisi& avvisi_;
  EsitoControllo esito_;
  // Set only by a route length within its field's range; the beyond-route checks run only once it
  // is known.
  std::optional<int64_t> lunghezza_;
  // The position and keyword line of the last in-order entry of each kind, which the next one must
  // exceed.
  std::map<IdVoce, std::pair<int64_t, int>> ultime_;  // entry: position, line
  // The last stretch of each kind, which a new stretch of that kind is tested against for overlap.
  std::map<IdVoce, Tratto> ultimi_tratti_;
  // Cell index to the entry recorded there last; a later entry on the same cell replaces it.
  std::map<int32_t, Occupante> celle_;
  // Seconds since midnight of the last station with a non-zero time.
  std::optional<int64_t> orario_;
  // The first station read under each UTF-8 name, kept for the duplicate-name note.
  std::map<std::string, StazioneLetta> nomi_stazioni_;
  std::vector<StazioneLetta> stazioni_;
  std::vector<SegnaleLetto> segnali_;
  std::set<const CampoLetto*> spiegati_;  // leftover fields already told of
  int riga_ignota_ = 0;                   // the line of the last unknown keyword told
  // Rebuilt by sorgente for each source, so it only ever holds entries of the source being read.
  std::map<IdVoce, const VoceAnalizzata*> primi_a_posto_;
};

// Returns null when the warning is switched off, and nota ignores null, so callers need no check.
// The level turns to error under come_errori. The pointer is into problemi, so it holds only until
// the next problem is added; callers attach notes right away.
ProblemaSorgente* Controllo::avviso(std::string_view nome, const LuogoSorgente& l, int larghezza,
                                    std::string m) {
  if (!avvisi_.attivo(nome)) return nullptr;
  ProblemaSorgente p;
  p.d.livello = avvisi_.come_errori ? Livello::kErrore : Livello::kAvviso;
  p.d.luogo = l;
  p.d.larghezza = larghezza;
  p.d.avviso = nome;
  p.d.messaggio = std::move(m);
  esito_.problemi.push_back(std::move(p));
  return &esito_.problemi.back();
}

// Errors are recorded whatever the warning options, together with the reader's code.
ProblemaSorgente& Controllo::errore(const LuogoSorgente& l, int larghezza, std::string m,
                                    int32_t codice) {
  ProblemaSorgente p;
  p.d.luogo = l;
  p.d.larghezza = larghezza;
  p.d.codice = codice;
  p.d.messaggio = std::move(m);
  esito_.problemi.push_back(std::move(p));
  return esito_.problemi.back();
}

// A null problem means its warning was off, so the note is dropped with it.
void Controllo::nota(ProblemaSorgente* p, const LuogoSorgente& l, int larghezza, std::string m) {
  if (p == nullptr) return;
  Diagnostica d;
  d.livello = Livello::kNota;
  d.luogo = l;
  d.larghezza = larghezza;
  d.messaggio = std::move(m);
  p->note.push_back(std::move(d));
}

// A byte-order mark is no part of a Windows-1252 source.
void Controllo::codifica(const SorgenteAnalizzata& s) {
  if (!s.testo.starts_with("\xEF\xBB\xBF")) return;
  avviso("encoding", {s.nome, 1, 1}, 3,
         "the file starts with a byte-order mark (the bytes EF BB BF, U+FEFF saved as UTF-8): "
         "the sources are Windows-1252 and have none; save the file as Windows-1252");
}

// A name or a board's text, which the driver reads.
void Controllo::testo_per_il_macchinista(const SorgenteAnalizzata& s, const VoceAnalizzata& v,
                                         size_t k) {
  // k indexes the entry's fields; the field number shown to the author is k + 1.
  const CampoLetto& f = v.campi[k];
  const std::string nome = nome_campo(v.formato, v.formato->parola, k + 1);
  // Only the first offending byte is reported. With utf8 set, the message shows what the driver
  // would read next to the intended text.
  if (const std::optional<ByteEstraneo> b = primo_non_cp1252(f.testo)) {
    avviso("encoding", luogo_di(s.nome, f), f.larghezza,
           b->utf8 ? nome + " holds UTF-8 text: the driver reads \"" + cp1252_a_utf8(f.testo) +
                         "\" for \"" + utf8_mostrabile(f.testo) +
                         "\": the sources are read as Windows-1252; save the file as Windows-1252"
                   : nome + " holds a byte that Windows-1252 does not define");
  }
  // A quote anywhere in the text triggers the warning once, however many there are.
  if (f.testo.find('"') != std::string::npos) {
    avviso("quoted-text", luogo_di(s.nome, f), f.larghezza,
           nome + " holds " + citato(f.testo) +
               ": double quotes are part of the text the driver reads; write it without them");
  }
}

void Controllo::commento(const SorgenteAnalizzata& s, const CampoChiave& c) {
  // A keyword written with a hyphen inside it is passed over as a comment.
  const std::string& campo = c.campo.testo;
  // Leading blanks are skipped; a blank field, or one whose first character is a hyphen, is a
  // deliberate comment and passes silently.
  const size_t da = campo.find_first_not_of(" \t");
  if (da == std::string::npos || campo[da] == '-') return;
  // Turns each hyphen into an underscore, so "a-b" is tried as "a_b", and asks whether that is a
  // keyword valid in this source and section.
  std::string senza = campo;
  for (char& ch : senza) {
    if (ch == '-') ch = '_';
  }
  const VoceFormato* voluta = voce_riconosciuta(senza, s.quale, in_generale(s, c.campo));
  const std::string vicina = parola_chiave_vicina(campo);
  // A spelling neighbour also counts; without either candidate the comment is taken as meant and
  // left alone. The recognised keyword is preferred in the message.
  if (voluta != nullptr || !vicina.empty()) {
    avviso("unknown-keyword", luogo_di(s.nome, c.campo), c.campo.larghezza,
           citato(campo) +
               " holds \"-\", so the line is passed over as a comment; did you mean \"" +
               std::string(voluta != nullptr ? voluta->parola : vicina) + "\"?");
  }
}

void Controllo::sorgente(const SorgenteAnalizzata& s) {
  // Line numbers restart with each file, so the last unknown line is forgotten.
  riga_ignota_ = 0;
  codifica(s);
  // The first entry of each kind that stands in its own section.
  primi_a_posto_.clear();
  for (const VoceAnalizzata& v : s.voci) {
    // emplace keeps the first in-place entry of each kind; later ones of that kind leave it
    // unchanged.
    if (sezione_di(s, v) == v.formato->sezione) primi_a_posto_.emplace(v.formato->id, &v);
  }
  // Without a "[generale]" header, the fields read before it are searched for a misspelt one. Each
  // is lowercased and stripped of blanks, and the first within two edits is recorded in
  // come_generale.
  if (s.quale == SorgenteFormato::kLinea && !s.generale) {
    for (const CampoLetto& c : s.prima_di_generale) {
      // A header a letter or a bracket away from it, or its name alone.
      const std::string m = minuscole(senza_blank(c.testo));
      if (distanza_di_modifica(m, kSezioneGenerale, 2) <= 2) {
        esito_.come_generale = luogo_di(s.nome, c);
        break;
      }
    }
  }
  // Walks keyword-position fields in source order, each with its neighbours, so a field can be
  // judged by what stands just before or after it.
  const std::vector<Elemento> campi = in_ordine(s);
  for (size_t i = 0; i < campi.size(); ++i) {
    const Elemento* prima = i > 0 ? &campi[i - 1] : nullptr;
    const Elemento* dopo = i + 1 < campi.size() ? &campi[i + 1] : nullptr;
    const CampoLetto& c = *campi[i].campo;
    // A comment ends at its first comma: what follows on its line is read.
    const bool dopo_commento = prima != nullptr && prima->altro != nullptr &&
                               prima->altro->genere == GenereCampoChiave::kCommento &&
                               prima->campo->riga == c.riga;
    // Only an entry or an unrecognised field is explained this way; later fields on the line go
    // into spiegati_, so they raise no unknown-keyword warning, though entries among them are
    // still checked.
    if (dopo_commento &&
        (campi[i].voce != nullptr || campi[i].altro->genere == GenereCampoChiave::kIgnorato)) {
      const std::string letto =
          campi[i].voce != nullptr
              ? "is read as a " + std::string(campi[i].voce->formato->parola) + " entry"
              : "is read as a keyword, which none recognises";
      if (ProblemaSorgente* p =
              avviso("comment-comma", luogo_di(s.nome, c), c.larghezza,
                     "a comment ends at its first comma: " + citato(prima->campo->testo) +
                         " was passed over, and what follows the comma, " + citato(c.testo) + ", " +
                         letto + "; keep a comment free of commas")) {
        p->spiega = true;
      }
      // The rest of the line is the same mistake.
      for (size_t k = i + 1; k < campi.size() && campi[k].campo->riga == c.riga; ++k) {
        spiegati_.insert(campi[k].campo);
      }
      continue;
    }
    if (campi[i].voce != nullptr) {
      voce(s, *campi[i].voce, dopo);
    } else if (campi[i].altro->genere == GenereCampoChiave::kCommento) {
      commento(s, *campi[i].altro);
    } else if (campi[i].altro->genere == GenereCampoChiave::kIgnorato && !spiegati_.count(&c)) {
      // The first field of a line no keyword recognises names the mistake;
      // the fields after it on that line follow from it.
      if (c.riga == riga_ignota_) continue;
      // A negative width is clamped to 0 before the size_t cast. parola_ignota returns nothing
      // when it has nothing to say, and then no line is marked.
      if (std::optional<std::string> m = parola_ignota(
              c.testo, static_cast<size_t>(std::max(c.larghezza, 0)), s.quale, in_generale(s, c))) {
        avviso("unknown-keyword", luogo_di(s.nome, c), c.larghezza, std::move(*m));
        riga_ignota_ = c.riga;
      }
    }
  }
}

void Controllo::cella(int32_t c, RuoloCella ruolo, const VoceFormato& v, const LuogoSorgente& l,
                      int larghezza, int64_t p) {
  // A cell already held is a clash reported at the new entry, with a note at the holder.
  const auto it = celle_.find(c);
  if (it != celle_.end()) {
    const Occupante& o = it->second;
    const std::string chi = o.parola + " at line " + std::to_string(o.luogo.riga);
    ProblemaSorgente* problema = nullptr;
    // A station taking a cell gets a warning that can be switched off; any other entry gets an
    // error whose code depends on the cell's role.
    if (v.genere == GenereVoce::kStazione) {
      problema = avviso("overwritten", l, larghezza,
                        "the station's cell " + std::to_string(c) + " is already held by the " +
                            chi + "; the station takes it and that entry is lost");
    } else {
      problema = &errore(l, larghezza,
                         std::string(v.parola) + " at " + metri(p) + " falls on cell " +
                             std::to_string(c) + ", already held by the " + chi,
                         codice_cella_presa(v, ruolo));
    }
    nota(problema, o.luogo, o.larghezza,
         "the " + o.parola + " that holds cell " + std::to_string(c));
  }
  // The new entry is always recorded, so a third clash on the cell names this one rather than the
  // first.
  celle_[c] = {std::string(v.parola), l, larghezza};
  // Only the first entry to take cell 1 is remembered, as a note in in_cella_uno.
  if (c == 1 && !esito_.in_cella_uno) {
    Diagnostica d;
    d.livello = Livello::kNota;
    d.luogo = l;
    d.larghezza = larghezza;
    d.messaggio = "the " + std::string(v.parola) + " here takes cell 1";
    esito_.in_cella_uno = d;
  }
}

// A stretch of one kind starting inside the one before it: curves are
// turned from where the earlier ends, a montagna next to another changes
// type.
void Controllo::tratto(const SorgenteAnalizzata& s, const VoceAnalizzata& v, int64_t p) {
  const VoceFormato& f = *v.formato;
  std::optional<int64_t> fine;
  // The end comes from a kLuogo field directly or from a kLunghezza field as p plus its value; a
  // later such field overrides an earlier one. With p = 1000 and a length of 300 the end is 1300.
  for (size_t k = 1; k < f.campi.size() && k < v.campi.size(); ++k) {
    if (f.campi[k].ruolo == RuoloCampo::kLuogo) fine = v.valori[k];
    if (f.campi[k].ruolo == RuoloCampo::kLunghezza) fine = p + v.valori[k];
  }
  // An entry with neither field is no stretch and leaves the last stretch of its kind in place.
  if (!fine) return;
  const LuogoSorgente luogo = luogo_di(s.nome, v.campi[0]);
  const auto it = ultimi_tratti_.find(f.id);
  // Overlap means starting in [da, a): after 1000 to 1300, a start at 1200 is warned and one at
  // 1300 is not.
  if (it != ultimi_tratti_.end() && p < it->second.a && p >= it->second.da) {
    const Tratto& t = it->second;
    ProblemaSorgente* problema =
        avviso("overlap", luogo, v.campi[0].larghezza,
               "the " + std::string(f.nome) + " from " + metri(p) + " starts inside the " +
                   std::string(f.nome) + " from " + metri(t.da) + " to " + metri(t.a) + " (line " +
                   std::to_string(t.luogo.riga) +
                   "): two stretches of one kind must not overlap; start it at " + metri(t.a) +
                   " or later");
    nota(problema, t.luogo, t.larghezza, "the " + std::string(f.nome) + " it starts inside");
  }
  // The new stretch always replaces the last, even when it overlapped, so the next one is compared
  // with it.
  ultimi_tratti_[f.id] = {p, *fine, luogo, v.campi[0].larghezza};
}

void Controllo::voce(const SorgenteAnalizzata& s, const VoceAnalizzata& a, const Elemento* dopo) {
  const VoceFormato& v = *a.formato;
  const std::string& nome = s.nome;
  const LuogoSorgente luogo_voce = luogo_di(nome, a.parola);
  // An entry away from the entries of its kind in their own section: the
  // reader reads every entry where it stands, so its order among them
  // changes (a line pasted into the wrong section).
  const std::string sezione = sezione_di(s, a);
  // Warned only when some entry of this kind stands in its own section, to name the place it
  // should move to.
  if (sezione != v.sezione) {
    if (const VoceAnalizzata* propria =
            primi_a_posto_.count(v.id) ? primi_a_posto_[v.id] : nullptr) {
      // Before or after is decided by line against the first in-place entry.
      const bool prima = a.parola.riga < propria->parola.riga;
      ProblemaSorgente* p =
          avviso("section", luogo_voce, a.parola.larghezza,
                 std::string(v.parola) + " stands in " + sezione + ", away from the " +
                     std::string(v.parola) + " entries in " + std::string(v.sezione) +
                     ": the reader reads every entry where it stands, so this one is read " +
                     (prima ? "before" : "after") +
                     " them, out of its place among them; move it into " + std::string(v.sezione));
      nota(p, luogo_di(nome, propria->parola), propria->parola.larghezza,
           "the first " + std::string(v.parola) + " in " + std::string(v.sezione));
    }
  }
  // The keyword field runs to a comma: one that runs to the line's end
  // leaves the entry's fields to the next line.
  if (!v.campi.empty() && a.parola.riga_dopo != a.parola.riga) {
    if (ProblemaSorgente* p =
            avviso("no-comma", luogo_voce, a.parola.larghezza,
                   citato(a.parola.testo) +
                       ": fields are separated by commas, and this line "
                       "holds none: it is read whole as the keyword of " +
                       std::string(v.parola) + ", whose fields are looked for on the next line")) {
      p->spiega = true;
    }
    return;
  }
  // The fields the entry's line holds; a field on a later line means the
  // line ended before the entry did, and the reader read on into the next.
  size_t sulla_riga = 0;
  while (sulla_riga < a.campi.size() && a.campi[sulla_riga].riga == a.parola.riga) ++sulla_riga;
  // Short means fields were taken from a later line, or reading failed on a later line or at the
  // source's end.
  const bool corta = sulla_riga < a.campi.size() ||
                     (a.fallito && (a.fallito->riga != a.parola.riga || a.fallito->fine_sorgente));
  if (a.fallito) {
    // A failed signal with a readable position is still recorded, unread, so segnali skips its
    // station's stretch rather than calling a signal missing.
    if (v.id == IdVoce::kSegnale && a.valore(1)) {
      segnali_.push_back({*a.valore(1), TipoSegnale::kNessuno, luogo_di(nome, a.campi[0]),
                          a.campi[0].larghezza, false});
    }
    CampoIlleggibile c;
    c.voce = &v;
    c.riga_voce = a.parola.riga;
    c.letti = a.campi.size();
    c.sulla_riga = sulla_riga;
    c.campo = *a.fallito;
    c.motivo = a.motivo;
    const bool sulla_sua_riga = !corta;
    // The error sits on the failed field when that is on the entry's line, else on the keyword;
    // its code is 25.
    errore(sulla_sua_riga ? luogo_di(nome, *a.fallito) : luogo_voce,
           sulla_sua_riga ? a.fallito->larghezza : a.parola.larghezza, messaggio_illeggibile(c),
           25);
    return;
  }
  // An entry of 4 fields with 2 on its line is told that field 3 came from the next line; other
  // checks are skipped.
  if (corta && sulla_riga < v.campi.size()) {
    avviso("missing-field", luogo_voce, a.parola.larghezza,
           std::string(v.parola) + " takes " + std::to_string(v.campi.size()) +
               " fields after its keyword, found " + std::to_string(sulla_riga) +
               " on its line: the reader takes field " + std::to_string(sulla_riga + 1) + " (" +
               std::string(v.campi[sulla_riga].nome) + ") from the next line, whose entry is lost");
    return;
  }
  for (size_t k = 0; k < a.campi.size(); ++k) {
    const CampoFormato& c = v.campi[k];
    const CampoLetto& f = a.campi[k];
    const std::string nome_campo = scenario::nome_campo(&v, v.parola, k + 1);
    // Among text fields only those with role kTesto are checked for encoding and quotes; none gets
    // the numeric checks.
    if (c.genere == GenereCampo::kTesto) {
      if (c.ruolo == RuoloCampo::kTesto) testo_per_il_macchinista(s, a, k);
      continue;
    }
    // An empty numeric field is warned unless the format allows it empty; a width of 1 marks the
    // spot.
    if (f.larghezza == 0 && !c.vuoto) {
      avviso("empty-field", luogo_di(nome, f), 1,
             nome_campo + " is empty, which the reader reads as 0; give its value");
      continue;
    }
    const int64_t valore = a.valori[k];
    // The message says "at most" when the minimum is INT32_MIN or lower, otherwise the range, and
    // adds the multiple when it is above 1.
    if (!nell_intervallo(c, valore)) {
      avviso("out-of-range", luogo_di(nome, f), f.larghezza,
             nome_campo + " holds " + f.testo + ": keep it " +
                 (c.minimo <= INT32_MIN
                      ? "at most " + std::to_string(c.massimo)
                      : "in " + std::to_string(c.minimo) + ".." + std::to_string(c.massimo)) +
                 (c.multiplo > 1 ? ", a multiple of " + std::to_string(c.multiplo) : ""));
    }
  }
  // Text on the entry's line after its last field: a text that a comma cut
  // short, or a field more than the entry takes.
  if (dopo != nullptr && !a.campi.empty() && dopo->campo->riga == a.campi.back().riga &&
      a.campi.back().riga_dopo == a.campi.back().riga) {
    const CampoLetto& ultimo = a.campi.back();
    const size_t k = a.campi.size() - 1;
    // A text last field means a comma cut the text; any other means one field too many.
    if (v.campi[k].genere == GenereCampo::kTesto) {
      avviso("text-comma", luogo_di(nome, ultimo), ultimo.larghezza,
             nome_campo(&v, v.parola, k + 1) + " ends at its comma, so the driver reads " +
                 citato(ultimo.testo) + " and the rest of the line, " + citato(dopo->campo->testo) +
                 ", is lost; a text holds no comma");
    } else {
      avviso("extra-field", luogo_di(nome, *dopo->campo), dopo->campo->larghezza,
             std::string(v.parola) + " takes " + std::to_string(v.campi.size()) +
                 " fields after its keyword; " + citato(dopo->campo->testo) +
                 " is left over and read as the next entry's keyword (a decimal comma?)");
    }
    // Marked as explained so sorgente does not also report it as an unknown keyword.
    spiegati_.insert(dopo->campo);
  }

  // What the entries mean along the route.
  const LuogoSorgente campo1 = a.campi.empty() ? luogo_voce : luogo_di(nome, a.campi[0]);
  const int largo1 = a.campi.empty() ? 0 : a.campi[0].larghezza;
  // A route length the reader refuses makes no route to measure against.
  if (v.id == IdVoce::kLunghezzaPercorso && !a.valori.empty() && a.valori[0] >= v.campi[0].minimo &&
      a.valori[0] <= v.campi[0].massimo) {
    lunghezza_ = a.valori[0];
  }
  const std::optional<ClasseCurva> curva =
      v.id == IdVoce::kCurva ? classe_curva(a.parola.testo) : std::nullopt;
  // classe_curva is asked only for curve entries; other kinds leave curva empty.
  if (curva && !curva->lato_scritto) {
    avviso("curve-side", luogo_voce, a.parola.larghezza,
           citato(a.parola.testo) +
               " names no side, so the reader turns the curve to the right: write curvad for a "
               "curve to the right, curvas for one to the left, then its radius class");
  }
  // An entry without a position skips every check below.
  const std::optional<int64_t> posizione = a.posizione();
  if (!posizione) return;
  const int64_t p = *posizione;
  const std::string_view parola = v.parola;
  const bool tiene_cella = v.genere == GenereVoce::kPunto || v.genere == GenereVoce::kStazione;
  // A point or station past the end gets one warning; only a point within the route has its length
  // fields checked against the end.
  if (lunghezza_ && tiene_cella && p > *lunghezza_) {
    avviso("beyond-route", campo1, largo1,
           std::string(parola) + " at " + metri(p) + " lies beyond the route's end at " +
               metri(*lunghezza_));
  } else if (lunghezza_ && v.genere == GenereVoce::kPunto) {
    // A point feature with a length of its own ends beyond the route.
    for (size_t k = 1; k < v.campi.size(); ++k) {
      if (v.campi[k].ruolo != RuoloCampo::kLunghezza || p + a.valori[k] <= *lunghezza_) continue;
      avviso("beyond-route", campo1, largo1,
             std::string(parola) + " from " + metri(p) + ", " + metri(a.valori[k]) +
                 " long, ends at " + metri(p + a.valori[k]) + ", beyond the route's end at " +
                 metri(*lunghezza_));
    }
  }
  // The first entry of an in-order kind is checked for a profile start at 0; each later one must
  // exceed the last, so 500 after 500 is warned. The last is updated even after a warning.
  if (v.in_ordine) {
    const auto it = ultime_.find(v.id);
    if (it == ultime_.end()) {
      // A service profile before its first entry is 0 in every cell.
      if (v.genere == GenereVoce::kProfilo && v.sorgente == SorgenteFormato::kTreno && p != 0) {
        avviso("profile-start", campo1, largo1,
               "the first " + std::string(parola) + " entry is at " + metri(p) +
                   ": the profile must start at 0, the cells before it get 0");
      }
    } else if (p <= it->second.first) {
      avviso("route-order", campo1, largo1,
             std::string(parola) + " at " + metri(p) + " does not come after the one at " +
                 metri(it->second.first) + " (line " + std::to_string(it->second.second) +
                 "): entries must be listed in increasing position order");
    }
    ultime_[v.id] = {p, a.parola.riga};
  }
  // Only stretch kinds whose first field and field k are both places are checked for an end before
  // the start.
  for (size_t k = 1; k < a.campi.size(); ++k) {
    // An extent whose end, a place of its own, comes before its start.
    if (v.campi[k].ruolo != RuoloCampo::kLuogo || v.campi[0].ruolo != RuoloCampo::kLuogo ||
        v.genere != GenereVoce::kTratto)
      continue;
    if (a.valori[k] < a.valori[0]) {
      avviso("reversed-extent", luogo_di(nome, a.campi[k]), a.campi[k].larghezza,
             nome_campo(&v, parola, k + 1) + " " + std::to_string(a.valori[k]) +
                 " m ends before field 1 (" + std::string(v.campi[0].nome) + ") " +
                 std::to_string(a.valori[0]) + " m");
    }
  }
  // Run after the order checks; tratto keeps its own last stretch per kind.
  if (v.genere == GenereVoce::kTratto) tratto(s, a, p);
  // Each cell the reader worked out for the entry is tested for a clash and recorded.
  for (const CellaVoce& c : a.celle) cella(c.indice, c.ruolo, v, campo1, largo1, p);
  // A slowdown that takes cells but has none with the warning role, or none with the end role, is
  // warned for each lack.
  if (v.id == IdVoce::kRallentamento) {
    bool con_avviso = false, con_fine = false;
    for (const CellaVoce& c : a.celle) {
      con_avviso = con_avviso || c.ruolo == RuoloCella::kAvviso;
      con_fine = con_fine || c.ruolo == RuoloCella::kFine;
    }
    if (!a.celle.empty() && !con_avviso) {
      avviso("slowdown-warning", campo1, largo1,
             "a slowdown starting at " + metri(p) +
                 " gets no warning point (only those past 1500 m have one, 1200 m before "
                 "them), nor pre-warning cells: the driver meets it unannounced");
    }
    if (!a.celle.empty() && !con_fine) {
      avviso("slowdown-length", luogo_di(nome, a.campi[2]), a.campi[2].larghezza,
             "a slowdown " + metri(a.valori[2]) +
                 " long starts and ends on one cell, which keeps only its start: the driver "
                 "gets no end mark; give it 50 m or more");
    }
  }
  // A station with at least 16 values gets its time from fields 13, 14 and 15 as hours, minutes
  // and seconds: 1, 2, 3 gives 3723 s. A zero time is skipped and leaves orario_ unchanged.
  if (v.genere == GenereVoce::kStazione && a.valori.size() >= 16) {
    const int64_t orario = (a.valori[13] * 60 + a.valori[14]) * 60 + a.valori[15];
    if (orario != 0) {
      if (orario_ && orario < *orario_) {
        avviso("time-order", luogo_di(nome, a.campi[13]), a.campi[13].larghezza,
               std::string(parola) + ": the scheduled time is earlier than the previous station's");
      }
      orario_ = orario;
    }
    // The name is the last field, converted to UTF-8; emplace keeps the first station of a name,
    // and an empty name is never warned.
    const CampoLetto& n = a.campi.back();
    const std::string chiamata = cp1252_a_utf8(n.testo);
    const StazioneLetta questa{p, chiamata, luogo_di(nome, n), n.larghezza};
    const auto [it, nuova] = nomi_stazioni_.emplace(chiamata, questa);
    if (!nuova && !chiamata.empty()) {
      ProblemaSorgente* problema =
          avviso("station-name", questa.luogo, questa.larghezza,
                 "a second station named " + citato(n.testo) + " at " + metri(p) +
                     ": the driver cannot tell it from the one at " + metri(it->second.posizione) +
                     "; give each station its own name");
      nota(problema, it->second.luogo, it->second.larghezza, "the first station of that name");
    }
    // Every station is appended in reading order, duplicates included, for segnali, placed at its
    // position field.
    stazioni_.push_back({p, chiamata, campo1, largo1});
  }
  if (v.id == IdVoce::kSegnale && a.valori.size() >= 7) {
    // The signal's kind comes from values 1 and 6.
    segnali_.push_back({p, tipo_segnale(a.valori[1], a.valori[6]), campo1, largo1});
  }
}

// The signals before each station, held to the signalling rule: the kinds
// the rule asks for, one of each, in its order, the last of them the last
// signal before the station. A station whose stretch holds a signal that
// cannot be read is left to that signal's own error.
void Controllo::segnali() {
  // Builds the rule's kinds as message text, once as a list and once as a phrase.
  const std::span<const TipoSegnale> attesa = kRegolaSegnali.sequenza;
  const auto nome = [](TipoSegnale t) { return std::string(nome_tipo_segnale(t)); };
  std::string ordine;
  std::string protezione;  // "a distant signal, then a home signal"
  for (size_t k = 0; k < attesa.size(); ++k) {
    ordine += (k == 0 ? "" : ", then ") + nome(attesa[k]);
    protezione += (k == 0 ? "a " : ", then a ") + nome(attesa[k]) + " signal";
  }
  struct Esito {
    bool da_controllare = false;
    std::vector<const SegnaleLetto*> trovati;  // by the rule's kinds; nullptr: missing
    std::vector<const SegnaleLetto*> fuori;    // signals the rule has no place for
  };
  // When the rule skips the first station, its stretch from INT64_MIN is never checked.
  const size_t prima = kRegolaSegnali.anche_la_prima ? 0 : 1;
  std::vector<Esito> esiti(stazioni_.size());
  for (size_t i = prima; i < stazioni_.size(); ++i) {
    // A station's stretch runs strictly between the previous station and this one.
    const int64_t da = i > 0 ? stazioni_[i - 1].posizione : INT64_MIN;
    std::vector<const SegnaleLetto*> tratto;
    bool illeggibile = false;
    for (const SegnaleLetto& g : segnali_) {
      if (g.posizione <= da || g.posizione >= stazioni_[i].posizione) continue;
      illeggibile = illeggibile || !g.letto;
      if (g.tipo != TipoSegnale::kNessuno) tratto.push_back(&g);
    }
    // Any unread signal leaves the station with da_controllare false, so neither pass reports on
    // it.
    if (illeggibile) continue;
    // segnali_ is in reading order across both sources, so the stretch is sorted by position
    // first.
    std::sort(tratto.begin(), tratto.end(), [](const SegnaleLetto* x, const SegnaleLetto* y) {
      return x->posizione < y->posizione;
    });
    // The most of the rule's kinds the signals give in its order (the
    // longest common subsequence), matched from the station backwards so
    // that, between equals, the last signal is the rule's last kind.
    Esito& e = esiti[i];
    e.da_controllare = true;
    e.trovati.assign(attesa.size(), nullptr);
    const size_t n = tratto.size(), q = attesa.size();
    // LCS table over signals and kinds. With the rule distant then home and signals home, distant,
    // home, the length is 2.
    std::vector<std::vector<size_t>> lcs(n + 1, std::vector<size_t>(q + 1, 0));
    for (size_t x = 1; x <= n; ++x) {
      for (size_t y = 1; y <= q; ++y) {
        lcs[x][y] = tratto[x - 1]->tipo == attesa[y - 1] ? lcs[x - 1][y - 1] + 1
                                                         : std::max(lcs[x - 1][y], lcs[x][y - 1]);
      }
    }
    std::vector<bool> preso(n, false);
    // The walk back prefers a match, then on ties drops a signal rather than a kind. In the
    // example above it matches the last home and the distant, and the first home is left over.
    for (size_t x = n, y = q; x > 0 && y > 0;) {
      if (tratto[x - 1]->tipo == attesa[y - 1] && lcs[x][y] == lcs[x - 1][y - 1] + 1) {
        e.trovati[y - 1] = tratto[x - 1];
        preso[x - 1] = true;
        --x, --y;
      } else if (lcs[x - 1][y] >= lcs[x][y - 1]) {
        --x;
      } else {
        --y;
      }
    }
    // Signals the match did not use are extras, reported below or taken as kinds out of turn.
    for (size_t x = 0; x < n; ++x) {
      if (!preso[x]) e.fuori.push_back(tratto[x]);
    }
  }
  for (size_t i = prima; i < stazioni_.size(); ++i) {
    Esito& e = esiti[i];
    if (!e.da_controllare) continue;
    const StazioneLetta& st = stazioni_[i];
    for (size_t j = 0; j < attesa.size(); ++j) {
      // Each kind the match left empty is explained as out of turn, moved past the station, or
      // plainly missing.
      if (e.trovati[j] != nullptr) continue;
      // A signal of the missing kind out of its turn: the kinds swapped.
      const auto fuori_posto =
          std::find_if(e.fuori.begin(), e.fuori.end(),
                       [&](const SegnaleLetto* g) { return g->tipo == attesa[j]; });
      // An extra of the missing kind stands out of turn; the next matched kind after it is named,
      // and the extra is removed so it is not also called one too many.
      if (fuori_posto != e.fuori.end()) {
        const SegnaleLetto* g = *fuori_posto;
        const SegnaleLetto* altro = nullptr;
        for (size_t l = j + 1; l < attesa.size() && altro == nullptr; ++l) altro = e.trovati[l];
        std::string m = "the " + nome(g->tipo) + " signal at " + metri(g->posizione) +
                        " before station " + st.nome + " stands out of turn";
        if (altro != nullptr)
          m += ", after the " + nome(altro->tipo) + " at " + metri(altro->posizione);
        m += ": a station's signals come " + ordine + " (are two kinds swapped?)";
        ProblemaSorgente* p = avviso("signal-order", g->luogo, g->larghezza, m);
        if (altro != nullptr) {
          nota(p, altro->luogo, altro->larghezza, "the " + nome(altro->tipo) + " signal before it");
        }
        e.fuori.erase(fuori_posto);
        continue;
      }
      std::string m = "station " + st.nome + " at " + metri(st.posizione) + " has no " +
                      nome(attesa[j]) + " signal before it" +
                      (i > 0 ? " since station " + stazioni_[i - 1].nome + " at " +
                                   metri(stazioni_[i - 1].posizione)
                             : "");
      // One of that kind too many before the next station: moved past this one?
      const SegnaleLetto* spostato = nullptr;
      // The next station's extras are read before its own pass removes any out-of-turn ones.
      if (i + 1 < stazioni_.size() && esiti[i + 1].da_controllare) {
        for (const SegnaleLetto* g : esiti[i + 1].fuori) {
          if (g->tipo == attesa[j] && spostato == nullptr) spostato = g;
        }
      }
      if (spostato != nullptr) {
        m += "; the " + nome(attesa[j]) + " signal at " + metri(spostato->posizione) +
             " stands past it, one too many before station " + stazioni_[i + 1].nome;
      } else {
        m += ": a station is protected by " + protezione + " before it";
      }
      ProblemaSorgente* p = avviso("missing-signal", st.luogo, st.larghezza, m);
      if (spostato != nullptr) {
        nota(p, spostato->luogo, spostato->larghezza,
             "the " + nome(attesa[j]) + " signal past the station");
      }
    }
    // Extras still left after the out-of-turn matches are each one too many.
    for (const SegnaleLetto* g : e.fuori) {
      std::string m = "the " + nome(g->tipo) + " signal at " + metri(g->posizione) +
                      " before station " + st.nome + " is one too many: a station has one signal " +
                      "of each kind, " + ordine + ", and the " + nome(attesa.back()) +
                      " is the last signal before it";
      // The station before that lacks one of its kind is where it belongs.
      if (i > prima && esiti[i - 1].da_controllare) {
        for (size_t j = 0; j < attesa.size(); ++j) {
          if (attesa[j] == g->tipo && esiti[i - 1].trovati[j] == nullptr) {
            m += "; station " + stazioni_[i - 1].nome + " before it has none";
          }
        }
      }
      avviso("signal-order", g->luogo, g->larghezza, m);
    }
  }
}

}  // namespace

// Route before train, since the route's length and cells are what the train entries are checked
// against; segnali needs the stations and signals from both.
EsitoControllo controlla_sorgenti(const AnalisiSorgenti& a, const OpzioniAvvisi& avvisi) {
  Controllo c(avvisi);
  c.sorgente(a.linea);
  c.sorgente(a.treno);
  c.segnali();
  EsitoControllo e = c.esito();
  // In source order: the signalling rules speak at the stations and signals.
  const auto rango = [&](const Diagnostica& d) {
    return std::tuple(d.luogo.file == a.linea.nome ? 0 : 1, d.luogo.riga, d.luogo.colonna);
  };
  std::stable_sort(e.problemi.begin(), e.problemi.end(),
                   [&](const ProblemaSorgente& x, const ProblemaSorgente& y) {
                     return rango(x.d) < rango(y.d);
                   });
  return e;
}

// Flattens each problem followed directly by its notes.
std::vector<Diagnostica> in_fila(const std::vector<ProblemaSorgente>& problemi) {
  std::vector<Diagnostica> r;
  for (const ProblemaSorgente& p : problemi) {
    r.push_back(p.d);
    r.insert(r.end(), p.note.begin(), p.note.end());
  }
  return r;
}

}  // namespace scenario
