#include "platform/percorsi_utf8.h"

#include "platform/utf8.h"

namespace scenario {

std::filesystem::path percorso_utf8(std::string_view utf8) {
#ifdef _WIN32
  // Windows' paths are UTF-16, and the conversion throws on a byte that is no
  // UTF-8 (a file URI may decode to one): each such byte becomes U+FFFD, a
  // name no file has, so the path is merely one that is not there.
  std::u8string u;
  u.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const size_t n = sequenza_utf8(utf8, i);
    if (n == 0) {
      u += u8"\uFFFD";
      ++i;
      continue;
    }
    u.append(utf8.begin() + static_cast<std::ptrdiff_t>(i),
             utf8.begin() + static_cast<std::ptrdiff_t>(i + n));
    i += n;
  }
  return std::filesystem::path(u);
#else
  // POSIX paths are bytes: every byte stands for itself.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
#endif
}

std::string utf8_di(const std::filesystem::path& percorso) {
  const std::u8string u = percorso.u8string();
  return std::string(u.begin(), u.end());
}

}  // namespace scenario
