// scenario documents ROUTE SERVICE: the driver's documents (timetable card,
// slowdown order, line book) drawn from an author's sources, compiled in
// memory as compile compiles them.

#include <filesystem>
#include <ostream>
#include <sstream>
#include <system_error>

#include "authoring/compila_sorgenti.h"
#include "authoring/documenti_guida.h"
#include "authoring/intestazione_documenti.h"
#include "authoring/ordine_rallentamenti.h"
#include "authoring/uscita_diagnostiche.h"
#include "cli/comandi.h"
#include "cli/opzioni_avvisi.h"
#include "platform/file_atomico.h"
#include "text/cp1252.h"
#include "text/nomi_file.h"
#include "text/righe.h"

namespace scenario {
namespace {

// The help text; the exit-status lines map to what esegui returns: kUscitaGuasto when nothing is
// written, kUscitaErroreScenario when documents were written from sources that hold an error.
constexpr const char* kAiuto =
    "Usage: scenario documents ROUTE SERVICE [-o DIR] [--header FILE] [--set KEY=VALUE]...\n"
    "                          [--gradient N] [--name NAME] [--train NUMBER] [--force]\n"
    "                          [-Wno-NAME] [-Werror]\n"
    "\n"
    "Draws the driver's documents from a route source and a service source, each in\n"
    "its fixed form, into DIR (default: the current folder, created when missing):\n"
    "\n"
    "  NAME_TRAIN_scheda_treno.txt    the timetable card: a row per station with its\n"
    "                                 chainage, name, time and the line-speed limit\n"
    "                                 in force, and a row per change of the limit\n"
    "                                 between the first station and the last\n"
    "  NAME_TRAIN_rallentamenti.txt   the slowdown order: a row per rallentamento\n"
    "  NAME_TRAIN_fascicolo.txt       the line book: stations, signals, speed boards,\n"
    "                                 limits, gradients, montagne, text boards and\n"
    "                                 slowdowns, kilometre by kilometre\n"
    "\n"
    "The sources are compiled in memory, as compile compiles them, and never\n"
    "changed; their diagnostics are reported as compile reports them. A station\n"
    "whose time is 0:00:00 is passed without a time. The boxes no source fills\n"
    "(the line, the validity, the composition...) come from the header file,\n"
    "NAME_TRAIN_intestazione.txt beside the service source when it is there, one\n"
    "KEY = VALUE a line (a line starting with - is a comment), and from --set; the\n"
    "keys are listed below and in docs/formato.md. A text too long for its box is\n"
    "cut to it and told (warning box-width); no column ever moves.\n"
    "\n"
    "A document already in DIR is never replaced: each is named and nothing is\n"
    "written (exit status 1), unless --force is given.\n"
    "\n"
    "  -o DIR           folder for the documents (created when missing)\n"
    "  --header FILE    the header file (default: NAME_TRAIN_intestazione.txt beside\n"
    "                   SERVICE, when there)\n"
    "  --set KEY=VALUE  a header value, over the header file's; repeatable\n"
    "  --gradient N     the line book lists gradients of N per mille or more, either\n"
    "                   way (default 10)\n"
    "  --name NAME      scenario name; default: ROUTE's name before \"_linea.txt\"\n"
    "  --train NUMBER   train number; default: SERVICE's name between \"NAME_\" and \"-.txt\"\n"
    "  --force          replace documents already there\n"
    "  -Wno-NAME        turn the warning NAME off (-WNAME turns it back on)\n"
    "  -Werror          report warnings as errors (exit status 3)\n"
    "\n"
    "Exit status: 0 written; 3 written from sources that hold an error; 1 nothing\n"
    "written (a source or the header file that cannot be read, a document already\n"
    "there); 2 usage error.\n";

// Appends the header keys to the help, each padded to column 22 (an 8-character key gets 14
// spaces, a key of 22 or more gets one). Then come the prescription key, whose padding leaves room
// for its trailing N, the slowdown codes, and the warnings.
void chiavi_in_aiuto(std::ostream& out) {
  out << "\nHeader keys:\n";
  for (const ChiaveIntestazione& c : chiavi_intestazione()) {
    out << "  " << c.chiave << std::string(c.chiave.size() < 22 ? 22 - c.chiave.size() : 1, ' ')
        << c.significato << " (default: " << c.predefinito << ")\n";
  }
  out << "  " << kChiavePrescrizioni << "N" << std::string(22 - kChiavePrescrizioni.size() - 1, ' ')
      << kPrescrizioniInParole << "\n";
  out << "\nThe slowdown order tells two codes itself: " << kCodiciInParole << ".\n";
  out << "\nWarnings (each on by default):\n";
  avvisi_in_aiuto(out);
}

constexpr OpzioneComando kOpzioni[] = {
    {"-o", true},     {"--header", true}, {"--set", true}, {"--gradient", true},
    {"--name", true}, {"--train", true},  {"--force"},
};

// The order is the order of the paths built into percorsi and of the three texts written at the
// end; the three lists are matched by index.
constexpr FileScenario kDocumenti[] = {FileScenario::kSchedaTreno, FileScenario::kRallentamenti,
                                       FileScenario::kFascicolo};

bool stesso_file(const std::filesystem::path& a, const std::filesystem::path& b) {
  std::error_code ec;
  // The error_code form returns false instead of throwing, so a document path that does not exist
  // yet is never taken for an author's file.
  return std::filesystem::equivalent(a, b, ec);
}

int esegui(const Invocazione& a, Uscite& u) {
  const std::vector<std::string>& posizionali = a.posizionali();
  // An empty -o value means the current folder; below, it also makes only the bare file names be
  // printed.
  const std::string cartella_data = a.valore("-o");
  const std::filesystem::path cartella =
      cartella_data.empty() ? std::filesystem::path(".") : percorso_utf8(cartella_data);
  const bool forza = a.bandiera("--force");
  OpzioniDocumenti o;
  o.avvisi = leggi_avvisi(a);
  if (a.data("--gradient")) {
    const std::string n = a.valore("--gradient");
    // Only up to four digits pass, so std::stoi cannot overflow: "12" is accepted, while "-5",
    // "1.5" and "12345" are usage errors.
    if (n.empty() || n.size() > 4 || n.find_first_not_of("0123456789") != std::string::npos) {
      throw ErroreUso("--gradient takes a whole number of per mille, such as 10, not '" + n + "'");
    }
    o.soglia_pendenza = std::stoi(n);
  }
  const std::filesystem::path linea = percorso_utf8(posizionali[0]);
  const std::filesystem::path treno = percorso_utf8(posizionali[1]);
  const NomiDaSorgenti dai_nomi =
      nomi_da_sorgenti(posizionali[0], posizionali[1], a.valore("--name"));
  // An explicit --name or --train wins over what the source file names give; either one still
  // empty is a usage error.
  const std::string nome = a.data("--name") ? a.valore("--name") : dai_nomi.nome_scenario;
  const std::string numero = a.data("--train") ? a.valore("--train") : dai_nomi.numero_treno;
  if (nome.empty()) {
    throw ErroreUso(
        "the source names do not follow the naming rule (NAME_linea.txt); give --name NAME");
  }
  if (numero.empty()) {
    throw ErroreUso(
        "the service source's name does not give the train number (NAME_TRAIN-.txt); give "
        "--train NUMBER");
  }
  // Names and train number are turned into Windows-1252 once, for file names, the compile request
  // and the documents.
  const std::string n = utf8_a_cp1252(nome), t = utf8_a_cp1252(numero);
  o.numero_treno = t;

  // The header: the file, then --set over it.
  Intestazione h;
  std::vector<Diagnostica> diagnostiche;
  const bool data_intestazione = a.data("--header");
  const std::filesystem::path intestazione =
      data_intestazione ? percorso_utf8(a.valore("--header"))
                        : percorso_file(treno.parent_path(), FileScenario::kIntestazione, n, t);
  std::error_code ec;
  // A header named with --header must be read; the default one is read only when it exists, and an
  // error while checking counts as absent.
  if (data_intestazione || std::filesystem::exists(intestazione, ec)) {
    std::string testo;
    try {
      testo = leggi_file(intestazione);
    } catch (const GuastoEsecuzione& g) {
      stampa_errore_file(
          u.err, utf8_di(intestazione),
          std::string("the header file cannot be read: ") + g.what() + "; nothing was written");
      // An unreadable header file stops the run before any compiling.
      return kUscitaGuasto;
    }
    // Header diagnostics are gathered here and printed later, together with compile's.
    leggi_intestazione(testo, utf8_di(intestazione), o.avvisi, h, diagnostiche);
  }
  // --set values are applied after the file, so they override it; a malformed value is a usage
  // error.
  for (const std::string& v : a.valori("--set")) {
    if (const std::optional<std::string> sbaglio = imposta_intestazione(v, h))
      throw ErroreUso(*sbaglio);
  }
  bool errori_intestazione = false;
  for (const Diagnostica& d : diagnostiche) errori_intestazione |= d.livello == Livello::kErrore;
  // Any error in the header stops the run with every header diagnostic printed and nothing
  // written.
  if (errori_intestazione) {
    stampa_diagnostiche(u.err, diagnostiche);
    u.err << kNomeStrumento << " documents: nothing was written\n";
    return kUscitaGuasto;
  }

  std::vector<std::filesystem::path> percorsi;
  for (FileScenario f : kDocumenti) percorsi.push_back(percorso_file(cartella, f, n, t));
  // An author's own files are never lost, whatever --force says.
  for (const std::filesystem::path& p : percorsi) {
    for (const std::filesystem::path* suo : {&linea, &treno, &intestazione}) {
      if (!stesso_file(p, *suo)) continue;
      stampa_errore_file(u.err, utf8_di(p),
                         "is " + utf8_di(*suo) +
                             ", an author's file, which a document never replaces: choose another "
                             "folder (-o) or name (--name, --train); nothing was written");
      return kUscitaGuasto;
    }
  }
  // The unary + turns the capture-less lambda into a plain function pointer.
  const auto mostrato = +[](const std::filesystem::path& p) { return utf8_di(p); };
  // Every refusal comes before compiling, so a refused run writes nothing at all.
  if (!forza && nomina_file_esistenti(u.err, "documents", percorsi, mostrato)) return kUscitaGuasto;

  RichiestaCompilazione r;
  r.linea = linea;
  r.treno = treno;
  r.nome_scenario = n;
  r.numero_treno = t;
  r.avvisi = o.avvisi;
  r.in_memoria = true;
  ModelloPercorso m;
  r.modello = &m;
  const EsitoCompilazione e = compila_sorgenti(r);
  // Compile's diagnostics are put before the header's, and the documents' warnings go at the end,
  // in the order they are printed.
  diagnostiche.insert(diagnostiche.begin(), e.diagnostiche.begin(), e.diagnostiche.end());
  // The run stops when compiling failed outright, gave no analysis, or made no cells; only in the
  // last two cases is the extra line added, since a failed compile has already told its errors.
  if (e.stato == kUscitaGuasto || !e.analisi || !m.celle_create) {
    stampa_diagnostiche(u.err, diagnostiche);
    if (e.stato != kUscitaGuasto)
      stampa_errore_file(u.err, posizionali[0], "no route was read: nothing was written");
    return kUscitaGuasto;
  }
  const DocumentiGuida g = documenti_guida(*e.analisi, m, h, o);
  diagnostiche.insert(diagnostiche.end(), g.avvisi.begin(), g.avvisi.end());
  stampa_diagnostiche(u.err, diagnostiche);

  std::filesystem::create_directories(cartella);
  // The texts are listed in kDocumenti's order, so texts[i] goes to percorsi[i].
  const std::vector<std::string>* testi[] = {&g.scheda, &g.rallentamenti, &g.fascicolo};
  for (size_t i = 0; i < std::size(kDocumenti); ++i) {
    scrivi_file_atomico(percorsi[i], testo_linee(*testi[i]));
    u.out << utf8_di(cartella_data.empty() ? percorsi[i].filename() : percorsi[i]) << "\n";
  }
  // The model checks' failure keeps the documents: the sources hold an error.
  int stato = e.stato == kUscitaErrore ? kUscitaErroreScenario : e.stato;
  for (const Diagnostica& d : g.avvisi) {
    if (d.livello == Livello::kErrore) stato = kUscitaErroreScenario;
  }
  return stato;
}

}  // namespace

// Takes exactly two positionals, read by esegui as ROUTE and SERVICE, with chiavi_in_aiuto
// supplying the rest of the help.
const Comando kComandoDocuments = {
    "documents", "draw the driver's documents from a route source and a service source",
    kAiuto,      chiavi_in_aiuto,
    kOpzioni,    2,
    2,           "two sources, ROUTE and SERVICE",
    true,        esegui};

}  // namespace scenario
