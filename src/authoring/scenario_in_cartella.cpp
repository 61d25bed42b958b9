/*
 * Resolves a folder and two optional names into a ScenarioInCartella. When both names are given
 * they are used as they stand. When either is missing, the folder's items files are scanned, and
 * the single one whose base splits into names agreeing with what was given supplies them. The
 * names are then converted from UTF-8 to Windows-1252, and the three file paths are built from the
 * converted names.
 */
#include "authoring/scenario_in_cartella.h"

#include <system_error>
#include <vector>

#include "platform/guasto.h"
#include "platform/percorsi_utf8.h"
#include "text/cp1252.h"
#include "text/nomi_file.h"

namespace scenario {

ScenarioInCartella trova_scenario(const std::filesystem::path& cartella, const std::string& nome,
                                  const std::string& treno) {
  std::error_code ec;
  // The error_code overload turns a missing or unreadable path into false instead of an exception,
  // so it is reported as not being a folder.
  if (!std::filesystem::is_directory(cartella, ec)) {
    throw GuastoEsecuzione("'" + utf8_di(cartella) + "' is not a folder");
  }
  std::string n = nome;
  std::string t = treno;
  if (n.empty() || t.empty()) {
    std::vector<NomiScenario> candidati;
    for (const auto& e : std::filesystem::directory_iterator(cartella)) {
      const std::optional<std::string> base =
          base_del_nome(utf8_di(e.path().filename()), FileScenario::kVoci);
      if (!base) continue;
      // A file counts as a candidate only when dividi_base accepts its base against the names
      // already known, so a given train number narrows the scan to that train.
      if (std::optional<NomiScenario> c = dividi_base(*base, n, t)) candidati.push_back(*c);
    }
    if (candidati.empty()) {
      throw GuastoEsecuzione("no compiled scenario (an items file NAME_TRAIN.sim) in '" +
                             utf8_di(cartella) + "'");
    }
    if (candidati.size() > 1) {
      std::string elenco;
      for (const NomiScenario& c : candidati) {
        // Each candidate is listed by its items file name; substr(1) below drops the leading space
        // before the first one.
        elenco += " " + nome_file(FileScenario::kVoci, c.nome_scenario, c.numero_treno);
      }
      throw ScenariNellaCartella("several compiled scenarios in '" + utf8_di(cartella) + "' (" +
                                 elenco.substr(1) + ")");
    }
    n = candidati[0].nome_scenario;
    t = candidati[0].numero_treno;
  }
  ScenarioInCartella s;
  // Matching is done on UTF-8 names; the conversion comes only after it.
  s.nome_scenario = utf8_a_cp1252(n);
  s.numero_treno = utf8_a_cp1252(t);
  s.tracciato = percorso_file(cartella, FileScenario::kTracciato, s.nome_scenario, s.numero_treno);
  s.voci = percorso_file(cartella, FileScenario::kVoci, s.nome_scenario, s.numero_treno);
  s.celle = percorso_file(cartella, FileScenario::kCelle, s.nome_scenario, s.numero_treno);
  return s;
}

}  // namespace scenario
