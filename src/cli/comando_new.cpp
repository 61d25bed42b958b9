// scenario new NAME TRAIN [DIR]: a small starting scenario that compiles as it
// stands, with comments an author can read and then replace.
//
// The format has no comment syntax of its own, so the comments sit where the
// readers pass text over: before the "[generale]" header everything is
// skipped, and a line whose first field holds "-" (and no comma) is discarded
// in keyword position. The readers discard at most two such fields in a row
// after the general section, so no more than two comment lines stand together.

#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include "authoring/compila_sorgenti.h"
#include "authoring/documenti_guida.h"
#include "authoring/uscita_diagnostiche.h"
#include "cli/comandi.h"
#include "compiler/formato.h"
#include "platform/file_atomico.h"
#include "text/cp1252.h"
#include "text/nomi_file.h"
#include "text/righe.h"

namespace scenario {
namespace {

constexpr const char* kAiuto =
    "Usage: scenario new NAME TRAIN [DIR] [--force]\n"
    "\n"
    "Writes a small starting scenario named NAME, for train TRAIN, into DIR\n"
    "(default: the current folder, created when missing): the route source\n"
    "NAME_linea.txt, the service source NAME_TRAIN-.txt and the three driver\n"
    "documents: the timetable card and the slowdown order drawn from the sources,\n"
    "as 'scenario documents' draws them, and the notes. The sources compile as\n"
    "written, with no warning; their comments say what each entry is. An existing\n"
    "file is never replaced: the command names it and writes nothing, unless\n"
    "--force is given. Run 'scenario explain' for the whole format.\n";

// The starter route source. Each comment is a "-" line with no comma, set right before a header or
// entry, and never more than two stand together. Positions fit the 5000 m route. The curves run
// 1000–1300 and 2500–2700, the gradients change at 0, 1500 and 3000 in order, and the montagna
// stretch runs 2000–2300.
Righe linea(const std::string& nome, const std::string& treno) {
  // Everything above "[generale]" is skipped by the reader, so these lines may hold commas and
  // file names freely.
  return Righe::da({
      "Route source of the scenario " + nome + ", for train " + treno + ".",
      "Text before the general header is not read. After it,",
      std::string(kRegolaCommenti) + ".",
      "The comments below are such fields, and hold no comma.",
      "The driver documents are " + nome + "_" + treno + "_scheda_treno.txt (timetable card)",
      nome + "_" + treno + "_rallentamenti.txt (slowdown order) and " + nome + "_" + treno +
          "_note.txt (notes).",
      "Run: scenario compile " + nome + "_linea.txt " + nome + "_" + treno + "-.txt",
      "[generale]",
      "- the route is 5000 m long",
      "lunghezza percorso,    5000",
      "- chainage: route position; chainage value; flag",
      "progressiva chilometrica uno,    0,    100000,    0",
      "progressiva chilometrica due,    0,    0,    0",
      "progressiva chilometrica tre,    0,    0,    0",
      "sfondo uno,    0",
      "sfondo due,    1",
      "sfondo tre,    0",
      "- signal repetition with 4 codes: start and end (0 0: none)",
      "ripetizione segnali 4 codici,    0,    0",
      "[curve]",
      "- curva; d (right) or s (left); radius class 1 to 6: start and length in metres",
      "curvad4,    1000,    300",
      "curvas5,    2500,    200",
      "[pendenze]",
      "- position; gradient per mille; in route order from 0",
      "pendenza,    0,    0",
      "pendenza,    1500,    5",
      "pendenza,    3000,    -4",
      "[montagne]",
      "- start; end; kind",
      "montagna,    2000,    2300,    11",
      "[cartelli]",
      "- position; left speeds; left stripes; right speeds; right stripes",
      "indicatori_vmax,    900,    60,    60,    60,    0,    ,    ,    ,    0",
      "[indicazioni]",
      "- position; the board's text",
      "cartello_indicatore,    1200,    (Sottovia)",
      "[fine]",
  });
}

// The starter service source. Both stations lie inside the 5000 m route, at 0 and 4500. The
// distant signal at 2300 and the home signal at 3500 both precede the station at 4500. [segnali]
// holds the most comment lines allowed together, two. [rallentamenti] and [codici] stay as empty
// sections.
Righe servizio(const std::string& nome, const std::string& treno) {
  return Righe::da({
      "Service source of the scenario " + nome + ": train " + treno + ".",
      "Text before the general header is not read. After it,",
      std::string(kRegolaCommenti) + ".",
      "[generale]",
      "- the train: coaches; braked-mass percentage; sand; clock at the start",
      "numero vetture,    6",
      "percentuale massa frenata,    100",
      "sabbia,    100",
      "orologio,    8    0    0",
      "[aderenze]",
      "- position; adhesion percentage; in route order from 0",
      "aderenza,    0,    100",
      "[vel_limite]",
      "- position; speed limit in km/h; in route order from 0",
      "velocita,    0,    60",
      "velocita,    1000,    80",
      "[stazioni]",
      "- position; type; length; fields 4 to 13; scheduled time; name",
      "stazione,    0,  2,  600,  0, 0, 0,  1,1,0,  4,1,1,    1,    8, 1, 0, ORIGINE",
      "stazione,    4500, 11,  600,  1, 0, 0,  1,1,0,  2,1,1,    0,    8, 6, 0, ARRIVO",
      "[rallentamenti]",
      "[segnali]",
      "- position; left kind and codes; code; right kind and codes; time",
      "- a distant signal then a home signal before every station but the first",
      "segnale,    2300,   1, 4, 1,  0, 0,    0,  0,0,0, 0",
      "segnale,    3500,   2, 4, 1,  0, 0,    0,  0,0,0, 0",
      "[codici]",
      "[fine]",
  });
}

// Wraps one line of text as Righe, for the notes document.
Righe documento(const std::string& riga) {
  return Righe::da({riga});
}

constexpr OpzioneComando kOpzioni[] = {{"--force"}};

// Both sources are compiled in memory before anything is written. The timetable card and slowdown
// order come from that compile's analysis and model, so they match the sources. All five paths are
// then checked, and only then is anything written.
int esegui(const Invocazione& a, Uscite& u) {
  const std::vector<std::string>& posizionali = a.posizionali();
  const bool forza = a.bandiera("--force");
  // Indexing [0] and [1] needs no check: the command table requires two or three positional
  // arguments.
  const std::string& nome = posizionali[0];
  const std::string& treno = posizionali[1];
  if (nome.empty() || treno.empty()) throw ErroreUso("NAME and TRAIN must not be empty");
  const std::filesystem::path cartella =
      posizionali.size() == 3 ? percorso_utf8(posizionali[2]) : std::filesystem::path(".");
  // File names and the compile request use the CP1252 form of NAME and TRAIN, while the source
  // texts are built from the UTF-8 arguments.
  const std::string n = utf8_a_cp1252(nome);
  const std::string t = utf8_a_cp1252(treno);

  const std::string testo_linea = testo_righe(linea(nome, treno));
  const std::string testo_treno = testo_righe(servizio(nome, treno));
  // The card and the order are drawn from the sources, as documents draws
  // them; the notes are the author's to write.
  RichiestaCompilazione r = richiesta_in_memoria(
      percorso_file(cartella, FileScenario::kSorgenteLinea, n, t), testo_linea,
      percorso_file(cartella, FileScenario::kSorgenteTreno, n, t), testo_treno);
  // The compile fills this model, and documenti_guida reads it together with the analysis.
  ModelloPercorso m;
  r.modello = &m;
  const EsitoCompilazione e = compila_sorgenti(r);
  OpzioniDocumenti o;
  o.numero_treno = t;
  // value() relies on the in-memory compile yielding an analysis; std::optional::value throws when
  // there is none.
  const DocumentiGuida g = documenti_guida(e.analisi.value(), m, {}, o);

  const struct {
    FileScenario file;
    std::string testo;
  } scritti[] = {
      {FileScenario::kSorgenteLinea, testo_linea},
      {FileScenario::kSorgenteTreno, testo_treno},
      {FileScenario::kSchedaTreno, testo_linee(g.scheda)},
      {FileScenario::kRallentamenti, testo_linee(g.rallentamenti)},
      {FileScenario::kNote, testo_righe(documento("Notes for the driver of train " + treno + "."))},
  };
  // All five paths are built before any write, so the existence check covers every file and a
  // refusal leaves the folder as it was.
  std::vector<std::filesystem::path> percorsi;
  for (const auto& s : scritti) percorsi.push_back(percorso_file(cartella, s.file, n, t));
  const auto mostrato = +[](const std::filesystem::path& p) { return utf8_di(p); };
  // Without --force, any existing file is named on the error stream and the command exits 1 having
  // written nothing.
  if (!forza && nomina_file_esistenti(u.err, "new", percorsi, mostrato)) return kUscitaGuasto;
  // Warnings from drawing the documents are printed only once writing will go ahead.
  stampa_diagnostiche(u.err, g.avvisi);
  // Creates DIR and any missing parent folders; an existing folder is left as it is.
  std::filesystem::create_directories(cartella);
  for (const auto& s : scritti) {
    scrivi_file_atomico(percorso_file(cartella, s.file, n, t), s.testo);
    // Standard output names each file as a file name only, converted back to UTF-8.
    u.out << cp1252_a_utf8(nome_file(s.file, n, t)) << "\n";
  }
  return kUscitaRiuscita;
}

}  // namespace

const Comando kComandoNew = {"new",    "write a small starting scenario that compiles as it stands",
                             kAiuto,   nullptr,
                             kOpzioni, 2,
                             3,        "NAME, TRAIN and an optional folder",
                             false,    esegui};

}  // namespace scenario
