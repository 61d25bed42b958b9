#include "authoring/voci_dal_modello.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "authoring/aggiunte_costruttore.h"
#include "authoring/curve_dal_tracciato.h"
#include "compiler/posizioni.h"
#include "compiler/registratori.h"
#include "output/descrizione_compilati.h"
#include "output/registri_compilati.h"
#include "text/cp1252.h"

namespace scenario {
namespace {

using I = IdVoce;

// Division and remainder rounding down, as packed values are unpacked: the
// remainder is never negative.
int64_t giu(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
int64_t resto(int64_t a, int64_t b) {
  return a - giu(a, b) * b;
}

std::string parola(I id) {
  return std::string(voce_formato(id).parola);
}

class Lettore {
 public:
  Lettore(const ModelloPercorso& m, const NomiCompilati& nomi, std::vector<Differenza>& d)
      : m_(m), nomi_(nomi), d_(d), n_(static_cast<int32_t>(m.celle.size()) - 1) {}

  ScenarioInVoci leggi();

 private:
  void differenza_cella(int32_t c, size_t offset_membro, std::string membro, std::string perche) {
    d_.push_back({nomi_.celle, static_cast<size_t>(c) * kByteCella + offset_membro,
                  "cell " + std::to_string(c) + ", " + membro, std::move(perche)});
  }
  void differenza_voce(int i, std::string perche) {
    size_t offset = 0;
    for (int j = 0; j < i; ++j)
      offset += kByteVoceSenzaNome + m_.voci[static_cast<size_t>(j)].nome.size();
    d_.push_back({nomi_.voci, offset, "item " + std::to_string(i), std::move(perche)});
  }

  void generale_linea();
  void progressive();
  void tracciato();
  std::vector<std::pair<int32_t, int32_t>> profilo(uint8_t Cella::*membro, bool coda) const;
  void montagne();
  void punti_linea();
  void generale_treno();
  void stazioni();
  bool stazione_interrotta(int i);
  void punti_treno();
  int64_t genere_segnale(int32_t c, int16_t dato4) const;
  void ordina_marche();

  const ModelloPercorso& m_;
  const NomiCompilati& nomi_;
  std::vector<Differenza>& d_;
  const int32_t n_;
  ScenarioInVoci s_;
  std::vector<bool> segni_montagna_;
  bool coda_dopo_stazione_ = false;  // the station that ends the reading lets its tail run
  std::set<int32_t> voci_cartelli_;
  std::vector<VoceScenario> curve_, pendenze_, montagne_, indicatori_, cartelli_;
  // The approach marks each station and signal writes: cell and value.
  std::vector<std::vector<std::pair<int32_t, uint8_t>>> marche_stazioni_, marche_segnali_;
  std::vector<VoceScenario> aderenze_, velocita_, stazioni_, rallentamenti_, segnali_, codici_;
};

ScenarioInVoci Lettore::leggi() {
  s_.con_tracciato = m_.con_tracciato != 0;
  generale_linea();
  tracciato();
  const bool coda_linea = !s_.fine_tracciato;
  for (const auto& [c, v] : profilo(&Cella::pendenza, coda_linea)) {
    pendenze_.push_back(voce_scenario(I::kPendenza, parola(I::kPendenza),
                                      {int64_t{c} * 50, valore_letto(Lettura::kPiu100, v)}));
  }
  montagne();
  punti_linea();
  generale_treno();
  stazioni();
  // The service source's profiles get their tail unless a station stops it.
  const bool coda_treno = !s_.stazioni_in_fondo || coda_dopo_stazione_;
  for (const auto& [c, v] : profilo(&Cella::aderenza, coda_treno)) {
    aderenze_.push_back(voce_scenario(I::kAderenza, parola(I::kAderenza), {int64_t{c} * 50, v}));
  }
  for (const auto& [c, v] : profilo(&Cella::vel_limite, coda_treno)) {
    velocita_.push_back(voce_scenario(I::kVelocita, parola(I::kVelocita),
                                      {int64_t{c} * 50, valore_letto(Lettura::kPasso5KmH, v)}));
  }
  punti_treno();
  ordina_marche();

  for (auto* gruppo : {&curve_, &pendenze_, &montagne_, &indicatori_, &cartelli_}) {
    s_.linea.insert(s_.linea.end(), gruppo->begin(), gruppo->end());
  }
  for (auto* gruppo : {&aderenze_, &velocita_, &stazioni_, &rallentamenti_, &segnali_, &codici_}) {
    s_.treno.insert(s_.treno.end(), gruppo->begin(), gruppo->end());
  }
  return std::move(s_);
}

void Lettore::generale_linea() {
  const Voce& treno = m_.voci[kVoceTreno];
  s_.linea.push_back(
      voce_scenario(I::kLunghezzaPercorso, parola(I::kLunghezzaPercorso), {treno.fine}));
  const int64_t modello = int64_t{treno.fine} + 7000;
  if (modello > 0 && arrotonda(static_cast<double>(modello) / 50.0) != n_) {
    d_.push_back({nomi_.celle, std::nullopt, "",
                  "the file holds " + std::to_string(n_ + 1) + " cells, and a route of " +
                      std::to_string(treno.fine) + " m (item 84, fine) has " +
                      std::to_string(arrotonda(static_cast<double>(modello) / 50.0) + 1)});
  }
  progressive();
  const Voce& sc = m_.voci[kVoceScenario];
  s_.linea.push_back(voce_scenario(I::kSfondoUno, parola(I::kSfondoUno), {sc.inizio}));
  s_.linea.push_back(voce_scenario(I::kSfondoDue, parola(I::kSfondoDue), {sc.posizione}));
  s_.linea.push_back(voce_scenario(I::kSfondoTre, parola(I::kSfondoTre), {sc.fine}));
  const Voce& r = m_.voci[kVoceRipetizione];
  s_.linea.push_back(voce_scenario(
      I::kRipetizioneSegnali, parola_ripetizione(r.posizione == 9 ? 9 : 4), {r.inizio, r.fine}));
  if (!(r.posizione == 0 && r.fine == 0) &&
      !((r.posizione == 4 || r.posizione == 9) && r.fine != 0)) {
    differenza_voce(kVoceRipetizione,
                    "posizione holds code system " + std::to_string(r.posizione) +
                        " with the repetition ending at " + std::to_string(r.fine) +
                        " m: the repetition gives 4 or 9, and 0 only with an end of 0");
  }
}

// The three chainage records as the reader leaves them, sorted, with 100 m
// added where a record's flag is 1: the entries "uno", "due" and "tre" that
// give them, tried in every order, the carried one first.
void Lettore::progressive() {
  struct Terna {
    int32_t inizio, fine, flag;
  };
  Terna finali[3];
  for (int k = 0; k < 3; ++k) {
    const Voce& v = m_.voci[static_cast<size_t>(kVoceProgressivaTre + k)];
    finali[k] = {v.inizio, v.posizione == 1 ? v.fine - 100 : v.fine, v.posizione};
  }
  // Which record "tre", "due" and "uno" each read: the carried order first
  // ("uno" the one that sorts first), then every other.
  std::vector<std::array<int, 3>> prove = {{2, 1, 0}};
  std::array<int, 3> p = {0, 1, 2};
  do {
    if (p != prove[0]) prove.push_back(p);
  } while (std::next_permutation(p.begin(), p.end()));
  std::array<int, 3> ordine = prove[0];
  bool trovato = false;
  for (const std::array<int, 3>& prova : prove) {
    ModelloPercorso m;
    for (int k = 0; k < 3; ++k) {
      Voce& v = m.voci[static_cast<size_t>(kVoceProgressivaTre + k)];
      const Terna& t = finali[prova[static_cast<size_t>(k)]];
      v.inizio = t.inizio;
      v.fine = t.fine;
      v.posizione = t.flag;
    }
    progressive_ordina(m);
    bool uguali = true;
    for (int k = 0; k < 3; ++k) {
      uguali = uguali && m.voci[static_cast<size_t>(kVoceProgressivaTre + k)] ==
                             m_.voci[static_cast<size_t>(kVoceProgressivaTre + k)];
    }
    if (uguali) {
      ordine = prova;
      trovato = true;
      break;
    }
  }
  if (!trovato) {
    differenza_voce(kVoceProgressivaTre,
                    "the chainage records 81 to 83 are in no order the reader sorts them into");
  }
  const I ids[3] = {I::kProgressivaTre, I::kProgressivaDue, I::kProgressivaUno};
  for (int k = 2; k >= 0; --k) {
    const Terna& t = finali[ordine[static_cast<size_t>(k)]];
    s_.linea.push_back(voce_scenario(ids[k], parola(ids[k]), {t.inizio, t.fine, t.flag}));
  }
}

void Lettore::tracciato() {
  if (m_.con_tracciato == 0 || !m_.tracciato.creato()) return;
  const TracciatoRitrovato t = curve_dal_tracciato(m_.tracciato);
  for (const CurvaRitrovata& c : t.curve) {
    curve_.push_back(
        voce_scenario(I::kCurva, parola_curva(c.classe, c.sinistra), {c.inizio, c.lunghezza}));
  }
  for (const TracciatoRitrovato::Riga& r : t.estranee) {
    d_.push_back({nomi_.tracciato, std::nullopt, "plan row " + std::to_string(r.riga), r.perche});
  }
  if (t.estranee_in_tutto > t.estranee.size()) {
    d_.push_back({nomi_.tracciato, std::nullopt, "",
                  std::to_string(t.estranee_in_tutto - t.estranee.size()) +
                      " more plan rows that no curve gives"});
  }
  const int32_t fine = m_.tracciato.ultima_riga() - 2;
  if (t.ultima_riga < fine) {
    // The reading stopped: the plan ends where the last curve does, a curve
    // of no length carrying the straight run up to the last row computed.
    s_.fine_tracciato = t.ultima_riga;
    const int32_t fine_curve =
        t.curve.empty() ? 1 : t.curve.back().inizio + t.curve.back().lunghezza;
    if (t.ultima_riga > fine_curve) {
      curve_.push_back(voce_scenario(I::kCurva, parola_curva(1, false), {t.ultima_riga, 0}));
    }
  }
}

// A profile's entries from the cells' values: one at position 0, then one
// where each new value starts. The fill writes cells 0 to N - 3, and cell
// N - 2 when an entry stands there; without its tail (a reading that
// stopped), only up to the last entry's cell. Past N - 2 only entries out of
// route order reach: each writes one more cell, wherever it stands, so the
// last cells are given by entries at 50 m, one a cell.
std::vector<std::pair<int32_t, int32_t>> Lettore::profilo(uint8_t Cella::*membro, bool coda) const {
  std::vector<std::pair<int32_t, int32_t>> r;
  if (n_ < 3) return r;
  const auto v = [&](int32_t c) {
    return static_cast<int32_t>(m_.celle[static_cast<size_t>(c)].*membro);
  };
  r.push_back({0, v(0)});
  for (int32_t c = 1; c <= n_ - 3; ++c) {
    if (v(c) != v(c - 1)) r.push_back({c, v(c)});
  }
  int32_t ultima = -1;  // the last cell from N - 2 on that holds a value
  for (int32_t c = n_ - 2; c <= n_; ++c) {
    if (v(c) != 0) ultima = c;
  }
  if (ultima >= 0) {
    r.push_back({n_ - 2, v(n_ - 2)});
    for (int32_t c = n_ - 1; c <= ultima; ++c) r.push_back({1, v(c)});
    if (!coda) r.push_back({1, 0});
  } else if (!coda && v(n_ - 3) != 0) {
    r.push_back({n_ - 2, 0});
  }
  return r;
}

// Each run of cells of one montagna type is one montagna; it is lit when a
// marker stands in its fourth, eighth... cell. One that starts within 150 m
// of the one before is read as type 3: any other type needs a montagna of no
// length between them.
void Lettore::montagne() {
  segni_montagna_.assign(m_.celle.size(), false);
  std::optional<int64_t> fine_precedente;
  for (int32_t c = 0; c <= n_;) {
    const uint8_t v = m_.celle[static_cast<size_t>(c)].montagna;
    if (v == 0) {
      ++c;
      continue;
    }
    const int32_t a = c;
    while (c <= n_ && m_.celle[static_cast<size_t>(c)].montagna == v) ++c;
    const int32_t b = c - 1;
    bool accesa = false;
    for (int32_t j = a + 3; j <= b; j += 4)
      accesa = accesa || m_.celle[static_cast<size_t>(j)].tipo == kSegnoMontagna;
    if (accesa) {
      for (int32_t j = a + 3; j <= b; j += 4) segni_montagna_[static_cast<size_t>(j)] = true;
    }
    const int64_t inizio = int64_t{a} * 50, fine = (int64_t{b} + 1) * 50;
    if (fine_precedente && inizio - *fine_precedente <= 150 && v != 3) {
      montagne_.push_back(voce_scenario(I::kMontagna, parola(I::kMontagna), {0, 0, 0}));
      fine_precedente = 0;
    }
    const int64_t tipo = accesa ? (v == 0 ? 266 : v + 10) : (v <= 10 ? v : int64_t{v} - 256);
    montagne_.push_back(voce_scenario(I::kMontagna, parola(I::kMontagna), {inizio, fine, tipo}));
    fine_precedente = fine;
  }
  if (montagne_.size() > static_cast<size_t>(kMassimoMontagne)) {
    d_.push_back({nomi_.celle, std::nullopt, "",
                  std::to_string(montagne_.size()) + " montagne, of which a route holds " +
                      std::to_string(kMassimoMontagne)});
  }
}

void Lettore::punti_linea() {
  std::vector<std::pair<int32_t, int32_t>> cartelli;  // item, cell
  for (int32_t c = 0; c <= n_; ++c) {
    const Cella& x = m_.celle[static_cast<size_t>(c)];
    const int64_t p = (int64_t{c} - 1) * 50;
    if (x.tipo == kIndicatoriVMax) {
      const int16_t d[3] = {x.dato1, x.dato2, x.dato3};
      int64_t s[3], r[3];
      for (int k = 0; k < 3; ++k) {
        s[k] = giu(d[k], 20);
        r[k] = resto(d[k], 20) * 5;
      }
      indicatori_.push_back(voce_scenario(
          I::kIndicatoriVMax, parola(I::kIndicatoriVMax),
          {p, s[0], s[1], s[2], giu(x.dato4, 10), r[0], r[1], r[2], resto(x.dato4, 10)}));
    } else if (x.tipo == kCartello) {
      cartelli.push_back({x.dato1, c});
    } else if (!tipo_cella_noto(x.tipo)) {
      differenza_cella(c, 0, "tipo",
                       "kind " + std::to_string(x.tipo) +
                           ", which no entry gives: the cell is decompiled without it");
    }
  }
  // Boards take items 80, 79... in reading order.
  std::sort(cartelli.begin(), cartelli.end(), [](auto a, auto b) { return a.first > b.first; });
  int32_t attesa = kPrimaVoceCartelli;
  for (const auto& [voce, c] : cartelli) {
    if (voce != attesa) {
      differenza_cella(c, 1, "dato1",
                       "the text board names item " + std::to_string(voce) + ", where the " +
                           std::to_string(kPrimaVoceCartelli - attesa + 1) +
                           "th board read takes item " + std::to_string(attesa));
    }
    const std::string testo = voce >= 1 && voce <= kPrimaVoceCartelli
                                  ? m_.voci[static_cast<size_t>(voce)].nome
                                  : std::string();
    cartelli_.push_back(voce_scenario(I::kCartelloIndicatore, parola(I::kCartelloIndicatore),
                                      {(int64_t{c} - 1) * 50}, testo));
    if (voce >= 1 && voce <= kPrimaVoceCartelli) voci_cartelli_.insert(voce);
    --attesa;
  }
}

void Lettore::generale_treno() {
  const Voce& t = m_.voci[kVoceTreno];
  const Voce& r = m_.voci[kVoceRipetizione];
  s_.treno.push_back(voce_scenario(I::kNumeroVetture, parola(I::kNumeroVetture), {t.posizione}));
  s_.treno.push_back(voce_scenario(I::kMassaFrenata, parola(I::kMassaFrenata), {t.inizio}));
  s_.treno.push_back(voce_scenario(I::kSabbia, parola(I::kSabbia), {r.opz7}));
  s_.treno.push_back(
      voce_scenario(I::kOrologio, parola(I::kOrologio), {r.opz10, r.opz11, r.opz12}));
}

// Stations fill items 1 upward in reading order; their length is told by
// their area, whose rule their type gives.
void Lettore::stazioni() {
  int ultima = 0;
  for (int i = 1; i <= kPrimaVoceCartelli; ++i) {
    if (voci_cartelli_.count(i) == 0 && !(m_.voci[static_cast<size_t>(i)] == Voce{})) ultima = i;
  }
  const int prossimo_cartello = kPrimaVoceCartelli - static_cast<int>(voci_cartelli_.size());
  for (int i = 1; i <= ultima; ++i) {
    const Voce& v = m_.voci[static_cast<size_t>(i)];
    if (i == ultima && stazione_interrotta(i)) break;
    if (voci_cartelli_.count(i) > 0) {
      differenza_voce(i, "a text board's item among the stations'");
      continue;
    }
    const int64_t p = v.posizione;
    int64_t lunghezza = 0;
    int64_t opz6 = v.opz6;
    if (v.tipo >= 5 && v.tipo <= 8) {
      lunghezza = p - v.inizio;
    } else {
      lunghezza = 2 * (p - v.inizio);
      if (i == 1 && int64_t{v.fine} == p + lunghezza / 2 + 50) opz6 = 1;
    }
    const AreaStazione attesa =
        area_stazione(static_cast<int32_t>(p), v.tipo, static_cast<int32_t>(lunghezza),
                      static_cast<uint8_t>(opz6));
    if (attesa.inizio != v.inizio || attesa.fine != v.fine) {
      differenza_voce(i, "the station " + cp1252_a_utf8(v.nome) + "'s area " +
                             std::to_string(v.inizio) + " to " + std::to_string(v.fine) +
                             " m is none its type " + std::to_string(v.tipo) + " gives at " +
                             std::to_string(p) + " m");
    }
    if (p % 50 != 0 || lunghezza % 100 != 0) {
      differenza_voce(i, "the station " + cp1252_a_utf8(v.nome) + " at " + std::to_string(p) +
                             " m, " + std::to_string(lunghezza) +
                             " m long: a station stands on a multiple of 50 m and is a multiple "
                             "of 100 m long");
    }
    const int32_t o = v.orario;
    const int64_t ore = o / 3600, minuti = (o % 3600) / 60, secondi = o % 60;
    stazioni_.push_back(
        voce_scenario(I::kStazione, parola(I::kStazione),
                      {p, v.tipo, lunghezza, v.opz4, v.opz5, opz6, v.opz7, v.opz8, v.opz9, v.opz10,
                       v.opz11, v.opz12, v.opz13, ore, minuti, secondi},
                      v.nome));
    std::vector<std::pair<int32_t, uint8_t>> marche;
    if (v.tipo < kStazioneSenzaCella && v.tipo != 5 && v.tipo != 6) {
      for (int k = 1; k <= 4; ++k) {
        if (const auto q = cella_marca_stazione({v.inizio, v.fine}, k))
          marche.push_back({*q, static_cast<uint8_t>(80 + k)});
      }
    }
    marche_stazioni_.push_back(std::move(marche));
    // What stops the reading at a station: too close behind the one before,
    // no cell of its own, or the items up to the boards' all taken.
    const bool vicina = i > 1 && int64_t{v.inizio} - 350 < m_.voci[static_cast<size_t>(i - 1)].fine;
    const bool senza_cella = v.tipo < kStazioneSenzaCella && !cella_stazione({v.inizio, v.fine});
    const bool piena = i + 1 >= prossimo_cartello;
    if (vicina || senza_cella || piena) {
      if (i == ultima) {
        s_.stazioni_in_fondo = true;
      } else {
        differenza_voce(i, "the station " + cp1252_a_utf8(v.nome) +
                               " stops the reading, and stations follow it");
      }
    }
  }
}

// A station the reading stopped in holds only what was read before the
// stop: its position (not on a multiple of 50 m: error 8; past the cells:
// 15, which lets the reading's tail run), or its position and type (its
// length not a multiple of 100 m: error 9). The same entry, written last,
// stops the reading at the same field.
bool Lettore::stazione_interrotta(int i) {
  const Voce& v = m_.voci[static_cast<size_t>(i)];
  Voce resto = v;
  resto.posizione = 0;
  resto.tipo = 0;
  if (!(resto == Voce{})) return false;
  const int32_t p = v.posizione;
  std::vector<int64_t> campi(16, 0);
  campi[0] = p;
  // The bound test comes first: past the cells the reading ends with 15 and
  // its tail runs; a bound past 32 bits fails the reading (25), as 8 stops it.
  const int64_t margine = int64_t{p} + 800;
  const bool oltre32 = margine > INT32_MAX;
  const bool fuori = oltre32 || static_cast<double>(margine) / 50.0 > static_cast<double>(n_);
  if (fuori || p % 50 != 0) {
    if (v.tipo != 0) return false;
    coda_dopo_stazione_ = fuori && !oltre32;
  } else {
    campi[1] = v.tipo;
    campi[2] = 50;  // not a multiple of 100
  }
  stazioni_.push_back(voce_scenario(I::kStazione, parola(I::kStazione), campi, ""));
  marche_stazioni_.emplace_back();
  s_.stazioni_in_fondo = true;
  return true;
}

void Lettore::punti_treno() {
  std::vector<int32_t> abbattimenti = codici_di_abbattimento(m_.celle, segni_montagna_);
  std::set<int32_t> di_abbattimento(abbattimenti.begin(), abbattimenti.end());
  std::set<int32_t> fini_prese;
  for (int32_t c = 0; c <= n_; ++c) {
    const Cella& x = m_.celle[static_cast<size_t>(c)];
    const int64_t p = (int64_t{c} - 1) * 50;
    if (x.tipo == kSegnale) {
      const int64_t genere = genere_segnale(c, x.dato4);
      int64_t sx = genere / 3, dx = genere % 3;
      // The time is kept for a second left signal only.
      if (x.tempo != 0 && sx != 2) {
        sx = 2;
        dx = genere - 6;
      }
      // Times 1 to 100 are raised to 101: a kept time of 1 to 100 comes from 257 to 356.
      const int64_t tempo = x.tempo >= 1 && x.tempo <= 100 ? x.tempo + 256 : x.tempo;
      const int16_t d[3] = {x.dato1, x.dato2, x.dato3};
      int64_t s[3], r[3];
      for (int k = 0; k < 3; ++k) {
        s[k] = giu(d[k], 10);
        r[k] = resto(d[k], 10);
      }
      segnali_.push_back(voce_scenario(
          I::kSegnale, parola(I::kSegnale),
          {p, sx, s[0], s[1], s[2], (x.dato4 - genere) / 10, dx, r[0], r[1], r[2], tempo}));
      std::vector<std::pair<int32_t, uint8_t>> marche;
      for (int k = 1; k <= 4; ++k) {
        marche.push_back({c - 2 * k, static_cast<uint8_t>((sx * 3 + dx) * 10 + k)});
      }
      marche_segnali_.push_back(std::move(marche));
    } else if (x.tipo == kInizioRallentamento) {
      int32_t e = c;
      for (int32_t j = c + 1; j <= n_; ++j) {
        const Cella& y = m_.celle[static_cast<size_t>(j)];
        if (y.tipo == kFineRallentamento && fini_prese.count(j) == 0 && y.dato1 == x.dato1 &&
            y.dato3 == x.dato3 && y.dato2 == x.dato2) {
          e = j;
          fini_prese.insert(j);
          break;
        }
      }
      bool preavviso = p > kInizioConAvviso && c - 28 >= 0;
      for (int k = 0; preavviso && k <= 3; ++k) {
        const Cella& y = m_.celle[static_cast<size_t>(c - 25 - k)];
        preavviso = y.tipo == kPreavvisoRallentamento && y.dato1 == k + 1;
      }
      rallentamenti_.push_back(
          voce_scenario(I::kRallentamento, parola(I::kRallentamento),
                        {p, x.dato1, (int64_t{e} - c) * 50, x.dato3, preavviso ? 1 : 0, x.dato2}));
    } else if (x.tipo == kAbbattimento) {
      codici_.push_back(
          voce_scenario(I::kAbbattimento, parola(I::kAbbattimento), {int64_t{c} * 50, 0}));
    } else if (x.tipo == kCodice && di_abbattimento.count(c) > 0) {
      if (x.dato1 <= 0) {
        differenza_cella(c, 1, "dato1",
                         "a code cell with the code " + std::to_string(x.dato1) +
                             ", which neither an abbattimento nor the placement pass gives");
        continue;
      }
      codici_.push_back(
          voce_scenario(I::kAbbattimento, parola(I::kAbbattimento), {int64_t{c} * 50, x.dato1}));
    }
  }
  for (int32_t c = 0; c <= n_; ++c) {
    if (m_.celle[static_cast<size_t>(c)].tipo == kFineRallentamento && fini_prese.count(c) == 0) {
      differenza_cella(c, 0, "tipo", "a slowdown's end with no slowdown's start before it");
    }
  }
}

// The signal's combined kind (sx x 3 + dx) is packed below its one-digit
// code in dato4, and its marks carry it as their tens: a mark holds one byte,
// so the kind is 0 to 25, and the one both agree on is taken.
int64_t Lettore::genere_segnale(int32_t c, int16_t dato4) const {
  const int64_t semplice = resto(dato4, 10);
  const int32_t j = c - 2;
  if (j < 0 || j > n_) return semplice;
  const uint8_t marca = m_.celle[static_cast<size_t>(j)].marcatore;
  for (int64_t g = semplice; g <= 25; g += 10) {
    if (g * 10 + 1 == marca) return g;
  }
  return semplice;
}

// Approach marks are written whatever the cell held: where a station's and
// a signal's, or two signals', fall on one cell, the one read last is the
// one the file holds. The stations and signals are read in an order that
// leaves every cell's mark as the file has it: stations first in their own
// order, signals after them in route order, unless a mark asks otherwise;
// a signal that must be read before a station stands among the stations.
void Lettore::ordina_marche() {
  const size_t ns = stazioni_.size(), nz = segnali_.size(), n = ns + nz;
  if (nz == 0) return;
  std::vector<std::set<size_t>> dopo(n);  // dopo[a]: the entries read after a
  std::vector<size_t> prima(n, 0);
  const auto vincolo = [&](size_t a, size_t b) {  // a before b
    if (a != b && dopo[a].insert(b).second) ++prima[b];
  };
  for (size_t i = 1; i < ns; ++i) vincolo(i - 1, i);
  std::map<int32_t, std::vector<std::pair<size_t, uint8_t>>> per_cella;
  // A mark no station or signal there leaves: the first signal that should
  // have left it is told.
  const auto mancante = [&](int32_t c, const std::vector<std::pair<size_t, uint8_t>>& chi) {
    for (const auto& [i, v] : chi) {
      if (i < ns) continue;
      const int64_t p = segnali_[i - ns].numero(1);
      const int64_t indietro = (p / 50 + 1 - c) * 50;
      const std::string nel_file =
          c < 0 || c > n_ ? std::string("no cell")
                          : "cell " + std::to_string(c) + " holds " +
                                std::to_string(m_.celle[static_cast<size_t>(c)].marcatore);
      differenza_cella(std::max(c, 0), 10, "marcatore",
                       "the signal at " + std::to_string(p) + " m lacks its approach mark " +
                           std::to_string(v) + ", " + std::to_string(indietro) + " m before it (" +
                           nel_file + ")");
      return;
    }
  };
  for (size_t i = 0; i < ns; ++i)
    for (const auto& [c, v] : marche_stazioni_[i]) per_cella[c].push_back({i, v});
  for (size_t i = 0; i < nz; ++i)
    for (const auto& [c, v] : marche_segnali_[i]) per_cella[c].push_back({ns + i, v});
  for (const auto& [c, chi] : per_cella) {
    if (chi.size() < 2 || c < 0 || c > n_) continue;
    const uint8_t nel_file = m_.celle[static_cast<size_t>(c)].marcatore;
    bool dato = false;
    for (const auto& [ultimo, v] : chi) {
      if (v != nel_file) continue;
      dato = true;
      for (const auto& [altro, w] : chi) {
        if (w != nel_file) vincolo(altro, ultimo);
      }
      break;
    }
    if (!dato) mancante(c, chi);
  }
  for (const auto& [c, chi] : per_cella) {
    if (chi.size() != 1) continue;
    if (c < 0 || c > n_ || m_.celle[static_cast<size_t>(c)].marcatore != chi[0].second) {
      mancante(c, chi);
    }
  }
  std::vector<size_t> ordine;
  std::set<size_t> pronti;
  for (size_t i = 0; i < n; ++i)
    if (prima[i] == 0) pronti.insert(i);
  while (!pronti.empty()) {
    const size_t a = *pronti.begin();
    pronti.erase(pronti.begin());
    ordine.push_back(a);
    for (size_t b : dopo[a])
      if (--prima[b] == 0) pronti.insert(b);
  }
  if (ordine.size() != n || s_.stazioni_in_fondo) return;  // no order leaves every mark
  std::vector<VoceScenario> stazioni, segnali;
  size_t ultima_stazione = 0;
  for (size_t k = 0; k < ordine.size(); ++k)
    if (ordine[k] < ns) ultima_stazione = k + 1;
  for (size_t k = 0; k < ordine.size(); ++k) {
    const size_t a = ordine[k];
    if (a < ns) {
      stazioni.push_back(stazioni_[a]);
    } else if (k < ultima_stazione) {
      stazioni.push_back(segnali_[a - ns]);
      stazioni.back().sezione = voce_formato(I::kStazione).sezione;
    } else {
      segnali.push_back(segnali_[a - ns]);
    }
  }
  stazioni_ = std::move(stazioni);
  segnali_ = std::move(segnali);
}

}  // namespace

ScenarioInVoci voci_dal_modello(const ModelloPercorso& m, const NomiCompilati& nomi,
                                std::vector<Differenza>& differenze) {
  return Lettore(m, nomi, differenze).leggi();
}

}  // namespace scenario
