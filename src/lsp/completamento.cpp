#include "lsp/completamento.h"

#include <cmath>
#include <string>
#include <vector>

#include "lsp/protocollo.h"

namespace scenario {
namespace {

// One keyword an author may write for an entry, with what it means when the
// keyword itself says more than the entry (a curve's side and class).
struct Parola {
  std::string testo;
  std::string dettaglio;
};

// The keywords of entry `v`: a curve's twelve, a signal repetition's two,
// any other entry's one.
std::vector<Parola> parole_di(const VoceFormato& v) {
  if (v.id == IdVoce::kCurva) {
    std::vector<Parola> r;
    for (const bool sinistra : {false, true}) {
      for (int classe = 1; classe <= kClassiCurva; ++classe) {
        const double k = kCurvatureClassi[classe - 1];
        r.push_back({parola_curva(classe, sinistra),
                     std::string("a curve to the ") + (sinistra ? "left" : "right") + ", class " +
                         std::to_string(classe) + ": radius " + std::to_string(std::lround(1 / k)) +
                         " m"});
      }
    }
    return r;
  }
  if (v.id == IdVoce::kRipetizioneSegnali) {
    return {{parola_ripetizione(4), "signal repetition, the 4-code system"},
            {parola_ripetizione(9), "signal repetition, the 9-code system"}};
  }
  return {{std::string(v.parola), std::string(v.significato)}};
}

// The entry's fields and an example line, for the item's documentation.
std::string documentazione(const VoceFormato& v, bool markdown) {
  std::string s(v.significato);
  if (!v.campi.empty()) {
    s += "\n\nFields:";
    for (size_t i = 0; i < v.campi.size(); ++i) {
      const CampoFormato& c = v.campi[i];
      s += (i == 0 ? " " : ", ") +
           (markdown ? "`" + std::string(c.nome) + "`" : std::string(c.nome));
      if (!c.unita.empty()) s += " (" + std::string(c.unita) + ")";
    }
  }
  s += markdown ? "\n\nFor example: `" + std::string(v.esempio) + "`"
                : "\n\nFor example: " + std::string(v.esempio);
  return s;
}

// "a07": items sort by this text, the entries of the section first.
std::string ordine(char gruppo, size_t n) {
  std::string s(1, gruppo);
  if (n < 10) s += '0';
  return s + std::to_string(n);
}

}  // namespace

void scrivi_completamento(ScrittoreJson& j, const SorgenteAnalizzata& s, int64_t riga,
                          int64_t carattere, const CapacitaCliente& cliente) {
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
  size_t n = 0;
  for (const VoceFormato& v : voci_formato()) {
    if (v.sorgente != s.quale || v.sezione != sezione) continue;
    for (const Parola& p : parole_di(v)) {
      j.apri_oggetto(true);
      j.campo("label", p.testo);
      j.campo("kind", int64_t{14});  // keyword
      j.campo("detail", p.dettaglio);
      j.chiave("documentation");
      if (cliente.markdown_completamento) {
        j.apri_oggetto(true);
        j.campo("kind", "markdown");
        j.campo("value", documentazione(v, true));
        j.chiudi_oggetto();
      } else {
        j.stringa(documentazione(v, false));
      }
      j.campo("sortText", ordine('a', n++));
      if (cliente.frammenti) {
        std::string frammento = p.testo;
        for (size_t i = 0; i < v.campi.size(); ++i) {
          frammento += ", ${" + std::to_string(i + 1) + ":" + std::string(v.campi[i].nome) + "}";
        }
        j.campo("insertTextFormat", int64_t{2});  // a snippet
        j.campo("insertText", frammento);
      } else {
        // A client without snippets would write the placeholders as they are.
        j.campo("insertTextFormat", int64_t{1});  // plain text
        j.campo("insertText", v.campi.empty() ? p.testo : p.testo + ", ");
      }
      j.chiudi_oggetto();
    }
  }
  // Section headers where a line starts, or where one is being typed, after
  // the section's own entries.
  if (primo == nullptr || colonna <= primo->colonna || primo->testo.starts_with('[')) {
    size_t h = 0;
    for (const std::string_view intestazione_sezione : sezioni_formato(s.quale)) {
      j.apri_oggetto(true);
      j.campo("label", intestazione_sezione);
      j.campo("kind", int64_t{9});  // module: a section
      j.campo("sortText", ordine('b', h++));
      j.chiudi_oggetto();
    }
  }
  j.chiudi_lista();
}

void rispondi_completamento(ScrittoreJson& j, const StatoLsp& stato, const ValoreJson& p) {
  const PuntoRichiesta q = punto_richiesta(p);
  const SorgenteAnalizzata* a = stato.analisi(q.uri);
  if (a == nullptr) return j.nullo();
  scrivi_completamento(j, *a, q.riga, q.carattere, stato.cliente);
}

}  // namespace scenario
