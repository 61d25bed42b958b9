#include "compiler/diagnostiche_lettura.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "compiler/formato.h"
#include "compiler/lettore_campi.h"
#include "model/codici_errore.h"
#include "text/cp1252.h"
#include "text/vicinanza.h"

namespace scenario {
namespace {

std::string ripulito(std::string_view campo) {
  return minuscolo_cp1252(senza_blank(campo));
}

bool ha_lettere(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalpha(u) != 0 || u >= 0xC0;
  });
}

// What an entry is, in the words of a warning.
std::string cosa_e(IdVoce voce) {
  return std::string(voce_formato(voce).nome);
}

// A likely typing mistake: a third of the keyword's letters or fewer wrong
// (one for the shortest).
size_t tolleranza(std::string_view parola) {
  return std::max<size_t>(1, parola.size() / 3);
}

}  // namespace

namespace {

// The nearest of the keywords `conta` lets count.
template <typename Conta>
std::string vicina_fra(std::string_view campo, Conta conta) {
  const std::string c = ripulito(campo);
  if (c.empty()) return "";
  size_t massima = 0;
  for (const VoceFormato& v : voci_formato()) massima = std::max(massima, tolleranza(v.parola));
  // A curve's keyword is written with its side and class: a field naming a
  // class is held to both sides of it.
  std::vector<std::string> curve;
  if (const std::optional<ClasseCurva> k = classe_curva(c)) {
    curve = {parola_curva(k->classe, false), parola_curva(k->classe, true)};
  }
  std::string migliore;
  size_t d_migliore = SIZE_MAX;
  for (const VoceFormato& v : voci_formato()) {
    if (!conta(v)) continue;
    std::vector<std::string_view> forme = {v.parola};
    if (v.id == IdVoce::kCurva && !curve.empty()) forme = {curve[0], curve[1]};
    for (const std::string_view p : forme) {
      if (d_migliore == 0) break;
      // The distance is at least the difference in length. Past the widest
      // tolerance its exact value cannot change the answer, so it is not
      // computed: for a field of megabytes that would take minutes.
      const size_t divario = c.size() > p.size() ? c.size() - p.size() : p.size() - c.size();
      // Only a distance below the best so far can change the answer, and none
      // past the widest tolerance can be one.
      const size_t limite = d_migliore == SIZE_MAX ? massima : std::min(massima, d_migliore - 1);
      const size_t d = divario > limite ? limite + 1 : distanza_di_modifica(c, p, limite);
      if (d < d_migliore) {
        d_migliore = d;
        migliore = p;
      }
    }
  }
  return !migliore.empty() && d_migliore <= tolleranza(migliore) ? migliore : "";
}

}  // namespace

std::string parola_chiave_vicina(std::string_view campo) {
  return vicina_fra(campo, [](const VoceFormato&) { return true; });
}

std::string parola_chiave_vicina(std::string_view campo, SorgenteFormato qui, bool fase_generale) {
  return vicina_fra(campo, [&](const VoceFormato& v) {
    return v.sorgente == qui &&
           (qui != SorgenteFormato::kLinea || (v.sezione == kSezioneGenerale) == fase_generale);
  });
}

void DiagnosticheLettura::aggiungi(const LuogoSorgente& luogo, std::string_view nome,
                                   std::string messaggio) {
  if (!opzioni_.attivo(nome)) return;
  Diagnostica d;
  d.livello = opzioni_.come_errori ? Livello::kErrore : Livello::kAvviso;
  d.luogo = luogo;
  d.avviso = nome;
  d.messaggio = std::move(messaggio);
  diagnostiche_.push_back(std::move(d));
}

void DiagnosticheLettura::valore_avvolto(const LuogoSorgente& luogo, IdVoce voce, int64_t letto,
                                         int64_t memorizzato) {
  std::string messaggio = cosa_e(voce) + " " + std::to_string(letto) +
                          " does not fit its cell, which keeps " + std::to_string(memorizzato);
  // The gradient is kept offset by 100: the simulator reads the byte less 100.
  if (voce == IdVoce::kPendenza) {
    messaggio = cosa_e(voce) + " " + std::to_string(letto) +
                " does not fit its cell: it is kept as " + std::to_string(memorizzato - 100);
  }
  aggiungi(luogo, "wrapped-value", std::move(messaggio));
}

void DiagnosticheLettura::fuori_ordine(const LuogoSorgente& luogo, IdVoce voce, int32_t posizione,
                                       int32_t raggiunta) {
  std::string messaggio;
  if (voce_formato(voce).genere == GenereVoce::kStazione) {
    messaggio = "the station at " + std::to_string(posizione) + " m comes after the station at " +
                std::to_string(raggiunta) + " m; stations must be listed in route order";
  } else {
    messaggio = "the " + cosa_e(voce) + " from " + std::to_string(posizione) +
                " m does not come after the previous one: the cells are already filled up to " +
                std::to_string(raggiunta) + " m, so one more cell gets the previous value; " +
                "entries must be listed in route order";
  }
  aggiungi(luogo, "route-order", std::move(messaggio));
}

namespace {

// The field of an entry that a recorded code is about: 0 for the keyword,
// else its number after the keyword.
size_t campo_del_codice(int32_t codice) {
  switch (codice) {
    case 4:
      return 2;
    case 9:
      return 3;
    case 5:
    case 10:
    case 24:
    case 103:
      return 0;
    default:
      return 1;
  }
}

// "segnale: field 4 (s2)": a field by its entry, number and name.
// What a field that could not be read should have held.
std::string atteso(MotivoLettura motivo, int64_t minimo, int64_t massimo) {
  switch (motivo) {
    case MotivoLettura::kOltre32:
      return "a whole number from -2147483648 to 2147483647 is expected";
    case MotivoLettura::kNonEntra:
      return "a whole number from " + std::to_string(minimo) + " to " + std::to_string(massimo) +
             " is expected";
    case MotivoLettura::kFineSorgente:
    case MotivoLettura::kSenzaCifre:
    case MotivoLettura::kCarattere:
      break;
  }
  return "a whole number is expected";
}

// The characters of a text an author cannot see, by name.
std::string invisibili(std::string_view t) {
  std::vector<std::string> nomi;
  auto aggiungi = [&](std::string n) {
    if (std::find(nomi.begin(), nomi.end(), n) == nomi.end()) nomi.push_back(std::move(n));
  };
  for (size_t i = 0; i < t.size(); ++i) {
    const auto c = static_cast<unsigned char>(t[i]);
    if (t.substr(i, 3) == "\xEF\xBB\xBF") {
      aggiungi("a byte-order mark (U+FEFF, saved as UTF-8)");
      i += 2;
    } else if (c == 0xA0) {
      aggiungi("a non-breaking space (U+00A0)");
    } else if (c == 0xAD) {
      aggiungi("a soft hyphen (U+00AD)");
    } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
      char n[8];
      std::snprintf(n, sizeof n, "%02X", c);
      aggiungi(std::string("a control character (U+00") + n + ")");
    }
  }
  if (nomi.empty()) return "";
  std::string r = " (it holds ";
  for (size_t i = 0; i < nomi.size(); ++i) r += (i == 0 ? "" : " and ") + nomi[i];
  return r + ")";
}

}  // namespace

std::string nome_campo(const VoceFormato* v, std::string_view parola, size_t k) {
  std::string s = std::string(v != nullptr ? v->parola : parola) + ": field " + std::to_string(k);
  if (v != nullptr && k >= 1 && k <= v->campi.size())
    s += " (" + std::string(v->campi[k - 1].nome) + ")";
  return s;
}

std::string citato(std::string_view testo) {
  return "\"" + cp1252_a_utf8(testo) + "\"" + invisibili(testo);
}

std::optional<std::string> parola_ignota(std::string_view campo, size_t larghezza,
                                         SorgenteFormato qui, bool fase_generale) {
  const std::string c = ripulito(campo);
  // Numbers and empty fields are meant to be passed over.
  if (!ha_lettere(c)) return std::nullopt;
  // A field of a whole long line is quoted by its start and its length.
  constexpr size_t kCitazione = 60;
  const std::string testo = larghezza <= kCitazione
                                ? citato(campo)
                                : "\"" + cp1252_a_utf8(campo.substr(0, kCitazione)) + "...\" (" +
                                      std::to_string(larghezza) + " characters)";
  const std::string vicina = parola_chiave_vicina(campo);
  const VoceFormato* v = voce_per_parola(c);
  if (v != nullptr && v->esatte && !riconosce(*v, campo)) {
    return testo + " is read only in lower case, as \"" + std::string(v->parola) +
           "\"; it is ignored with the rest of its line";
  }
  // A keyword where its reader does not look for it: the route's other
  // phase, or the other source.
  const SorgenteFormato altra =
      qui == SorgenteFormato::kLinea ? SorgenteFormato::kTreno : SorgenteFormato::kLinea;
  std::string dove;
  if (qui == SorgenteFormato::kLinea && voce_riconosciuta(campo, qui, !fase_generale)) {
    dove = fase_generale
               ? "read only after the [generale] entries, from the first header after them"
               : "a keyword of [generale], read only up to the first header after it";
  } else if (voce_riconosciuta(campo, altra, true) || voce_riconosciuta(campo, altra, false)) {
    dove = "a keyword of the " + std::string(nome_sorgente(altra));
  }
  if (!dove.empty())
    return testo + " is " + dove + "; here it is ignored with the rest of its line";
  std::string m = testo + " is not a keyword; it is ignored with the rest of its line";
  if (!vicina.empty()) m += "; did you mean \"" + vicina + "\"?";
  return m;
}

std::string messaggio_illeggibile(const CampoIlleggibile& c) {
  const VoceFormato& vf = *c.voce;
  const CampoLetto& f = c.campo;
  if (f.fine_sorgente || f.riga != c.riga_voce) {
    // Too few fields on the entry's line: the reader went on into the next
    // line (or the end of the source) for the rest.
    return std::string(vf.parola) + " takes " + std::to_string(vf.campi.size()) +
           (vf.campi.size() == 1 ? " field" : " fields") + " after its keyword, found " +
           std::to_string(c.sulla_riga) + " on its line" +
           (f.fine_sorgente ? "; the source ends there"
                            : "; the reader took line " + std::to_string(f.riga) + "'s " +
                                  citato(f.testo) + " for field " + std::to_string(c.letti + 1));
  }
  // A field read whole but too large for its member is the last one read;
  // a field that could not be read comes after them.
  const size_t k = c.letti + (c.letto ? 0 : 1);
  return nome_campo(&vf, vf.parola, k) + " holds " + citato(f.testo) + ": " +
         atteso(c.motivo, c.minimo, c.massimo);
}

void DiagnosticheLettura::errore_registrato(const VoceLetta& voce, int32_t codice,
                                            int32_t posizione, const std::string& perche) {
  const LuogoSorgente& luogo = voce.luogo;
  const VoceFormato* vf = voce.formato;
  Diagnostica d;
  d.livello = Livello::kErrore;
  d.luogo = luogo;
  d.larghezza = static_cast<int>(voce.parola.size());
  d.codice = codice;
  d.messaggio = descrizione_errore(codice);
  if (codice == 25 && voce.fallito && vf != nullptr) {
    const CampoLetto& f = *voce.fallito;
    CampoIlleggibile c;
    c.voce = vf;
    c.riga_voce = luogo.riga;
    c.letti = voce.campi.size() - std::min(voce.primo_campo, voce.campi.size());
    for (size_t i = voce.primo_campo; i < voce.campi.size(); ++i) {
      c.sulla_riga += voce.campi[i].riga == luogo.riga;
    }
    c.campo = f;
    c.motivo = voce.motivo_fallito;
    c.minimo = voce.minimo_fallito;
    c.massimo = voce.massimo_fallito;
    c.letto = !voce.campi.empty() && voce.campi.back().riga == f.riga &&
              voce.campi.back().colonna == f.colonna;
    if (!f.fine_sorgente && f.riga == luogo.riga) {
      d.luogo.colonna = f.colonna;
      d.larghezza = f.larghezza;
    }
    d.messaggio = messaggio_illeggibile(c);
  } else if (codice == 25) {
    if (!perche.empty()) d.messaggio += ": " + perche;
  } else if (vf != nullptr && !perche.empty()) {
    d.messaggio = citato(voce.parola) + ": " + perche;
  } else if (vf != nullptr) {
    const size_t k = campo_del_codice(codice);
    if (k >= 1 && k <= voce.campi.size()) {
      const CampoLetto& c = voce.campi[k - 1];
      d.luogo.riga = c.riga;
      d.luogo.colonna = c.colonna;
      d.larghezza = c.larghezza;
      d.messaggio =
          nome_campo(vf, voce.parola, k) + " holds " + citato(c.testo) + ": " + d.messaggio;
    } else {
      d.messaggio = citato(voce.parola) + ": " + d.messaggio;
    }
  }
  if (errore_con_posizione(codice)) d.posizione = posizione;
  // A code still standing from the route source stops the service source's
  // reading again at its next signal or slowdown, which records its own
  // position: the cause stays where it was found; this is where reading stopped.
  if (!registrati_.empty() && registrati_.back().codice == codice &&
      registrati_.back().luogo.file != luogo.file) {
    d.livello = Livello::kNota;
    d.codice = 0;
    d.luogo = luogo;
    d.larghezza = static_cast<int>(voce.parola.size());
    d.messaggio = "reading of this source stops here with error " + std::to_string(codice) +
                  " still standing";
  }
  registrati_.push_back({luogo, codice, posizione});
  diagnostiche_.push_back(std::move(d));
}

std::vector<Diagnostica> DiagnosticheLettura::diagnostiche(const ModelloPercorso& m) const {
  std::vector<Diagnostica> tutte = diagnostiche_;
  if (m.codice_errore == 0) return tutte;
  const bool spiegato = !registrati_.empty() && registrati_.back().codice == m.codice_errore &&
                        registrati_.back().posizione == m.posizione_errore;
  if (!spiegato) tutte.push_back(diagnostica_errore(m));
  return tutte;
}

}  // namespace scenario
