// scenario verify DIR: checks a compiled scenario for consistency.

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string_view>

#include "authoring/scenario_in_cartella.h"
#include "authoring/uscita_diagnostiche.h"
#include "cli/comandi.h"
#include "output/verifica_compilati.h"
#include "platform/file_atomico.h"
#include "platform/guasto.h"
#include "text/cp1252.h"
#include "text/nomi_file.h"
#include "text/scrittore_json.h"

namespace scenario {
namespace {

// Checks the compiled plan, items and cells files of one scenario in a folder and gives a one-line
// verdict, or a JSON object with --json. esegui finds the scenario with trova_scenario and reads
// the files, the plan only when it exists. It passes them to verifica_compilati and turns each
// ProblemaCompilato into a diagnostic through diagnostica. Only errors decide the outcome:
// warnings are counted apart, keep exit status 0 and are noted in the verdict. With --json,
// standard error stays empty unless --text-diagnostics is given.
constexpr const char* kAiuto =
    "Usage: scenario verify DIR [--name NAME --train NUMBER] [--json [--text-diagnostics]]\n"
    "\n"
    "Checks the compiled scenario in DIR: the plan, items and cells files decode\n"
    "exactly to their end, their sizes agree with the route length in item 84, the\n"
    "markers 610 (item 85) and 5121 (cell 1) are in place, the check codes and the\n"
    "names in items 85 and 86 agree with the scenario's names, the plan file's\n"
    "type tags follow its rows, and every value of the cells and items is one a\n"
    "source can give where it stands. A missing plan file is accepted (--no-plan).\n"
    "A value only a field out of the format's ranges gives (compile warns of such\n"
    "a field) is a warning: the scenario is still consistent.\n"
    "\n"
    "NAME and NUMBER default to the one items file (NAME_NUMBER.sim) in DIR.\n"
    "\n"
    "Each problem is reported on standard error as FILE: error: what (FILE: warning:\n"
    "for a warning; with \"offset N:\" where one place of the file is at fault), as\n"
    "compile and dump report theirs;\n"
    "standard output gets the verdict, one line.\n"
    "\n"
    "  --json         the verdict and the problems as one JSON object on standard\n"
    "                 output, and nothing on standard error\n"
    "  --text-diagnostics  with --json, also report the problems as text on\n"
    "                 standard error\n"
    "\n"
    "Exit status: 0 consistent; 1 with the list of what fails.\n";

void aiuto(std::ostream& out) {
  out << kAiuto;
}

// A problem as compile reports its findings: an error, or a warning for a
// value only a source out of the format table's ranges gives.
Diagnostica diagnostica(const ProblemaCompilato& p) {
  // Only the level depends on p.avviso. p.file and p.testo are passed in, and the remaining
  // members are zero or empty.
  return Diagnostica{
      p.avviso ? Livello::kAvviso : Livello::kErrore, {p.file, 0, 0}, 0, "", p.testo, {}, 0, ""};
}

// Counts errors only. A verification is consistent exactly when this is zero, whatever the number
// of warnings.
size_t errori(const std::vector<ProblemaCompilato>& problemi) {
  return static_cast<size_t>(std::count_if(problemi.begin(), problemi.end(),
                                           [](const ProblemaCompilato& p) { return !p.avviso; }));
}

// The problems, or the warnings, of a verification as JSON objects.
void json_problemi(ScrittoreJson& json, const std::vector<ProblemaCompilato>& problemi,
                   bool avvisi) {
  // Called twice over the same list, once for errors and once for warnings, so each problem lands
  // in exactly one of the two JSON lists.
  json.apri_lista();
  for (const ProblemaCompilato& p : problemi) {
    if (p.avviso != avvisi) continue;
    json.apri_oggetto(true);
    json.chiave("file");
    // A problem with no file, such as the one written when no scenario is found, gets null rather
    // than an empty string.
    p.file.empty() ? json.nullo() : json.stringa(p.file);
    json.chiave("offset");
    // The offset is null for a problem about a file as a whole.
    p.offset ? json.intero(static_cast<int64_t>(*p.offset)) : json.nullo();
    json.campo("message", p.testo);
    // This is the first line the text diagnostic would print. The tests match its start against
    // the expected message.
    json.campo("text", prima_riga_diagnostica(diagnostica(p), kNomeStrumento));
    json.chiudi_oggetto();
  }
  json.chiudi_lista();
}

void scrivi_json(std::ostream& out, const ScenarioInCartella* s, bool con_tracciato,
                 const std::vector<ProblemaCompilato>& problemi) {
  // status and consistent come from the same error count, so 0 always pairs with true and 1 with
  // false.
  const bool coerente = errori(problemi) == 0;
  ScrittoreJson json(out);
  json.apri_oggetto();
  json.campo("status", coerente ? kUscitaRiuscita : kUscitaGuasto);
  json.chiave("scenario");
  // s is null when trova_scenario failed, and both names are then written as null.
  s ? json.stringa(cp1252_a_utf8(s->nome_scenario)) : json.nullo();
  json.chiave("train");
  s ? json.stringa(cp1252_a_utf8(s->numero_treno)) : json.nullo();
  json.chiave("consistent");
  json.booleano(coerente);
  json.chiave("plan");
  json.booleano(con_tracciato);
  json.chiave("problems");
  json_problemi(json, problemi, false);
  json.chiave("warnings");
  json_problemi(json, problemi, true);
  json.chiudi_oggetto();
}

constexpr OpzioneComando kOpzioni[] = {
    {"--name", true}, {"--train", true}, {"--json"}, {"--text-diagnostics"}};

int esegui(const Invocazione& a, Uscite& u) {
  const std::string nome = a.valore("--name");
  const std::string treno = a.valore("--train");
  const bool json = a.bandiera("--json");
  const bool testo = a.bandiera("--text-diagnostics");
  const std::vector<std::string>& posizionali = a.posizionali();
  // Rejected before any file is touched. The ErroreUso goes to the caller rather than becoming a
  // finding.
  if (testo && !json) throw ErroreUso("--text-diagnostics goes with --json");
  ScenarioInCartella s;
  try {
    // Only GuastoEsecuzione is caught here. Without --json it is rethrown for the caller to
    // report.
    s = trova_scenario(percorso_utf8(posizionali[0]), nome, treno);
  } catch (const GuastoEsecuzione& e) {
    // No scenario to verify is a finding too: with --json, still one object.
    if (!json) throw;
    if (testo) u.err << kNomeStrumento << " verify: error: " << utf8_mostrabile(e.what()) << "\n";
    // One problem with an empty file name and no scenario, so the JSON has null file, scenario and
    // train, and the exit status is 1.
    scrivi_json(u.out, nullptr, false, {{"", e.what()}});
    return kUscitaGuasto;
  }

  CompilatiDaVerificare c;
  c.nome_scenario = s.nome_scenario;
  c.numero_treno = s.numero_treno;
  // Names for messages, built in CP1252 from the names trova_scenario found and converted to
  // UTF-8.
  const auto nome_di = [&](FileScenario f) {
    return cp1252_a_utf8(nome_file(f, s.nome_scenario, s.numero_treno));
  };
  c.nome_tracciato = nome_di(FileScenario::kTracciato);
  c.nome_voci = nome_di(FileScenario::kVoci);
  c.nome_celle = nome_di(FileScenario::kCelle);
  std::vector<ProblemaCompilato> problemi;
  // A read failure becomes a problem on that file plus an empty optional, so the other files are
  // still read.
  const auto leggi = [&](const std::filesystem::path& p, const std::string& n) {
    try {
      return std::optional<std::string>(leggi_file(p));
    } catch (const GuastoEsecuzione& e) {
      problemi.push_back({n, "cannot be read: " + std::string(e.what())});
      return std::optional<std::string>();
    }
  };
  // The plan file is optional. When it is absent, c.tracciato stays empty and the verdict says "no
  // plan file".
  if (std::filesystem::exists(s.tracciato)) c.tracciato = leggi(s.tracciato, c.nome_tracciato);
  const auto voci = leggi(s.voci, c.nome_voci);
  const auto celle = leggi(s.celle, c.nome_celle);
  // Verification needs both the items and cells files. If either could not be read, problemi holds
  // only the read failures.
  if (voci && celle) {
    c.voci = *voci;
    c.celle = *celle;
    problemi = verifica_compilati(c);
  }
  if (!json || testo) {
    for (const ProblemaCompilato& p : problemi) {
      u.err << utf8_mostrabile(formatta_diagnostica(diagnostica(p), kNomeStrumento));
    }
  }
  const size_t n_errori = errori(problemi), n_avvisi = problemi.size() - n_errori;
  if (json) {
    scrivi_json(u.out, &s, c.tracciato.has_value(), problemi);
    return n_errori == 0 ? kUscitaRiuscita : kUscitaGuasto;
  }
  const std::string chi =
      cp1252_a_utf8(s.nome_scenario) + ", train " + cp1252_a_utf8(s.numero_treno);
  // Builds the warning suffix. For example, 1 warning gives ", 1 value out of the format's
  // ranges", 3 give ", 3 values …", and none gives an empty string.
  const std::string avvisi = n_avvisi == 0 ? ""
                                           : ", " + std::to_string(n_avvisi) +
                                                 (n_avvisi == 1 ? " value" : " values") +
                                                 " out of the format's ranges";
  if (n_errori == 0) {
    u.out << chi << ": consistent (" << (c.tracciato ? "plan, " : "no plan file, ")
          << "items, cells)" << avvisi << "\n";
    return kUscitaRiuscita;
  }
  u.out << chi << ": " << n_errori << (n_errori == 1 ? " problem" : " problems") << " found"
        << avvisi << "\n";
  return kUscitaGuasto;
}

}  // namespace

const Comando kComandoVerify = {"verify",
                                "check a compiled scenario for consistency",
                                aiuto,
                                kOpzioni,
                                1,
                                1,
                                "one folder",
                                false,
                                esegui};

}  // namespace scenario
