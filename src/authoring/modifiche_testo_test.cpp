#include "authoring/modifiche_testo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/guasto.h"

namespace scenario {
namespace {

// Edits of one line made in any order; two on the same characters, or two
// insertions at one place, refused; the result told as a diff.
TEST(ModificheTestoTest, EditsApplyInAnyOrderAndOverlapsAreRefused) {
  const std::vector<std::string> righe = {"pendenza,0,3", "sabbia,1"};
  const std::vector<ModificaTesto> m = {{"f", 1, 11, 12, ",  "},
                                        {"f", 1, 9, 10, ",  "},
                                        {"f", 2, 7, 8, ",    "},
                                        {"g", 1, 1, 9, "x"}};  // another file's
  const std::vector<std::string> dopo = applica_modifiche(righe, m, "f");
  EXPECT_EQ(dopo, (std::vector<std::string>{"pendenza,  0,  3", "sabbia,    1"}));
  for (const ModificaTesto& altra :
       {ModificaTesto{"f", 1, 10, 12, ""}, ModificaTesto{"f", 1, 9, 9, "y"}}) {
    std::vector<ModificaTesto> doppie = m;
    doppie.push_back(altra);
    EXPECT_THROW(applica_modifiche(righe, doppie, "f"), GuastoEsecuzione);
  }
  EXPECT_EQ(diff_unificato("f", righe, dopo),
            "--- f\n+++ f\n@@ -1,2 +1,2 @@\n-pendenza,0,3\n-sabbia,1\n+pendenza,  0,  3\n"
            "+sabbia,    1\n");
  EXPECT_EQ(diff_unificato("f", righe, righe), "");
}

}  // namespace
}  // namespace scenario
