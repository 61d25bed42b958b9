// scenario diff A B: what an author changed between two scenarios.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "authoring/compila_sorgenti.h"
#include "authoring/confronto_scenari.h"
#include "authoring/decompila.h"
#include "authoring/scenario_in_cartella.h"
#include "authoring/uscita_diagnostiche.h"
#include "cli/comandi.h"
#include "output/file_compilati.h"
#include "platform/file_atomico.h"
#include "platform/guasto.h"
#include "text/cp1252.h"
#include "text/nomi_file.h"
#include "text/scrittore_json.h"

namespace scenario {
namespace {
namespace fs = std::filesystem;

// The help text; esegui returns kUscitaDiversi (1) when A and B differ and kUscitaGuai (2) when a
// side cannot be read or compiled, while a wrong count of scenarios is passed on as a usage error.
constexpr const char* kAiuto =
    "Usage: scenario diff A B [--json]\n"
    "\n"
    "Tells what an author changed from scenario A to scenario B, entry by entry, in\n"
    "route order and in the format's own words: an entry added or removed at its\n"
    "place, the fields of one that changed (station SAN CATALDO: time 10.40 -> 10.42;\n"
    "gradient from 3400 m: 13 -> 14; the plan from 300 m: a class-4 curve now class\n"
    "5). Each of A and B is a folder of compiled files, a folder holding one pair of\n"
    "sources, or the two sources themselves (ROUTE SERVICE), which are compiled in\n"
    "memory. A difference no entry names is told by its file, cell or item and\n"
    "member.\n"
    "\n"
    "  --json   the same as one JSON object on standard output\n"
    "\n"
    "Exit status: 0 the same scenario; 1 different; 2 trouble (a side that cannot\n"
    "be read or compiled).\n";

constexpr OpzioneComando kOpzioniDiff[] = {{"--json"}};

constexpr int kUscitaDiversi = 1;
constexpr int kUscitaGuai = 2;

struct Lato {
  std::string nome, treno;  // Windows-1252
  CompilatiInByte byte;
  NomiCompilati nomi;
  ScenarioInVoci voci;
};

// Takes a folder of compiled files as they are: the plan only when its file exists, and the file
// names as found on disk.
Lato da_compilati(const ScenarioInCartella& s) {
  Lato l;
  l.nome = s.nome_scenario;
  l.treno = s.numero_treno;
  if (fs::exists(s.tracciato)) l.byte.tracciato = leggi_file(s.tracciato);
  l.byte.voci = leggi_file(s.voci);
  l.byte.celle = leggi_file(s.celle);
  l.nomi = {utf8_di(s.tracciato.filename()), utf8_di(s.voci.filename()),
            utf8_di(s.celle.filename())};
  return l;
}

// Compiles a route and a service source in memory into a model, then rebuilds the three compiled
// files' bytes from it. The name and train come from the source file names alone, with no --name
// override.
Lato da_sorgenti(const fs::path& linea, const fs::path& treno, std::ostream& err) {
  const NomiDaSorgenti n = nomi_da_sorgenti(utf8_di(linea), utf8_di(treno), "");
  RichiestaCompilazione r;
  r.linea = linea;
  r.treno = treno;
  r.nome_scenario = utf8_a_cp1252(n.nome_scenario);
  r.numero_treno = utf8_a_cp1252(n.numero_treno);
  r.in_memoria = true;
  ModelloPercorso m;
  r.modello = &m;
  const EsitoCompilazione e = compila_sorgenti(r);
  // kUscitaErroreScenario still leaves a model to compare; any other failure throws, quoting the
  // first error when there is one, and esegui turns that into status 2.
  if (e.stato != kUscitaRiuscita && e.stato != kUscitaErroreScenario) {
    std::string perche = utf8_di(linea) + " and " + utf8_di(treno) + " do not compile";
    for (const Diagnostica& d : e.diagnostiche) {
      if (d.livello == Livello::kErrore) {
        perche += ": " + d.messaggio;
        break;
      }
    }
    throw GuastoEsecuzione(perche);
  }
  // Compared as compiled: a recorded error leaves the entries after it unread.
  for (const Diagnostica& d : e.diagnostiche) {
    if (d.livello != Livello::kErrore) continue;
    stampa_errore_file(err, d.luogo.file,
                       d.messaggio + " (compared as compiled, with what the reading left)");
    break;
  }
  Lato l;
  l.nome = r.nome_scenario;
  l.treno = r.numero_treno;
  l.byte.tracciato = byte_tracciato(m.tracciato);
  l.byte.voci = byte_voci(m);
  l.byte.celle = byte_celle(m);
  // These are the names the compiled files would carry, so byte differences on this side name a
  // file just as a compiled folder would.
  const auto nome_di = [&](FileScenario f) { return cp1252_a_utf8(nome_file(f, l.nome, l.treno)); };
  l.nomi = {nome_di(FileScenario::kTracciato), nome_di(FileScenario::kVoci),
            nome_di(FileScenario::kCelle)};
  return l;
}

// A folder of compiled files, else a folder holding one pair of sources.
Lato da_cartella(const fs::path& cartella, std::ostream& err) {
  std::optional<fs::path> linea, treno;
  // An items file decides it at once: the folder is read as compiled, and any sources beside it
  // are ignored.
  for (const auto& e : fs::directory_iterator(cartella)) {
    const std::string n = utf8_di(e.path().filename());
    const std::optional<FileScenario> f = file_dal_nome(utf8_a_cp1252(n));
    if (f == FileScenario::kVoci) return da_compilati(trova_scenario(cartella, "", ""));
    // A second source of the same kind turns the path into an empty one, which marks a duplicate:
    // a folder with two route sources fails the check below just as a folder with none does.
    if (f == FileScenario::kSorgenteLinea) linea = linea ? fs::path() : e.path();
    if (f == FileScenario::kSorgenteTreno) treno = treno ? fs::path() : e.path();
  }
  if (!linea || !treno || linea->empty() || treno->empty()) {
    throw GuastoEsecuzione(utf8_di(cartella) +
                           " holds neither a compiled scenario nor one pair of sources");
  }
  return da_sorgenti(*linea, *treno, err);
}

int esegui(const Invocazione& a, Uscite& u) {
  const bool json = a.bandiera("--json");
  std::vector<Lato> lati;
  try {
    const std::vector<std::string>& p = a.posizionali();
    // Arguments are read left to right: a folder is one side, and anything else is a route source
    // that takes the next argument as its service source. For example, "R S B/" gives two sides,
    // while "R S T" leaves T alone and throws.
    for (size_t i = 0; i < p.size(); ++i) {
      const fs::path x = percorso_utf8(p[i]);
      if (fs::is_directory(x)) {
        lati.push_back(da_cartella(x, u.err));
      } else if (i + 1 < p.size()) {
        lati.push_back(da_sorgenti(x, percorso_utf8(p[i + 1]), u.err));
        ++i;
      } else {
        throw GuastoEsecuzione(p[i] + " is neither a folder nor the first of two sources");
      }
    }
    if (lati.size() != 2) throw ErroreUso("diff compares two scenarios, A and B");
    for (Lato& l : lati) {
      RichiestaDecompilazione r;
      r.nome_scenario = l.nome;
      r.numero_treno = l.treno;
      r.tracciato = l.byte.tracciato;
      r.voci = l.byte.voci;
      r.celle = l.byte.celle;
      r.nomi = l.nomi;
      l.voci = decompila(r).voci;
    }
  } catch (const ErroreUso&) {
    throw;
  } catch (const std::exception& e) {
    stampa_errore_file(u.err, "", e.what());
    return kUscitaGuai;
  }

  std::vector<Cambiamento> cambi = confronta_scenari(lati[0].voci, lati[1].voci);
  std::vector<Differenza> resto;
  // When the names or train numbers differ, one line tells both pairs and the bytes are not
  // compared.
  if (lati[0].nome != lati[1].nome || lati[0].treno != lati[1].treno) {
    resto.push_back({"", std::nullopt, "",
                     "scenario " + cp1252_a_utf8(lati[0].nome) + ", train " +
                         cp1252_a_utf8(lati[0].treno) + " \u2192 scenario " +
                         cp1252_a_utf8(lati[1].nome) + ", train " + cp1252_a_utf8(lati[1].treno)});
  } else if (cambi.empty()) {
    // Entries alike and bytes not: what no entry names, by cell or item and member.
    size_t n = 0;
    confronta_compilati(lati[0].byte, lati[1].byte, lati[0].nomi, lati[0].nome, lati[0].treno,
                        resto, n, {"in A", "in B"});
    // A plan file on one side only counts as a difference of its own, named by A's plan file name.
    if (lati[0].byte.tracciato.has_value() != lati[1].byte.tracciato.has_value()) {
      resto.push_back(
          {lati[0].nomi.tracciato, std::nullopt, "",
           lati[0].byte.tracciato ? "a plan file, and none in B" : "no plan file, and one in B"});
    }
  }
  // The scenarios are the same only when there is no entry change and no other difference.
  const bool uguali = cambi.empty() && resto.empty();
  if (json) {
    ScrittoreJson j(u.out);
    j.apri_oggetto();
    j.chiave("same");
    j.booleano(uguali);
    j.chiave("changes");
    j.apri_lista();
    for (const Cambiamento& c : cambi) {
      j.apri_oggetto(true);
      j.campo("kind", nome_genere(c.genere));
      j.campo("entry", voce_formato(c.voce).parola);
      j.chiave("position");
      // An entry change with no place is written as a JSON null.
      c.posizione ? j.intero(*c.posizione) : j.nullo();
      j.campo("text", c.testo);
      j.chiudi_oggetto();
    }
    // A difference no entry names goes into the JSON as a change with a null entry and a null
    // position.
    for (const Differenza& d : resto) {
      j.apri_oggetto(true);
      j.campo("kind", "changed");
      j.chiave("entry");
      j.nullo();
      j.chiave("position");
      j.nullo();
      j.campo("text", testo_differenza(d));
      j.chiudi_oggetto();
    }
    j.chiudi_lista();
    j.chiudi_oggetto();
  } else {
    for (const Cambiamento& c : cambi) u.out << c.testo << "\n";
    for (const Differenza& d : resto) u.out << testo_differenza(d) << "\n";
  }
  return uguali ? kUscitaRiuscita : kUscitaDiversi;
}

}  // namespace

// The bounds 2 and 4 fit esegui's parsing: two folders give two arguments, and two pairs of
// sources give four.
const Comando kComandoDiff = {"diff",
                              "tell what changed between two scenarios, entry by entry",
                              kAiuto,
                              nullptr,
                              kOpzioniDiff,
                              2,
                              4,
                              "two scenarios, A and B (a folder, or two sources, each)",
                              false,
                              esegui};

}  // namespace scenario
