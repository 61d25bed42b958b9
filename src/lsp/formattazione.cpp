/*
 * Turns whole-document and range formatting requests into protocol TextEdits. Both handlers reduce
 * the request to a span of 1-based lines. scrivi_modifiche then writes the formatter's edits for
 * that span, with their text converted from CP1252 to UTF-8. A document with no analysis yields an
 * empty list rather than null.
 */
#include "lsp/formattazione.h"

#include <algorithm>
#include <climits>

#include "authoring/formattazione_sorgenti.h"
#include "lsp/protocollo.h"
#include "text/cp1252.h"

namespace scenario {
namespace {

// The edits of lines da..a (1-based) of the document, as TextEdits.
void scrivi_modifiche(ScrittoreJson& r, const StatoLsp& stato, const std::string& uri, int da,
                      int a) {
  r.apri_lista();
  if (const SorgenteAnalizzata* s = stato.analisi(uri)) {
    for (const ModificaTesto& m : modifiche_formattazione(*s, da, a)) {
      r.apri_oggetto(true);
      // The formatter's lines and columns are 1-based and the protocol's are zero-based, hence the
      // minus ones.
      scrivi_intervallo(r, m.riga - 1, m.da - 1, m.a - 1);
      r.campo("newText", cp1252_a_utf8(m.testo));
      r.chiudi_oggetto();
    }
  }
  r.chiudi_lista();
}

int64_t riga_di(const ValoreJson& punto) {
  return membro(punto, "line", ValoreJson::kIntero).intero;
}

}  // namespace

void rispondi_formattazione(ScrittoreJson& r, const StatoLsp& stato, const ValoreJson& p) {
  scrivi_modifiche(r, stato, uri_richiesta(p), 1, INT_MAX);
}

void rispondi_formattazione_intervallo(ScrittoreJson& r, const StatoLsp& stato,
                                       const ValoreJson& p) {
  const ValoreJson& intervallo = membro(p, "range", ValoreJson::kOggetto);
  const ValoreJson& inizio = membro(intervallo, "start", ValoreJson::kOggetto);
  const ValoreJson& fine = membro(intervallo, "end", ValoreJson::kOggetto);
  const int64_t da = riga_di(inizio);
  int64_t a = riga_di(fine);
  // A range that ends at a line's first character leaves that line out.
  if (a > da && membro(fine, "character", ValoreJson::kIntero).intero == 0) --a;
  // Maps a zero-based protocol line to the formatter's 1-based one, clamped to 1..INT_MAX so that
  // a negative or huge line cannot overflow the int.
  const auto stretta = [](int64_t x) {
    return static_cast<int>(std::clamp<int64_t>(x + 1, 1, INT_MAX));
  };
  scrivi_modifiche(r, stato, uri_richiesta(p), stretta(da), stretta(a));
}

}  // namespace scenario
