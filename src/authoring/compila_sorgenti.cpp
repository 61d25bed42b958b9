#include "authoring/compila_sorgenti.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "authoring/unione_diagnostiche.h"
#include "compiler/analisi_sorgenti.h"
#include "compiler/controllo_sorgenti.h"
#include "compiler/letture_oltre.h"
#include "model/codici_errore.h"
#include "output/file_compilati.h"
#include "output/memorizza_percorso.h"
#include "output/posa_codici.h"
#include "platform/file_atomico.h"
#include "platform/guasto.h"
#include "platform/percorsi_utf8.h"
#include "text/cp1252.h"
#include "text/nomi_file.h"

namespace scenario {
namespace {

// Fills in the source line of every diagnostic that points into one of the
// two sources, for the caret.
void aggiungi_righe(std::vector<Diagnostica>& diagnostiche, const AnalisiSorgenti& a) {
  for (Diagnostica& d : diagnostiche) {
    if (d.luogo.file.empty() || d.luogo.riga <= 0) continue;
    for (const SorgenteAnalizzata* s : {&a.linea, &a.treno}) {
      if (d.luogo.file != s->nome && d.luogo.file != utf8_di(percorso_utf8(s->nome).filename()))
        continue;
      d.riga_sorgente = riga_del_testo(s->testo, d.luogo.riga);
      break;
    }
  }
}

// The sentence that refuses a build whose compiled file would land on one of
// the user's sources (a source named like a compiled file, in the output
// folder): the source would be lost. Nothing when there is no such file.
std::optional<std::string> sorgente_sovrascritta(const RichiestaCompilazione& r) {
  const std::pair<FileScenario, const char*> compilati[] = {{FileScenario::kTracciato, "plan"},
                                                            {FileScenario::kVoci, "items"},
                                                            {FileScenario::kCelle, "cells"}};
  const std::pair<const std::filesystem::path*, const char*> sorgenti[] = {{&r.linea, "route"},
                                                                           {&r.treno, "service"}};
  for (const auto& [f, tipo] : compilati) {
    if (f == FileScenario::kTracciato && !r.con_tracciato) continue;
    const std::filesystem::path p = percorso_file(r.cartella, f, r.nome_scenario, r.numero_treno);
    for (const auto& [sorgente, ruolo] : sorgenti) {
      std::error_code ec;
      if (!std::filesystem::equivalent(p, *sorgente, ec)) continue;
      return std::string("the ") + tipo + " file " + utf8_di(p) + " would replace the " + ruolo +
             " source " + utf8_di(*sorgente) +
             ", which is never overwritten: choose another folder (-o) or name (--name, "
             "--train); no compiled file was written";
    }
  }
  return std::nullopt;
}

// A source's bytes, read once for the whole compilation: the text held in
// memory, else its file's. A source that cannot be read (missing, a folder,
// refused by the system) is a diagnostic instead: the build would read it
// only halfway through, after the route half had already written compiled
// files from one source alone, so it is tried before anything. A missing
// route source keeps the code the reader records for it (101).
std::optional<std::string> leggi_sorgente(const RichiestaCompilazione& r, bool linea,
                                          std::optional<Diagnostica>& illeggibile) {
  if (const std::optional<std::string>& testo = linea ? r.testo_linea : r.testo_treno) return testo;
  const std::filesystem::path& p = linea ? r.linea : r.treno;
  const char* ruolo = linea ? "the route source" : "the service source";
  Diagnostica d;
  d.luogo.file = utf8_di(p);
  std::error_code ec;
  if (!std::filesystem::exists(p, ec)) {
    d.messaggio = "not found: " + std::string(ruolo) + " is not there";
    if (linea) d.codice = 101;
  } else {
    try {
      return leggi_file(p);
    } catch (const GuastoEsecuzione& g) {
      d.messaggio = std::string(ruolo) + " cannot be read: " + g.what();
    }
  }
  d.messaggio += "; nothing was compiled";
  illeggibile = d;
  return std::nullopt;
}

// The three compiled files replace those in the folder as one set: all
// three are written to temporaries first and renamed only once all are on
// the disk, so that a failure part way never leaves a new plan beside old cells.
void scrivi_insieme(const ModelloPercorso& m, const std::filesystem::path& cartella,
                    size_t& sostituiti) {
  struct Uno {
    FileScenario file;
    void (*codifica)(const ModelloPercorso&, ScrittoreLE&);
  };
  std::vector<Uno> file;
  if (m.con_tracciato != 0) {
    file.push_back({FileScenario::kTracciato, [](const ModelloPercorso& m, ScrittoreLE& out) {
                      codifica_tracciato(m.tracciato, out);
                    }});
  }
  file.push_back({FileScenario::kVoci, codifica_voci});
  file.push_back({FileScenario::kCelle, codifica_celle});
  std::vector<std::unique_ptr<FileAtomico>> temporanei;
  for (const Uno& u : file) {
    temporanei.push_back(std::make_unique<FileAtomico>(
        percorso_file(cartella, u.file, m.nome_scenario, m.numero_treno)));
    ScrittoreLE out(*temporanei.back());
    u.codifica(m, out);
    out.svuota();
  }
  for (const std::unique_ptr<FileAtomico>& f : temporanei) f->chiudi();
  for (const std::unique_ptr<FileAtomico>& f : temporanei) {
    f->conferma();
    ++sostituiti;
  }
}

}  // namespace

EsitoCompilazione compila_sorgenti(const RichiestaCompilazione& r) {
  EsitoCompilazione e;
  if (const auto perche = r.in_memoria ? std::nullopt : sorgente_sovrascritta(r)) {
    e.stato = kUscitaGuasto;
    Diagnostica d;
    d.messaggio = *perche;
    e.diagnostiche.push_back(d);
    return e;
  }
  std::optional<std::string> testi[2];
  for (const bool linea : {true, false}) {
    std::optional<Diagnostica> illeggibile;
    testi[linea ? 0 : 1] = leggi_sorgente(r, linea, illeggibile);
    if (illeggibile) {
      e.stato = kUscitaGuasto;
      if (e.codice_errore == 0) e.codice_errore = illeggibile->codice;
      e.diagnostiche.push_back(std::move(*illeggibile));
    }
  }
  if (e.stato != kUscitaRiuscita) return e;
  // What is checked is exactly what is compiled: both read once, above.
  AnalisiSorgenti analisi = analizza_sorgenti({utf8_di(r.linea), *testi[0]},
                                              {utf8_di(r.treno), *testi[1]}, r.con_tracciato);
  DiagnosticheLettura lettura(r.avvisi);
  AnnotazioneAnalisi annotazione(analisi, &lettura);
  SorgentiScenario sorgenti;
  sorgenti.linea = r.linea;
  sorgenti.treno = r.treno;
  sorgenti.elimina = false;  // the user's files: read, never deleted
  sorgenti.osservatore = &annotazione;
  sorgenti.testo_linea = std::move(testi[0]);
  sorgenti.testo_treno = std::move(testi[1]);

  ModelloPercorso m;
  m.nome_scenario = r.nome_scenario;
  m.numero_treno = r.numero_treno;
  std::optional<Diagnostica> fine;
  size_t sostituiti = 0;
  try {
    if (!r.in_memoria) std::filesystem::create_directories(r.cartella);
    costruisci_modello(m, r.con_tracciato ? 1 : 0, sorgenti);
    if (r.in_memoria) {
      // Encoded as they would be written, so that a value the writers refuse
      // is reported as compile reports it.
      if (m.con_tracciato != 0) byte_tracciato(m.tracciato);
      byte_voci(m);
      byte_celle(m);
    } else {
      scrivi_insieme(m, r.cartella, sostituiti);
    }
  } catch (const ErroreFatale& f) {
    e.stato = kUscitaErrore;
    Diagnostica d;
    d.codice = f.numero;
    // Only cell 1 can be taken by the sources: the scenario's own item,
    // checked as well, receives nothing from them.
    d.messaggio = d.codice == 1251
                      ? "cell 1, where the scenario's check code goes, "
                        "already holds a value from an entry; no compiled file was written"
                      : "cell 1, where every scenario carries a marker, "
                        "already holds an entry or a code cell placed for a slowdown; no "
                        "compiled file was written";
    fine = d;
  } catch (const GuastoEsecuzione& g) {
    e.stato = kUscitaGuasto;
    Diagnostica d;
    d.messaggio =
        std::string(g.what()) + (!m.celle_create  ? "; nothing was compiled"
                                 : sostituiti > 0 ? "; the compiled files were not all replaced"
                                                  : "; no compiled file was replaced");
    fine = d;
  } catch (const std::filesystem::filesystem_error& f) {
    e.stato = kUscitaGuasto;
    Diagnostica d;
    d.messaggio = std::string(f.what()) + "; no compiled file was written";
    fine = d;
  }

  e.codice_errore = m.codice_errore;
  e.posizione_errore = m.posizione_errore;
  std::vector<Diagnostica> del_lettore = lettura.diagnostiche(m);
  if (fine) del_lettore.push_back(*fine);
  // Every later problem the reader would record, as it records it.
  std::vector<Diagnostica> oltre;
  if (m.celle_create && m.codice_errore != 0) {
    LettureOltre come;
    come.nome_scenario = r.nome_scenario;
    come.numero_treno = r.numero_treno;
    come.con_tracciato = r.con_tracciato ? 1 : 0;
    come.avvisi = r.avvisi;
    come.massimo = r.massimo_problemi;
    oltre = letture_oltre_l_errore(analisi, come);
  }
  e.diagnostiche = unisci_diagnostiche(del_lettore, oltre, controlla_sorgenti(analisi, r.avvisi),
                                       analisi, r.massimo_problemi);
  aggiungi_righe(e.diagnostiche, analisi);

  if (e.stato == kUscitaRiuscita) {
    // Status 3 where the reader recorded an error, or where -Werror made a
    // warning one: a problem found past the reader's stop adds to that error.
    bool errori = m.codice_errore != 0;
    for (const Diagnostica& d : e.diagnostiche) {
      errori = errori || (d.livello == Livello::kErrore && !d.avviso.empty());
    }
    if (errori) e.stato = kUscitaErroreScenario;
    std::vector<FileScenario> scritti;
    if (r.con_tracciato) scritti.push_back(FileScenario::kTracciato);
    scritti.push_back(FileScenario::kVoci);
    scritti.push_back(FileScenario::kCelle);
    if (r.in_memoria) scritti.clear();
    for (FileScenario f : scritti) {
      e.file.push_back(cp1252_a_utf8(nome_file(f, m.nome_scenario, m.numero_treno)));
    }
  }
  if (r.modello != nullptr) *r.modello = std::move(m);
  e.analisi = std::move(analisi);
  return e;
}

RichiestaCompilazione richiesta_in_memoria(const std::filesystem::path& linea,
                                           std::string testo_linea,
                                           const std::filesystem::path& treno,
                                           std::string testo_treno) {
  RichiestaCompilazione r;
  r.linea = linea;
  r.treno = treno;
  const NomiDaSorgenti nomi = nomi_da_sorgenti(utf8_di(linea), utf8_di(treno), "");
  r.nome_scenario = utf8_a_cp1252(nomi.nome_scenario);
  r.numero_treno = utf8_a_cp1252(nomi.numero_treno);
  r.testo_linea = std::move(testo_linea);
  r.testo_treno = std::move(testo_treno);
  r.in_memoria = true;
  return r;
}

NomiDaSorgenti nomi_da_sorgenti(const std::string& linea, const std::string& treno,
                                const std::string& nome_scenario_dato) {
  NomiDaSorgenti n;
  const std::string nome_linea = utf8_di(percorso_utf8(linea).filename());
  const std::string nome_treno = utf8_di(percorso_utf8(treno).filename());
  n.nome_scenario = base_del_nome(nome_linea, FileScenario::kSorgenteLinea).value_or("");
  const std::optional<std::string> base = base_del_nome(nome_treno, FileScenario::kSorgenteTreno);
  if (!base) return n;
  // The service source is NAME_TRAIN-.txt for the scenario's own name; when
  // only it tells, the train number follows the last "_".
  const std::string& nome = nome_scenario_dato.empty() ? n.nome_scenario : nome_scenario_dato;
  if (const std::optional<NomiScenario> d = dividi_base(*base, nome)) {
    if (nome.empty()) n.nome_scenario = d->nome_scenario;
    n.numero_treno = d->numero_treno;
  }
  return n;
}

}  // namespace scenario
