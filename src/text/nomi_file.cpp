/*
 * Builds and parses scenario file names: the scenario name, then "_" and the train number for
 * per-train files, then the suffix chosen by coda. nome_file and percorso_file go forward.
 * base_del_nome, file_dal_nome and dividi_base go backwards: they strip the suffix, then split the
 * rest at an underscore.
 */
#include "text/nomi_file.h"

#include "text/cp1252.h"

namespace scenario {

namespace {

// What follows the scenario name (and "_" and the train number, for a file
// of one train) in each file's name.
std::string_view coda(FileScenario file) {
  // Every enumerator has its own case; the empty string after the switch is reached only by a
  // value outside the enum.
  switch (file) {
    case FileScenario::kSorgenteLinea:
      return "_linea.txt";
    case FileScenario::kSorgenteTreno:
      // This suffix follows the "_" and train number that nome_file adds: "NAME_823" plus "-.txt".
      return "-.txt";
    case FileScenario::kNote:
      return "_note.txt";
    case FileScenario::kRallentamenti:
      return "_rallentamenti.txt";
    case FileScenario::kSchedaTreno:
      return "_scheda_treno.txt";
    case FileScenario::kTracciato:
      return "_linea.dat";
    case FileScenario::kVoci:
      return ".sim";
    case FileScenario::kCelle:
      return ".dat";
    // Neither may end as a source does ("_linea.txt", "-.txt"): every tool
    // that looks for sources in a folder would take it for one.
    case FileScenario::kFascicolo:
      return "_fascicolo.txt";
    case FileScenario::kIntestazione:
      return "_intestazione.txt";
  }
  return "";
}

// Only the route source and the plan file leave out the train number.
bool del_treno(FileScenario file) {
  return file != FileScenario::kSorgenteLinea && file != FileScenario::kTracciato;
}

}  // namespace

std::string nome_file(FileScenario file, std::string_view s, std::string_view t) {
  std::string nome(s);
  // An empty train number still adds "_", giving e.g. "LINEA__note.txt".
  if (del_treno(file)) nome += "_" + std::string(t);
  return nome + std::string(coda(file));
}

std::optional<std::string> base_del_nome(std::string_view nome, FileScenario file) {
  const std::string_view c = coda(file);
  // The name must be strictly longer than the suffix, so a bare "_linea.txt" yields nothing.
  if (nome.size() <= c.size() || !nome.ends_with(c)) return std::nullopt;
  return std::string(nome.substr(0, nome.size() - c.size()));
}

std::optional<FileScenario> file_dal_nome(std::string_view nome) {
  // Order matters where one suffix ends with another: "X_linea.dat" also ends with ".dat", so the
  // plan file is tried before the cells file.
  for (FileScenario f :
       {FileScenario::kSorgenteLinea, FileScenario::kTracciato, FileScenario::kNote,
        FileScenario::kRallentamenti, FileScenario::kSchedaTreno, FileScenario::kFascicolo,
        FileScenario::kIntestazione, FileScenario::kSorgenteTreno, FileScenario::kVoci,
        FileScenario::kCelle}) {
    if (base_del_nome(nome, f)) return f;
  }
  return std::nullopt;
}

std::optional<NomiScenario> dividi_base(std::string_view base, std::string_view nome_scenario,
                                        std::string_view numero_treno) {
  if (nome_scenario.empty() && !numero_treno.empty()) {
    // Worked: base "A_B_823" with train "823" checks for "_" at index 7-3-1 = 3 and yields
    // scenario "A_B".
    if (base.size() <= numero_treno.size() + 1 || !base.ends_with(numero_treno) ||
        base[base.size() - numero_treno.size() - 1] != '_')
      return std::nullopt;
    return NomiScenario{std::string(base.substr(0, base.size() - numero_treno.size() - 1)),
                        std::string(numero_treno)};
  }
  // When both names are given, only the scenario name is used. The train number is then everything
  // after it and its "_", underscores included.
  if (!nome_scenario.empty()) {
    if (base.size() <= nome_scenario.size() + 1 || !base.starts_with(nome_scenario) ||
        base[nome_scenario.size()] != '_')
      return std::nullopt;
    return NomiScenario{std::string(nome_scenario),
                        std::string(base.substr(nome_scenario.size() + 1))};
  }
  // With neither given, "A_B_823" splits into "A_B" and "823". A leading or trailing "_" would
  // leave an empty part, so it yields nothing.
  const size_t u = base.rfind('_');
  if (u == std::string_view::npos || u == 0 || u + 1 >= base.size()) return std::nullopt;
  return NomiScenario{std::string(base.substr(0, u)), std::string(base.substr(u + 1))};
}

std::filesystem::path percorso_file(const std::filesystem::path& cartella, FileScenario file,
                                    std::string_view nome_scenario, std::string_view numero_treno) {
  // The Windows-1252 name is turned into UTF-8 and passed as a u8string, so the path holds the
  // same characters whatever the platform's narrow encoding.
  std::string utf8 = cp1252_a_utf8(nome_file(file, nome_scenario, numero_treno));
  return cartella / std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace scenario
