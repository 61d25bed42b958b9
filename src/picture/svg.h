#pragma once
// The SVG document as elements and attributes: every name and value goes
// through here, and every text and attribute value is escaped here, once.
// Numbers are written with one decimal, the picture's resolution.

#include <string>
#include <string_view>
#include <vector>

namespace scenario {

// Text for XML content and attribute values: the five special characters as
// entities, and the control characters XML 1.0 does not admit as "?".
std::string testo_xml(std::string_view utf8);

// A coordinate or size as the picture writes it: one decimal.
std::string numero_svg(double v);

// A path's data ("M10.0 20.0 H30.0"), command by command.
class PercorsoSvg {
 public:
  PercorsoSvg& m(double x, double y);  // move to
  PercorsoSvg& l(double x, double y);  // line to
  PercorsoSvg& h(double x);            // horizontal line to
  PercorsoSvg& v(double y);            // vertical line to
  PercorsoSvg& z();                    // close
  const std::string& testo() const { return d_; }
  bool vuoto() const { return d_.empty(); }

 private:
  void comando(char c);
  std::string d_;
};

// The document, written in order: an element is opened, takes its
// attributes, then either closes empty ("/>") or takes content (text and
// elements) and closes with its end tag.
class ScrittoreSvg {
 public:
  // The XML declaration a standalone document starts with.
  ScrittoreSvg& dichiarazione();
  ScrittoreSvg& apri(std::string_view nome);
  ScrittoreSvg& attributo(std::string_view nome, std::string_view valore);
  ScrittoreSvg& attributo(std::string_view nome, const char* valore) {
    return attributo(nome, std::string_view(valore));
  }
  ScrittoreSvg& attributo(std::string_view nome, const std::string& valore) {
    return attributo(nome, std::string_view(valore));
  }
  ScrittoreSvg& attributo(std::string_view nome, double valore);
  ScrittoreSvg& attributo(std::string_view nome, const PercorsoSvg& d) {
    return attributo(nome, std::string_view(d.testo()));
  }
  ScrittoreSvg& testo(std::string_view utf8);
  // Closes the element opened last: "/>" when it took no content.
  ScrittoreSvg& chiudi();
  ScrittoreSvg& riga();  // a line end between elements
  // What another writer wrote, elements closed, placed here.
  ScrittoreSvg& inserisci(const ScrittoreSvg& altro);

  // The document so far; every element must be closed.
  const std::string& documento() const { return s_; }
  bool chiuso() const { return aperti_.empty(); }

 private:
  void fine_apertura();
  std::string s_;
  std::vector<std::string> aperti_;
  bool in_apertura_ = false;
};

}  // namespace scenario
