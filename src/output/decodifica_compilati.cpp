#include "output/decodifica_compilati.h"

#include <algorithm>
#include <string>
#include <type_traits>

#include "output/descrizione_compilati.h"
#include "output/registri_compilati.h"
#include "text/nomi_file.h"

namespace scenario {
namespace {

template <typename Decodifica>
bool si_decodifica(Decodifica decodifica) {
  try {
    decodifica();
    return true;
  } catch (const ErroreDecodifica&) {
    return false;
  }
}

void fine_attesa(const LettoreLE& in, const std::string& dopo) {
  if (!in.alla_fine()) {
    throw ErroreDecodifica(
        in.posizione(),
        std::to_string(in.restanti()) +
            (in.restanti() == 1 ? " unexpected byte after " : " unexpected bytes after ") + dopo);
  }
}

// One member in its width, read by its name.
template <typename Lettore, typename T>
void leggi_membro(Lettore& in, std::string_view nome, T& v) {
  if constexpr (std::is_same_v<T, uint8_t>) {
    v = in.u8(nome);
  } else if constexpr (std::is_same_v<T, int16_t>) {
    v = in.i16(nome);
  } else if constexpr (std::is_same_v<T, int32_t>) {
    v = in.i32(nome);
  } else {
    v = in.testo(nome);
  }
}

// One record's members in the file's order: a cell from a whole cell's bytes
// (BloccoLE), or member by member where the file may end inside it or the
// fields are listed (LettoreLE).
template <typename Record, typename Lettore, typename Membri>
void leggi_record(Lettore& in, const Membri& membri, Record& r) {
  per_ogni_membro(membri, [&](const auto& m) { leggi_membro(in, m.nome, r.*m.campo); });
}

// "0, 2 and 5": the tags a plan file holds.
std::string etichette_ammesse() {
  std::string t;
  for (size_t i = 0; i < std::size(kEtichette); ++i) {
    if (i > 0) t += i + 1 == std::size(kEtichette) ? " and " : ", ";
    t += std::to_string(static_cast<int>(kEtichette[i].etichetta));
  }
  return t;
}

// The readings of a record's fields, listed from `primo` on as it was read
// whole: one field per member, two for a text with characters.
template <typename Record, typename Membri, typename Leggi>
void annota_letture(std::vector<CampoBinario>& campi, size_t primo, const Record& r,
                    const Membri& membri, Leggi leggi) {
  size_t k = primo;
  per_ogni_membro(membri, [&](const auto& m) {
    if constexpr (std::is_same_v<typename std::decay_t<decltype(m)>::Tipo, std::string>) {
      k += (r.*m.campo).empty() ? 1 : 2;
    } else {
      campi[k++].lettura = leggi(m, int64_t{r.*m.campo});
    }
  });
}

// Cell i member by member, each failure named, with the readings of its
// fields when they are listed.
Cella cella_per_membri(LettoreLE& in, size_t i, std::vector<CampoBinario>* campi) {
  const size_t primo = campi != nullptr ? campi->size() : 0;
  in.in_struttura("cell ", i, " ");
  Cella c;
  leggi_record(in, kMembriCella, c);
  if (campi != nullptr) {
    annota_letture(*campi, primo, c, kMembriCella, [&](const auto& m, int64_t v) {
      return lettura_cella(i, c, m.lettura, m.ordine, v);
    });
  }
  return c;
}

}  // namespace

const char* nome_tipo_compilato(TipoCompilato tipo) {
  switch (tipo) {
    case TipoCompilato::kTracciato:
      return "plan";
    case TipoCompilato::kVoci:
      return "items";
    case TipoCompilato::kCelle:
      return "cells";
  }
  return "";
}

std::optional<TipoCompilato> tipo_compilato_da_parola(std::string_view parola) {
  for (TipoCompilato t : {TipoCompilato::kTracciato, TipoCompilato::kVoci, TipoCompilato::kCelle}) {
    if (parola == nome_tipo_compilato(t)) return t;
  }
  return std::nullopt;
}

std::optional<TipoCompilato> riconosci_compilato(std::string_view nome_file,
                                                 std::string_view byte) {
  switch (file_dal_nome(nome_file).value_or(FileScenario::kNote)) {
    case FileScenario::kTracciato:
      return TipoCompilato::kTracciato;
    case FileScenario::kVoci:
      return TipoCompilato::kVoci;
    case FileScenario::kCelle:
      return TipoCompilato::kCelle;
    default:
      break;
  }
  // No telling name: the items file has a structure strict enough to test,
  // the plan file starts with its Integer seed, the cells file only has a size.
  if (si_decodifica([&] { decodifica_voci(byte); })) return TipoCompilato::kVoci;
  if (byte.substr(0, 4) == std::string_view("\x02\x00\x00\x00", 4) &&
      si_decodifica([&] { decodifica_tracciato(byte); })) {
    return TipoCompilato::kTracciato;
  }
  if (!byte.empty() && byte.size() % kByteCella == 0) return TipoCompilato::kCelle;
  return std::nullopt;
}

std::vector<Cella> decodifica_celle(std::string_view byte, std::vector<CampoBinario>* campi) {
  if (byte.empty()) throw ErroreDecodifica(0, "the cells file is empty");
  LettoreLE in(byte, campi);
  std::vector<Cella> celle;
  celle.reserve(byte.size() / kByteCella + 1);
  if (campi != nullptr)
    campi->reserve(campi->size() + celle.capacity() * numero_membri(kMembriCella));
  while (!in.alla_fine()) {
    if (const unsigned char* b = in.blocco(kByteCella)) {
      // Read into a record of its own, which no reader's byte can alias.
      BloccoLE cella(b);
      Cella c;
      leggi_record(cella, kMembriCella, c);
      celle.push_back(c);
    } else {
      celle.push_back(cella_per_membri(in, celle.size(), campi));
    }
  }
  return celle;
}

std::array<Voce, kNumeroVoci> decodifica_voci(std::string_view byte,
                                              std::vector<CampoBinario>* campi) {
  LettoreLE in(byte, campi);
  std::array<Voce, kNumeroVoci> voci{};
  // A name is two fields: its count, and its characters.
  if (campi != nullptr)
    campi->reserve(campi->size() + kNumeroVoci * (numero_membri(kMembriVoce) + 1));
  for (int i = 0; i < kNumeroVoci; ++i) {
    const size_t primo = campi != nullptr ? campi->size() : 0;
    in.in_struttura("item ", static_cast<size_t>(i), " ");
    Voce& v = voci[static_cast<size_t>(i)];
    leggi_record(in, kMembriVoce, v);
    if (campi != nullptr) {
      annota_letture(*campi, primo, v, kMembriVoce,
                     [&](const auto& m, int64_t x) { return lettura_voce(i, v, m.lettura, x); });
    }
  }
  fine_attesa(in, "item 86, the last item");
  return voci;
}

Tracciato decodifica_tracciato(std::string_view byte, std::vector<CampoBinario>* campi) {
  if (byte.empty()) throw ErroreDecodifica(0, "the plan file is empty");
  // First pass: count the values and check every tag, so that the second pass
  // knows the number of rows and can name each value by row and coordinate.
  size_t valori = 0;
  {
    LettoreLE in(byte);
    while (!in.alla_fine()) {
      const size_t offset = in.posizione();
      in.in_struttura("value ", valori, "");
      const uint16_t etichetta = in.u16(" tag");
      switch (static_cast<Etichetta>(etichetta)) {
        case Etichetta::kVuoto:
          break;
        case Etichetta::kIntero:
          in.i16("");
          break;
        case Etichetta::kDoppio:
          in.f64("");
          break;
        default:
          throw ErroreDecodifica(offset, "value " + std::to_string(valori) + " has type tag " +
                                             std::to_string(etichetta) +
                                             "; a plan file holds only tags " +
                                             etichette_ammesse());
      }
      ++valori;
    }
  }
  if (valori % 2 != 0) {
    throw ErroreDecodifica(byte.size(), "the plan file holds " + std::to_string(valori) +
                                            " values, which do not split into two coordinates "
                                            "of equal length");
  }
  const size_t righe = valori / 2;
  if (righe > static_cast<size_t>(INT32_MAX)) {
    throw ErroreDecodifica(0, "the plan file holds too many rows");
  }
  Tracciato t(static_cast<int32_t>(righe - 1));
  LettoreLE in(byte, campi);
  if (campi != nullptr) campi->reserve(campi->size() + 2 * valori);
  for (int coordinata = 0; coordinata < 2; ++coordinata) {
    for (size_t riga = 0; riga < righe; ++riga) {
      in.in_struttura("row ", riga, coordinata == 0 ? " coordinate 0" : " coordinate 1");
      const auto etichetta = static_cast<Etichetta>(in.u16(" tag"));
      const auto r = static_cast<int64_t>(riga);
      if (etichetta == Etichetta::kIntero) t.metti_intero(r, coordinata, in.i16(""));
      if (etichetta == Etichetta::kDoppio) t.metti_doppio(r, coordinata, in.f64(""));
    }
  }
  return t;
}

std::string luogo_nel_compilato(TipoCompilato tipo, std::string_view byte, size_t offset) {
  const std::string fuori = "offset " + std::to_string(offset);
  if (offset >= byte.size()) {
    return fuori + ", past the end of the " + std::to_string(byte.size()) + " bytes";
  }
  // The decoders name every field they read; a decoding that fails still
  // names the fields before the failure.
  std::vector<CampoBinario> campi;
  std::string guasto;
  try {
    switch (tipo) {
      case TipoCompilato::kTracciato:
        decodifica_tracciato(byte, &campi);
        break;
      case TipoCompilato::kVoci:
        decodifica_voci(byte, &campi);
        break;
      case TipoCompilato::kCelle:
        decodifica_celle(byte, &campi);
        break;
    }
  } catch (const ErroreDecodifica& e) {
    guasto = e.what();
  }
  const auto dopo = std::upper_bound(campi.begin(), campi.end(), offset,
                                     [](size_t o, const CampoBinario& c) { return o < c.offset; });
  if (dopo == campi.begin() || offset >= std::prev(dopo)->offset + std::prev(dopo)->lunghezza) {
    return fuori + ", where the " + nome_tipo_compilato(tipo) + " file does not decode (" +
           (guasto.empty() ? "no field there" : guasto) + ")";
  }
  const CampoBinario& c = *std::prev(dopo);
  // "cell 89 dato1" reads "cell 89, dato1"; a plan value's name is its row
  // and coordinate, then "tag" for its type tag.
  std::string nome = c.nome;
  const size_t primo = nome.find(' ');
  const size_t secondo = primo == std::string::npos ? primo : nome.find(' ', primo + 1);
  if (secondo != std::string::npos) nome.replace(secondo, 1, ", ");
  if (tipo == TipoCompilato::kTracciato) {
    const size_t tag = nome.rfind(" tag");
    if (tag != std::string::npos && tag + 4 == nome.size()) nome.replace(tag, 1, ", ");
    nome = "plan " + nome;
  }
  if (c.lunghezza > 1) {
    nome += " (byte " + std::to_string(offset - c.offset + 1) + " of " +
            std::to_string(c.lunghezza) + ")";
  }
  return nome;
}

}  // namespace scenario
