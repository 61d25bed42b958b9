#pragma once
// Where a byte of a text stands, as editors and diagnostics count: lines from
// 1, ended by CR LF, a lone LF or a lone CR, and columns from 1, one per byte
// (a source's Windows-1252 character).

#include <cstddef>
#include <string_view>

namespace scenario {

struct PostoNelTesto {
  int riga = 1;
  int colonna = 1;
};

PostoNelTesto posto_nel_testo(std::string_view testo, size_t offset);

}  // namespace scenario
