#include "lsp/definizione.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace scenario {
namespace {

struct Tratto {
  int64_t da = 0, a = 0;  // [da, a)
  LuogoVoce luogo;
};

// The stretches of the route source's gradients (each to the next gradient's
// position, the last to the route's end) and curves (start to start plus arc).
void tratti(const SorgenteAnalizzata& linea, std::vector<Tratto>& pendenze,
            std::vector<Tratto>& curve) {
  for (const VoceAnalizzata& v : linea.voci) {
    const std::optional<int64_t> p = v.posizione();
    if (!p) continue;
    if (v.formato->id == IdVoce::kPendenza) {
      pendenze.push_back({*p, std::numeric_limits<int64_t>::max(), luogo_voce(linea, v)});
    } else if (v.formato->id == IdVoce::kCurva) {
      const int64_t l = v.valore(2).value_or(0);
      curve.push_back({*p, *p + std::max<int64_t>(l, 0) + 1, luogo_voce(linea, v)});
    }
  }
  // A gradient holds from its position to the next greater one.
  for (Tratto& t : pendenze) {
    for (const Tratto& u : pendenze) {
      if (u.da > t.da && u.da < t.a) t.a = u.da;
    }
  }
}

}  // namespace

LuogoVoce luogo_voce(const SorgenteAnalizzata& s, const VoceAnalizzata& v) {
  const std::string_view riga = s.riga(v.parola.riga);
  size_t a = riga.size();
  const size_t da = static_cast<size_t>(v.parola.colonna - 1);
  while (a > da && (riga[a - 1] == ' ' || riga[a - 1] == '\t')) --a;
  return {v.parola.riga - 1, da, a};
}

void scrivi_luogo_voce(ScrittoreJson& j, const std::string& uri, const SorgenteAnalizzata& s,
                       const VoceAnalizzata& v) {
  const LuogoVoce l = luogo_voce(s, v);
  scrivi_luogo(j, uri, l.riga, static_cast<int64_t>(l.da), static_cast<int64_t>(l.a));
}

void scrivi_definizione(ScrittoreJson& j, const Documenti& documenti, const PuntoRichiesta& p) {
  const auto it = documenti.find(p.uri);
  const std::optional<SorgenteFormato> sorgente = sorgente_di(p.uri);
  const std::optional<Coppia> c = coppia_di(documenti, p.uri);
  if (it == documenti.end() || !sorgente || !c) {
    j.nullo();
    return;
  }
  const bool da_treno = *sorgente == SorgenteFormato::kTreno;
  const SorgenteAnalizzata& questa =
      analisi_documento(it->second, *sorgente, da_treno ? c->treno : c->linea);
  const VoceAnalizzata* v = questa.voce_alla_riga(static_cast<int>(p.riga) + 1);
  if (v == nullptr) {
    j.nullo();
    return;
  }
  const std::shared_ptr<const SorgenteAnalizzata> linea =
      analisi_sorgente_lsp(documenti, c->uri_linea, c->linea, SorgenteFormato::kLinea);
  if (!linea) {
    j.nullo();
    return;
  }
  std::vector<Tratto> pendenze, curve;
  tratti(*linea, pendenze, curve);
  if (da_treno) {
    const std::optional<int64_t> q = v->posizione();
    if (!q) {
      j.nullo();
      return;
    }
    j.apri_lista();
    // The gradient in force: of those whose stretch holds the place, the
    // last written (the one the reader leaves in the cells).
    const Tratto* in_vigore = nullptr;
    for (const Tratto& t : pendenze) {
      if (*q >= t.da && *q < t.a) in_vigore = &t;
    }
    if (in_vigore != nullptr) {
      scrivi_luogo(j, c->uri_linea, in_vigore->luogo.riga,
                   static_cast<int64_t>(in_vigore->luogo.da),
                   static_cast<int64_t>(in_vigore->luogo.a));
    }
    for (const Tratto& t : curve) {
      if (*q >= t.da && *q < t.a) {
        scrivi_luogo(j, c->uri_linea, t.luogo.riga, static_cast<int64_t>(t.luogo.da),
                     static_cast<int64_t>(t.luogo.a));
      }
    }
    j.chiudi_lista();
    return;
  }
  // From the route: the stretch of the gradient or curve on this line.
  const Tratto* tratto = nullptr;
  for (const std::vector<Tratto>* lista : {&pendenze, &curve}) {
    for (const Tratto& t : *lista) {
      if (t.luogo.riga == p.riga) tratto = &t;
    }
  }
  if (tratto == nullptr) {
    j.nullo();
    return;
  }
  // The entries of every train of the route; null when none can be read.
  std::vector<std::pair<std::string, std::shared_ptr<const SorgenteAnalizzata>>> treni;
  for (const Coppia& k : coppie_di(documenti, p.uri)) {
    if (auto t = analisi_sorgente_lsp(documenti, k.uri_treno, k.treno, SorgenteFormato::kTreno))
      treni.emplace_back(k.uri_treno, std::move(t));
  }
  if (treni.empty()) {
    j.nullo();
    return;
  }
  j.apri_lista();
  for (const auto& [uri_treno, treno] : treni) {
    for (const VoceAnalizzata& w : treno->voci) {
      const std::optional<int64_t> q = w.posizione();
      if (!q || *q < tratto->da || *q >= tratto->a) continue;
      scrivi_luogo_voce(j, uri_treno, *treno, w);
    }
  }
  j.chiudi_lista();
}

void rispondi_definizione(ScrittoreJson& j, const StatoLsp& stato, const ValoreJson& p) {
  scrivi_definizione(j, stato.documenti, punto_richiesta(p));
}

}  // namespace scenario
