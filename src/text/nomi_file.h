#pragma once
// The naming rule of every file the generator writes or reads: scenario name
// first, then the train number where the file has one, then a fixed suffix.
// Nothing is trimmed, case-changed or tested. Names are Windows-1252 text; the
// path helpers turn them into a path of this platform.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace scenario {

enum class FileScenario {
  kSorgenteLinea,  // route source
  kSorgenteTreno,  // service source
  kNote,           // notes
  kRallentamenti,  // slowdown order
  kSchedaTreno,    // timetable card
  kTracciato,      // plan file
  kVoci,           // items file
  kCelle,          // cells file
  kFascicolo,      // line book, written by the toolkit from the sources
  kIntestazione,   // the documents' header values, written by the author
};

// The file's name, in the names' own encoding (Windows-1252 bytes).
std::string nome_file(FileScenario file, std::string_view nome_scenario,
                      std::string_view numero_treno);

// The naming rule read backwards. The part of `nome` before the suffix that
// `file` has, when the name ends with it and something comes before it: the
// scenario name for the route source and the plan file ("NAME_linea.txt"),
// the scenario name, "_" and the train number for the others
// ("NAME_TRAIN-.txt", "NAME_TRAIN.sim"). Nothing otherwise.
std::optional<std::string> base_del_nome(std::string_view nome, FileScenario file);

// Which compiled or source file a name is, by its suffix alone (the plan
// file's "_linea.dat" before the cells file's ".dat"); nothing for another.
std::optional<FileScenario> file_dal_nome(std::string_view nome);

// "NAME_TRAIN" split into the scenario name and the train number: after the
// scenario name and "_" when the name is given, before "_" and the train
// number when that is given, else at the last "_" (scenario names may hold
// "_"). Nothing when no such split leaves both parts.
struct NomiScenario {
  std::string nome_scenario;
  std::string numero_treno;
  bool operator==(const NomiScenario&) const = default;
};
std::optional<NomiScenario> dividi_base(std::string_view base, std::string_view nome_scenario = {},
                                        std::string_view numero_treno = {});

// The file's full path in `cartella`.
std::filesystem::path percorso_file(const std::filesystem::path& cartella, FileScenario file,
                                    std::string_view nome_scenario, std::string_view numero_treno);

}  // namespace scenario
