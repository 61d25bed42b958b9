/*
 * Builds the diagnostics that a pair of sources publishes and writes them as JSON.
 * compila_coppia_lsp finds the edited document's pair. When one source is neither open nor on
 * disk, it checks the other source alone and adds a note naming the missing file. Otherwise it
 * compiles the route with each of its trains, keeps one copy of each route diagnostic group, sends
 * each train's diagnostics to that train's file, and adds warnings for characters that
 * Windows-1252 cannot hold. Throughout, a note follows the problem it belongs to;
 * notifica_diagnostiche either nests those notes as relatedInformation or appends them to the
 * message.
 */
#include "lsp/diagnostiche.h"

#include <cstddef>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <utility>

#include "authoring/compila_sorgenti.h"
#include "compiler/controllo_sorgenti.h"
#include "lsp/protocollo.h"
#include "platform/percorsi_utf8.h"
#include "platform/utf8.h"
#include "text/cp1252.h"
#include "text/nomi_file.h"
#include "text/scrittore_json.h"

namespace scenario {
namespace {

std::string testo_diagnostica(const Diagnostica& d) {
  std::string s = d.messaggio;
  // For example, a position of 4400 adds " (position 4400 m)" to the message.
  if (d.posizione) s += " (position " + std::to_string(*d.posizione) + " m)";
  return s;
}

bool presente(const Documenti& documenti, const std::string& uri, const std::string& percorso) {
  std::error_code ec;
  // An open document counts even when it is unsaved. The error_code overload reports a failing
  // filesystem query as absent instead of throwing.
  return documenti.count(uri) > 0 || std::filesystem::exists(percorso_utf8(percorso), ec);
}

// "U+0101", "U+1F600".
std::string punto_codice(char32_t c) {
  constexpr char kCifre[] = "0123456789ABCDEF";
  std::string h;
  // Runs while bits remain or fewer than four digits are written: 0x101 gives "0101", and 0x1F600
  // gives "1F600".
  for (char32_t v = c; v != 0 || h.size() < 4; v >>= 4) h.insert(h.begin(), kCifre[v & 15]);
  return "U+" + h;
}

// The characters of an open document that Windows-1252 cannot hold, each a
// warning where it stands: the reader reads them as "?", as the file is
// saved in Windows-1252.
void avvisi_codifica(const Documenti& documenti, const std::string& uri,
                     const std::string& percorso, std::vector<Diagnostica>& diagnostiche) {
  const auto it = documenti.find(uri);
  if (it == documenti.end() || it->second.estranei.empty()) return;
  const Documento& doc = it->second;
  // The scan only moves forward and carries riga and inizio_riga from one character to the next,
  // so the offsets in estranei must rise.
  size_t riga = 1, inizio_riga = 0, letto = 0;
  for (const CarattereEstraneo& e : doc.estranei) {
    for (; letto < e.scostamento && letto < doc.testo.size(); ++letto) {
      const char c = doc.testo[letto];
      // A lone CR ends a line, but a CR followed by LF does not, so "\r\n" counts once, at its LF.
      const bool fine_riga =
          c == '\n' ||
          (c == '\r' && (letto + 1 >= doc.testo.size() || doc.testo[letto + 1] != '\n'));
      if (fine_riga) {
        ++riga;
        inizio_riga = letto + 1;
      }
    }
    std::string carattere;
    aggiungi_utf8(carattere, e.punto);
    // The message shows larghezza question marks as the text the reader gets instead.
    const std::string letti(e.larghezza, '?');
    Diagnostica d;
    d.livello = Livello::kAvviso;
    d.avviso = "encoding";
    // The column is one-based from the line's start: offset 12 on a line that begins at offset 10
    // gives column 3.
    d.luogo = {percorso, static_cast<int>(riga), static_cast<int>(e.scostamento - inizio_riga + 1)};
    d.larghezza = static_cast<int>(e.larghezza);
    d.messaggio = "\"" + carattere + "\" (" + punto_codice(e.punto) +
                  ") is no Windows-1252 character: the sources are Windows-1252, so it is read, "
                  "and saved, as \"" +
                  letti + "\"; write a character Windows-1252 holds in its place";
    diagnostiche.push_back(std::move(d));
  }
}

// A source whose partner is neither open nor on disk: the checking pass over
// it alone, and a note naming the file it waits for.
EsitoCoppiaLsp da_solo(const Documenti& documenti, const Coppia& c, bool linea) {
  EsitoCoppiaLsp e;
  e.coppie = {c};
  const std::string& percorso = linea ? c.linea : c.treno;
  const std::string& uri = linea ? c.uri_linea : c.uri_treno;
  TestoSorgente questa, altra;
  questa.nome = percorso;
  // A source whose text cannot be had is checked as empty.
  questa.testo = testo_sorgente_lsp(documenti, uri, percorso).value_or("");
  altra.nome = linea ? c.treno : c.linea;
  const AnalisiSorgenti a =
      linea ? analizza_sorgenti(questa, altra) : analizza_sorgenti(altra, questa);
  const EsitoControllo k = controlla_sorgenti(a, OpzioniAvvisi{});
  e.analisi = a;
  Diagnostica d;
  d.livello = Livello::kNota;
  const std::string nome_linea = utf8_di(percorso_utf8(c.linea).filename());
  if (linea) {
    // The scenario name comes from the route file's name and is used to name the service file
    // expected beside it; a name that base_del_nome does not recognise gives an empty base.
    const std::string scenario =
        base_del_nome(nome_linea, FileScenario::kSorgenteLinea).value_or("");
    d.messaggio = "no service source beside this route source: " +
                  nome_file(FileScenario::kSorgenteTreno, scenario, "TRAIN") +
                  " is expected in the same folder; until it is there only this file's own "
                  "entries are checked";
  } else {
    d.messaggio = "no route source beside this service source: " + nome_linea +
                  " is expected in the same folder; until it is there only this file's own "
                  "entries are checked";
  }
  DiagnosticheFile f{uri, true, {d}};
  // A problem is kept only when it lies in this file, and every note after it shares that choice;
  // because tenuto starts false, notes that come before any problem are dropped.
  bool tenuto = false;  // a note goes with the problem before it
  for (const Diagnostica& p : in_fila(k.problemi)) {
    if (p.livello != Livello::kNota) tenuto = p.luogo.file == percorso;
    if (tenuto) f.diagnostiche.push_back(p);
  }
  avvisi_codifica(documenti, uri, percorso, f.diagnostiche);
  e.file.push_back(std::move(f));
  // The partner is listed with no diagnostics.
  e.file.push_back({linea ? c.uri_treno : c.uri_linea, false, {}});
  return e;
}

// A diagnostic's members but its related information, with `messaggio`.
void scrivi_membri_diagnostica(ScrittoreJson& j, const Diagnostica& d,
                               const std::string& messaggio) {
  const bool nota = d.livello == Livello::kNota;
  scrivi_intervallo(j, d.luogo, d.larghezza);
  // LSP severities: 1 for an error, 3 (information) for a note, and 2 (warning) for the rest.
  j.campo("severity", int64_t{d.livello == Livello::kErrore ? 1 : nota ? 3 : 2});
  // A numeric code takes priority. A warning's name is used as the code only when there is no
  // number, and with neither, no code is written.
  if (d.codice != 0) {
    j.campo("code", int64_t{d.codice});
  } else if (!d.avviso.empty()) {
    j.campo("code", d.avviso);
  }
  j.campo("source", "scenario");
  j.campo("message", messaggio);
}

// One pair compiled, both present: each diagnostic in its file, the model
// when the reading made one.
struct EsitoUna {
  DiagnosticheFile linea, treno;
  std::optional<ModelloCompilato> modello;
  std::optional<AnalisiSorgenti> analisi;
};

EsitoUna compila_una(const Documenti& documenti, const Coppia& c, bool modifica_linea) {
  RichiestaCompilazione r;
  r.linea = percorso_utf8(c.linea);
  r.treno = percorso_utf8(c.treno);
  r.in_memoria = true;
  // The scenario name and train number are derived from the two paths and handed to the compiler
  // in Windows-1252.
  const NomiDaSorgenti nomi = nomi_da_sorgenti(c.linea, c.treno, "");
  r.nome_scenario = utf8_a_cp1252(nomi.nome_scenario);
  r.numero_treno = utf8_a_cp1252(nomi.numero_treno);
  // An open document's text is passed in; a source that is not open gets no text here.
  if (auto it = documenti.find(c.uri_linea); it != documenti.end())
    r.testo_linea = it->second.testo;
  if (auto it = documenti.find(c.uri_treno); it != documenti.end())
    r.testo_treno = it->second.testo;
  ModelloPercorso m;
  r.modello = &m;
  EsitoCompilazione esito = compila_sorgenti(r);
  EsitoUna e{{c.uri_linea, true, {}}, {c.uri_treno, true, {}}, std::nullopt, std::nullopt};
  e.analisi = std::move(esito.analisi);
  // A model is kept only when the reading created its cells; the cells are moved out, and the
  // other fields are copied.
  if (m.celle_create) {
    ModelloCompilato mc;
    mc.celle = std::move(m.celle);
    mc.voci = m.voci;
    mc.codice_errore = m.codice_errore;
    mc.posizione_errore = m.posizione_errore;
    e.modello = std::move(mc);
  }
  // Each diagnostic goes to its file; one tied to neither source (a model
  // check) to the document being edited.
  const std::string nome_linea = utf8_di(r.linea.filename());
  const std::string nome_treno = utf8_di(r.treno.filename());
  std::vector<Diagnostica>* ultimo = nullptr;
  for (Diagnostica d : esito.diagnostiche) {
    std::vector<Diagnostica>* dove;
    // A diagnostic may name its file by full path or by bare file name; an empty name never
    // matches the bare-name test.
    if (d.luogo.file == c.linea || (!d.luogo.file.empty() && d.luogo.file == nome_linea)) {
      dove = &e.linea.diagnostiche;
    } else if (d.luogo.file == c.treno || (!d.luogo.file.empty() && d.luogo.file == nome_treno)) {
      dove = &e.treno.diagnostiche;
    } else {
      // Its place is cleared, because it stands in neither file.
      d.luogo = LuogoSorgente{};
      dove = modifica_linea ? &e.linea.diagnostiche : &e.treno.diagnostiche;
    }
    // A note stays with the problem it adds to.
    if (d.livello == Livello::kNota && ultimo != nullptr) dove = ultimo;
    if (d.livello != Livello::kNota) ultimo = dove;
    dove->push_back(std::move(d));
  }
  // For a model error, this records the line of the first service-source error that has the same
  // code.
  if (e.modello && e.modello->codice_errore != 0) {
    for (const Diagnostica& d : e.treno.diagnostiche) {
      if (d.codice == e.modello->codice_errore && d.livello == Livello::kErrore) {
        e.modello->riga_errore_treno = d.luogo.riga;
        break;
      }
    }
  }
  return e;
}

// Every field is compared, so two diagnostics that differ only in position count as different.
bool stessa(const Diagnostica& a, const Diagnostica& b) {
  return a.livello == b.livello && a.luogo == b.luogo && a.larghezza == b.larghezza &&
         a.codice == b.codice && a.avviso == b.avviso && a.messaggio == b.messaggio &&
         a.posizione == b.posizione;
}

// Adds to `in` the problems of `da`, each with its notes, that `in` does not
// hold already: the route's diagnostics as each of its trains finds them.
void unisci(std::vector<Diagnostica>& in, const std::vector<Diagnostica>& da) {
  // Each group is a [start, end) range made of a problem and the notes after it; a note at the
  // very start forms a group of its own. For error, note, note, warning, the groups are [0,3) and
  // [3,4).
  const auto gruppi = [](const std::vector<Diagnostica>& v) {
    std::vector<std::pair<size_t, size_t>> g;  // [inizio, fine)
    for (size_t i = 0; i < v.size(); ++i) {
      if (v[i].livello == Livello::kNota && !g.empty()) {
        g.back().second = i + 1;
      } else {
        g.emplace_back(i, i + 1);
      }
    }
    return g;
  };
  // The existing groups are computed once, before anything is inserted, so a group repeated within
  // da is added every time it repeats.
  const std::vector<std::pair<size_t, size_t>> presenti = gruppi(in);
  for (const auto& [a, b] : gruppi(da)) {
    bool gia = false;
    for (const auto& [x, y] : presenti) {
      // Only groups of equal length can match, and they are compared element by element.
      if (y - x != b - a) continue;
      bool uguale = true;
      for (size_t k = 0; uguale && k < b - a; ++k) uguale = stessa(in[x + k], da[a + k]);
      gia = gia || uguale;
    }
    if (!gia)
      in.insert(in.end(), da.begin() + static_cast<std::ptrdiff_t>(a),
                da.begin() + static_cast<std::ptrdiff_t>(b));
  }
}

}  // namespace

void scrivi_diagnostica(ScrittoreJson& j, const Diagnostica& d) {
  j.apri_oggetto();
  scrivi_membri_diagnostica(j, d, testo_diagnostica(d));
  j.chiudi_oggetto();
}

EsitoCoppiaLsp compila_coppia_lsp(const Documenti& documenti, const std::string& uri) {
  EsitoCoppiaLsp e;
  const std::optional<Coppia> propria = coppia_di(documenti, uri);
  if (!propria) {
    e.file.push_back({uri, true, {}});
    return e;
  }
  const Coppia& c = *propria;
  const bool linea_presente = presente(documenti, c.uri_linea, c.linea);
  const bool treno_presente = presente(documenti, c.uri_treno, c.treno);
  // linea_presente tells da_solo which source is present. When both sources are missing, the
  // service source is the one checked alone.
  if (!linea_presente || !treno_presente) return da_solo(documenti, c, linea_presente);
  // The route with each of its trains: the route's diagnostics from every
  // pair, each once; each train's from its own.
  e.coppie = coppie_di(documenti, uri);
  DiagnosticheFile per_linea{c.uri_linea, true, {}};
  std::vector<DiagnosticheFile> per_treni;
  // Model diagnostics tied to neither file go to the route only when the route is the document
  // being edited.
  const bool modifica_linea = uri == c.uri_linea;
  for (const Coppia& k : e.coppie) {
    EsitoUna u = compila_una(documenti, k, modifica_linea);
    // Every train's compilation repeats the route's diagnostics, and unisci keeps one copy of each
    // group.
    unisci(per_linea.diagnostiche, u.linea.diagnostiche);
    avvisi_codifica(documenti, k.uri_treno, k.treno, u.treno.diagnostiche);
    per_treni.push_back(std::move(u.treno));
    if (u.modello) e.modelli.emplace(k.uri_treno, std::move(*u.modello));
    // The quick fixes read the form of the document's own pair: a service
    // source's, or the route's first.
    if (!e.analisi || k.uri_treno == uri) e.analisi = std::move(u.analisi);
  }
  // The route's encoding warnings are added after the merge, so they appear once and not once per
  // train.
  avvisi_codifica(documenti, c.uri_linea, c.linea, per_linea.diagnostiche);
  e.file.push_back(std::move(per_linea));
  for (DiagnosticheFile& f : per_treni) e.file.push_back(std::move(f));
  return e;
}

std::string notifica_diagnostiche(const std::string& uri, std::optional<int64_t> versione,
                                  const std::vector<Diagnostica>& diagnostiche,
                                  const std::vector<Coppia>& coppie, bool correlate) {
  // The URI of the file a note stands in.
  const auto uri_nota = [&](const Diagnostica& n) {
    // A note with no file stands in the published document. Otherwise its bare file name is
    // compared with each pair's route and then its train, and the first match wins.
    if (n.luogo.file.empty()) return uri;
    const std::filesystem::path f = percorso_utf8(n.luogo.file).filename();
    for (const Coppia& c : coppie) {
      if (f == percorso_utf8(c.linea).filename()) return c.uri_linea;
      if (f == percorso_utf8(c.treno).filename()) return c.uri_treno;
    }
    return uri;
  };
  std::ostringstream corpo;
  ScrittoreJson j(corpo);
  j.apri_oggetto();
  j.campo("jsonrpc", "2.0");
  j.campo("method", "textDocument/publishDiagnostics");
  j.chiave("params");
  j.apri_oggetto();
  j.campo("uri", uri);
  // The version is written only when one is given.
  if (versione) j.campo("version", *versione);
  j.chiave("diagnostics");
  j.apri_lista();
  for (size_t i = 0; i < diagnostiche.size(); ++i) {
    const Diagnostica& d = diagnostiche[i];
    const bool nota = d.livello == Livello::kNota;
    // The notes that follow a problem belong to it.
    size_t fine_note = i + 1;
    // A problem gathers every consecutive note after it. A note gathers none, so a note with no
    // problem before it is published alone with severity 3.
    while (!nota && fine_note < diagnostiche.size() &&
           diagnostiche[fine_note].livello == Livello::kNota) {
      ++fine_note;
    }
    j.apri_oggetto();
    std::string messaggio = testo_diagnostica(d);
    // A client that shows no related information reads the notes in the
    // message, each with the line it points at.
    if (!correlate) {
      for (size_t k = i + 1; k < fine_note; ++k) {
        const Diagnostica& n = diagnostiche[k];
        messaggio += "\nnote: ";
        if (n.luogo.riga > 0) {
          if (uri_nota(n) != uri) {
            messaggio += utf8_di(percorso_utf8(n.luogo.file).filename()) + " ";
          }
          messaggio += "line " + std::to_string(n.luogo.riga) + ": ";
        }
        messaggio += testo_diagnostica(n);
      }
    }
    scrivi_membri_diagnostica(j, d, messaggio);
    if (correlate && fine_note > i + 1) {
      j.chiave("relatedInformation");
      j.apri_lista();
      for (size_t k = i + 1; k < fine_note; ++k) {
        const Diagnostica& n = diagnostiche[k];
        j.apri_oggetto();
        j.chiave("location");
        j.apri_oggetto();
        j.campo("uri", uri_nota(n));
        // A note with no file borrows its problem's range and width.
        scrivi_intervallo(j, n.luogo.file.empty() ? d.luogo : n.luogo,
                          n.luogo.file.empty() ? d.larghezza : n.larghezza);
        j.chiudi_oggetto();
        j.campo("message", testo_diagnostica(n));
        j.chiudi_oggetto();
      }
      j.chiudi_lista();
    }
    // Skips the notes just attached, so they are not published again as separate diagnostics.
    if (fine_note > i + 1) i = fine_note - 1;
    j.chiudi_oggetto();
  }
  j.chiudi_lista();
  j.chiudi_oggetto();
  j.chiudi_oggetto();
  return corpo.str();
}

}  // namespace scenario
