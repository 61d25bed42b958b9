#pragma once
// A difference between a compiled file and what its sources give back: the
// file, the offset of the first byte concerned, the cell, item or plan row and
// member, and what differs, in the author's terms.

#include <cstddef>
#include <optional>
#include <string>

namespace scenario {

struct Differenza {
  std::string file;              // the compiled file's name (UTF-8)
  std::optional<size_t> offset;  // where in it
  std::string dove;              // "cell 113 (5600 m), marcatore", "item 85, orario"
  std::string messaggio;
};

// "FILE: offset N: WHERE: WHAT", each part present.
std::string testo_differenza(const Differenza& d);

}  // namespace scenario
