#pragma once
// A compiled scenario decompiled: its three files read back into the entries
// of two sources that compile to the same bytes, and those sources compiled
// in memory and compared with the files, so that every byte the sources do
// not give back is told as a difference, in the author's terms (the file,
// the offset, the cell, item or plan row and member, and what differs).

#include <optional>
#include <string>
#include <vector>

#include "authoring/differenza.h"
#include "authoring/scrittura_sorgenti.h"
#include "authoring/voci_dal_modello.h"
#include "authoring/voci_scenario.h"

namespace scenario {

struct RichiestaDecompilazione {
  std::string nome_scenario;  // Windows-1252, as the names go into the files
  std::string numero_treno;
  std::optional<std::string> tracciato;  // the plan file's bytes, when there is one
  std::string voci, celle;               // the items and cells files' bytes
  NomiCompilati nomi;                    // the files' names, for the messages (UTF-8)
};

struct Decompilazione {
  ScenarioInVoci voci;
  TestiSorgenti testi;
  // What the sources do not give back; none for an exact round trip.
  std::vector<Differenza> differenze;
  size_t differenze_in_tutto = 0;  // those told and those left out
};

// Fails (GuastoEsecuzione, naming the file and the offset) on a file that
// cannot be decoded at all.
Decompilazione decompila(const RichiestaDecompilazione& r);

// The differences between a scenario's compiled files, as bytes, and another
// set of them, record by record: the first few of each file, and how many in
// all. The names are the first set's.
struct CompilatiInByte {
  std::optional<std::string> tracciato;
  std::string voci, celle;
};
// `da` and `a` say where each value stands: "in the file", "from the sources".
struct LatiConfronto {
  std::string da = "in the file";
  std::string a = "from the sources";
};
void confronta_compilati(const CompilatiInByte& file, const CompilatiInByte& dai_sorgenti,
                         const NomiCompilati& nomi, const std::string& nome_scenario,
                         const std::string& numero_treno, std::vector<Differenza>& differenze,
                         size_t& in_tutto, const LatiConfronto& lati = {});

}  // namespace scenario
