/*
 * Turns a byte offset into a 1-based line and column by counting the line ends before it.
 */
#include "text/posto_nel_testo.h"

namespace scenario {

PostoNelTesto posto_nel_testo(std::string_view testo, size_t offset) {
  PostoNelTesto p;
  size_t inizio = 0;
  for (size_t i = 0; i < offset && i < testo.size(); ++i) {
    // The CR of a CR LF pair is skipped, so the pair counts once, at its LF.
    if (testo[i] == '\r' && i + 1 < testo.size() && testo[i + 1] == '\n') continue;
    if (testo[i] == '\r' || testo[i] == '\n') {
      ++p.riga;
      inizio = i + 1;
    }
  }
  p.colonna = static_cast<int>(offset - inizio) + 1;
  return p;
}

}  // namespace scenario
