/*
 * Lists what changed between two scenarios held as entries, as sentences in the format's own
 * words. Each entry of both sources gets a key from its kind and place, with stations keyed by
 * their order. The two key maps are walked to find entries removed, changed or added, and
 * campi_cambiati spells out the fields that differ. The results are sorted by route position, with
 * entries that have no place first.
 */
#include "authoring/confronto_scenari.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "text/cp1252.h"

namespace scenario {
namespace {

using I = IdVoce;

std::string metri(int64_t p) {
  return std::to_string(p) + " m";
}

// A unit as it follows a value: "per mille" becomes the ‰ sign, an empty unit adds nothing, and
// any other unit is set after a space.
std::string unita(std::string_view u) {
  if (u == "per mille") return " \u2030";
  return u.empty() ? "" : " " + std::string(u);
}

// A station's time as the timetable shows it, "10.32".
std::string orario(const VoceScenario& v) {
  std::string m = std::to_string(v.numero(15));
  if (m.size() < 2) m = "0" + m;
  // Minutes are padded to two digits, so hours 10 and minutes 5 read "10.05"; field 16 is added as
  // a third part only when it is nonzero.
  std::string t = std::to_string(v.numero(14)) + "." + m;
  if (v.numero(16) != 0) t += "." + std::to_string(v.numero(16));
  return t;
}

std::string nome_stazione(const VoceScenario& v) {
  return utf8_mostrabile(v.testo(17));
}

// What a curve's keyword says: "a class-4 curve to the right".
std::string verso(const VoceScenario& v) {
  const std::optional<ClasseCurva> c = classe_curva(v.parola);
  // A keyword that gives no curve class reads as "to the right".
  return c && c->sinistra ? "to the left" : "to the right";
}
std::string classe(const VoceScenario& v) {
  const std::optional<ClasseCurva> c = classe_curva(v.parola);
  return c ? std::to_string(c->classe) : "?";
}
std::string curva(const VoceScenario& v) {
  return "a class-" + classe(v) + " curve " + verso(v);
}

// How an entry is named in a change: "signal at 5650 m (home of SAN
// CATALDO)", "station SAN CATALDO", "gradient from 3400 m".
std::string nome_voce(const VoceScenario& v, const ScenarioInVoci& s) {
  const VoceFormato& f = v.formato();
  std::string n(f.nome);
  const std::optional<int64_t> p = v.posizione();
  // Stations and curves are named before the position check, so they get a name even without a
  // place; a curve is named by the plan's start in field 1.
  if (v.id == I::kStazione) return n + " " + nome_stazione(v);
  if (v.id == I::kCurva) return "the plan from " + metri(v.numero(1));
  if (!p) return n;
  // A profile entry holds from its position onward, hence "from" rather than "at".
  if (f.genere == GenereVoce::kProfilo) return n + " from " + metri(*p);
  n += " at " + metri(*p);
  if (v.id == I::kSegnale && (v.numero(2) == 1 || v.numero(2) == 2)) {
    // The station it protects: the first one past it.
    for (const VoceScenario& st : s.treno) {
      // The train's entries are scanned in order, so the first station at or past the signal's
      // position is the one named.
      if (st.id != I::kStazione || st.numero(1) < *p) continue;
      n += std::string(" (") + (v.numero(2) == 1 ? "distant" : "home") + " of " +
           nome_stazione(st) + ")";
      break;
    }
  }
  return n;
}

// The key an entry is matched by: its place, for one that has it; its row
// of the format table alone for a setting.
using Chiave = std::tuple<int, int64_t, int>;

std::vector<std::pair<Chiave, const VoceScenario*>> chiavi(const ScenarioInVoci& s) {
  std::vector<std::pair<Chiave, const VoceScenario*>> r;
  std::map<std::pair<int, int64_t>, int> visti;
  for (const auto* lista : {&s.linea, &s.treno}) {
    for (const VoceScenario& v : *lista) {
      // Entries without a position share place 0, so settings of one kind are told apart only by
      // their count.
      const int64_t p = v.id == I::kStazione ? 0 : v.posizione().value_or(0);
      // Stations by their order (their item), so that a moved station changes.
      const int id = static_cast<int>(v.id);
      // visti counts entries of one kind at one place across both lists: two gradients at 3400 m
      // get keys (id, 3400, 0) and (id, 3400, 1), while the third station gets (id, 2, 0) whatever
      // its position.
      const int n = visti[{id, p}]++;
      r.push_back({{id, v.id == I::kStazione ? n : p, v.id == I::kStazione ? 0 : n}, &v});
    }
  }
  return r;
}

std::string campi_cambiati(const VoceScenario& a, const VoceScenario& b) {
  std::vector<std::string> parti;
  // A curve's keyword holds both class and side, and only the parts that differ are named, e.g. "a
  // class-4 curve to the right now class 5".
  if (a.id == I::kCurva && a.parola != b.parola) {
    std::string ora;
    if (classe(a) != classe(b)) ora = "class " + classe(b);
    if (verso(a) != verso(b)) ora += (ora.empty() ? "" : " ") + verso(b);
    if (!ora.empty()) parti.push_back(curva(a) + " now " + ora);
  }
  // b is read with a's format, since matching keys include the entry's kind.
  const VoceFormato& f = a.formato();
  bool orario_cambiato = false;
  for (size_t k = 1; k <= f.campi.size(); ++k) {
    const CampoFormato& c = f.campi[k - 1];
    // A station's fields 14 to 16 are reported as one time change, after the other fields.
    if (a.id == I::kStazione && k >= 14 && k <= 16) {
      if (a.numero(k) != b.numero(k)) orario_cambiato = true;
      continue;
    }
    if (c.genere == GenereCampo::kTesto) {
      if (a.testo(k) != b.testo(k)) {
        parti.push_back(std::string(c.nome) + " \"" + utf8_mostrabile(a.testo(k)) + "\" \u2192 \"" +
                        utf8_mostrabile(b.testo(k)) + "\"");
      }
      continue;
    }
    if (a.numero(k) == b.numero(k)) continue;
    // For profile entries and one-field entries the value is shown without the field's name, e.g.
    // "13 → 14 ‰".
    const bool solo_valore = f.genere == GenereVoce::kProfilo || f.campi.size() == 1;
    parti.push_back((solo_valore ? std::string() : std::string(c.nome) + " ") +
                    std::to_string(a.numero(k)) + " \u2192 " + std::to_string(b.numero(k)) +
                    unita(c.unita));
  }
  if (orario_cambiato) parti.push_back("time " + orario(a) + " \u2192 " + orario(b));
  std::string t;
  for (const std::string& p : parti) t += (t.empty() ? "" : "; ") + p;
  return t;
}

}  // namespace

const char* nome_genere(Cambiamento::Genere g) {
  // kCambiata breaks out to the shared return, so any value not listed also reads "changed".
  switch (g) {
    case Cambiamento::kAggiunta:
      return "added";
    case Cambiamento::kTolta:
      return "removed";
    case Cambiamento::kCambiata:
      break;
  }
  return "changed";
}

std::vector<Cambiamento> confronta_scenari(const ScenarioInVoci& a, const ScenarioInVoci& b) {
  std::map<Chiave, const VoceScenario*> ka, kb;
  for (const auto& [k, v] : chiavi(a)) ka[k] = v;
  for (const auto& [k, v] : chiavi(b)) kb[k] = v;
  std::vector<Cambiamento> r;
  const auto aggiungi = [&](Cambiamento::Genere g, const VoceScenario& v, std::string testo) {
    // Stations and curves are placed by field 1, other entries by their position, which may be
    // absent.
    r.push_back({g,
                 v.id == I::kStazione || v.id == I::kCurva ? std::optional<int64_t>(v.numero(1))
                                                           : v.posizione(),
                 v.id, std::move(testo)});
  };
  for (const auto& [k, v] : ka) {
    const auto altro = kb.find(k);
    if (altro == kb.end()) {
      const std::string n = nome_voce(*v, a);
      aggiungi(Cambiamento::kTolta, *v,
               v->id == I::kCurva ? "the plan from " + metri(v->numero(1)) + ": " + curva(*v) +
                                        ", " + metri(v->numero(2)) + " long, removed"
                                  : n + " removed");
    } else if (!(*v == *altro->second)) {
      // A changed entry is named from the first scenario's version.
      aggiungi(Cambiamento::kCambiata, *v,
               nome_voce(*v, a) + ": " + campi_cambiati(*v, *altro->second));
    }
  }
  for (const auto& [k, v] : kb) {
    if (ka.count(k) > 0) continue;
    aggiungi(Cambiamento::kAggiunta, *v,
             v->id == I::kCurva ? "the plan from " + metri(v->numero(1)) + ": " + curva(*v) + ", " +
                                      metri(v->numero(2)) + " long, added"
                                : nome_voce(*v, b) + " added");
  }
  // Route order; the settings, which have no place, first.
  std::stable_sort(r.begin(), r.end(), [](const Cambiamento& x, const Cambiamento& y) {
    // Entries without a place count as -1 and come first; at equal places the stable sort keeps
    // key order, with removed and changed entries ahead of added ones.
    return x.posizione.value_or(-1) < y.posizione.value_or(-1);
  });
  return r;
}

}  // namespace scenario
