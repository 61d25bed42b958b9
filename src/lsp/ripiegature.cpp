/*
 * Builds the editor's folding ranges from an analysed source. Each section runs from its header to
 * its last non-blank line. The header lines are 1-based, and they are written as 0-based protocol
 * lines.
 */
#include "lsp/ripiegature.h"

#include <algorithm>
#include <vector>

#include "lsp/protocollo.h"

namespace scenario {

void scrivi_ripiegature(ScrittoreJson& j, const SorgenteAnalizzata& s) {
  std::vector<int> intestazioni;  // their lines, 1-based
  if (s.generale) intestazioni.push_back(s.generale->riga);
  for (const CampoChiave& c : s.altri) {
    if (c.genere == GenereCampoChiave::kIntestazione) intestazioni.push_back(c.campo.riga);
  }
  std::sort(intestazioni.begin(), intestazioni.end());
  // Duplicates are dropped, so a line counted both as the general header and among the other
  // headers folds once.
  intestazioni.erase(std::unique(intestazioni.begin(), intestazioni.end()), intestazioni.end());
  const int ultima = static_cast<int>(s.inizi_righe.size());
  j.apri_lista();
  for (size_t i = 0; i < intestazioni.size(); ++i) {
    // A section ends just before the next header, or on the source's last line. For example,
    // headers at 3 and 8 give 3 to 7.
    int fine = i + 1 < intestazioni.size() ? intestazioni[i + 1] - 1 : ultima;
    // Blank lines before the next header stay outside the fold.
    while (fine > intestazioni[i] &&
           s.riga(fine).find_first_not_of(" \t") == std::string_view::npos) {
      --fine;
    }
    // A header with nothing after it gives no fold.
    if (fine <= intestazioni[i]) continue;
    j.apri_oggetto(true);
    j.campo("startLine", int64_t{intestazioni[i] - 1});
    j.campo("endLine", int64_t{fine - 1});
    j.campo("kind", "region");
    j.chiudi_oggetto();
  }
  j.chiudi_lista();
}

void rispondi_ripiegature(ScrittoreJson& j, const StatoLsp& stato, const ValoreJson& p) {
  const SorgenteAnalizzata* a = stato.analisi(uri_richiesta(p));
  // A document with no analysis is answered with a null result.
  if (a == nullptr) return j.nullo();
  scrivi_ripiegature(j, *a);
}

}  // namespace scenario
