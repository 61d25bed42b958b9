#include "authoring/formattazione_sorgenti.h"

#include <map>
#include <string_view>

#include "compiler/impaginazione.h"
#include "platform/guasto.h"
#include "text/righe.h"

namespace scenario {
namespace {

// A field's characters as the line holds them (its text as read may be cut).
std::string_view scritto(std::string_view riga, const CampoLetto& c) {
  const size_t da = static_cast<size_t>(c.colonna - 1);
  return da >= riga.size() ? std::string_view{} : riga.substr(da, static_cast<size_t>(c.larghezza));
}

// Whether the entry's line can be laid out anew: it holds the entry alone,
// keyword first, every field on it, and nothing is read on it after them.
bool impaginabile(const SorgenteAnalizzata& s, const VoceAnalizzata& v,
                  const std::map<int, int>& voci_per_riga) {
  const int r = v.parola.riga;
  if (voci_per_riga.at(r) != 1 || !v.completa() || !v.su_una_riga() || v.campi.empty()) {
    return false;
  }
  const CampoLetto* primo = s.primo_campo_alla_riga(r);
  if (primo == nullptr || primo->colonna != v.parola.colonna) return false;
  const CampoLetto& ultimo = v.campi.back();
  return ultimo.riga_dopo != r || static_cast<size_t>(ultimo.colonna_dopo) > s.riga(r).size();
}

void modifiche_riga(const SorgenteAnalizzata& s, const VoceAnalizzata& v,
                    std::vector<ModificaTesto>& out) {
  const int r = v.parola.riga;
  const std::string_view vecchia = s.riga(r);
  const std::string parola(scritto(vecchia, v.parola));
  std::vector<ValoreCampo> valori;
  for (size_t k = 0; k < v.campi.size(); ++k) {
    ValoreCampo x;
    const std::string testo(scritto(vecchia, v.campi[k]));
    if (v.formato->campi[k].genere == GenereCampo::kTesto) {
      x.testo = testo;
    } else {
      x.numero = v.valori[k];
      x.scritto = testo;
    }
    valori.push_back(std::move(x));
  }
  const std::string nuova = impagina_voce(v.formato->id, parola, valori);

  // Each stretch between the fields, old and new: the blanks before the
  // keyword, each separator with its blanks, the blanks after the last field.
  size_t prima_vecchia = 0, prima_nuova = 0;
  const auto tratto = [&](size_t fine_vecchia, size_t fine_nuova) {
    const std::string_view o = vecchia.substr(prima_vecchia, fine_vecchia - prima_vecchia);
    const std::string_view n =
        std::string_view(nuova).substr(prima_nuova, fine_nuova - prima_nuova);
    if (o != n) {
      out.push_back({s.nome, r, static_cast<int>(prima_vecchia) + 1,
                     static_cast<int>(fine_vecchia) + 1, std::string(n)});
    }
  };
  tratto(static_cast<size_t>(v.parola.colonna - 1), 0);
  prima_vecchia = static_cast<size_t>(v.parola.colonna - 1 + v.parola.larghezza);
  prima_nuova = parola.size();
  for (size_t k = 0; k < v.campi.size(); ++k) {
    const CampoLetto& c = v.campi[k];
    // In the new line: the comma, the field's blanks, then its characters.
    size_t inizio = prima_nuova;
    if (inizio >= nuova.size() || nuova[inizio] != ',') {
      throw GuastoEsecuzione("line " + std::to_string(r) + " of " + s.nome +
                             " laid out without a comma before field " + std::to_string(k + 1));
    }
    ++inizio;
    // No field starts with a blank: an empty one starts where the blanks end.
    while (inizio < nuova.size() && nuova[inizio] == ' ') ++inizio;
    const std::string_view testo = scritto(vecchia, c);
    tratto(static_cast<size_t>(c.colonna - 1), inizio);
    prima_vecchia = static_cast<size_t>(c.colonna - 1 + c.larghezza);
    prima_nuova = inizio + testo.size();
  }
  tratto(vecchia.size(), nuova.size());
}

// The source's text with the edits made, each line keeping its line end.
std::string con_modifiche(const SorgenteAnalizzata& s, const std::vector<ModificaTesto>& m) {
  const std::vector<std::string> righe = applica_modifiche(dividi_righe(s.testo), m, s.nome);
  std::string t;
  for (size_t i = 0; i < righe.size(); ++i) {
    t += righe[i];
    // The line end that followed the line: from its end to the next line.
    const size_t fine = i < s.inizi_righe.size()
                            ? s.inizi_righe[i] + s.riga(static_cast<int>(i) + 1).size()
                            : s.testo.size();
    const size_t dopo = i + 1 < s.inizi_righe.size() ? s.inizi_righe[i + 1] : s.testo.size();
    if (fine < dopo) t.append(s.testo, fine, dopo - fine);
  }
  return t;
}

}  // namespace

std::vector<ModificaTesto> modifiche_formattazione(const SorgenteAnalizzata& s, int da, int a) {
  std::map<int, int> voci_per_riga;
  for (const VoceAnalizzata& v : s.voci) ++voci_per_riga[v.parola.riga];
  std::vector<ModificaTesto> out;
  for (const VoceAnalizzata& v : s.voci) {
    if (v.parola.riga < da || v.parola.riga > a) continue;
    if (impaginabile(s, v, voci_per_riga)) modifiche_riga(s, v, out);
  }
  // What the reader reads of the result is held to what it read before: a
  // layout that would read otherwise is not offered.
  if (!out.empty()) {
    const SorgenteAnalizzata dopo =
        analizza_sorgente(s.quale, TestoSorgente{s.nome, con_modifiche(s, out)});
    if (!stessa_lettura(s, dopo)) out.clear();
  }
  return out;
}

std::string SorgenteFormattata::testo() const {
  return testo_linee_cp1252(righe, a_capo_finale);
}

std::optional<SorgenteFormattata> formatta_sorgente(const SorgenteAnalizzata& s) {
  SorgenteFormattata f;
  f.righe = applica_modifiche(dividi_righe(s.testo), modifiche_formattazione(s), s.nome);
  f.a_capo_finale = a_capo_finale(s.testo);
  // What the reader reads of the result is held to what it read before.
  const SorgenteAnalizzata dopo = analizza_sorgente(s.quale, TestoSorgente{s.nome, f.testo()});
  if (!stessa_lettura(s, dopo)) return std::nullopt;
  return f;
}

namespace {

bool stesso_campo(const CampoLetto& x, const CampoLetto& y) {
  return x.riga == y.riga && x.testo == y.testo && x.larghezza == y.larghezza &&
         x.fine_sorgente == y.fine_sorgente;
}

bool stessi_campi(const std::vector<CampoLetto>& x, const std::vector<CampoLetto>& y) {
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i) {
    if (!stesso_campo(x[i], y[i])) return false;
  }
  return true;
}

}  // namespace

bool stessa_lettura(const SorgenteAnalizzata& x, const SorgenteAnalizzata& y) {
  if (x.voci.size() != y.voci.size() || x.altri.size() != y.altri.size() ||
      x.generale.has_value() != y.generale.has_value() ||
      x.inizi_righe.size() != y.inizi_righe.size() ||
      !stessi_campi(x.prima_di_generale, y.prima_di_generale)) {
    return false;
  }
  if (x.generale && !stesso_campo(*x.generale, *y.generale)) return false;
  for (size_t i = 0; i < x.voci.size(); ++i) {
    const VoceAnalizzata& a = x.voci[i];
    const VoceAnalizzata& b = y.voci[i];
    if (a.formato != b.formato || !stesso_campo(a.parola, b.parola) ||
        !stessi_campi(a.campi, b.campi) || a.valori != b.valori ||
        a.fallito.has_value() != b.fallito.has_value() || a.intestazione != b.intestazione ||
        a.celle != b.celle) {
      return false;
    }
    if (a.fallito && (!stesso_campo(*a.fallito, *b.fallito) || a.motivo != b.motivo)) return false;
  }
  for (size_t i = 0; i < x.altri.size(); ++i) {
    if (x.altri[i].genere != y.altri[i].genere ||
        !stesso_campo(x.altri[i].campo, y.altri[i].campo)) {
      return false;
    }
  }
  return true;
}

}  // namespace scenario
