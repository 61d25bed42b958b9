/*
 * Tests the message reader on in-memory streams: bodies cut short, lengths past kMassimoCorpoLsp,
 * a body longer than one read piece, and malformed headers. Most cases read a whole stream and
 * compare the sequence of outcomes with the expected one.
 */
#include "lsp/messaggi.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace scenario {
namespace {

// What a stream reads as, one read after the other up to its end.
std::vector<MessaggioLsp::Esito> esiti(const std::string& flusso) {
  std::istringstream in(flusso);
  std::vector<MessaggioLsp::Esito> e;
  // Reading stops at kFine, or at kTroppoLungo because the stream cannot be followed past it. The
  // outcome that stops it is kept as the list's last.
  while (e.empty() || (e.back() != MessaggioLsp::kFine && e.back() != MessaggioLsp::kTroppoLungo)) {
    e.push_back(leggi_messaggio_lsp(in).esito);
  }
  return e;
}

TEST(MessaggiLspTest, ABodyTheStreamDoesNotHoldWholeEndsIt) {
  using E = MessaggioLsp::Esito;
  struct Caso {
    const char* nome;
    std::string flusso;
    std::vector<E> attesi;
  };
  // One past the bound, small enough that the reader still accumulates it exactly.
  const std::string piu_del_massimo = std::to_string(kMassimoCorpoLsp + 1);
  // 200000000 is within the bound of 256 MiB, so the reader tries to read that body and meets the
  // end. In the fourth case the second message wants 3 bytes and finds 2.
  const Caso casi[] = {
      {"a length within the bound, cut off", "Content-Length: 200000000\r\n\r\n{}", {E::kFine}},
      {"a length past the bound, cut off",
       "Content-Length: " + piu_del_massimo + "\r\n\r\n{}",
       {E::kTroppoLungo}},
      {"a length past the bound, beyond the figures kept",
       "Content-Length: 99999999999999999999\r\n\r\n{}",
       {E::kTroppoLungo}},
      {"a whole body, then one cut off",
       "Content-Length: 2\r\n\r\n{}Content-Length: 3\r\n\r\n[]",
       {E::kMessaggio, E::kFine}},
  };
  for (const Caso& c : casi) EXPECT_EQ(esiti(c.flusso), c.attesi) << c.nome;
}

// A length past the bound is refused as soon as its header is read, however
// much of the body the stream holds: nothing of it is drained.
TEST(MessaggiLspTest, ALengthPastTheBoundIsRefusedAtOnce) {
  // 1000000000000 is far past the bound, and 1000 body bytes follow it.
  const std::string intestazione = "Content-Length: 1000000000000\r\n\r\n";
  std::istringstream in(intestazione + std::string(1000, 'x'));
  const MessaggioLsp m = leggi_messaggio_lsp(in);
  EXPECT_EQ(m.esito, MessaggioLsp::kTroppoLungo);
  EXPECT_EQ(m.perche,
            "Content-Length 1000000000000 is more than the " + std::to_string(kMassimoCorpoLsp) +
                " bytes a message may hold; the stream cannot be followed past it, so the "
                "server ends");
  // The stream stands right after the header's empty line, so not one body byte was consumed.
  EXPECT_EQ(in.tellg(), std::streampos(static_cast<std::streamoff>(intestazione.size())));
}

TEST(MessaggiLspTest, ALongBodyReadsWholeAcrossTheReadersPieces) {
  // 200000 bytes are more than the reader's piece of 65536, so the body takes four reads.
  const std::string corpo(200000, 'x');
  std::istringstream in("Content-Length: 200000\r\n\r\n" + corpo);
  const MessaggioLsp m = leggi_messaggio_lsp(in);
  EXPECT_EQ(m.esito, MessaggioLsp::kMessaggio);
  EXPECT_EQ(m.corpo, corpo);
}

TEST(MessaggiLspTest, FramingSurvivesMalformedHeaders) {
  struct Caso {
    const char* nome;
    std::string flusso;
    std::vector<MessaggioLsp::Esito> esiti;  // until the end
    std::string primo_corpo;
  } casi[] = {
      {"plain", "Content-Length: 2\r\n\r\n{}", {MessaggioLsp::kMessaggio}, "{}"},
      {"other headers, any case, a lone LF",
       "content-type: application/vscode-jsonrpc\ncontent-LENGTH:  3 \n\n[1]",
       {MessaggioLsp::kMessaggio},
       "[1]"},
      {"blank lines between messages",
       "\r\n\r\nContent-Length: 1\r\n\r\n1",
       {MessaggioLsp::kMessaggio},
       "1"},
      {"no length, then a good message",
       "Content-Type: x\r\n\r\nContent-Length: 1\r\n\r\n1",
       {MessaggioLsp::kIntestazione, MessaggioLsp::kMessaggio},
       ""},
      {"a length that is no number",
       "Content-Length: 1x\r\n\r\n",
       {MessaggioLsp::kIntestazione},
       ""},
      {"a line with no colon", "garbage\r\n\r\n", {MessaggioLsp::kIntestazione}, ""},
      {"a body cut off by the end", "Content-Length: 10\r\n\r\n{}", {}, ""},
      {"a header cut off by the end", "Content-Len", {}, ""},
  };
  for (const Caso& c : casi) {
    std::istringstream in(c.flusso);
    std::vector<MessaggioLsp::Esito> esiti;
    std::string primo;
    // Unlike esiti above, this loop stops only at kFine and leaves kFine out of the list. That is
    // why the cut-off cases expect an empty list.
    for (MessaggioLsp m = leggi_messaggio_lsp(in); m.esito != MessaggioLsp::kFine;
         m = leggi_messaggio_lsp(in)) {
      // primo holds the first outcome's body, which is empty for a header block that was skipped.
      if (esiti.empty()) primo = m.corpo;
      esiti.push_back(m.esito);
      // Every skipped header block must carry a reason.
      if (m.esito == MessaggioLsp::kIntestazione) {
        EXPECT_FALSE(m.perche.empty()) << c.nome;
      }
    }
    EXPECT_EQ(esiti, c.esiti) << c.nome;
    EXPECT_EQ(primo, c.primo_corpo) << c.nome;
  }
}

}  // namespace
}  // namespace scenario
