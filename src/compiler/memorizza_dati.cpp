/*
 * Reads the route source and then the service source into a ModelloPercorso through
 * LetturaSorgenti. LetturaSorgenti holds the open field reader, the place and fields of the entry
 * being read, and an optional analysis and observer. leggi_voce reads an entry's keyword field and
 * rebuilds voce_, so inizia_voce, which sets its format and first field, has to come after it.
 * Sources held in memory replace their files and are never deleted. Any GuastoEsecuzione thrown
 * while reading is caught in memorizza_dati, which closes the reader, deletes the generator's own
 * files when asked, and records code 25.
 */
#include "compiler/memorizza_dati.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "compiler/lettura_sorgenti.h"
#include "platform/file_atomico.h"
#include "text/nomi_file.h"

namespace scenario {

namespace fs = std::filesystem;

// Copies the UTF-8 bytes of the path into a plain string, for messages and places.
std::string nome_per_utente(const fs::path& file) {
  std::u8string u = file.u8string();
  return std::string(u.begin(), u.end());
}

// Passes the text through when its length is at most 65535 characters; one more throws, naming
// `cosa` and the actual length.
std::string nome_voce(std::string testo, const char* cosa) {
  constexpr size_t kMassimo = 65535;
  if (testo.size() > kMassimo) {
    throw GuastoEsecuzione(std::string(cosa) + " of " + std::to_string(testo.size()) +
                           " characters does not fit an item's name (at most " +
                           std::to_string(kMassimo) + ")");
  }
  return testo;
}

// Drops any open reader and starts the place at row 0, column 0 of `file`. The route flag holds
// when `file` is sorgenti.linea itself or an equal path; any other file counts as the service
// source.
void LetturaSorgenti::inizia(const fs::path& file) {
  lettore_.reset();
  luogo_voce_ = LuogoSorgente{nome_per_utente(file), 0, 0};
  voce_ = VoceLetta{};
  voce_.luogo = luogo_voce_;
  voce_.linea = &file == &sorgenti.linea || file == sorgenti.linea;
}

// Returns the held text of whichever source voce_.linea names; it is empty when that source is
// read from disk.
const std::optional<std::string>& LetturaSorgenti::in_memoria() const {
  return voce_.linea ? sorgenti.testo_linea : sorgenti.testo_treno;
}

LettoreCampi& LetturaSorgenti::apri(const fs::path& file) {
  const std::optional<std::string>& testo = in_memoria();
  // Held text takes priority over the file, which is then never opened. The reader gets the
  // user-facing name for its diagnostics.
  lettore_.emplace(testo ? *testo : leggi_file(file), luogo_voce_.file);
  return *lettore_;
}

void LetturaSorgenti::chiudi_ed_elimina(const fs::path& file) {
  chiudi();
  // chiudi comes first. Only a file read from disk, with elimina set, is deleted.
  if (sorgenti.elimina && !in_memoria()) elimina_se_esiste(file);
}

void LetturaSorgenti::leggi_voce() {
  // The last field read is the keyword itself: its row and column become the entry's place, and a
  // failure flag left by the previous keyword is cleared.
  m.campo = lettore_->leggi_testo();
  parola_ = lettore_->campi().back();
  parola_fallita_ = false;
  luogo_voce_.riga = parola_.riga;
  luogo_voce_.colonna = parola_.colonna;
  lettore_->nuova_voce();
  // voce_ is rebuilt whole, so formato and primo_campo go back to their defaults until inizia_voce
  // sets them. Only the source flag carries over, and the quoted word is cut to kCitazioneCampo
  // characters.
  const bool linea = voce_.linea;
  voce_ = VoceLetta{};
  voce_.luogo = luogo_voce_;
  voce_.parola = m.campo.substr(0, kCitazioneCampo);
  voce_.linea = linea;
  voce_.generale = fase_generale;
}

// This method and the two after it record only when an analysis is attached, each pairing what it
// notes with the current keyword field.
void LetturaSorgenti::campo_chiave(GenereCampoChiave genere) {
  if (analisi_ != nullptr) analisi_->altri.push_back({genere, parola_});
}

void LetturaSorgenti::prima_di_generale() {
  if (analisi_ != nullptr) analisi_->prima_di_generale.push_back(parola_);
}

void LetturaSorgenti::generale_trovata() {
  if (analisi_ != nullptr) analisi_->generale = parola_;
}

void LetturaSorgenti::inizia_voce(IdVoce id) {
  voce_.formato = &voce_formato(id);
  // Fields read from here on belong to this entry. The observer gets the fields read so far
  // refreshed before it is told.
  voce_.primo_campo = lettore_->campi().size();
  if (sorgenti.osservatore != nullptr) {
    aggiorna_campi();
    sorgenti.osservatore->voce_iniziata(voce_);
  }
}

// Reads an entry by its format without recording anything, for the analysed form. It expects
// analisi_ to be set.
void LetturaSorgenti::leggi_a_secco(IdVoce id) {
  // A keyword field whose earlier entry failed starts no further one: the
  // walk has gone on elsewhere.
  if (parola_fallita_) return;
  VoceAnalizzata v;
  v.formato = &voce_formato(id);
  v.parola = parola_;
  // Scans back for the latest header recorded; with none, intestazione keeps its default.
  for (size_t i = analisi_->altri.size(); i-- > 0;) {
    if (analisi_->altri[i].genere == GenereCampoChiave::kIntestazione) {
      v.intestazione = static_cast<int>(i);
      break;
    }
  }
  const size_t primo = lettore_->campi().size();
  try {
    for (const CampoFormato& c : v.formato->campi) {
      // Text fields are read to move the reader on, but they stand as 0 among the values.
      if (c.genere == GenereCampo::kTesto) {
        lettore_->leggi_testo();
        v.valori.push_back(0);
      } else {
        v.valori.push_back(lettore_->leggi_numero());
      }
    }
  } catch (const ErroreLettura& e) {
    v.fallito = e.campo();
    v.motivo = e.motivo();
    parola_fallita_ = true;
    lettore_->riprendi_dopo_errore(parola_.riga);
  }
  // The fields read from where this entry began are copied, including those read before a failure.
  v.campi.assign(lettore_->campi().begin() + static_cast<std::ptrdiff_t>(primo),
                 lettore_->campi().end());
  analisi_->voci.push_back(std::move(v));
}

// Reported only to an observer: the fields since primo_campo, the cells marked and the item
// filled.
void LetturaSorgenti::voce_registrata(int32_t posizione, std::vector<int32_t> celle, int32_t voce) {
  if (sorgenti.osservatore == nullptr) return;
  VoceRegistrata r;
  r.formato = voce_.formato;
  r.luogo = luogo_voce_;
  r.linea = voce_.linea;
  r.posizione = posizione;
  r.campi.assign(lettore_->campi().begin() + static_cast<std::ptrdiff_t>(voce_.primo_campo),
                 lettore_->campi().end());
  r.celle = std::move(celle);
  r.voce = voce;
  sorgenti.osservatore->voce_registrata(r);
}

void LetturaSorgenti::registra(int32_t codice) {
  registra_perche(codice, "");
}

// The code replaces any earlier one. The place is marked and the fields refreshed before the
// observer sees them.
void LetturaSorgenti::registra_perche(int32_t codice, const std::string& perche) {
  m.codice_errore = codice;
  segna_luogo();
  aggiorna_campi();
  if (sorgenti.osservatore != nullptr) {
    sorgenti.osservatore->errore_registrato(voce_, codice, m.posizione_errore, perche);
  }
}

void LetturaSorgenti::registra(int32_t codice, int32_t posizione) {
  // Set first, so that the observer receives this position.
  m.posizione_errore = posizione;
  registra(codice);
}

void LetturaSorgenti::registra_guasto(const GuastoEsecuzione& guasto) {
  m.codice_errore = 25;
  segna_luogo();
  aggiorna_campi();
  if (sorgenti.osservatore == nullptr) return;
  // A field that could not be read says where it failed; keep that place,
  // in words, and leave out the file the entry already names.
  std::string perche = guasto.what();
  VoceLetta voce = voce_;
  if (const auto* e = dynamic_cast<const ErroreLettura*>(&guasto)) {
    voce.fallito = e->campo();
    voce.perche_fallito = e->perche();
    voce.motivo_fallito = e->motivo();
    voce.minimo_fallito = e->minimo();
    voce.massimo_fallito = e->massimo();
    const LuogoSorgente& dove = e->luogo();
    const std::string prefisso =
        dove.file + ":" + std::to_string(dove.riga) + ":" + std::to_string(dove.colonna) + ": ";
    if (perche.rfind(prefisso, 0) == 0) perche.erase(0, prefisso.size());
    perche = (dove.riga == luogo_voce_.riga ? "" : "line " + std::to_string(dove.riga) + ", ") +
             "column " + std::to_string(dove.colonna) + ": " + perche;
  }
  sorgenti.osservatore->errore_registrato(voce, 25, m.posizione_errore, perche);
}

void LetturaSorgenti::segna_file(const fs::path& file) {
  m.luogo_errore = LuogoSorgente{nome_per_utente(file), 0, 0};
}

namespace {

// The failure handler's own deletion must not fail in its turn.
void elimina_senza_guasto(const fs::path& file) {
  // The error_code overloads report failures in ec instead of throwing, and a directory at the
  // path is left alone.
  std::error_code ec;
  if (fs::exists(file, ec) && !fs::is_directory(file, ec)) fs::remove(file, ec);
}

}  // namespace

SorgentiScenario sorgenti_generatore(const fs::path& cartella, const std::string& nome_scenario,
                                     const std::string& numero_treno) {
  // Only the two paths are set: elimina stays true and no text is held.
  SorgentiScenario s;
  s.linea = percorso_file(cartella, FileScenario::kSorgenteLinea, nome_scenario, numero_treno);
  s.treno = percorso_file(cartella, FileScenario::kSorgenteTreno, nome_scenario, numero_treno);
  return s;
}

void memorizza_dati(ModelloPercorso& m, const SorgentiScenario& sorgenti) {
  LetturaSorgenti l(m, sorgenti);
  try {
    // Both names go into their items before any source is read, so they stand even when the route
    // source is refused.
    m.voce(kVoceScenario).nome = m.nome_scenario;
    m.voce(kVoceRipetizione).nome = m.numero_treno;
    // kEsci ends the reading without reading the service source.
    if (leggi_linea(l) == DopoLinea::kEsci) return;
    leggi_treno(l);
  } catch (const GuastoEsecuzione& guasto) {
    // Any failure while reading (a source that ends inside an entry, a value
    // that does not fit, an entry outside the model) ends the reading with 25.
    l.chiudi();
    if (sorgenti.elimina) {
      if (!sorgenti.testo_linea) elimina_senza_guasto(sorgenti.linea);
      if (!sorgenti.testo_treno) elimina_senza_guasto(sorgenti.treno);
    }
    l.registra_guasto(guasto);
  }
}

}  // namespace scenario
