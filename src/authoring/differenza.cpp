/*
 * Formats a Differenza as one line, joining the parts that are present with ": ".
 */
#include "authoring/differenza.h"

namespace scenario {

// Empty or absent parts and their separators are left out. For example, {"cells", 12, "", "x"}
// gives "cells: offset 12: x", and an empty file with no offset and no place gives the message
// alone.
std::string testo_differenza(const Differenza& d) {
  std::string t = d.file;
  if (d.offset) t += (t.empty() ? "" : ": ") + std::string("offset ") + std::to_string(*d.offset);
  if (!d.dove.empty()) t += (t.empty() ? "" : ": ") + d.dove;
  return t + (t.empty() ? "" : ": ") + d.messaggio;
}

}  // namespace scenario
