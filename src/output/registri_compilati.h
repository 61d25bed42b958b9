#pragma once
// Each record of the compiled files described once: the cell (15 bytes), the
// item (34 bytes and its name) and the plan table's tagged values. A record's
// description lists its members in file order, each with its name (the
// model's and the files'), the model's member that holds it, whose type is its
// width on disk, what it means, and how its raw value reads to a person. The
// encoder, the decoders, dump's table, JSON and hex dump, and verify's offsets
// and ranges all walk these lists; nothing else spells a record's members.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "model/modello.h"

namespace scenario {

// How a member's raw value reads, beyond the number itself (the texts are
// descrizione_compilati's).
enum class Lettura : uint8_t {
  kNumero,       // the number says it all
  kTipoCella,    // a cell's kind of point feature: "signal", "station"...
  kValorePunto,  // one of the point feature's values, read by the cell's kind
  kMarca,        // an approach mark: its number and what it stands before
  kPasso5KmH,    // in steps of 5 km/h: the raw value x 5 is the speed in km/h
  kPiu100,       // per mille plus 100: the raw value - 100 is the gradient in per mille
  kOrario,       // on a station's item, its time in seconds from midnight
  kTesto,        // a text: a 2-byte count and that many Windows-1252 bytes
};

// One member of a record. `T` is the model's type, and so the width on disk:
// uint8_t a Byte, int16_t an Integer, int32_t a Long, std::string a text.
template <typename Record, typename T>
struct Membro {
  using Tipo = T;
  std::string_view nome;
  T Record::*campo;
  std::string_view significato;
  Lettura lettura = Lettura::kNumero;
  std::string_view colonna{};  // its heading in dump's table, where not its name
  int ordine = 0;              // kValorePunto: the point feature's value 1 to 5
};

template <typename Record, typename T>
constexpr Membro<Record, T> membro(std::string_view nome, T Record::*campo,
                                   std::string_view significato, Lettura lettura = Lettura::kNumero,
                                   std::string_view colonna = {}, int ordine = 0) {
  return {nome, campo, significato, lettura, colonna, ordine};
}

// Bytes on disk of a member of type T; for a text, its count alone.
template <typename T>
constexpr size_t byte_membro() {
  if constexpr (std::is_same_v<T, std::string>) {
    return 2;
  } else {
    static_assert(
        std::is_same_v<T, uint8_t> || std::is_same_v<T, int16_t> || std::is_same_v<T, int32_t>,
        "a compiled member is a Byte, an Integer, a Long or a text");
    return sizeof(T);
  }
}

// The cell, cells 0 to N of the cells file.
inline constexpr std::tuple kMembriCella{
    membro("tipo", &Cella::tipo, "kind of point feature in the cell, 0 none", Lettura::kTipoCella,
           "kind"),
    membro("dato1", &Cella::dato1, "first value of the point feature", Lettura::kValorePunto, {},
           1),
    membro("dato2", &Cella::dato2, "second value of the point feature", Lettura::kValorePunto, {},
           2),
    membro("dato3", &Cella::dato3, "third value of the point feature", Lettura::kValorePunto, {},
           3),
    membro("dato4", &Cella::dato4, "fourth value of the point feature", Lettura::kValorePunto, {},
           4),
    membro("tempo", &Cella::tempo, "a signal's time value", Lettura::kValorePunto, {}, 5),
    membro("marcatore", &Cella::marcatore, "approach mark before a signal or a station",
           Lettura::kMarca, "marc"),
    membro("montagna", &Cella::montagna, "montagna type of the stretch, 0 none", Lettura::kNumero,
           "mont"),
    membro("vel_limite", &Cella::vel_limite, "speed limit of the stretch, in steps of 5 km/h",
           Lettura::kPasso5KmH, "speed"),
    membro("pendenza", &Cella::pendenza, "gradient of the stretch in per mille, plus 100",
           Lettura::kPiu100, "gradient"),
    membro("aderenza", &Cella::aderenza, "adhesion of the stretch", Lettura::kNumero, "adhesion"),
};

// The item, items 0 to 86 of the items file; what the values are depends on
// the item's role (a station's fields, a board's text, the chainage...).
inline constexpr std::tuple kMembriVoce{
    membro("tipo", &Voce::tipo, "a station's type"),
    membro("inizio", &Voce::inizio, "first value: a station's area start (m)"),
    membro("fine", &Voce::fine, "second value: a station's area end (m)"),
    membro("posizione", &Voce::posizione, "third value: a station's position (m)"),
    membro("opz4", &Voce::opz4, "a station's field 4"),
    membro("nome", &Voce::nome, "a station's name, a board's text, the scenario or train",
           Lettura::kTesto),
    membro("opz7", &Voce::opz7, "a station's field 7; item 85 the marker, item 86 the sand"),
    membro("opz8", &Voce::opz8, "a station's field 8"),
    membro("opz10", &Voce::opz10, "a station's field 10; item 86 the clock's hours"),
    membro("opz11", &Voce::opz11, "a station's field 11; item 86 the clock's minutes"),
    membro("opz12", &Voce::opz12, "a station's field 12; item 86 the clock's seconds"),
    membro("opz9", &Voce::opz9, "a station's field 9"),
    membro("opz13", &Voce::opz13, "a station's field 13"),
    membro("opz6", &Voce::opz6, "a station's field 6"),
    membro("opz5", &Voce::opz5, "a station's field 5"),
    membro("orario", &Voce::orario, "a station's time; item 85 the check code", Lettura::kOrario),
};

// Calls f on each member of a description, in file order.
template <typename Membri, typename F>
constexpr void per_ogni_membro(const Membri& membri, F&& f) {
  std::apply([&](const auto&... m) { (f(m), ...); }, membri);
}

template <typename Membri>
constexpr size_t numero_membri(const Membri&) {
  return std::tuple_size_v<Membri>;
}

// The bytes of a record that do not depend on its text (a text's count
// included).
template <typename Membri>
constexpr size_t byte_fissi(const Membri& membri) {
  size_t n = 0;
  per_ogni_membro(
      membri, [&](const auto& m) { n += byte_membro<typename std::decay_t<decltype(m)>::Tipo>(); });
  return n;
}

// Bytes of the fixed members before a record's text, and after its count
// and characters: where a text's count stands, and what follows it.
template <typename Membri>
constexpr size_t byte_prima_del_testo(const Membri& membri) {
  size_t n = 0;
  bool visto = false;
  per_ogni_membro(membri, [&](const auto& m) {
    using T = typename std::decay_t<decltype(m)>::Tipo;
    if (std::is_same_v<T, std::string>) visto = true;
    if (!visto) n += byte_membro<T>();
  });
  return n;
}
template <typename Membri>
constexpr size_t byte_dopo_il_testo(const Membri& membri) {
  return byte_fissi(membri) - byte_prima_del_testo(membri) - 2;
}

// The offset of a member within its record, whose text (if any) holds
// `caratteri` characters.
template <typename Membri, typename Record, typename T>
constexpr size_t offset_membro(const Membri& membri, T Record::*campo, size_t caratteri = 0) {
  size_t n = 0;
  bool trovato = false;
  per_ogni_membro(membri, [&](const auto& m) {
    using U = typename std::decay_t<decltype(m)>::Tipo;
    if constexpr (std::is_same_v<U, T>) {
      if (m.campo == campo) trovato = true;
    }
    if (trovato) return;
    n += byte_membro<U>();
    if (std::is_same_v<U, std::string>) n += caratteri;
  });
  return n;
}

// Calls f on the description of the member `campo`.
template <typename Membri, typename Record, typename T, typename F>
constexpr void con_membro(const Membri& membri, T Record::*campo, F&& f) {
  per_ogni_membro(membri, [&](const auto& m) {
    if constexpr (std::is_same_v<typename std::decay_t<decltype(m)>::Tipo, T>) {
      if (m.campo == campo) f(m);
    }
  });
}

// The place of the member `campo` in its record's description, from 0.
template <typename Membri, typename Record, typename T>
constexpr size_t indice_membro(const Membri& membri, T Record::*campo) {
  size_t i = 0, trovato = 0;
  per_ogni_membro(membri, [&](const auto& m) {
    if constexpr (std::is_same_v<typename std::decay_t<decltype(m)>::Tipo, T>) {
      if (m.campo == campo) trovato = i;
    }
    ++i;
  });
  return trovato;
}

namespace dettaglio {
// Stands for any member's value where a record is brace-initialised.
struct Qualsiasi {
  template <typename T>
  operator T() const;
};
template <typename R, size_t... I>
constexpr bool con_valori(std::index_sequence<I...>) {
  return requires {
    R{(void(I), Qualsiasi{})...};
  };
}
// The number of members of a plain record: the most values it takes.
template <typename R, size_t N = 0>
constexpr size_t membri_di() {
  if constexpr (con_valori<R>(std::make_index_sequence<N + 1>{})) {
    return membri_di<R, N + 1>();
  } else {
    return N;
  }
}
// Whether no two members of a description share a name or a model's member.
template <typename Membri>
constexpr bool tutti_distinti(const Membri& membri) {
  bool distinti = true;
  size_t i = 0;
  per_ogni_membro(membri, [&](const auto& a) {
    size_t j = 0;
    per_ogni_membro(membri, [&](const auto& b) {
      if (j > i) {
        if (a.nome == b.nome) distinti = false;
        if constexpr (std::is_same_v<decltype(a.campo), decltype(b.campo)>) {
          if (a.campo == b.campo) distinti = false;
        }
      }
      ++j;
    });
    ++i;
  });
  return distinti;
}
}  // namespace dettaglio

static_assert(byte_fissi(kMembriCella) == 15, "a cell is 15 bytes");
static_assert(byte_fissi(kMembriVoce) == 34, "an item is 34 bytes and its name");
static_assert(byte_prima_del_testo(kMembriVoce) == 14 && byte_dopo_il_testo(kMembriVoce) == 18,
              "an item's name count stands at 14, and 18 bytes follow its name");
static_assert(offset_membro(kMembriCella, &Cella::dato1) == 1, "dato1 follows tipo directly");
static_assert(offset_membro(kMembriVoce, &Voce::orario, 3) == 30 + 3,
              "orario stands 30 + n bytes into an item");
static_assert(numero_membri(kMembriCella) == dettaglio::membri_di<Cella>() &&
                  numero_membri(kMembriVoce) == dettaglio::membri_di<Voce>(),
              "a description names every member of its record");
static_assert(dettaglio::tutti_distinti(kMembriCella) && dettaglio::tutti_distinti(kMembriVoce),
              "a description names each member once");

inline constexpr size_t kByteCella = byte_fissi(kMembriCella);
inline constexpr size_t kByteVoceSenzaNome = byte_fissi(kMembriVoce);

// The plan table's tagged values: a 2-byte type tag, then the value in the
// width the tag gives.
inline constexpr size_t kByteEtichetta = 2;
struct EtichettaDescritta {
  Etichetta etichetta;
  size_t byte_valore;     // bytes after the tag
  std::string_view nome;  // "empty", "Integer", "64-bit float"
};
inline constexpr EtichettaDescritta kEtichette[] = {
    {Etichetta::kVuoto, 0, "empty"},
    {Etichetta::kIntero, 2, "Integer"},
    {Etichetta::kDoppio, 8, "64-bit float"},
};

// The description of a tag, or nothing for a tag a plan file cannot hold.
constexpr const EtichettaDescritta* etichetta_descritta(uint16_t tag) {
  for (const EtichettaDescritta& e : kEtichette) {
    if (static_cast<uint16_t>(e.etichetta) == tag) return &e;
  }
  return nullptr;
}
// The bytes of one tagged value (tag and value) with a tag it can hold.
constexpr size_t byte_etichettato(Etichetta e) {
  return kByteEtichetta + etichetta_descritta(static_cast<uint16_t>(e))->byte_valore;
}

static_assert(etichetta_descritta(0)->byte_valore == 0 &&
                  etichetta_descritta(2)->byte_valore == byte_membro<int16_t>() &&
                  etichetta_descritta(5)->byte_valore == sizeof(double) &&
                  etichetta_descritta(1) == nullptr,
              "tags 0, 2 and 5 carry 0, 2 and 8 bytes, and no other tag is held");

}  // namespace scenario
