/*
 * Escapes text for XML, writes numbers at one decimal, and builds SVG markup into a single string,
 * in order. PercorsoSvg gathers path commands, separated by spaces, for a "d" attribute.
 * ScrittoreSvg keeps a stack of open element names and a flag that is true while the last start
 * tag can still take attributes. Calls must follow apri, attributo, content, chiudi; an attribute
 * after content, or a close with nothing open, throws GuastoEsecuzione. inserisci copies a
 * finished writer's output in as content.
 */
#include "picture/svg.h"

#include <cstdio>

#include "platform/guasto.h"

namespace scenario {

// Works byte by byte: bytes of multi-byte UTF-8 sequences are 0x80 or above, so they pass through
// unchanged. For example, "a\x01b" becomes "a?b".
std::string testo_xml(std::string_view utf8) {
  std::string s;
  for (char c : utf8) {
    switch (c) {
      case '&':
        s += "&amp;";
        break;
      case '<':
        s += "&lt;";
        break;
      case '>':
        s += "&gt;";
        break;
      case '"':
        s += "&quot;";
        break;
      case '\'':
        s += "&apos;";
        break;
      default:
        // XML 1.0 admits no control character but tab, line feed and carriage return.
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
          s += '?';
        } else {
          s += c;
        }
    }
  }
  return s;
}

std::string numero_svg(double v) {
  char buf[32];
  // Rounds with printf's rules: 1.25 gives "1.2" and -2.04 gives "-2.0".
  std::snprintf(buf, sizeof buf, "%.1f", v);
  return buf;
}

void PercorsoSvg::comando(char c) {
  // Adds a space only between commands, so the path never starts with one.
  if (!d_.empty()) d_ += ' ';
  d_ += c;
}

PercorsoSvg& PercorsoSvg::m(double x, double y) {
  comando('M');
  d_ += numero_svg(x) + " " + numero_svg(y);
  return *this;
}

PercorsoSvg& PercorsoSvg::l(double x, double y) {
  comando('L');
  d_ += numero_svg(x) + " " + numero_svg(y);
  return *this;
}

PercorsoSvg& PercorsoSvg::h(double x) {
  comando('H');
  d_ += numero_svg(x);
  return *this;
}

PercorsoSvg& PercorsoSvg::v(double y) {
  comando('V');
  d_ += numero_svg(y);
  return *this;
}

PercorsoSvg& PercorsoSvg::z() {
  comando('Z');
  return *this;
}

void ScrittoreSvg::fine_apertura() {
  // Commits a pending start tag to having content; this runs at most once per tag, because the
  // flag is cleared.
  if (in_apertura_) {
    s_ += '>';
    in_apertura_ = false;
  }
}

ScrittoreSvg& ScrittoreSvg::dichiarazione() {
  s_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  return *this;
}

ScrittoreSvg& ScrittoreSvg::apri(std::string_view nome) {
  fine_apertura();
  s_ += '<';
  s_ += nome;
  // Remembered so that chiudi can write the matching end tag.
  aperti_.emplace_back(nome);
  in_apertura_ = true;
  return *this;
}

ScrittoreSvg& ScrittoreSvg::attributo(std::string_view nome, std::string_view valore) {
  // The start tag has already been ended with '>', so there is nowhere to place the attribute.
  if (!in_apertura_) throw GuastoEsecuzione("an SVG attribute outside an opening tag");
  s_ += ' ';
  s_ += nome;
  s_ += "=\"";
  s_ += testo_xml(valore);
  s_ += '"';
  return *this;
}

ScrittoreSvg& ScrittoreSvg::attributo(std::string_view nome, double valore) {
  // The temporary string lives until the end of the full expression, so the view stays valid for
  // the whole call.
  return attributo(nome, std::string_view(numero_svg(valore)));
}

ScrittoreSvg& ScrittoreSvg::testo(std::string_view utf8) {
  fine_apertura();
  s_ += testo_xml(utf8);
  return *this;
}

ScrittoreSvg& ScrittoreSvg::chiudi() {
  if (aperti_.empty()) throw GuastoEsecuzione("an SVG element closed that was never opened");
  // Nothing was written since apri, so the element self-closes.
  if (in_apertura_) {
    s_ += "/>";
    in_apertura_ = false;
  } else {
    s_ += "</" + aperti_.back() + ">";
  }
  aperti_.pop_back();
  return *this;
}

ScrittoreSvg& ScrittoreSvg::riga() {
  fine_apertura();
  s_ += '\n';
  return *this;
}

ScrittoreSvg& ScrittoreSvg::inserisci(const ScrittoreSvg& altro) {
  // The pending start tag is ended first, so the inserted markup lands inside it as content.
  if (!altro.chiuso()) throw GuastoEsecuzione("an SVG part placed with an element still open");
  fine_apertura();
  s_ += altro.s_;
  return *this;
}

}  // namespace scenario
