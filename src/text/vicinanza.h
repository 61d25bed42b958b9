#pragma once
// How near two words are: the edit distance, given up past a bound, and the
// nearest of a list of words, for "did you mean" in every message.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace scenario {

// The edit distance between a and b when it is at most `limite`, otherwise
// limite + 1.
size_t distanza_di_modifica(std::string_view a, std::string_view b, size_t limite);

// The word of `parole` that `parola` begins, when exactly one does, else the
// nearest within `tolleranza` edits; empty when none is.
std::string_view parola_vicina(std::string_view parola, std::span<const std::string_view> parole,
                               size_t tolleranza);

}  // namespace scenario
