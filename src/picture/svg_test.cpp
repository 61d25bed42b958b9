// The SVG element writer: every name and value goes out escaped, once, and
// elements close in order.

#include "picture/svg.h"

#include <gtest/gtest.h>

#include "platform/guasto.h"

namespace scenario {
namespace {

// Each case goes through both escape paths: as element text inside title and as an attribute value
// on rect.
TEST(ScrittoreSvgTest, EscapesEveryTextAndValueOnce) {
  struct Caso {
    const char* testo;
    const char* scritto;
  };
  const Caso casi[] = {
      {"P.L. & Km 137+747", "P.L. &amp; Km 137+747"},
      {"<Sottovia>", "&lt;Sottovia&gt;"},
      {"\"F\" 'x'", "&quot;F&quot; &apos;x&apos;"},
      {"a\x01"
       "b\tc",
       "a?b\tc"},  // no control character XML 1.0 refuses
      {"MORVESSA C. \u2014 823", "MORVESSA C. \u2014 823"},
  };
  for (const Caso& c : casi) {
    ScrittoreSvg s;
    // title takes text and so closes with an end tag; rect takes only attributes and so
    // self-closes as "/>".
    s.apri("g")
        .apri("title")
        .testo(c.testo)
        .chiudi()
        .apri("rect")
        .attributo("id", c.testo)
        .chiudi();
    s.chiudi();
    EXPECT_EQ(s.documento(), std::string("<g><title>") + c.scritto + "</title><rect id=\"" +
                                 c.scritto + "\"/></g>")
        << c.testo;
  }
}

// 1.25 becomes "1.2", 5.55 becomes "5.5" and -2.04 becomes "-2.0", in attributes and path data
// alike.
TEST(ScrittoreSvgTest, WritesNumbersAndPathsAtOneDecimal) {
  ScrittoreSvg s;
  s.apri("path")
      .attributo("x", 1.25)
      .attributo("d", PercorsoSvg().m(0, -2.04).l(3, 4).h(5.55).v(6).z())
      .chiudi()
      .riga();
  EXPECT_EQ(s.documento(), "<path x=\"1.2\" d=\"M0.0 -2.0 L3.0 4.0 H5.5 V6.0 Z\"/>\n");
  EXPECT_TRUE(s.chiuso());
}

// The three misuses are closing with nothing open, adding an attribute after text, and inserting a
// writer whose element is still open.
TEST(ScrittoreSvgTest, RefusesAnElementOutOfOrder) {
  ScrittoreSvg s;
  EXPECT_THROW(s.chiudi(), GuastoEsecuzione);
  s.apri("g").testo("x");
  EXPECT_THROW(s.attributo("id", "late"), GuastoEsecuzione);
  ScrittoreSvg aperto;
  aperto.apri("g");
  EXPECT_THROW(s.inserisci(aperto), GuastoEsecuzione);
}

}  // namespace
}  // namespace scenario
