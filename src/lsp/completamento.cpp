#include "lsp/completamento.h"

#include <string>

#include "lsp/protocollo.h"

namespace scenario {

void scrivi_completamento(ScrittoreJson& j, const SorgenteAnalizzata& s, int64_t riga,
                          int64_t carattere) {
  j.apri_lista();
  if (riga < 0 || carattere < 0 || riga >= static_cast<int64_t>(s.inizi_righe.size())) {
    j.chiudi_lista();
    return;
  }
  const int r = static_cast<int>(riga) + 1;
  const int colonna = static_cast<int>(carattere) + 1;
  // Inside an entry, after the comma that ends its keyword, no keyword is offered.
  const CampoLetto* primo = s.primo_campo_alla_riga(r);
  if (primo != nullptr && primo->riga_dopo == r && primo->colonna_dopo <= colonna) {
    j.chiudi_lista();
    return;
  }
  // The section the line is in: the header on the line itself is what is
  // being written, so it is the one above that counts.
  const CampoLetto* intestazione = s.intestazione_alla_riga(r - 1);
  const std::string sezione = intestazione != nullptr ? nome_sezione(*intestazione) : "";
  for (const VoceFormato& v : voci_formato()) {
    if (v.sorgente != s.quale || v.sezione != sezione) continue;
    std::string frammento(v.parola);
    for (size_t i = 0; i < v.campi.size(); ++i) {
      frammento += ", ${" + std::to_string(i + 1) + ":" + std::string(v.campi[i].nome) + "}";
    }
    j.apri_oggetto(true);
    j.campo("label", v.parola);
    j.campo("kind", int64_t{14});  // keyword
    j.campo("detail", v.significato);
    j.campo("insertTextFormat", int64_t{2});  // a snippet
    j.campo("insertText", frammento);
    j.chiudi_oggetto();
  }
  // Section headers where a line starts, or where one is being typed.
  if (primo == nullptr || colonna <= primo->colonna || primo->testo.starts_with('[')) {
    for (const std::string_view h : sezioni_formato(s.quale)) {
      j.apri_oggetto(true);
      j.campo("label", h);
      j.campo("kind", int64_t{9});  // module: a section
      j.chiudi_oggetto();
    }
  }
  j.chiudi_lista();
}

void rispondi_completamento(ScrittoreJson& j, const StatoLsp& stato, const ValoreJson& p) {
  const PuntoRichiesta q = punto_richiesta(p);
  const SorgenteAnalizzata* a = stato.analisi(q.uri);
  if (a == nullptr) return j.nullo();
  scrivi_completamento(j, *a, q.riga, q.carattere);
}

}  // namespace scenario
