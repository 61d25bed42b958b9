/*
 * Lays out an entry's line in canonical form: the keyword, then for each field a comma, some
 * blanks and the field's text. colonne picks the constant column table for the entry's id, and
 * colonna_campo reads one column from it by a 1-based field number. impagina_voce first checks the
 * values against the format table's row for the id. It then builds each field from that field's
 * column and value.
 */
#include "compiler/impaginazione.h"

#include <algorithm>

#include "platform/guasto.h"

namespace scenario {
namespace {

using C = ColonnaCampo;
using I = IdVoce;

// Each entry's columns, one per field of its row in the format table: the
// alignment of the carried sources' lines.
constexpr C kQuattro[] = {{4, 0}, {4, 0}, {4, 0}};
constexpr C kCurva[] = {{2, 0}, {2, 0}};
constexpr C kPendenza[] = {{2, 0}, {3, 0}};
constexpr C kMontagna[] = {{3, 0}, {2, 0}, {2, 0}};
// The right-hand boards' speeds are empty where there is no board.
constexpr C kIndicatori[] = {{2, 0},       {2, 0},       {2, 0},       {2, 0}, {2, 0},
                             {2, 0, true}, {2, 0, true}, {2, 0, true}, {2, 0}};
constexpr C kCartello[] = {{2, 0}, {3, 0}};
constexpr C kOrologio[] = {{4, 0}, {1, 2}, {1, 2}};
// The service source's profiles, stations and signals: positions right-aligned
// in eight characters, each value in its own width.
constexpr C kProfilo[] = {{0, 8}, {0, 6}};
constexpr C kSegnale[] = {{0, 8}, {0, 4}, {0, 2}, {0, 2}, {0, 3}, {0, 2},
                          {0, 5}, {0, 3}, {0, 1}, {0, 1}, {0, 2}};
constexpr C kRallentamento[] = {{0, 8}, {0, 5}, {0, 5}, {0, 3}, {0, 3}, {0, 3}};
constexpr C kAbbattimento[] = {{0, 8}, {0, 5}};
constexpr C kStazione[] = {{0, 8}, {0, 3}, {0, 5}, {0, 3}, {0, 2}, {0, 2}, {0, 3}, {0, 1}, {0, 1},
                           {0, 3}, {0, 1}, {0, 1}, {0, 5}, {0, 4}, {0, 2}, {0, 2}, {1, 0}};

// An id with no case here gets an empty span, so each of its fields takes the default column: a
// comma followed directly by the value.
std::span<const C> colonne(IdVoce id) {
  switch (id) {
    case I::kLunghezzaPercorso:
    case I::kProgressivaTre:
    case I::kProgressivaDue:
    case I::kProgressivaUno:
    case I::kSfondoUno:
    case I::kSfondoDue:
    case I::kSfondoTre:
    case I::kRipetizioneSegnali:
    case I::kMassaFrenata:
    case I::kNumeroVetture:
    case I::kSabbia:
      return kQuattro;
    case I::kPendenza:
      return kPendenza;
    case I::kCurva:
      return kCurva;
    case I::kMontagna:
      return kMontagna;
    case I::kIndicatoriVMax:
      return kIndicatori;
    case I::kCartelloIndicatore:
      return kCartello;
    case I::kOrologio:
      return kOrologio;
    case I::kVelocita:
    case I::kAderenza:
      return kProfilo;
    case I::kSegnale:
      return kSegnale;
    case I::kRallentamento:
      return kRallentamento;
    case I::kAbbattimento:
      return kAbbattimento;
    case I::kStazione:
      return kStazione;
  }
  return {};
}

}  // namespace

ColonnaCampo colonna_campo(IdVoce id, size_t k) {
  const std::span<const C> c = colonne(id);
  // Field 0, or a field past the end of the table, gets the default column with no blanks and no
  // width.
  if (k < 1 || k > c.size()) return {};
  return c[k - 1];
}

std::string impagina_voce(IdVoce id, std::string_view parola, std::span<const ValoreCampo> valori) {
  const VoceFormato& v = voce_formato(id);
  // A count mismatch throws before any of the line is built.
  if (valori.size() != v.campi.size()) {
    throw GuastoEsecuzione("an entry \"" + std::string(v.parola) + "\" with " +
                           std::to_string(valori.size()) + " values for its " +
                           std::to_string(v.campi.size()) + " fields");
  }
  std::string riga(parola);
  for (size_t k = 1; k <= valori.size(); ++k) {
    const ColonnaCampo c = colonna_campo(id, k);
    const ValoreCampo& x = valori[k - 1];
    std::string testo;
    // Fields are chosen in this order: a text field takes its text as is; a number keeps its
    // written form when it has one; otherwise the number is printed in decimal, unless the column
    // writes 0 as empty.
    if (v.campi[k - 1].genere == GenereCampo::kTesto) {
      testo = x.testo;
    } else if (x.scritto) {
      testo = *x.scritto;
    } else if (!(c.vuoto_se_zero && x.numero == 0)) {
      testo = std::to_string(x.numero);
    }
    // The blank count is the larger of the minimum blanks and the padding to the width. With
    // kStazione, 1000000 in width 8 gets 1 blank, and 600 in width 5 gets 2. -32768 in width 1
    // gets none and is written as ",-32768". kQuattro always gives 4 blanks.
    const size_t spazi =
        std::max<size_t>(c.spazi, c.larghezza > testo.size() ? c.larghezza - testo.size() : 0);
    // The comma is written even when the text is empty, so an empty field still keeps its place.
    riga += ',';
    riga.append(spazi, ' ');
    riga += testo;
  }
  return riga;
}

}  // namespace scenario
