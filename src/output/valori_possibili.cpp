#include "output/valori_possibili.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "compiler/formato.h"
#include "compiler/valori_impaccati.h"
#include "output/descrizione_compilati.h"
#include "output/registri_compilati.h"
#include "text/cp1252.h"

namespace scenario {
namespace {

using I = IdVoce;
// Why a value cannot stand where it does. A warning: only a source with a
// field out of the format table's range gives it (compile warns of such a
// field); otherwise no source at all does.
struct Motivo {
  std::string perche;
  bool avviso = false;
};
using Perche = std::optional<Motivo>;

Motivo errore(std::string perche) {
  return {std::move(perche), false};
}

std::string n(int64_t v) {
  return std::to_string(v);
}

bool entro(const CampoFormato& c, int64_t v) {
  return v >= c.minimo && v <= c.massimo && v % c.multiplo == 0;
}
bool entro(I id, size_t k, int64_t v) {
  return entro(campo_formato(id, k), v);
}

// A field's range in the author's words, as the format table gives it:
// "segnale field 2 (sx) is kept in 0..2". `voce` names the entry where several
// keywords share the fields.
std::string tenuto(I id, size_t k, std::string_view voce = {}) {
  const CampoFormato& c = campo_formato(id, k);
  std::string t = std::string(voce.empty() ? voce_formato(id).parola : voce) + " field " + n(k) +
                  " (" + std::string(c.nome) + ") is kept ";
  t +=
      c.minimo <= INT32_MIN ? "at most " + n(c.massimo) : "in " + n(c.minimo) + ".." + n(c.massimo);
  if (!c.unita.empty()) t += " " + std::string(c.unita);
  if (c.multiplo > 1) t += ", a multiple of " + n(c.multiplo);
  return t;
}

// Nothing when the field holds v, else the field's range, as a warning.
Perche fuori_da(I id, size_t k, int64_t v, const std::string& prima = {}) {
  if (entro(id, k, v)) return std::nullopt;
  return Motivo{prima + tenuto(id, k), true};
}
Motivo avviso(std::string perche) {
  return {std::move(perche), true};
}

// A speed board value, 20 x a left speed + a right speed / 5 rounded: whether
// some pair of speeds within their fields' ranges gives v.
bool coppia_possibile(int64_t v, size_t sinistra, size_t destra) {
  const CampoFormato& s = campo_formato(I::kIndicatoriVMax, sinistra);
  const CampoFormato& d = campo_formato(I::kIndicatoriVMax, destra);
  const int64_t basso =
      static_cast<int64_t>(impacca_velocita(0, static_cast<int32_t>(d.minimo), ""));
  const int64_t alto =
      static_cast<int64_t>(impacca_velocita(0, static_cast<int32_t>(d.massimo), ""));
  for (int64_t a = s.minimo; a <= s.massimo; ++a) {
    const int64_t resto = v - a * kFattoreSinistra;
    if (resto >= basso && resto <= alto) return true;
  }
  return false;
}

// The most seconds a station's time gives: hours, minutes and seconds at
// their fields' largest.
int64_t orario_massimo() {
  const auto massimo = [](size_t k) { return campo_formato(I::kStazione, k).massimo; };
  return (massimo(14) * 60 + massimo(15)) * 60 + massimo(16);
}

class Controllo {
 public:
  Controllo(const std::array<Voce, kNumeroVoci>& voci, const std::vector<Cella>* celle,
            const std::string& file_voci, const std::string& file_celle)
      : voci_(voci), celle_(celle), file_voci_(file_voci), file_celle_(file_celle) {
    size_t pos = 0;
    for (const Voce& v : voci_) {
      inizi_[static_cast<size_t>(&v - voci_.data())] = pos;
      pos += kByteVoceSenzaNome + v.nome.size();
    }
  }

  std::vector<ProblemaCompilato> esegui() {
    for (int i = 0; i < kNumeroVoci; ++i) voce(i);
    if (celle_ != nullptr) {
      for (size_t i = 0; i < celle_->size(); ++i) cella(i);
    }
    return std::move(problemi_);
  }

 private:
  void riporta(const std::string& file, size_t offset, const std::string& dove,
               const std::string& valore, const Motivo& m) {
    problemi_.push_back({file,
                         "offset " + n(offset) + ": " + dove + " holds " + valore + ", " +
                             std::string(m.avviso ? kNessunaSorgenteNeiLimiti : kNessunaSorgente) +
                             ": " + m.perche,
                         offset, m.avviso});
  }

  template <typename T>
  void fuori_cella(size_t i, T Cella::*campo, const Motivo& perche) {
    const Cella& c = (*celle_)[i];
    con_membro(kMembriCella, campo, [&](const auto& m) {
      const int64_t v = c.*campo;
      const std::string lettura = lettura_cella(i, c, m.lettura, m.ordine, v);
      riporta(file_celle_, i * kByteCella + offset_membro(kMembriCella, campo),
              "cell " + n(static_cast<int64_t>(i)) + " " + std::string(m.nome),
              n(v) + (lettura.empty() ? "" : " (" + lettura + ")"), perche);
    });
  }

  template <typename T>
  void fuori_voce(int i, T Voce::*campo, const Motivo& perche) {
    const Voce& v = voci_[static_cast<size_t>(i)];
    con_membro(kMembriVoce, campo, [&](const auto& m) {
      std::string valore;
      if constexpr (std::is_same_v<T, std::string>) {
        valore = "\"" + cp1252_a_utf8(v.*campo) + "\"";
      } else {
        const std::string lettura = lettura_voce(i, v, m.lettura, v.*campo);
        valore = n(v.*campo) + (lettura.empty() ? "" : " (" + lettura + ")");
      }
      riporta(file_voci_,
              inizi_[static_cast<size_t>(i)] + offset_membro(kMembriVoce, campo, v.nome.size()),
              "item " + n(i) + " " + std::string(m.nome), valore, perche);
    });
  }

  template <typename T>
  void controlla_voce(int i, T Voce::*campo, const Perche& perche) {
    if (perche) fuori_voce(i, campo, *perche);
  }

  // --- cells ---

  void cella(size_t i) {
    const Cella& c = (*celle_)[i];
    const int64_t ultima = static_cast<int64_t>(celle_->size()) - 1;  // N
    if (!tipo_cella_noto(c.tipo)) {
      fuori_cella(i, &Cella::tipo,
                  errore("no entry and no code placement makes a cell of this kind"));
    } else {
      per_ogni_membro(kMembriCella, [&](const auto& m) {
        if (m.lettura != Lettura::kValorePunto) return;
        // Cell 1's marker and check code are held to their own values.
        if (i == 1 && (m.ordine == 1 || m.ordine == 2)) return;
        if (const Perche p = valore_punto(c, m.ordine, c.*m.campo)) fuori_cella(i, m.campo, *p);
      });
    }
    if (const Perche p = marca(c.marcatore)) fuori_cella(i, &Cella::marcatore, *p);
    if (const Perche p = montagna(c.montagna)) fuori_cella(i, &Cella::montagna, *p);
    // The gradient, speed and adhesion fills of entries listed in route order
    // stop short of cells N - 1 and N (and always reach cell 0): those keep 0.
    // Only entries out of order push a fill on, a cell each, and the speed
    // fill never reaches cell N.
    const bool coda = static_cast<int64_t>(i) >= std::max<int64_t>(ultima - 1, 1);
    const auto riempito = [&](auto campo, I id) {
      if (!coda || c.*campo == 0) return true;
      const std::string nome(voce_formato(id).nome);
      if (id == I::kVelocita && static_cast<int64_t>(i) == ultima) {
        fuori_cella(i, campo, errore("no " + nome + " reaches the last cell, " + n(ultima)));
      } else {
        fuori_cella(i, campo,
                    avviso("no " + nome +
                           " of entries in route order reaches the last two "
                           "cells, " +
                           n(ultima - 1) + " and " + n(ultima) + ": they keep 0"));
      }
      return false;
    };
    if (riempito(&Cella::vel_limite, I::kVelocita)) {
      const int64_t kmh = valore_letto(Lettura::kPasso5KmH, c.vel_limite);
      if (const Perche p = fuori_da(I::kVelocita, 2, kmh)) fuori_cella(i, &Cella::vel_limite, *p);
    }
    riempito(&Cella::pendenza, I::kPendenza);
    riempito(&Cella::aderenza, I::kAderenza);
  }

  // A point feature's value `ordine` (1 to 4 dato1 to dato4, 5 tempo) by the
  // cell's kind: nothing when an entry within the table's ranges gives it.
  Perche valore_punto(const Cella& c, int ordine, int64_t v) const {
    const auto zero = [&](const std::string& chi) -> Perche {
      if (v == 0) return std::nullopt;
      return errore(chi + " leaves this value 0");
    };
    const std::string tipo = nome_tipo_cella(c.tipo);
    switch (c.tipo) {
      case kSegnale:
        return segnale(c, ordine, v);
      case kFineRallentamento:
      case kInizioRallentamento:
      case kAvvisoRallentamento:
        if (ordine == 1) return fuori_da(I::kRallentamento, 2, v, "the speed: ");
        if (ordine == 2 && v != 0) return fuori_da(I::kRallentamento, 6, v, "d_v, when not 0: ");
        if (ordine == 2) return std::nullopt;
        if (ordine == 3 && c.tipo != kAvvisoRallentamento) {
          return fuori_da(I::kRallentamento, 4, v, "f_tt: ");
        }
        return zero("a " + tipo + " cell");
      case kPreavvisoRallentamento:
        if (ordine == 1 && (v < 1 || v > 4)) {
          return errore("the four pre-warning cells are numbered 1 to 4");
        }
        if (ordine == 2 && v != 0 && v != c.dato1) {
          return errore("a pre-warning cell holds 0 here, or its number " + n(c.dato1) +
                        " when the slowdown's d_v is not 0");
        }
        if (ordine <= 2) return std::nullopt;
        return zero("a pre-warning cell");
      case kIndicatoriVMax:
        if (ordine >= 1 && ordine <= 3) {
          const size_t s = 1 + static_cast<size_t>(ordine), d = 5 + static_cast<size_t>(ordine);
          if (coppia_possibile(v, s, d)) return std::nullopt;
          return avviso("it is 20 x the left speed + the right speed / 5, where " +
                        tenuto(I::kIndicatoriVMax, s) + " and " + tenuto(I::kIndicatoriVMax, d));
        }
        if (ordine == 4) {
          const StrisceCartelli t = spacchetta_strisce(static_cast<int16_t>(v));
          const std::string prima = "it is 10 x strisces + strisced, where ";
          if (v < 0 || !entro(I::kIndicatoriVMax, 5, t.sinistra)) {
            return avviso(prima + tenuto(I::kIndicatoriVMax, 5));
          }
          return fuori_da(I::kIndicatoriVMax, 9, t.destra, prima);
        }
        return zero("a speed boards cell");
      case kStazione:
        // A station takes its cell whatever stood there, and keeps the other
        // values that entry left.
        return ordine == 1 ? voce_di(v, true) : std::nullopt;
      case kCodice:
        if (ordine == 1 && v < 1) {
          return errore("a code cell holds 180, or an abbattimento's value above 0");
        }
        if (ordine == 1) return fuori_da(I::kAbbattimento, 2, v, "an abbattimento's value: ");
        return zero("a code cell");
      case kCartello:
        if (ordine == 1) return voce_di(v, false);
        return zero("a text board cell");
      default:
        return zero(c.tipo == kNessuno ? std::string("a cell without a feature")
                                       : "a " + tipo + " cell");
    }
  }

  // A signal's packed values: any field a source gives packs into them, so a
  // value outside what fields within their ranges give is a warning.
  Perche segnale(const Cella& c, int ordine, int64_t v) const {
    const auto dato = static_cast<int16_t>(v);
    if (ordine >= 1 && ordine <= 3) {
      const CodiciSegnale s = spacchetta_codici(dato);
      const std::string prima = "it is 10 x s" + n(ordine) + " + d" + n(ordine) + ", where ";
      const size_t sinistro = 2 + static_cast<size_t>(ordine);
      const size_t destro = 7 + static_cast<size_t>(ordine);
      if (v < 0 || !entro(I::kSegnale, sinistro, s.sinistro)) {
        return avviso(prima + tenuto(I::kSegnale, sinistro));
      }
      return fuori_da(I::kSegnale, destro, s.destro, prima);
    }
    if (ordine == 4) {
      const TipiSegnale t = spacchetta_tipi(dato);
      const std::string prima = "it is 10 x rapp + 3 x sx + dx, where ";
      if (v < 0 || !entro(I::kSegnale, 6, t.rapp)) return avviso(prima + tenuto(I::kSegnale, 6));
      if (!entro(I::kSegnale, 2, t.sx)) return avviso(prima + tenuto(I::kSegnale, 2));
      return fuori_da(I::kSegnale, 7, t.dx, prima);
    }
    // The time: kept, raised from 1..100 to 101, only for a second left signal.
    const int32_t sx = spacchetta_tipi(c.dato4).sx;
    if (sx != 2) {
      if (v == 0) return std::nullopt;
      return avviso(
          "a signal keeps its time only when sx is 2 (a second left signal); by its "
          "dato4 this one's is " +
          n(sx));
    }
    if (v == 0 || (v == tempo_segnale(static_cast<int32_t>(v)) && entro(I::kSegnale, 11, v))) {
      return std::nullopt;
    }
    return avviso("a time of 1 to 100 is raised to 101, and " + tenuto(I::kSegnale, 11));
  }

  // A station's or a board's cell names its item: a station's among the
  // items stations take from 1 up, a board's among those boards take from 80
  // down, holding only its text.
  Perche voce_di(int64_t i, bool stazione) const {
    const int64_t ultima = stazione ? kPrimaVoceCartelli - 1 : kPrimaVoceCartelli;
    const std::string chi = stazione ? "a station" : "a text board";
    if (i < 1 || i > ultima) {
      return errore(chi + "'s cell names its item, one of items 1 to " + n(ultima));
    }
    const std::string ruolo = ruolo_voce(static_cast<int>(i), voci_[static_cast<size_t>(i)]);
    if (stazione ? ruolo == "station" : ruolo != "station") return std::nullopt;
    return errore(chi + "'s cell names its item, and item " + n(i) + " is " +
                  (ruolo == "station" ? "a station's" : "no station's"));
  }

  // An approach mark: 10 x a signal's combined kind + 1 to 4, or a
  // station's 81 to 84.
  static Perche marca(int64_t v) {
    if (v == 0) return std::nullopt;
    const MarcaAvvicinamento m = spacchetta_marca(static_cast<uint8_t>(v));
    const std::string come = "an approach mark is 10 x (3 x sx + dx) + 1 to 4 before a signal";
    if (m.k < 1 || m.k > 4) return errore(come + ", or 81 to 84 before a station");
    const int64_t combinato_massimo =
        campo_formato(I::kSegnale, 2).massimo * 3 + campo_formato(I::kSegnale, 7).massimo;
    if (m.combinato <= combinato_massimo) return std::nullopt;
    return avviso(come + ", where " + tenuto(I::kSegnale, 2) + " and " + tenuto(I::kSegnale, 7));
  }

  // A lit montagna (its type above 10) is stored less 10.
  static Perche montagna(int64_t v) {
    const CampoFormato& t = campo_formato(I::kMontagna, 3);
    const int64_t massimo = std::max<int64_t>(std::min<int64_t>(t.massimo, 10), t.massimo - 10);
    if (v >= std::max<int64_t>(t.minimo, 0) && v <= massimo) return std::nullopt;
    return avviso(tenuto(I::kMontagna, 3) + ", a type above 10 stored less 10: 0.." + n(massimo));
  }

  // --- items ---

  // Every member of item i that `tenuti` (bits by the members' places) does
  // not hold keeps its reset value.
  void azzerati(int i, uint32_t tenuti, const std::string& chi) {
    const Voce& v = voci_[static_cast<size_t>(i)];
    size_t k = 0;
    per_ogni_membro(kMembriVoce, [&](const auto& m) {
      const bool tenuto = (tenuti >> k++) & 1u;
      if (tenuto) return;
      if constexpr (std::is_same_v<typename std::decay_t<decltype(m)>::Tipo, std::string>) {
        if (!(v.*m.campo).empty()) fuori_voce(i, m.campo, errore(chi + " has no name"));
      } else {
        if (v.*m.campo != 0) fuori_voce(i, m.campo, errore(chi + " leaves this member 0"));
      }
    });
  }

  template <typename... T>
  static uint32_t bit(T Voce::*... campi) {
    return ((uint32_t{1} << indice_membro(kMembriVoce, campi)) | ... | 0u);
  }

  // A position or chainage the reader refuses unless a multiple of 50 (with
  // its own error), else the field's range as a warning.
  static Perche multiplo_50(I id, size_t k, int64_t v, std::string_view voce = {}) {
    if (v % 50 != 0) return errore("the reader refuses a value that is no multiple of 50");
    if (entro(id, k, v)) return std::nullopt;
    return avviso(tenuto(id, k, voce));
  }

  void voce(int i) {
    const Voce& v = voci_[static_cast<size_t>(i)];
    if (i == 0) {
      azzerati(i, 0, "item 0 is never used:");
    } else if (i <= kPrimaVoceCartelli) {
      if (ruolo_voce(i, v) == "station") stazione(i);
    } else if (i < kVoceTreno) {
      const std::string_view chi = "progressiva chilometrica";
      controlla_voce(i, &Voce::inizio, multiplo_50(I::kProgressivaUno, 1, v.inizio, chi));
      const int64_t aggiunta = v.posizione == 1 ? 100 : 0;
      if (const Perche p = multiplo_50(I::kProgressivaUno, 2, v.fine - aggiunta, chi)) {
        fuori_voce(
            i, &Voce::fine,
            {p->perche + (p->avviso ? ", 100 more when field 3 (aggiunta) is 1" : ""), p->avviso});
      }
      if (!entro(I::kProgressivaUno, 3, v.posizione)) {
        fuori_voce(i, &Voce::posizione, avviso(tenuto(I::kProgressivaUno, 3, chi)));
      }
      azzerati(i, bit(&Voce::inizio, &Voce::fine, &Voce::posizione), "a chainage record");
    } else if (i == kVoceTreno) {
      controlla_voce(i, &Voce::inizio, fuori_da(I::kMassaFrenata, 1, v.inizio));
      if (v.fine > kLunghezzaMassima) {
        fuori_voce(i, &Voce::fine,
                   errore("the reader refuses a route longer than " + n(kLunghezzaMassima) +
                          " m (error 1)"));
      } else {
        controlla_voce(i, &Voce::fine, fuori_da(I::kLunghezzaPercorso, 1, v.fine));
      }
      // Without a numero vetture entry the item keeps 0.
      if (v.posizione != 0) {
        controlla_voce(i, &Voce::posizione, fuori_da(I::kNumeroVetture, 1, v.posizione));
      }
      azzerati(i, bit(&Voce::inizio, &Voce::fine, &Voce::posizione), "item 84, the train's,");
    } else if (i == kVoceScenario) {
      controlla_voce(i, &Voce::inizio, fuori_da(I::kSfondoUno, 1, v.inizio));
      controlla_voce(i, &Voce::fine, fuori_da(I::kSfondoTre, 1, v.fine));
      controlla_voce(i, &Voce::posizione, fuori_da(I::kSfondoDue, 1, v.posizione));
      // The name, the marker and the check code are verify's own checks.
      azzerati(i,
               bit(&Voce::inizio, &Voce::fine, &Voce::posizione, &Voce::opz7, &Voce::orario,
                   &Voce::nome),
               "item 85, the scenario's,");
    } else {
      controlla_voce(i, &Voce::inizio, multiplo_50(I::kRipetizioneSegnali, 1, v.inizio));
      controlla_voce(i, &Voce::fine, multiplo_50(I::kRipetizioneSegnali, 2, v.fine));
      const bool sistema = v.posizione == 4 || v.posizione == 9;
      if (v.fine == 0 ? v.posizione != 0 : !sistema) {
        fuori_voce(i, &Voce::posizione,
                   errore("the signal repetition's code system is 4 or 9, as its keyword "
                          "names it, and 0 when its end (ripetizione segnali field 2, fine) "
                          "is 0"));
      }
      controlla_voce(i, &Voce::opz7, fuori_da(I::kSabbia, 1, v.opz7));
      controlla_voce(i, &Voce::opz10, fuori_da(I::kOrologio, 1, v.opz10));
      controlla_voce(i, &Voce::opz11, fuori_da(I::kOrologio, 2, v.opz11));
      controlla_voce(i, &Voce::opz12, fuori_da(I::kOrologio, 3, v.opz12));
      azzerati(i,
               bit(&Voce::inizio, &Voce::fine, &Voce::posizione, &Voce::opz7, &Voce::opz10,
                   &Voce::opz11, &Voce::opz12, &Voce::nome),
               "item 86, the train's,");
    }
  }

  // A station's item: its position and time as read, its area from its
  // position, type and length, fields 5 and 6 cleared where the reader clears
  // them. A station's type and its carried fields take any value their
  // members hold.
  void stazione(int i) {
    const Voce& v = voci_[static_cast<size_t>(i)];
    controlla_voce(i, &Voce::posizione, multiplo_50(I::kStazione, 1, v.posizione));
    if (v.orario < 0 || v.orario > orario_massimo()) {
      fuori_voce(i, &Voce::orario,
                 avviso("a station's time is its hours, minutes and seconds (stazione fields 14 "
                        "to 16) in seconds, 0.." +
                        n(orario_massimo())));
    }
    if (v.nome.empty())
      fuori_voce(i, &Voce::nome, avviso(tenuto(I::kStazione, 17) + " characters"));
    const int64_t p = v.posizione;
    const bool indietro = v.tipo == 5 || v.tipo == 6, entrambi = v.tipo == 7 || v.tipo == 8;
    const int64_t lunghezza = indietro || entrambi ? p - v.inizio : 2 * (p - v.inizio);
    const std::string area =
        "a station's area starts its length (stazione field 3) before its position, half of it "
        "for a type other than 5 to 8";
    if (lunghezza % 100 != 0) {
      fuori_voce(i, &Voce::inizio,
                 errore(area + ", and the reader refuses a length that is no multiple of 100"));
      return;
    }
    if (!entro(I::kStazione, 3, lunghezza)) {
      fuori_voce(i, &Voce::inizio, avviso(area + ", where " + tenuto(I::kStazione, 3)));
    }
    int64_t fine = indietro ? p + 150 : entrambi ? p + lunghezza : p + lunghezza / 2;
    // A centred station with field 6 ends 50 m further; the first station's
    // field 6 is cleared after its end is set.
    if (!indietro && !entrambi && (v.opz6 != 0 || i == 1) && v.fine == fine + 50) fine += 50;
    if (v.fine != fine) {
      fuori_voce(
          i, &Voce::fine,
          errore("a station of type " + n(v.tipo) + " at " + n(p) + " m whose area starts at " +
                 n(v.inizio) + " m ends at " + n(fine) + " m" +
                 (indietro || entrambi ? "" : ", or 50 m further with field 6 (opzione_6)")));
    }
    if (v.opz5 != 0 && (i == 1 || lunghezza < 600)) {
      fuori_voce(i, &Voce::opz5,
                 errore("the reader clears field 5 (opzione_5) on the first station and on one "
                        "shorter than 600 m"));
    }
    if (v.opz6 != 0 && (i == 1 || indietro || entrambi)) {
      fuori_voce(i, &Voce::opz6,
                 errore("the reader clears field 6 (opzione_6) on the first station and on "
                        "types 5 to 8"));
    }
  }

  const std::array<Voce, kNumeroVoci>& voci_;
  const std::vector<Cella>* celle_;
  const std::string& file_voci_;
  const std::string& file_celle_;
  std::array<size_t, kNumeroVoci> inizi_{};  // each item's offset
  std::vector<ProblemaCompilato> problemi_;
};

}  // namespace

std::vector<ProblemaCompilato> valori_impossibili(const std::array<Voce, kNumeroVoci>& voci,
                                                  const std::vector<Cella>* celle,
                                                  const std::string& file_voci,
                                                  const std::string& file_celle) {
  return Controllo(voci, celle, file_voci, file_celle).esegui();
}

}  // namespace scenario
