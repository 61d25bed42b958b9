// scenario plot: one SVG picture of a compiled scenario.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <regex>

#ifdef GENERATORE_LIBXML2
#include <libxml/parser.h>
#include <libxml/tree.h>
#endif

#include "cli/prova_strumento_test.h"
#include "picture/etichette.h"
#include "platform/file_atomico.h"
#include "prove/cartella_temporanea_test.h"
#include "text/righe.h"

namespace scenario {
namespace {
namespace fs = std::filesystem;

#ifdef GENERATORE_LIBXML2
// The SVG as an XML parser reads it: each element with its attributes, the
// text inside it, and its elements.
struct NodoXml {
  std::string nome;
  std::map<std::string, std::string> attributi;
  std::string testo;  // all the text inside it, its elements' included
  std::vector<NodoXml> figli;

  // Reads an attribute as a number. A missing attribute makes at() throw std::out_of_range, and
  // text that is not a number makes stod throw std::invalid_argument, so callers use it only on
  // attributes the picture always writes.
  double numero(const std::string& a) const { return std::stod(attributi.at(a)); }
  // Returns empty both when the attribute is missing and when it is present with an empty value;
  // callers cannot tell the two apart.
  std::string attributo(const std::string& a) const {
    const auto it = attributi.find(a);
    return it == attributi.end() ? "" : it->second;
  }
  // Its <title>'s text; empty when it has none.
  std::string titolo() const {
    // Looks only at direct children and returns the first <title>, so a title nested deeper
    // belongs to that deeper element, not to this one.
    for (const NodoXml& f : figli) {
      if (f.nome == "title") return f.testo;
    }
    return "";
  }
  // Depth first in document order, checking this element before its children, so with duplicate
  // ids the first one in the file wins.
  const NodoXml* per_id(const std::string& id) const {
    if (attributo("id") == id) return this;
    for (const NodoXml& f : figli) {
      if (const NodoXml* n = f.per_id(id)) return n;
    }
    return nullptr;
  }
  // Every element below it (itself too) that passes `prova`, with its parent.
  template <typename F>
  void cerca(F prova, std::vector<std::pair<const NodoXml*, const NodoXml*>>& r,
             const NodoXml* padre = nullptr) const {
    // The pointers point into this tree's vectors. They stay valid only while the tree lives and
    // is not changed. The starting element is paired with the `padre` passed in, nullptr by
    // default.
    if (prova(*this)) r.push_back({this, padre});
    for (const NodoXml& f : figli) f.cerca(prova, r, this);
  }
  // Matches the whole class attribute exactly, so an element with class="mark x" is not found as
  // "mark".
  std::vector<std::pair<const NodoXml*, const NodoXml*>> di_classe(const std::string& c) const {
    std::vector<std::pair<const NodoXml*, const NodoXml*>> r;
    cerca([&](const NodoXml& n) { return n.attributo("class") == c; }, r);
    return r;
  }
};

// Copies a libxml2 element tree into NodoXml values, so the libxml2 document can be freed as soon
// as it has been read.
NodoXml nodo_di(xmlNode* n) {
  NodoXml r;
  r.nome = reinterpret_cast<const char*>(n->name);
  for (xmlAttr* a = n->properties; a != nullptr; a = a->next) {
    // The last argument 1 asks libxml2 to expand entity references, so an attribute written as "a
    // &amp; b" is stored as "a & b".
    xmlChar* v = xmlNodeListGetString(n->doc, a->children, 1);
    r.attributi[reinterpret_cast<const char*>(a->name)] = v ? reinterpret_cast<char*>(v) : "";
    xmlFree(v);
  }
  // xmlNodeGetContent joins the text of every descendant, which is what fills `testo` with the
  // text of nested elements too.
  xmlChar* t = xmlNodeGetContent(n);
  r.testo = t ? reinterpret_cast<char*>(t) : "";
  xmlFree(t);
  // Only element children are kept as children; text, comments and processing instructions show up
  // only through `testo`.
  for (xmlNode* f = n->children; f != nullptr; f = f->next) {
    if (f->type == XML_ELEMENT_NODE) r.figli.push_back(nodo_di(f));
  }
  return r;
}

// Generic error callback for libxml2. `errori` is the std::string passed at registration. libxml2
// can call it several times for one error, and each piece is appended.
void errore_xml(void* errori, const char* formato, ...) {
  char riga[512];
  va_list a;
  va_start(a, formato);
  // Any piece longer than 511 characters is cut by vsnprintf; that is still enough for the error
  // string to be non-empty.
  std::vsnprintf(riga, sizeof riga, formato, a);
  va_end(a);
  *static_cast<std::string*>(errori) += riga;
}

// The document read by libxml2, strictly: no recovery, no network, no
// entity of its own; a document it does not take is an error.
struct XmlLetto {
  std::string errore;  // empty when well formed
  NodoXml radice;
};

XmlLetto leggi_xml(const std::string& s) {
  XmlLetto r;
  // The error handler is global to libxml2, so it is set just for this read and reset right after.
  // Without the reset, later library messages would write into an XmlLetto that no longer exists.
  xmlSetGenericErrorFunc(&r.errore, errore_xml);
  // Only XML_PARSE_NONET is passed and recovery is not asked for, so any well-formedness error
  // makes xmlReadMemory return nullptr. "grafico.svg" is only the name used in messages.
  xmlDoc* doc =
      xmlReadMemory(s.data(), static_cast<int>(s.size()), "grafico.svg", nullptr, XML_PARSE_NONET);
  xmlSetGenericErrorFunc(nullptr, nullptr);
  if (doc == nullptr) {
    // Covers a failure for which the parser reported nothing, so a failed read never has an empty
    // `errore`.
    if (r.errore.empty()) r.errore = "not XML";
    return r;
  }
  // xmlDocGetRootElement can return nullptr. In that case the root stays default, with an empty
  // name, and the check below catches it.
  if (xmlNode* n = xmlDocGetRootElement(doc)) r.radice = nodo_di(n);
  xmlFreeDoc(doc);
  if (r.radice.nome.empty() && r.errore.empty()) r.errore = "no root element";
  return r;
}

// The first document mixes &amp; with a numeric character reference to show both are accepted.
// Each broken one fails for its own reason: crossed nesting, an unquoted attribute, an undeclared
// entity, a bare '<' in text, two roots, a repeated attribute, an unclosed element, and '<' inside
// an attribute value.
TEST(LeggiXmlTest, TellsWellFormedFromBroken) {
  EXPECT_EQ(leggi_xml("<?xml version=\"1.0\"?>\n<a x=\"1\"><b/>t &amp; &#8212;</a>\n").errore, "");
  // Each broken sample is streamed with the failure message, so a sample that parses is named.
  for (const char* rotto : {"<a><b></a></b>", "<a x=1/>", "<a>&nbsp;</a>", "<a>x < y</a>",
                            "<a/><b/>", "<a x='1' x='2'/>", "<a>", "<a y=\"<\"/>"}) {
    EXPECT_NE(leggi_xml(rotto).errore, "") << rotto;
  }
}
#endif

// Whether the picture is well formed XML, where the build has the parser.
void ben_formato(const std::string& svg) {
#ifdef GENERATORE_LIBXML2
  EXPECT_EQ(leggi_xml(svg).errore, "");
#else
  // Without the parser, only a closing </svg> tag is looked for. That catches an empty or cut-off
  // picture, not malformed markup.
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
#endif
}

// The geometry the picture shows, read back from its SVG.

struct Scatola {
  std::string testo;
  // Coordinates in SVG pixels, where y grows downward: y0 is the top edge and y1 the bottom.
  double x0, y0, x1, y1;
};

// Decodes the five predefined XML entities. Numeric character references are left as they are.
std::string senza_entita(std::string s) {
  for (const auto& [e, c] : std::vector<std::pair<std::string, std::string>>{
           {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}}) {
    // &amp; is handled last, so "&amp;lt;" becomes the text "&lt;" and is not decoded twice into
    // "<".
    for (size_t i = s.find(e); i != std::string::npos; i = s.find(e, i + 1))
      s.replace(i, e.size(), c);
  }
  return s;
}

size_t caratteri_utf8(const std::string& s) {
  size_t n = 0;
  // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), which gives one count per
  // code point. For example, "‰" is three bytes and counts as 1.
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// Every label's box: text starting 2 px into its box, the baseline 3 px above
// the bottom, as wide as the placement reckons a face at that size.
std::vector<Scatola> etichette(const std::string& svg) {
  // Attribute order and quoting must be exactly these. A label written any other way, or holding
  // markup inside its text, is skipped rather than reported.
  static const std::regex re(
      "<text class=\"label\" x=\"([-0-9.]+)\" y=\"([-0-9.]+)\" "
      "font-size=\"([0-9.]+)\">([^<]*)</text>");
  std::vector<Scatola> r;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), re); it != std::sregex_iterator();
       ++it) {
    const double x = std::stod((*it)[1]), y = std::stod((*it)[2]), corpo = std::stod((*it)[3]);
    const std::string testo = senza_entita((*it)[4]);
    // For example, x=100, y=50 and font-size 10 give a box from x0=98 to the computed width, and
    // from y0=53-13=40 down to y1=53.
    const double x0 = x - 2, y1 = y + 3;
    r.push_back(
        {testo, x0, y1 - corpo * 1.3, x0 + larghezza_etichetta(caratteri_utf8(testo), corpo), y1});
  }
  return r;
}

// The raw text of the group with this id, nested groups included.
std::string gruppo(const std::string& svg, const std::string& id) {
  // The closing quote in the search string keeps id "km" from matching a longer id that starts
  // with it. Only the first such group is taken.
  const size_t inizio = svg.find("<g id=\"" + id + "\"");
  if (inizio == std::string::npos) return "";
  int livello = 0;
  for (size_t i = inizio; i < svg.size(); ++i) {
    // Every nested <g ...> or <g> raises the level, and the space or '>' check keeps a longer tag
    // name that starts with "g" from counting.
    if (svg.compare(i, 2, "<g") == 0 && (svg[i + 2] == ' ' || svg[i + 2] == '>')) ++livello;
    // Returns once the group that opened at `inizio` is closed. Unbalanced markup falls through to
    // an empty result.
    if (svg.compare(i, 4, "</g>") == 0 && --livello == 0) return svg.substr(inizio, i + 4 - inizio);
  }
  return "";
}

std::vector<std::pair<double, double>> punti_traccia(const std::string& svg) {
  // Reads the track path's `d` attribute. It is expected to hold only tokens like "M12.5 40" or
  // "L13 41": the command letter is glued to x, and y is the next token.
  const size_t i = svg.find("<path id=\"track\"");
  if (i == std::string::npos) return {};
  const size_t d = svg.find(" d=\"", i) + 4;
  std::istringstream in(svg.substr(d, svg.find('"', d) - d));
  std::vector<std::pair<double, double>> r;
  std::string comando;
  double x, y;
  while (in >> comando) {
    // The first character is dropped whatever the command letter is, so every token counts as an
    // absolute x,y point. A path with H, V or Z tokens would not parse this way.
    x = std::stod(comando.substr(1));
    in >> y;
    r.push_back({x, y});
  }
  return r;
}

size_t conta(const std::string& s, const std::string& cosa) {
  size_t n = 0;
  // The search moves on by one character, so overlapping occurrences are counted too.
  for (size_t i = s.find(cosa); i != std::string::npos; i = s.find(cosa, i + 1)) ++n;
  return n;
}

// The layout rules: no two labels overlap, and none lies on the track.
void controlla_disposizione(const std::string& svg) {
  const std::vector<Scatola> e = etichette(svg);
  // ASSERT inside a void helper returns from the helper only. The calling test goes on but is
  // already marked failed.
  ASSERT_FALSE(e.empty());
  for (size_t i = 0; i < e.size(); ++i) {
    for (size_t j = i + 1; j < e.size(); ++j) {
      // Strict inequalities: boxes that only touch along an edge do not count as overlapping.
      const bool sovrapposte =
          e[i].x0 < e[j].x1 && e[j].x0 < e[i].x1 && e[i].y0 < e[j].y1 && e[j].y0 < e[i].y1;
      EXPECT_FALSE(sovrapposte) << "\"" << e[i].testo << "\" and \"" << e[j].testo << "\"";
    }
  }
  // Each track segment is sampled at points less than half a pixel apart, and every sample is
  // tested against every label box.
  const auto traccia = punti_traccia(svg);
  for (size_t k = 1; k < traccia.size(); ++k) {
    const auto [ax, ay] = traccia[k - 1];
    const auto [bx, by] = traccia[k];
    // passi = 2×length+1. For example, a 10 px segment gives 21 steps, about 0.48 px apart. t runs
    // 0..passi, so both end points are checked.
    const int passi = static_cast<int>(std::hypot(bx - ax, by - ay) * 2) + 1;
    for (int t = 0; t <= passi; ++t) {
      const double x = ax + (bx - ax) * t / passi, y = ay + (by - ay) * t / passi;
      for (const Scatola& s : e) {
        if (x > s.x0 && x < s.x1 && y > s.y0 && y < s.y1) {
          ADD_FAILURE() << "\"" << s.testo << "\" lies on the track at " << x << "," << y;
          // Stops at the first label found on the track, so one bad label does not flood the
          // output with one failure per sample.
          return;
        }
      }
    }
  }
}

bool ha_etichetta(const std::string& svg, const std::string& testo) {
  const auto e = etichette(svg);
  // Exact match on the decoded label text. A label that only contains `testo` does not count.
  return std::any_of(e.begin(), e.end(), [&](const Scatola& s) { return s.testo == testo; });
}

// The carried scenario's sources in `cartella`, with `piu` lines added to the
// service source before its "[codici]" section; the line number of the first
// line holding `cerca` in each, when asked.
void scrivi_sorgenti(const fs::path& cartella, const std::vector<std::string>& piu = {}) {
  // Copies the carried service source line by line up to the kFineRighe sentinel. The `piu` lines
  // are put before every "[codici]" line, so they take that line's number in the written file.
  std::vector<std::string> treno;
  const Righe r = righe_treno();
  for (int i = 0; r[i] != kFineRighe; ++i) {
    if (r[i] == "[codici]") treno.insert(treno.end(), piu.begin(), piu.end());
    treno.push_back(r[i]);
  }
  // The route source is written unchanged. Only the service source gets the extra lines.
  scrivi_righe(righe_linea(), file_scenario(cartella, FileScenario::kSorgenteLinea));
  scrivi_righe(Righe::da(treno), file_scenario(cartella, FileScenario::kSorgenteTreno));
}

// Returns a 1-based line number, matching how diagnostics and tooltips name lines.
int riga_di(const Righe& r, const std::string& cerca) {
  for (int i = 0; r[i] != kFineRighe; ++i) {
    if (r[i].find(cerca) != std::string::npos) return i + 1;
  }
  // 0 means not found. The expected "file:0" strings built from it then fail to match, which shows
  // up as a test failure.
  return 0;
}

class ComandoPlotTest : public ::testing::Test {
 protected:
  // The example is compiled once for the whole suite into one shared folder, so tests must only
  // read it. A test that damages files copies them to its own folder first.
  static void SetUpTestSuite() {
    cartella_ = new CartellaTemporanea;
    compila_come_generatore(cartella_->percorso());
  }
  static void TearDownTestSuite() { delete cartella_; }
  // "-o -" sends the SVG to standard output. EXPECT, not ASSERT, keeps the caller going with
  // whatever was printed.
  static std::string disegna(std::vector<std::string> piu = {}) {
    std::vector<std::string> a = {"plot", cartella_->percorso().string(), "-o", "-"};
    a.insert(a.end(), piu.begin(), piu.end());
    const EsitoStrumento e = esegui_prova(a);
    EXPECT_EQ(e.stato, 0) << e.err;
    return e.out;
  }
  static CartellaTemporanea* cartella_;
};
CartellaTemporanea* ComandoPlotTest::cartella_ = nullptr;

TEST_F(ComandoPlotTest, DrawsTheTrackAndTheProfilesAsWellFormedSvg) {
  CartellaTemporanea uscita;
  // The parent folders do not exist yet, so this also checks that plot creates them.
  const fs::path svg = uscita.percorso() / "nuova" / "cartella" / "scenario.svg";
  const EsitoStrumento e =
      esegui_prova({"plot", cartella_->percorso().string(), "-o", svg.string()});
  ASSERT_EQ(e.stato, 0) << e.err;
  // Given a file name, plot prints only the path it wrote, followed by a newline.
  EXPECT_EQ(e.out, svg.string() + "\n");
  const std::string testo = leggi_file(svg);
  EXPECT_EQ(testo, disegna());  // -o - writes the same picture to standard output
  EXPECT_NE(testo.find("xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
#ifdef GENERATORE_LIBXML2
  const XmlLetto x = leggi_xml(testo);
  ASSERT_EQ(x.errore, "");
  EXPECT_EQ(x.radice.nome, "svg");
  for (const char* parte :
       {"legend", "plan", "track", "ends", "stations", "signals", "boards", "speed-boards", "along",
        "curves", "gradient", "montagna", "speed", "slowdowns", "adhesion", "km"}) {
    EXPECT_NE(x.radice.per_id(parte), nullptr) << parte;
  }
  const std::string legenda = x.radice.per_id("legend")->testo;
  for (const char* voce :
       {"station", "distant signal", "home signal", "text board", "speed indicator boards",
        "slowdown start", "slowdown warning point", "pre-warning cell", "start of route",
        "end of route", "direction of travel", "montagna stretch"}) {
    EXPECT_NE(legenda.find(voce), std::string::npos) << voce;
  }
  // What a label means.
  EXPECT_NE(x.radice.per_id("legend-labels")
                ->testo.find("the distant and the home signal of one station side by side"),
            std::string::npos);
#endif
  // Kilometre labels from the chainage: 132100 m at the start, 163100 m at the end.
  const std::string km = gruppo(testo, "km");
  // The route starts at chainage 132.100 km, so the first whole kilometre mark is 133. Km 132 lies
  // before the start and must not be drawn.
  EXPECT_NE(km.find(">133</text>"), std::string::npos);
  EXPECT_NE(km.find(">163</text>"), std::string::npos);
  EXPECT_EQ(km.find(">132</text>"), std::string::npos);
  // A unit on every axis.
  EXPECT_NE(testo.find("Gradient (\u2030)"), std::string::npos);
  EXPECT_NE(testo.find("Line-speed limit (km/h)"), std::string::npos);
  EXPECT_NE(testo.find("Adhesion (%)"), std::string::npos);
  EXPECT_NE(km.find(">km</text>"), std::string::npos);
}

TEST_F(ComandoPlotTest, EveryFeatureOfTheExampleHasItsMarkAndText) {
  const std::string svg = disegna();
  controlla_disposizione(svg);
  struct Atteso {
    const char* gruppo;
    size_t segni;
    std::vector<std::string> testi;
  };
  // Each row gives a group, the number of features it holds, and some of the labels expected in
  // it.
  const Atteso attesi[] = {
      {"stations", 4, {"MORVESSA C.", "SAN CATALDO", "SERRADIFALCO", "TOLVARRE"}},
      {"signals",
       6,
       {"Distant (SAN CATALDO)", "Home (SAN CATALDO)", "Distant (SERRADIFALCO)",
        "Home (SERRADIFALCO)", "Distant L+R (TOLVARRE)", "Home L+R (TOLVARRE)"}},
      {"boards",
       28,
       {"Cavalcavia / Km 132+749 / ex P.L.", "Sottovia", "F", "P.L. / Km 137+747",
        "Confluenza / Sx Morvessa / Dx Agrigento"}},
      {"speed-boards", 3, {"V 75/80/80", "V 65/65/65"}},
      {"ends", 2, {"Start 132+100", "End 163+100"}},
  };
  const std::string lungo = gruppo(svg, "along");
  for (const Atteso& a : attesi) {
    const std::string g = gruppo(svg, a.gruppo);
    // One mark per feature on the track, each with its tooltip and its label.
    EXPECT_EQ(conta(g, "<title>"), a.segni) << a.gruppo;
    EXPECT_EQ(conta(g, "class=\"mark\""), a.segni) << a.gruppo;
    EXPECT_EQ(conta(g, "class=\"label\""), a.segni) << a.gruppo;
    for (const std::string& t : a.testi) {
      EXPECT_TRUE(ha_etichetta(g, t)) << a.gruppo << ": " << t;
      EXPECT_TRUE(ha_etichetta(lungo, t)) << "along the route: " << t;
    }
  }
  // "along" holds every feature of the groups above: 4+6+28+3+2 = 43 marks and labels.
  EXPECT_EQ(conta(lungo, "class=\"mark\""), 43u);
  EXPECT_EQ(conta(lungo, "class=\"label\""), 43u);
  EXPECT_NE(
      gruppo(svg, "signals").find("distant signal at 4400 m (136+500), protecting SAN CATALDO"),
      std::string::npos);
  EXPECT_NE(gruppo(svg, "boards").find("text board at 650 m (132+750): (Cavalcavia)(Km 132+749)"),
            std::string::npos);
  // The three speed indicator boards also stand on the speed panel at their speed.
  EXPECT_EQ(conta(gruppo(svg, "speed-board-marks"), "class=\"mark\""), 3u);
}

TEST_F(ComandoPlotTest, WithoutThePlanEveryFeatureStillShowsAlongTheRoute) {
  // Without the plan file, and with --no-plan on a scenario that has one.
  CartellaTemporanea c;
  // Only these two compiled files are copied, so the plan file is missing from this folder.
  for (FileScenario f : {FileScenario::kVoci, FileScenario::kCelle}) {
    fs::copy_file(file_scenario(cartella_->percorso(), f), file_scenario(c.percorso(), f));
  }
  const EsitoStrumento senza = esegui_prova({"plot", c.percorso().string(), "-o", "-"});
  ASSERT_EQ(senza.stato, 0) << senza.err;
  // Both pictures must drop the track and its signal group, yet still show every feature on the
  // route strip.
  for (const std::string& svg : {senza.out, disegna({"--no-plan"})}) {
    ben_formato(svg);
    EXPECT_EQ(svg.find("id=\"track\""), std::string::npos);
    EXPECT_EQ(svg.find("id=\"signals\""), std::string::npos);
    const std::string lungo = gruppo(svg, "along");
    for (const char* t : {"Distant (SAN CATALDO)", "Home L+R (TOLVARRE)", "SERRADIFALCO"}) {
      EXPECT_TRUE(ha_etichetta(lungo, t)) << t;
    }
    controlla_disposizione(svg);
  }

  // A damaged cells file: reported with its offset, no picture.
  const fs::path celle = file_scenario(c.percorso(), FileScenario::kCelle);
  // Cuts the cells file to 100 bytes. The expected message names that offset and the cell that was
  // cut short.
  scrivi_file_atomico(celle, leggi_file(celle).substr(0, 100));
  const EsitoStrumento e =
      esegui_prova({"plot", c.percorso().string(), "-o", (c.percorso() / "q.svg").string()});
  EXPECT_EQ(e.stato, 1);
  EXPECT_NE(e.err.find("offset 100: truncated cell 6 marcatore"), std::string::npos) << e.err;
  // A failed read leaves no output file behind.
  EXPECT_FALSE(fs::exists(c.percorso() / "q.svg"));
}

TEST(PlotSorgentiTest, FromSourcesASlowdownShowsOnTheSpeedPanelAndMarksNameTheirLine) {
  CartellaTemporanea c;
  // Going by the expected tooltip below, this entry is a slowdown from 14000 m, 400 m long, to 30
  // km/h.
  scrivi_sorgenti(c.percorso(), {"rallentamento,   14000,   30,   400,   0,   1,   0"});
  const fs::path linea = file_scenario(c.percorso(), FileScenario::kSorgenteLinea);
  const fs::path treno = file_scenario(c.percorso(), FileScenario::kSorgenteTreno);
  const EsitoStrumento e = esegui_prova({"plot", linea.string(), treno.string(), "-o", "-"});
  ASSERT_EQ(e.stato, 0) << e.err;
  const std::string& svg = e.out;
  // Compiled in memory: the sources stay as they were, nothing else is written.
  EXPECT_EQ(std::distance(fs::directory_iterator(c.percorso()), fs::directory_iterator()), 2);
  controlla_disposizione(svg);

  // The slowdown on the speed panel: from 14000 to 14400 m the line limit,
  // 75 km/h there, lowered to 30 km/h (not a drop from the floor), inside
  // the panel's frame; its warning 1200 m before, with its four pre-warning
  // cells before that.
  const std::string velocita = gruppo(svg, "speed");
  std::smatch cornice, rall;
  ASSERT_TRUE(std::regex_search(velocita, cornice,
                                std::regex("class=\"cornice\" x=\"([0-9.]+)\" y=\"([0-9.]+)\" "
                                           "width=\"([0-9.]+)\" height=\"([0-9.]+)\"")));
  const double x0 = std::stod(cornice[1]), y0 = std::stod(cornice[2]);
  const double w = std::stod(cornice[3]), h = std::stod(cornice[4]);
  const double fondo = y0 + h;
  const std::string rallentamenti = gruppo(svg, "slowdowns");
  ASSERT_TRUE(std::regex_search(rallentamenti, rall,
                                std::regex("class=\"slowdown\" d=\"M([0-9.]+) ([0-9.]+) "
                                           "V([0-9.]+) H([0-9.]+) V([0-9.]+)\"")))
      << rallentamenti;
  // The distance axis maps 31000 m onto the frame width. 14000 m lands 14000/31000 ≈ 0.452 of the
  // way across, and 14400 m at ≈ 0.465.
  EXPECT_NEAR(std::stod(rall[1]), x0 + w * 14000 / 31000, 0.2);
  EXPECT_NEAR(std::stod(rall[4]), x0 + w * 14400 / 31000, 0.2);
  const double y75 = std::stod(rall[2]), y30 = std::stod(rall[3]);
  EXPECT_EQ(rall[5], rall[2]);  // back to the line limit at its end
  EXPECT_LT(y75, y30);
  // Speeds are measured up from the frame's floor, so the heights above it keep the speed ratio:
  // 30/75 = 0.4.
  EXPECT_NEAR((fondo - y30) / (fondo - y75), 30.0 / 75.0, 0.002);
  EXPECT_GT(y30, y0);
  EXPECT_LT(y30, fondo);
  EXPECT_TRUE(ha_etichetta(rallentamenti, "Slowdown 30 km/h"));
  EXPECT_TRUE(ha_etichetta(gruppo(svg, "along"), "Slowdown 30 km/h"));
  // On the speed panel the slowdown has 5 marks: its warning and four pre-warning cells. Its start
  // is shown by the step in the path, not by a mark.
  EXPECT_EQ(conta(rallentamenti, "class=\"mark\""), 5u);     // the warning, the pre-warning cells
  // The slowdown line was put just before "[codici]", so it sits at the line number that
  // "[codici]" has in the original source.
  const int riga_rall = riga_di(righe_treno(), "[codici]");  // the line it took
  EXPECT_NE(rallentamenti.find("slowdown to 30 km/h from 14000 m (146+100) to 14400 m, 400 m, "
                               "warning at 12800 m, 4 pre-warning cells before it, from 12600 m; "
                               "rallentamento entry at " +
                               treno.string() + ":" + std::to_string(riga_rall)),
            std::string::npos)
      << rallentamenti;
  // The line-speed limit stays drawn above it, distinct.
  EXPECT_NE(velocita.find("class=\"profile\""), std::string::npos);
  // On the track too: its stretch over the track, its start and warning marked, its label.
  const std::string pianta = gruppo(svg, "slowdown-marks");
  EXPECT_EQ(conta(pianta, "class=\"slowdown-stretch\""), 1u);
  // On the track there are six marks: the start, the warning and four pre-warning cells.
  EXPECT_EQ(conta(pianta, "class=\"mark\""), 6u);
  EXPECT_TRUE(ha_etichetta(pianta, "Slowdown 30 km/h"));

  // Each mark names its entry's file and line.
  const std::string nome_linea = linea.string(), nome_treno = treno.string();
  // Each row gives a group, the tooltip's wording, the source file, and the line where that entry
  // is written.
  for (const auto& [g, cerca, file, riga] :
       std::vector<std::tuple<std::string, std::string, std::string, int>>{
           {"signals", "segnale entry at ", nome_treno, riga_di(righe_treno(), "segnale,    4400")},
           {"stations", "stazione entry at ", nome_treno,
            riga_di(righe_treno(), "stazione,   19050")},
           {"boards", "cartello_indicatore entry at ", nome_linea,
            riga_di(righe_linea(), "cartello_indicatore,  26400")},
           {"speed-boards", "indicatori_vmax entry at ", nome_linea,
            riga_di(righe_linea(), "indicatori_vmax,  9950")},
           {"montagna", "montagna entry at ", nome_linea,
            riga_di(righe_linea(), "montagna,   11450")}}) {
    EXPECT_NE(gruppo(svg, g).find(cerca + file + ":" + std::to_string(riga) + "<"),
              std::string::npos)
        << g << " " << riga;
  }
  // All 28 text boards come from the route source, and each one names its own entry.
  EXPECT_EQ(conta(gruppo(svg, "boards"), "cartello_indicatore entry at "), 28u);
}

TEST(PlotSorgentiTest, SourcesThatHoldAnErrorAreDrawnAsReadWithTheErrorAtItsLine) {
  CartellaTemporanea c;
  // A second signal on the first one's cell: reading stops there (error 16).
  scrivi_sorgenti(c.percorso(), {"segnale,    4400,   2, 4, 1,  0, 0,    0,  0,0,0, 0"});
  const fs::path linea = file_scenario(c.percorso(), FileScenario::kSorgenteLinea);
  const fs::path treno = file_scenario(c.percorso(), FileScenario::kSorgenteTreno);
  const EsitoStrumento e = esegui_prova({"plot", linea.string(), treno.string(), "-o", "-"});
  // Status 3 means the sources held an error, yet a picture of what was read still comes out on
  // standard output.
  EXPECT_EQ(e.stato, 3);
  const int riga = riga_di(righe_treno(), "[codici]");
  // The diagnostic names the service source and the line where the duplicate signal was inserted.
  EXPECT_NE(e.err.find(treno.string() + ":" + std::to_string(riga) + ":13: error 16"),
            std::string::npos)
      << e.err;
  ben_formato(e.out);
  // The duplicate signal is not drawn: the count stays at the example's six signals.
  EXPECT_EQ(conta(gruppo(e.out, "signals"), "class=\"mark\""), 6u);

  // No route source: nothing to draw.
  const EsitoStrumento senza = esegui_prova(
      {"plot", (c.percorso() / "nessuna_linea.txt").string(), treno.string(), "-o", "-"});
  EXPECT_EQ(senza.stato, 1);
  EXPECT_NE(senza.err.find("nothing to draw"), std::string::npos) << senza.err;
  EXPECT_EQ(senza.out, "");
}

// Drawn from sources, the pair is compiled as compile compiles it: the same
// diagnostics reach the author, warnings included.
TEST(PlotSorgentiTest, FromSourcesTheAuthorSeesWhatCompileSays) {
  CartellaTemporanea c;
  // An entry that compile accepts with a warning, so there is a warning to compare.
  scrivi_sorgenti(c.percorso(), {"velocita,    6800,    305"});
  const fs::path linea = file_scenario(c.percorso(), FileScenario::kSorgenteLinea);
  const fs::path treno = file_scenario(c.percorso(), FileScenario::kSorgenteTreno);
  const EsitoStrumento disegno = esegui_prova({"plot", linea.string(), treno.string(), "-o", "-"});
  const EsitoStrumento compilato = esegui_prova(
      {"compile", linea.string(), treno.string(), "-o", (c.percorso() / "out").string()});
  EXPECT_NE(compilato.err.find(": warning: "), std::string::npos) << compilato.err;
  // plot must pass on compile's diagnostics word for word and end with the same status.
  EXPECT_EQ(disegno.err, compilato.err);
  EXPECT_EQ(disegno.stato, compilato.stato);
}

TEST_F(ComandoPlotTest, AStretchDrawsOnlyItsPartOfTheRoute) {
  // With chainage 132.1 km at 0 m, 138 km lies at (138−132.1)×1000 = 5900 m and 150.5 km at 18400
  // m, the range the caption below expects.
  const std::string svg = disegna({"--from", "138", "--to", "150.5"});
  controlla_disposizione(svg);
  const std::string km = gruppo(svg, "km");
  for (int k = 138; k <= 150; ++k) {
    EXPECT_NE(km.find(">" + std::to_string(k) + "</text>"), std::string::npos) << k;
  }
  EXPECT_EQ(km.find(">137</text>"), std::string::npos);
  EXPECT_EQ(km.find(">151</text>"), std::string::npos);
  EXPECT_NE(svg.find("route 31000 m \u2014 5900 to 18400 m"), std::string::npos);
  const std::string stazioni = gruppo(svg, "stations");
  EXPECT_TRUE(ha_etichetta(stazioni, "SAN CATALDO"));
  EXPECT_FALSE(ha_etichetta(stazioni, "MORVESSA C."));
  EXPECT_FALSE(ha_etichetta(stazioni, "SERRADIFALCO"));                      // at 19050 m
  // The stretch includes its end point: the home signal at exactly 18400 m is drawn, while the
  // station at 19050 m and the signal at 5600 m are not.
  EXPECT_TRUE(ha_etichetta(gruppo(svg, "signals"), "Home (SERRADIFALCO)"));  // at 18400 m
  EXPECT_FALSE(ha_etichetta(gruppo(svg, "signals"), "Home (SAN CATALDO)"));  // at 5600 m
}

TEST_F(ComandoPlotTest, RefusesWhatItCannotDraw) {
  const std::string dir = cartella_->percorso().string();
  struct Caso {
    std::vector<std::string> argomenti;
    const char* messaggio;
  };
  // Each case must fail with status 2 and print its message. The extension check ignores case, as
  // "x.PDF" shows.
  const Caso casi[] = {
      {{"plot", dir, "-o", "x.png"}, "plot draws SVG only"},
      {{"plot", dir, "-o", "x.PDF"}, "plot draws SVG only"},
      {{"plot", dir}, "no output file"},
      {{"plot", dir, "-o", "-", "--from", "150", "--to", "140"}, "--from must come before --to"},
      {{"plot", dir, "-o", "-", "--from", "km140"}, "--from takes a chainage in kilometres"},
      {{"plot", dir, "-o", "-", "--from", "500", "--to", "600"},
       "no stretch of the route has a chainage between 500 and 600 km: the route's chainage runs "
       "from 132.100 km at 0 m to 163.100 km at 31000 m"},
      {{"plot", "a", "b", "c", "-o", "-"}, "plot takes one folder, or two sources"},
  };
  for (const Caso& c : casi) {
    const EsitoStrumento e = esegui_prova(c.argomenti);
    EXPECT_EQ(e.stato, 2) << c.messaggio;
    EXPECT_NE(e.err.find(c.messaggio), std::string::npos) << e.err;
    // A refused command prints nothing on standard output.
    EXPECT_EQ(e.out, "");
  }
  // The refused "-o x.png" must not leave a file in the working folder.
  EXPECT_FALSE(fs::exists("x.png"));
}

// A route of 1,000,000 m, the longest the format takes, with a feature every
// few kilometres: the picture stays readable and small.
TEST(PlotSorgentiTest, ALongestRouteStaysReadableAndSmall) {
  CartellaTemporanea c;
  std::vector<std::string> linea = {"[generale]",
                                    "lunghezza percorso,    1000000",
                                    "progressiva chilometrica uno,    0,    0,    0",
                                    "progressiva chilometrica due,    0,    0,    0",
                                    "progressiva chilometrica tre,    0,    0,    0",
                                    "ripetizione segnali 4 codici,    0    ,0",
                                    "[curve]"};
  // Curves every 10000 m from 5000 m, alternating side: 5000/10000 % 2 = 0 gives curvas3, and
  // 15000 gives curvad3.
  for (int p = 5000; p < 990000; p += 10000) {
    linea.push_back(std::string(p / 10000 % 2 ? "curvad3" : "curvas3") + ", " + std::to_string(p) +
                    ", 2000");
  }
  // A gradient entry every 1000 m. p/1000 % 41 − 20 cycles from −20 to 20: p=0 gives −20, p=40000
  // gives 20, and p=41000 starts again at −20.
  for (int p = 0; p < 1000000; p += 1000) {
    linea.push_back("pendenza, " + std::to_string(p) + ", " + std::to_string(p / 1000 % 41 - 20));
  }
  // 70 boards at 7500 + 14000·i, the last at 973500 m. All of them end in ...500 m.
  for (int i = 0; i < 70; ++i) {
    linea.push_back("cartello_indicatore, " + std::to_string(7500 + i * 14000) + ", (Board " +
                    std::to_string(i) + ")");
  }
  linea.push_back("[fine]");
  std::vector<std::string> treno = {"[generale]", "numero vetture, 8", "velocita, 0, 100",
                                    "velocita, 400000, 80", "aderenza, 0, 100"};
  for (int i = 0; i < 5; ++i) {
    treno.push_back("stazione, " + std::to_string(i * 200000) +
                    ", 21, 300, 0, 0, 1, 0,0,0, 4,1,1, 0, 0,0,0, STAZIONE " + std::to_string(i));
  }
  // Signals sit at 3000 + 4000·k, so they always end in ...000 m while boards end in ...500 m.
  // From 3000 to 987000 m that makes 247 signals.
  for (int p = 3000; p < 990000; p += 4000) {  // never on a board's cell
    treno.push_back("segnale, " + std::to_string(p) + ", 1, 4, 1, 0, 0, 0, 0,0,0, 0");
  }
  treno.push_back("rallentamento, 600000, 30, 2000, 0, 0, 0");
  treno.push_back("[fine]");
  // More lines than a line list holds: written as they are.
  const auto testo = [](const std::vector<std::string>& righe) {
    std::string s;
    for (const std::string& r : righe) s += r + "\r\n";
    return s;
  };
  const fs::path l = c.percorso() / "Lunga_linea.txt", t = c.percorso() / "Lunga_1-.txt";
  scrivi_file_atomico(l, testo(linea));
  scrivi_file_atomico(t, testo(treno));
  const EsitoStrumento e = esegui_prova({"plot", l.string(), t.string(), "-o", "-"});
  ASSERT_EQ(e.stato, 0) << e.err;
  // 3u << 20 bytes is 3 MiB, the upper bound on the picture's size.
  EXPECT_LT(e.out.size(), 3u << 20);
  ben_formato(e.out);
  controlla_disposizione(e.out);
  // Every feature keeps its mark and tooltip, labelled or not.
  EXPECT_EQ(conta(gruppo(e.out, "signals"), "class=\"mark\""), 247u);
  EXPECT_EQ(conta(gruppo(e.out, "slowdowns"), "<title>"), 1u);
  const std::string km = gruppo(e.out, "km");
  EXPECT_NE(km.find(">500</text>"), std::string::npos);

  // A stretch of it labels every feature there.
  const EsitoStrumento s =
      esegui_prova({"plot", l.string(), t.string(), "-o", "-", "--from", "590", "--to", "610"});
  // The stretch from 590 to 610 km is 590000–610000 m here, since the chainage starts at 0.
  ASSERT_EQ(s.stato, 0) << s.err;
  controlla_disposizione(s.out);
  EXPECT_TRUE(ha_etichetta(gruppo(s.out, "slowdowns"), "Slowdown 30 km/h"));
  // The signals there are 591000, 595000, 599000, 603000 and 607000 m: 5 labels.
  EXPECT_EQ(conta(gruppo(s.out, "signals"), "class=\"label\""), 5u);
  EXPECT_EQ(s.out.find("left out"), std::string::npos);
}

}  // namespace
}  // namespace scenario

#ifdef GENERATORE_LIBXML2
namespace scenario {
namespace {

// x on the distance axis of the whole example route (31000 m).
double x_esempio(double metri) {
  // Maps metres to x on the full example's distance axis. For example, 15500 m → 70 + 550 = 620.
  return 70 + 1100 * metri / 31000;
}

struct CurvaDisegnata {
  double x0, x1, altezza;
  // Decided by which side of the strip's axis line the rectangle lies on.
  bool sopra;  // above the axis: a right curve
  std::string titolo;
};

std::vector<CurvaDisegnata> curve_disegnate(const NodoXml& radice) {
  const NodoXml* g = radice.per_id("curves");
  EXPECT_NE(g, nullptr);
  if (g == nullptr) return {};
  // The axis y comes from the strip's direct <line> children, the last one winning. It stays −1 if
  // there is none.
  double asse = -1;
  for (const NodoXml& f : g->figli) {
    if (f.nome == "line") asse = f.numero("y1");
  }
  std::vector<CurvaDisegnata> r;
  for (const auto& [n, padre] : g->di_classe("curve")) {
    const double y = n->numero("y"), h = n->numero("height");
    // Every curve rectangle must rest on the axis: its bottom on it when above, its top on it when
    // below.
    EXPECT_TRUE(std::abs(y + h - asse) < 0.05 || std::abs(y - asse) < 0.05) << n->titolo();
    // The curve's x span comes from its rectangle, and its height is kept so the radius class can
    // be checked.
    r.push_back({n->numero("x"), n->numero("x") + n->numero("width"), h, y < asse, n->titolo()});
  }
  return r;
}

TEST_F(ComandoPlotTest, EachCurveShowsAlongTheRouteWithItsSideAndRadiusClass) {
  CartellaTemporanea c;
  scrivi_sorgenti(c.percorso());
  const fs::path linea = file_scenario(c.percorso(), FileScenario::kSorgenteLinea);
  const EsitoStrumento dai_sorgenti =
      esegui_prova({"plot", linea.string(),
                    file_scenario(c.percorso(), FileScenario::kSorgenteTreno).string(), "-o", "-"});
  ASSERT_EQ(dai_sorgenti.stato, 0) << dai_sorgenti.err;
  // The same route drawn two ways: from the sources, one rectangle per curve entry, and from the
  // compiled plan table, whose turns may merge entries.
  const XmlLetto sorgenti = leggi_xml(dai_sorgenti.out), compilato = leggi_xml(disegna());
  ASSERT_EQ(sorgenti.errore, "");
  ASSERT_EQ(compilato.errore, "");
  const std::vector<CurvaDisegnata> da_voci = curve_disegnate(sorgenti.radice);
  const std::vector<CurvaDisegnata> da_pianta = curve_disegnate(compilato.radice);
  // The route source holds 84 curve entries, and each gets its own rectangle.
  EXPECT_EQ(da_voci.size(), 84u);  // one per entry
  EXPECT_FALSE(da_pianta.empty());

  struct Caso {
    const char* riga;  // the entry's line, as the route source writes it
    double inizio, lunghezza;
    bool destra;
    int classe;
    const char* titolo;
  };
  const Caso casi[] = {
      {"curvad4,  300,  100", 300, 100, true, 4,
       "curvad4: right curve, radius class 4 (radius 1000 m), from 300 m (132+400) to 400 m, 100 "
       "m"},
      {"curvad1,  8400,  50", 8400, 50, true, 1,
       "curvad1: right curve, radius class 1 (radius 10000 m)"},
      {"curvad6,  10500,  100", 10500, 100, true, 6,
       "curvad6: right curve, radius class 6 (radius 333 m)"},
      {"curvas2,  20300,  50", 20300, 50, false, 2,
       "curvas2: left curve, radius class 2 (radius 5000 m)"},
      {"curvas1,  23600,  200", 23600, 200, false, 1,
       "curvas1: left curve, radius class 1 (radius 10000 m), from 23600 m (155+700) to 23800 m"},
  };
  for (const Caso& k : casi) {
    // Tolerances of 0.06 and 0.11 px allow for rounding of the drawn coordinates.
    const double x0 = x_esempio(k.inizio), x1 = x_esempio(k.inizio + k.lunghezza);
    // From the sources: the entry itself, with its line.
    const std::string luogo =
        "; curva entry at " + linea.string() + ":" + std::to_string(riga_di(righe_linea(), k.riga));
    const auto voce = std::find_if(da_voci.begin(), da_voci.end(), [&](const CurvaDisegnata& d) {
      // The entry is found by its start x and by the source line its tooltip names, so
      // neighbouring curves that start at the same x are not mistaken for it.
      return std::abs(d.x0 - x0) < 0.06 && d.titolo.find(luogo) != std::string::npos;
    });
    ASSERT_NE(voce, da_voci.end()) << k.riga;
    EXPECT_NEAR(voce->x1, x1, 0.11) << k.riga;
    EXPECT_EQ(voce->sopra, k.destra) << k.riga;
    // Height grows by 4 px per radius class. Class 6, for example, is drawn 24 px tall.
    EXPECT_NEAR(voce->altezza, 4.0 * k.classe, 0.05) << k.riga;
    EXPECT_EQ(voce->titolo.rfind(k.titolo, 0), 0u) << voce->titolo;
    // From the plan table: the turn it makes, over a stretch that covers it.
    const auto turno =
        std::find_if(da_pianta.begin(), da_pianta.end(), [&](const CurvaDisegnata& d) {
          // In the plan table drawing, a turn only has to cover the entry's span on the same side
          // with the same class; it may be longer.
          return d.x0 <= x0 + 0.06 && d.x1 >= x1 - 0.11 && d.sopra == k.destra &&
                 std::abs(d.altezza - 4.0 * k.classe) < 0.05;
        });
    EXPECT_NE(turno, da_pianta.end()) << k.riga;
    if (turno != da_pianta.end()) {
      EXPECT_NE(turno->titolo.find("as the plan table turns"), std::string::npos);
    }
  }
  // No plan table, no curve: the strip says so.
  const XmlLetto senza = leggi_xml(disegna({"--no-plan"}));
  ASSERT_EQ(senza.errore, "");
  EXPECT_TRUE(curve_disegnate(senza.radice).empty());
  EXPECT_NE(senza.radice.per_id("curves")->testo.find("no curve known"), std::string::npos);
}

// A mark's shape, colours and size, its place left out: what tells one
// symbol from another.
std::string firma(const NodoXml& n) {
  // Builds a key for a symbol: the element name and its style and size attributes. cx, cy, x and y
  // are left out, so the same symbol matches wherever it is placed.
  std::string r = n.nome;
  for (const char* a : {"fill", "stroke", "stroke-width", "r", "width", "height"}) {
    r += std::string(" ") + a + "=" + n.attributo(a);
  }
  std::istringstream in(n.attributo("d"));
  std::string pezzo;
  // Every path point is written relative to the first pair, in tenths of a pixel. "M10 20 L15 20"
  // and "M50 5 L55 5" both give "M0,0 L50,0".
  double ox = 0, oy = 0;
  bool primo = true;
  // Rounding to tenths keeps small float noise from splitting one symbol into two keys.
  const auto relativo = [](double v) { return std::to_string(std::lround(v * 10)); };
  while (in >> pezzo) {
    const char c = pezzo[0];
    r += std::string(" ") + c;
    if (c == 'Z') continue;
    const double a = std::stod(pezzo.substr(1));
    if (c == 'H') {
      r += relativo(a - ox);
    } else if (c == 'V') {
      r += relativo(a - oy);
    } else {
      double b = 0;
      in >> b;
      // Only the first coordinate pair sets the origin. Later pairs, H and V are all measured from
      // it, not from the previous point.
      if (primo) ox = a, oy = b, primo = false;
      r += relativo(a - ox) + "," + relativo(b - oy);
    }
  }
  return r;
}

TEST(PlotSorgentiTest, EachMeaningHasOneSymbolAndTheLegendNamesIt) {
  CartellaTemporanea c;
  scrivi_sorgenti(c.percorso(), {"rallentamento,   14000,   30,   400,   0,   1,   0"});
  const EsitoStrumento e =
      esegui_prova({"plot", file_scenario(c.percorso(), FileScenario::kSorgenteLinea).string(),
                    file_scenario(c.percorso(), FileScenario::kSorgenteTreno).string(), "-o", "-"});
  ASSERT_EQ(e.stato, 0) << e.err;
  const XmlLetto x = leggi_xml(e.out);
  ASSERT_EQ(x.errore, "");
  // The legend: each symbol and, beside it, what it means; no symbol twice.
  std::map<std::string, std::string> significato;
  const NodoXml* legenda = x.radice.per_id("legend");
  ASSERT_NE(legenda, nullptr);
  // In the legend, each mark is followed by the element holding its meaning, so the loop stops one
  // short of the end.
  for (size_t i = 0; i + 1 < legenda->figli.size(); ++i) {
    const NodoXml& f = legenda->figli[i];
    if (f.attributo("class") != "mark") continue;
    // The signature is the map key, so a second mark with the same signature shows up as a failed
    // insertion and names both meanings.
    const auto [it, nuovo] = significato.emplace(firma(f), legenda->figli[i + 1].testo);
    EXPECT_TRUE(nuovo) << "\"" << it->second << "\" and \"" << legenda->figli[i + 1].testo
                       << "\" share one symbol";
  }
  // The legend holds 10 distinct symbols.
  EXPECT_EQ(significato.size(), 10u);
  // Every mark of the picture is one the legend names; the slowdown's are told apart.
  const auto conti = [&](const char* id) {
    std::map<std::string, int> r;
    const NodoXml* g = x.radice.per_id(id);
    EXPECT_NE(g, nullptr) << id;
    if (g == nullptr) return r;
    for (const auto& [n, padre] : g->di_classe("mark")) {
      const auto it = significato.find(firma(*n));
      EXPECT_NE(it, significato.end()) << id << ": a mark the legend does not name, " << firma(*n);
      // Only marks whose parent's title starts with "slowdown" are counted by meaning. Every other
      // mark is only checked to have a legend entry.
      if (it != significato.end() && padre->titolo().rfind("slowdown", 0) == 0) ++r[it->second];
    }
    return r;
  };
  // These groups hold no slowdown marks; the call only checks that each of their marks appears in
  // the legend.
  for (const char* id : {"plan", "stations", "signals", "boards", "speed-boards", "ends"})
    conti(id);
  const std::map<std::string, int> tutti = {
      {"slowdown start", 1}, {"slowdown warning point", 1}, {"pre-warning cell", 4}};
  EXPECT_EQ(conti("along"), tutti);
  EXPECT_EQ(conti("slowdown-marks"), tutti);
  const std::map<std::string, int> velocita = {{"slowdown warning point", 1},
                                               {"pre-warning cell", 4}};
  EXPECT_EQ(conti("slowdowns"), velocita);
  // The warning point at 12800 m, its pre-warning cells the four 50 m before it.
  std::vector<double> xs;
  for (const auto& [n, padre] : x.radice.per_id("slowdowns")->di_classe("mark")) {
    // A mark's x is a circle's cx, or the number after a path's leading command letter; stod stops
    // at the space before y.
    xs.push_back(n->nome == "circle" ? n->numero("cx") : std::stod(n->attributo("d").substr(1)));
  }
  ASSERT_EQ(xs.size(), 5u);
  // The marks come in document order: the four pre-warning cells from 12750 m back to 12600 m,
  // then the warning point at 12800 m.
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(xs[i], x_esempio(12750.0 - 50.0 * i), 0.06);
  EXPECT_NEAR(xs[4], x_esempio(12800), 0.06);
}

TEST_F(ComandoPlotTest, AMontagnaTellsItsTipoLitAndChainage) {
  CartellaTemporanea c;
  scrivi_sorgenti(c.percorso());
  const fs::path linea = file_scenario(c.percorso(), FileScenario::kSorgenteLinea);
  const EsitoStrumento e =
      esegui_prova({"plot", linea.string(),
                    file_scenario(c.percorso(), FileScenario::kSorgenteTreno).string(), "-o", "-"});
  ASSERT_EQ(e.stato, 0) << e.err;
  const auto entrata = [&](const char* riga) {
    return "; montagna entry at " + linea.string() + ":" +
           std::to_string(riga_di(righe_linea(), riga));
  };
  struct Caso {
    bool sorgenti;
    double inizio, fine;
    std::string titolo;
  };
  // Drawn from compiled files, the tipo comes from the compiled data. Drawn from sources, it is
  // the one the entry gives, so the same stretch at 11450 m reads tipo 13 in one and tipo 11 in
  // the other.
  const Caso casi[] = {
      // Drawn from the compiled files: lit where its markers stand.
      {false, 8000, 8300, "montagna, tipo 11: kind 1, lit; 8000 to 8300 m, km 140+100 to 140+400"},
      {false, 11350, 11400,
       "montagna, tipo 2: kind 2, not lit; 11350 to 11400 m, km 143+450 to 143+500"},
      {false, 11450, 11700,
       "montagna, tipo 13: kind 3, joined to the montagna before it, lit; 11450 to 11700 m, km "
       "143+550 to 143+800"},
      {false, 25700, 25750,
       "montagna, tipo 2: kind 2, not lit; 25700 to 25750 m, km 157+800 to 157+850"},
      // Drawn from sources: the tipo its entry gives.
      {true, 8000, 8300,
       "montagna, tipo 11: kind 1, lit; 8000 to 8300 m, km 140+100 to 140+400" +
           entrata("montagna,   8000")},
      {true, 11450, 11700,
       "montagna, tipo 11: kind 3, joined to the montagna before it, lit; 11450 to 11700 m, km "
       "143+550 to 143+800" +
           entrata("montagna,   11450")},
  };
  const XmlLetto compilato = leggi_xml(disegna()), sorgenti = leggi_xml(e.out);
  ASSERT_EQ(compilato.errore, "");
  ASSERT_EQ(sorgenti.errore, "");
  for (const Caso& k : casi) {
    const NodoXml* g = (k.sorgenti ? sorgenti : compilato).radice.per_id("montagna");
    ASSERT_NE(g, nullptr);
    // The example has four montagna stretches, and the group holds exactly one element for each.
    ASSERT_EQ(g->figli.size(), 4u);
    const auto r = std::find_if(g->figli.begin(), g->figli.end(), [&](const NodoXml& n) {
      // Each stretch is found by where its left edge falls on the distance axis.
      return std::abs(n.numero("x") - x_esempio(k.inizio)) < 0.06;
    });
    ASSERT_NE(r, g->figli.end()) << k.titolo;
    EXPECT_NEAR(r->numero("x") + r->numero("width"), x_esempio(k.fine), 0.11);
    // The whole title must match, including the source line appended when drawn from sources.
    EXPECT_EQ(r->titolo(), k.titolo);
  }
}

// The labels along the route, read back through the parser.
std::vector<Scatola> etichette_xml(const NodoXml& g) {
  std::vector<Scatola> r;
  for (const auto& [n, padre] : g.di_classe("label")) {
    // The same box as in etichette(), but read through the parser: the text is already decoded and
    // attribute order does not matter.
    const double x0 = n->numero("x") - 2, y1 = n->numero("y") + 3, corpo = n->numero("font-size");
    r.push_back({n->testo, x0, y1 - corpo * 1.3,
                 x0 + larghezza_etichetta(caratteri_utf8(n->testo), corpo), y1});
  }
  return r;
}

TEST_F(ComandoPlotTest, TheDistantAndHomeSignalOfAStationAreLabelledSideBySide) {
  struct Caso {
    std::vector<std::string> piu;
    std::vector<std::string> stazioni;
  };
  // In the stretch only SERRADIFALCO's pair is fully inside; SAN CATALDO's home signal at 5600 m
  // falls before 5900 m.
  const Caso casi[] = {
      {{}, {" (SAN CATALDO)", " (SERRADIFALCO)", " L+R (TOLVARRE)"}},
      {{"--from", "138", "--to", "150.5"}, {" (SERRADIFALCO)"}},
  };
  for (const Caso& k : casi) {
    const std::string svg = disegna(k.piu);
    controlla_disposizione(svg);  // no two labels overlap
    const XmlLetto x = leggi_xml(svg);
    ASSERT_EQ(x.errore, "");
    const std::vector<Scatola> e = etichette_xml(*x.radice.per_id("along"));
    const auto trova = [&](const std::string& t) {
      return std::find_if(e.begin(), e.end(), [&](const Scatola& s) { return s.testo == t; });
    };
    const std::vector<Scatola> pianta = etichette_xml(*x.radice.per_id("signals"));
    for (const std::string& s : k.stazioni) {
      const auto a = trova("Distant" + s), b = trova("Home" + s);
      ASSERT_NE(a, e.end()) << s;
      ASSERT_NE(b, e.end()) << s;
      // Along the route: one row, the distant's first, the home's right after it.
      EXPECT_DOUBLE_EQ(a->y0, b->y0) << s;
      EXPECT_GE(b->x0 - a->x1, 0) << s;
      EXPECT_LE(b->x0 - a->x1, 8) << s;
      // On the track: one against the other, side by side or one above the other.
      const auto nella_pianta = [&](const std::string& t) {
        const auto i = std::find_if(pianta.begin(), pianta.end(),
                                    [&](const Scatola& q) { return q.testo == t; });
        EXPECT_NE(i, pianta.end()) << t;
        return i == pianta.end() ? Scatola{} : *i;
      };
      const Scatola d = nella_pianta("Distant" + s), h = nella_pianta("Home" + s);
      // A negative `di_lato` means the two boxes' x ranges overlap, and a negative `di_sopra`
      // means their y ranges overlap.
      const double di_lato = std::max(d.x0, h.x0) - std::min(d.x1, h.x1);
      const double di_sopra = std::max(d.y0, h.y0) - std::min(d.y1, h.y1);
      // On the track, either the labels share a row with a gap of 0 to 8 px, or they overlap in x
      // and are stacked with a vertical gap of 0 to 10 px.
      EXPECT_TRUE((std::abs(d.y0 - h.y0) < 0.5 && di_lato >= 0 && di_lato <= 8) ||
                  (di_lato < 0 && di_sopra >= 0 && di_sopra <= 10))
          << s << ": " << d.x0 << "," << d.y0 << " and " << h.x0 << "," << h.y0;
    }
  }
}

}  // namespace
}  // namespace scenario
#endif
