/*
 * Builds semantic tokens from the analysed source, reading no text again. gettoni_semantici makes
 * a token for each section header, comment, keyword-less line, entry keyword and entry field
 * within the requested lines. It then sorts the tokens by place and drops any that share one.
 * scrivi_gettoni encodes them in the protocol's relative form of five integers per token.
 * scrivi_legenda_gettoni announces the names, so kTipi must stay in TipoGettone's order and
 * kModificatori in the order of the modifier bits.
 */
#include "lsp/gettoni_semantici.h"

#include <algorithm>
#include <climits>
#include <tuple>

#include "lsp/protocollo.h"

namespace scenario {
namespace {

// By TipoGettone and by the bits of ModificatoreGettone: the protocol's own
// names where it has one.
constexpr std::string_view kTipi[] = {"keyword", "namespace", "comment", "string", "number"};
// Bit k of a token's modifiers names kModificatori[k]: 1 is place, 2 is length, 4 is outOfRange.
constexpr std::string_view kModificatori[] = {"place", "length", "outOfRange"};

// A field with no width gives no token. The field's 1-based line and column become zero-based
// before the check against da and a, which are zero-based lines.
void aggiungi(std::vector<Gettone>& r, const CampoLetto& c, TipoGettone t, uint32_t m, int da,
              int a) {
  const int riga = c.riga - 1;
  if (c.larghezza <= 0 || riga < da || riga > a) return;
  r.push_back({riga, c.colonna - 1, c.larghezza, t, m});
}

}  // namespace

std::vector<Gettone> gettoni_semantici(const SorgenteAnalizzata& s, int da, int a) {
  std::vector<Gettone> r;
  // The general section's header, when the source has one.
  if (s.generale) aggiungi(r, *s.generale, TipoGettone::kSezione, 0, da, a);
  for (const CampoChiave& c : s.altri) {
    switch (c.genere) {
      case GenereCampoChiave::kIntestazione:
        aggiungi(r, c.campo, TipoGettone::kSezione, 0, da, a);
        break;
      case GenereCampoChiave::kCommento:
        aggiungi(r, c.campo, TipoGettone::kCommento, 0, da, a);
        break;
      case GenereCampoChiave::kSenzaTracciato:
        aggiungi(r, c.campo, TipoGettone::kParola, 0, da, a);
        break;
      case GenereCampoChiave::kIgnorato:
      case GenereCampoChiave::kUltimo:
        break;  // no keyword: the diagnostics tell what it is
    }
  }
  const VoceAnalizzata* prima = nullptr;
  for (const VoceAnalizzata& v : s.voci) {
    // One keyword field that starts several entries is one token.
    if (prima == nullptr || prima->parola.riga != v.parola.riga ||
        prima->parola.colonna != v.parola.colonna) {
      aggiungi(r, v.parola, TipoGettone::kParola, 0, da, a);
    }
    prima = &v;
    // Fields are matched to the format by index. v.campi[k], v.valori[k] and v.formato->campi[k]
    // all describe the same field, so the format must have at least as many fields as the entry
    // read.
    for (size_t k = 0; k < v.campi.size(); ++k) {
      const CampoFormato& f = v.formato->campi[k];
      if (f.genere == GenereCampo::kTesto) {
        aggiungi(r, v.campi[k], TipoGettone::kTesto, 0, da, a);
        continue;
      }
      // Only numbers carry a role bit: a place or a length, otherwise none.
      uint32_t m = f.ruolo == RuoloCampo::kLuogo       ? kGettoneLuogo
                   : f.ruolo == RuoloCampo::kLunghezza ? kGettoneLunghezza
                                                       : 0u;
      // A value outside the format's range adds the outOfRange bit on top of any role bit.
      if (!nell_intervallo(f, v.valori[k])) m |= kGettoneFuoriCampo;
      aggiungi(r, v.campi[k], TipoGettone::kNumero, m, da, a);
    }
  }
  // Sorting by place keeps the relative encoding below from ever stepping backwards.
  std::sort(r.begin(), r.end(), [](const Gettone& x, const Gettone& y) {
    return std::tie(x.riga, x.colonna) < std::tie(y.riga, y.colonna);
  });
  // Tokens may not overlap: of two at one place the first stays.
  r.erase(std::unique(r.begin(), r.end(),
                      [](const Gettone& x, const Gettone& y) {
                        return x.riga == y.riga && x.colonna == y.colonna;
                      }),
          r.end());
  return r;
}

void scrivi_legenda_gettoni(ScrittoreJson& j) {
  j.apri_oggetto();
  j.chiave("legend");
  j.apri_oggetto();
  j.chiave("tokenTypes");
  j.apri_lista(true);
  for (const std::string_view t : kTipi) j.stringa(t);
  j.chiudi_lista();
  j.chiave("tokenModifiers");
  j.apri_lista(true);
  for (const std::string_view m : kModificatori) j.stringa(m);
  j.chiudi_lista();
  j.chiudi_oggetto();
  j.chiave("full");
  j.booleano(true);
  j.chiave("range");
  j.booleano(true);
  j.chiudi_oggetto();
}

namespace {

// {"data": [...]}: each token by its line and start relative to the one
// before, its length, type and modifiers.
void scrivi_gettoni(ScrittoreJson& j, const std::vector<Gettone>& g) {
  j.apri_oggetto();
  j.chiave("data");
  j.apri_lista(true);
  int riga = 0, colonna = 0;
  for (const Gettone& t : g) {
    j.intero(t.riga - riga);
    j.intero(t.riga == riga ? t.colonna - colonna : t.colonna);
    j.intero(t.lunghezza);
    j.intero(static_cast<int64_t>(t.tipo));
    j.intero(static_cast<int64_t>(t.modificatori));
    riga = t.riga;
    colonna = t.colonna;
  }
  j.chiudi_lista();
  j.chiudi_oggetto();
}

}  // namespace

void rispondi_gettoni(ScrittoreJson& j, const StatoLsp& stato, const ValoreJson& p) {
  const SorgenteAnalizzata* a = stato.analisi(uri_richiesta(p));
  // A document with no analysis gets a null result.
  if (a == nullptr) return j.nullo();
  scrivi_gettoni(j, gettoni_semantici(*a));
}

void rispondi_gettoni_intervallo(ScrittoreJson& j, const StatoLsp& stato, const ValoreJson& p) {
  const ValoreJson& r = membro(p, "range", ValoreJson::kOggetto);
  const int64_t da =
      membro(membro(r, "start", ValoreJson::kOggetto), "line", ValoreJson::kIntero).intero;
  const int64_t a =
      membro(membro(r, "end", ValoreJson::kOggetto), "line", ValoreJson::kIntero).intero;
  const SorgenteAnalizzata* s = stato.analisi(uri_richiesta(p));
  if (s == nullptr) return j.nullo();
  // Negative lines clamp to 0 and huge ones to INT32_MAX. The range is taken by whole lines, so
  // its characters do not narrow it.
  const auto riga = [](int64_t x) {
    return static_cast<int>(std::clamp<int64_t>(x, 0, INT32_MAX));
  };
  scrivi_gettoni(j, gettoni_semantici(*s, riga(da), riga(a)));
}

}  // namespace scenario
