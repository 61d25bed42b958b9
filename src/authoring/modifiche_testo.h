#pragma once
// Edits to a source's text, as the formatter and the quick fixes give them:
// each replaces a stretch of one line, so that the rest of the source, and
// any character an editor holds that the code page does not, stays as it is.
// Applied to the bytes, or told as a unified diff.

#include <string>
#include <string_view>
#include <vector>

namespace scenario {

struct ModificaTesto {
  std::string file;   // the source, as diagnostics name it (UTF-8)
  int riga = 0;       // 1-based
  int da = 0, a = 0;  // 1-based columns (bytes): the stretch [da, a) of the line
  std::string testo;  // what takes its place, Windows-1252

  bool operator==(const ModificaTesto&) const = default;
};

// Whether two edits touch the same characters (or insert at one place).
bool si_sovrappongono(const ModificaTesto& x, const ModificaTesto& y);

// The lines (without their line ends, as text/righe's dividi_righe gives
// them) with the edits made; edits of other files are passed over. A
// stretch past its line's end stops at the end; overlapping edits are a
// GuastoEsecuzione.
std::vector<std::string> applica_modifiche(std::vector<std::string> righe,
                                           const std::vector<ModificaTesto>& modifiche,
                                           std::string_view file);

// The change from `prima` to `dopo` as a unified diff with three lines of
// context, headed by `nome` on both sides; empty when they are the same.
// Lines are shown in UTF-8, as the toolkit's other text output.
std::string diff_unificato(std::string_view nome, const std::vector<std::string>& prima,
                           const std::vector<std::string>& dopo);

}  // namespace scenario
