#pragma once
// The boxes of the driver's documents: every box of a form is a fixed number
// of characters wide, so that every bar of the form stays in its column. A
// text set in a box is filled out to its width; one too long for it is cut
// to it, never allowed to push the bars aside, and the cut is told as the
// warning box-width, at the entry or header line the text came from.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/intestazione_documenti.h"
#include "compiler/diagnostiche_lettura.h"
#include "model/diagnostica.h"

namespace scenario {

inline constexpr std::string_view kAvvisoCasella = "box-width";

// Where a text set in a box comes from, for the warning that cuts it.
struct OrigineTesto {
  std::string cosa;     // in the format's words: "stazione: field 17 (nome)"
  std::string rimedio;  // the fix: "shorten the name"
  LuogoSorgente luogo;  // no file: given on the command line
  int larghezza = 0;    // characters of the field at luogo
  std::string riga;     // the line at luogo (UTF-8), for the caret
};

// A box of a form: the document and the box's head, as the warning names it.
struct Casella {
  std::string_view documento;  // "timetable card"
  std::string_view nome;       // "Localita'"
  size_t larghezza = 0;
};

// A value of the header, or the default the documents take without it, with
// where it comes from.
struct TestoCasella {
  std::string testo;  // Windows-1252
  OrigineTesto origine;
};
TestoCasella testo_chiave(const Intestazione& h, std::string_view chiave, TestoCasella predefinito);

enum class Allineamento { kSinistra, kCentro, kDestra };

class Caselle {
 public:
  explicit Caselle(OpzioniAvvisi avvisi) : avvisi_(std::move(avvisi)) {}

  // `testo` (Windows-1252) in box `c`: aligned, and filled with `riempi` to
  // its width; cut to it, and told, when longer.
  std::string metti(std::string_view testo, const Casella& c, Allineamento a,
                    const OrigineTesto& origine, char riempi = ' ');
  // `testo` cut to the width of box `c`, and told when longer; not filled,
  // for a box that ends its line.
  std::string taglia(std::string_view testo, const Casella& c, const OrigineTesto& origine);
  // A text the documents make themselves, which always fits (a time, a
  // speed, a chainage): aligned and filled the same way.
  static std::string allinea(std::string_view testo, size_t larghezza, Allineamento a,
                             char riempi = ' ');

  const std::vector<Diagnostica>& avvisi() const { return diagnostiche_; }

 private:
  OpzioniAvvisi avvisi_;
  std::vector<Diagnostica> diagnostiche_;
};

}  // namespace scenario
