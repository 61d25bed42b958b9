#include "output/file_compilati.h"

#include <string>
#include <type_traits>

#include "platform/file_atomico.h"

namespace scenario {
namespace {

template <typename Codifica>
std::string in_memoria(Codifica codifica, size_t dimensione = 0) {
  ScrittoreLE out;
  out.riserva(dimensione);
  codifica(out);
  return out.prendi_byte();
}

// Bytes of the plan file: a tag and its value's bytes per element (a tag the
// file cannot hold fails when it is written).
size_t dimensione_tracciato(const Tracciato& t) {
  size_t n = 0;
  for (uint8_t e : t.etichette()) {
    const EtichettaDescritta* d = etichetta_descritta(e);
    n += kByteEtichetta + (d != nullptr ? d->byte_valore : 0);
  }
  return n;
}

// One record's members in file order, each in its width.
template <typename Record, typename Membri>
void codifica_record(const Record& r, const Membri& membri, ScrittoreLE& out) {
  per_ogni_membro(membri, [&](const auto& m) {
    const auto& v = r.*m.campo;
    using T = std::decay_t<decltype(v)>;
    if constexpr (std::is_same_v<T, uint8_t>) {
      out.u8(v);
    } else if constexpr (std::is_same_v<T, int16_t>) {
      out.i16(v);
    } else if constexpr (std::is_same_v<T, int32_t>) {
      out.i32(v);
    } else {
      out.testo(v);
    }
  });
}

template <typename Codifica>
void su_file(const std::filesystem::path& percorso, Codifica codifica) {
  FileAtomico file(percorso);
  ScrittoreLE out(file);
  codifica(out);
  out.svuota();
  file.conferma();
}

}  // namespace

void codifica_tracciato(const Tracciato& tracciato, ScrittoreLE& out) {
  if (!tracciato.creato()) throw GuastoEsecuzione("the plan table was never created");
  // One pass in storage order: all of coordinate 0, then all of coordinate 1.
  out.etichettati(tracciato.etichette(), tracciato.valori());
}

void codifica_voci(const ModelloPercorso& m, ScrittoreLE& out) {
  for (int i = 0; i < kNumeroVoci; ++i) codifica_record(m.voce(i), kMembriVoce, out);
}

void codifica_celle(const ModelloPercorso& m, ScrittoreLE& out) {
  m.ultima_cella();  // fails when the cell array was never created
  for (const Cella& c : m.celle) codifica_record(c, kMembriCella, out);
}

std::string byte_tracciato(const Tracciato& t) {
  if (!t.creato()) throw GuastoEsecuzione("the plan table was never created");
  return in_memoria([&](ScrittoreLE& out) { codifica_tracciato(t, out); }, dimensione_tracciato(t));
}
std::string byte_voci(const ModelloPercorso& m) {
  return in_memoria([&](ScrittoreLE& out) { codifica_voci(m, out); });
}
std::string byte_celle(const ModelloPercorso& m) {
  return in_memoria([&](ScrittoreLE& out) { codifica_celle(m, out); });
}

void scrivi_file_tracciato(const std::filesystem::path& percorso, const Tracciato& t) {
  // Refused before the file is opened, so nothing of it is touched.
  if (!t.creato()) throw GuastoEsecuzione("the plan table was never created");
  su_file(percorso, [&](ScrittoreLE& out) { codifica_tracciato(t, out); });
}
void scrivi_file_voci(const std::filesystem::path& percorso, const ModelloPercorso& m) {
  su_file(percorso, [&](ScrittoreLE& out) { codifica_voci(m, out); });
}
void scrivi_file_celle(const std::filesystem::path& percorso, const ModelloPercorso& m) {
  m.ultima_cella();  // a cell array never created fails before the file is opened
  su_file(percorso, [&](ScrittoreLE& out) { codifica_celle(m, out); });
}

}  // namespace scenario
