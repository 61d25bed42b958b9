#pragma once
// Line lists and the common write step of the five text files.

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace scenario {

inline constexpr std::string_view kFineRighe = "riferimento fine del file";
inline constexpr int kVociRighe = 1001;

// A line list `righe`: 1001 entries, indices 0 to 1000, the lines from index 0
// on and the end marker right after the last one. Lines are UTF-8 text here;
// scrivi_righe writes them in Windows-1252.
class Righe {
 public:
  // An empty list: the end marker at index 0.
  Righe();
  // A list holding these lines, closed by the end marker.
  Righe(std::initializer_list<std::string_view> righe);
  static Righe da(const std::vector<std::string>& righe);

  std::string& operator[](int i);
  const std::string& operator[](int i) const;

 private:
  std::vector<std::string> voci_;
};

// The bytes of the file a list produces: every entry before the end marker,
// in Windows-1252, each followed by CR LF.
std::string testo_righe(const Righe& righe);

// The same for a text of any number of lines (a source written by a tool,
// which a line list would cut at 1000): each line in Windows-1252, followed
// by CR LF.
std::string testo_linee(const std::vector<std::string>& righe);

// scrivi_righe: replaces the file at `percorso` with the list's lines.
void scrivi_righe(const Righe& righe, const std::filesystem::path& percorso);

// The lines of a text as the sources' reader takes them apart: CR LF, a lone
// LF and a lone CR each end a line, and a line end at the text's very end
// starts no line after it. Without their line ends.
std::vector<std::string> dividi_righe(std::string_view testo);

// The bytes of a source an author wrote, its lines already in Windows-1252
// and kept byte for byte (a byte the code page leaves undefined included),
// each followed by CR LF; the last one too unless `a_capo_finale` is false:
// a source that ends without a line end keeps ending so, since the reader
// meets the end of the source there.
std::string testo_linee_cp1252(const std::vector<std::string>& righe, bool a_capo_finale = true);

// Whether a text's last line has its line end (an empty text has no line).
bool a_capo_finale(std::string_view testo);

// Replaces an author's source at `percorso` with these lines, Windows-1252
// and CR LF, keeping the file's permissions.
void riscrivi_sorgente(const std::vector<std::string>& righe_cp1252,
                       const std::filesystem::path& percorso, bool a_capo_finale = true);

}  // namespace scenario
