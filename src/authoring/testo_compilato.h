#pragma once
// A compiled file as stable text, one line per record in the author's terms:
// each cell with its kind and the members it holds, each item with its role,
// each plan row with its two coordinates written exactly. Two versions of a
// file compare line by line (a version control system's diff shows the cells
// that changed), and the text never depends on anything but the bytes.

#include <iosfwd>
#include <string_view>

#include "output/decodifica_compilati.h"

namespace scenario {

// Fails (ErroreDecodifica) on bytes that do not decode as a file of `tipo`.
void scrivi_testo_compilato(std::ostream& out, TipoCompilato tipo, std::string_view byte);

}  // namespace scenario
