/*
 * Gathers from the analysed line and train sources the data a driving view reads: stations with
 * their extents and times, speed limits, gradients, slowdowns, signals, mountains, indicators and
 * boards, each sorted by position. The lookups limite, stazione_in and stazione_dopo scan those
 * sorted lists, so they rely on dati_guida having built them. The last two functions format metres
 * as kilometres and an hour with its minutes.
 */
#include "authoring/dati_guida.h"

#include <algorithm>
#include <cstdio>

#include "model/diagnostica.h"
#include "output/descrizione_compilati.h"

namespace scenario {
namespace {

// Where field k of an entry stands (0: its keyword), as a warning names it.
OrigineTesto origine_di(const SorgenteAnalizzata& s, const VoceAnalizzata& v, size_t k,
                        std::string rimedio) {
  // Field k sits at campi[k - 1] because campi holds no keyword; k 17, for instance, names a
  // station's name, held in campi[16].
  const CampoLetto& f = k == 0 ? v.parola : v.campi[k - 1];
  OrigineTesto o;
  o.cosa = k == 0 ? std::string(v.formato->parola) : nome_campo(v.formato, v.formato->parola, k);
  o.rimedio = std::move(rimedio);
  o.luogo = {s.nome, f.riga, f.colonna};
  o.larghezza = f.larghezza;
  o.riga = riga_del_testo(s.testo, f.riga);
  return o;
}

template <typename T, typename F>
void in_ordine(std::vector<T>& v, F posizione) {
  // The sort is stable, so entries at one position keep reading order: line source before train
  // source, then file order.
  std::stable_sort(v.begin(), v.end(),
                   [&](const T& a, const T& b) { return posizione(a) < posizione(b); });
}

}  // namespace

DatiGuida dati_guida(const AnalisiSorgenti& analisi, const ModelloPercorso& m) {
  DatiGuida d;
  d.voci = m.voci;
  // The route's length is the end of the train entry in the model.
  d.lunghezza = m.voci[kVoceTreno].fine;
  for (const SorgenteAnalizzata* s : {&analisi.linea, &analisi.treno}) {
    for (const VoceAnalizzata& v : s->voci) {
      // Profiles and settings mark no cell of their own, and the reader
      // tells of them only that it read them.
      const bool presa = v.registrata || (v.letta && v.codice == 0);
      if (!presa || !v.completa()) continue;
      const auto n = [&](size_t k) { return *v.valore(k); };
      switch (v.formato->id) {
        case IdVoce::kMassaFrenata:
          d.massa_frenata = n(1);
          break;
        case IdVoce::kStazione: {
          StazioneGuida st;
          st.posizione = n(1);
          st.inizio = st.fine = st.posizione;
          // Extents come from the model only when the entry index is in range; otherwise the
          // station spans just its own position.
          if (v.voce >= 1 && v.voce < kNumeroVoci) {
            st.inizio = m.voci[static_cast<size_t>(v.voce)].inizio;
            st.fine = m.voci[static_cast<size_t>(v.voce)].fine;
          }
          st.ore = n(14);
          st.minuti = n(15);
          st.secondi = n(16);
          st.nome = v.campi[16].testo;
          st.origine = origine_di(*s, v, 17, "shorten the name");
          st.origine_orario = origine_di(*s, v, 14, "give hours 0 to 23");
          d.stazioni.push_back(std::move(st));
          break;
        }
        case IdVoce::kVelocita:
          d.velocita.push_back({n(1), n(2)});
          break;
        case IdVoce::kPendenza:
          d.pendenze.push_back({n(1), n(2)});
          break;
        case IdVoce::kRallentamento:
          d.rallentamenti.push_back({n(1), n(2), n(3), origine_di(*s, v, 0, "")});
          break;
        case IdVoce::kSegnale:
          d.segnali.push_back({n(1), tipo_segnale(n(2), n(7)), n(2) != 0, n(7) != 0});
          break;
        case IdVoce::kMontagna:
          d.montagne.push_back({n(1), n(2), n(3)});
          break;
        case IdVoce::kIndicatoriVMax:
          d.indicatori.push_back({n(1), {n(2), n(3), n(4)}, n(5), {n(6), n(7), n(8)}, n(9)});
          break;
        case IdVoce::kCartelloIndicatore:
          d.cartelli.push_back(
              {n(1), v.campi[1].testo, origine_di(*s, v, 2, "shorten the board's text")});
          break;
        default:
          break;
      }
    }
  }
  in_ordine(d.stazioni, [](const StazioneGuida& x) { return x.posizione; });
  in_ordine(d.velocita, [](const ValoreDa& x) { return x.posizione; });
  in_ordine(d.pendenze, [](const ValoreDa& x) { return x.posizione; });
  in_ordine(d.rallentamenti, [](const RallentamentoGuida& x) { return x.inizio; });
  in_ordine(d.segnali, [](const SegnaleGuida& x) { return x.posizione; });
  in_ordine(d.montagne, [](const MontagnaGuida& x) { return x.inizio; });
  in_ordine(d.indicatori, [](const IndicatoriGuida& x) { return x.posizione; });
  in_ordine(d.cartelli, [](const CartelloGuida& x) { return x.posizione; });
  return d;
}

int64_t DatiGuida::progressiva(int64_t posizione) const {
  return scenario::progressiva(voci, posizione);
}

std::optional<int64_t> DatiGuida::limite(int64_t posizione) const {
  std::optional<int64_t> r;
  // Relies on velocita being sorted by position, so the last limit at or before `posizione` wins.
  // With 80 from 0 and 60 from 500, position 499 gives 80 and 500 gives 60. Before the first limit
  // there is none.
  for (const ValoreDa& v : velocita) {
    if (v.posizione > posizione) break;
    r = v.valore;
  }
  return r;
}

const StazioneGuida* DatiGuida::stazione_in(int64_t posizione) const {
  for (const StazioneGuida& s : stazioni) {
    // Both ends are inclusive, and the first station in position order that covers the point is
    // returned.
    if (s.inizio <= posizione && posizione <= s.fine) return &s;
  }
  return nullptr;
}

const StazioneGuida* DatiGuida::stazione_dopo(int64_t posizione) const {
  for (const StazioneGuida& s : stazioni) {
    // The list is sorted by position, not by end, so this returns the first station in position
    // order that ends beyond the point.
    if (s.fine > posizione) return &s;
  }
  return nullptr;
}

std::string chilometri(int64_t metri, char separatore) {
  char testo[32];
  // The sign is written apart and the remainder padded to three digits: -1234 with ',' gives
  // "-1,234", and 5 gives "0,005".
  const int64_t assoluti = metri < 0 ? -metri : metri;
  std::snprintf(testo, sizeof testo, "%s%lld%c%03lld", metri < 0 ? "-" : "",
                static_cast<long long>(assoluti / 1000), separatore,
                static_cast<long long>(assoluti % 1000));
  return testo;
}

std::string ora_e_minuti(int64_t ore, int64_t minuti) {
  char testo[48];
  // Hours are padded to two characters with a space, minutes with a zero: 9 and 5 give " 9.05".
  std::snprintf(testo, sizeof testo, "%2lld.%02lld", static_cast<long long>(ore),
                static_cast<long long>(minuti));
  return testo;
}

}  // namespace scenario
