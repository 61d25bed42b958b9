#include "authoring/scheda_treno.h"

#include <string_view>

#include "text/cp1252.h"
#include "text/scenario_testi.h"

namespace scenario {
namespace {

constexpr std::string_view kScheda = "timetable card";
using A = Allineamento;

// The card's form is the carried card's drawing: its header, its table head
// (lines 0 to 16) and its closing rule (line 24), each box emptied here
// before it is filled.
constexpr int kRigheTesta = 17;
constexpr int kRigaChiusura = 24;

// A box of the header: where it stands on its line, and the key that fills it.
struct BoxTesta {
  int riga;
  size_t colonna;
  size_t larghezza;
  A allineamento;
  std::string_view chiave;
  std::string_view nome;
};
constexpr BoxTesta kBoxTesta[] = {
    {4, 2, 19, A::kCentro, "fascicolo", "Fascicolo Linee"},
    {4, 27, 19, A::kCentro, "treno", "Treno"},
    {4, 62, 10, A::kSinistra, "scheda", "Scheda n\xC2\xB0"},
    {4, 73, 23, A::kCentro, "composizione", "Sigla di Composizione"},
    {5, 73, 23, A::kCentro, "frenatura", "Sigla di Composizione"},
    {6, 55, 17, A::kSinistra, "da", "Da:"},
    {7, 8, 13, A::kSinistra, "validita", "Validit\xC3\xA0"},
    {7, 27, 19, A::kCentro, "termine_scheda", "Termine Scheda"},
    {7, 55, 15, A::kSinistra, "a", "A:"},
    {10, 73, 17, A::kCentro, "integrazione", "Int. alla Sigla"},
    {11, 2, 22, A::kCentro, "classificazione", "Classificazione"},
    {11, 25, 21, A::kCentro, "massa_bloccata", "Massa Bloccata"},
    {11, 73, 17, A::kCentro, "integrazione_2", "Int. alla Sigla"},
};

// The cells of a timetable row, left to right, with their widths.
constexpr Casella kVelMax = {kScheda, "Vel. Max.", 5};
constexpr Casella kProg = {kScheda, "Prog Km.", 9};
constexpr size_t kLocalita = 23;
constexpr Casella kNome = {kScheda, "Localita'", kLocalita - 3};
constexpr Casella kOrario = {kScheda, "Orario", 15};
constexpr Casella kOra = {kScheda, "Orario", 5};
constexpr size_t kRec = 3;
constexpr std::string_view kBinario = "  /   ";
constexpr size_t kSimbologia = 19;

struct RigaTabella {
  std::string vel_max, vel_marc, prog, localita, orario;
};

std::string riga_tabella(const RigaTabella& r) {
  return "  |" + r.vel_max + "|" + r.vel_marc + "|" + r.prog + "|" + r.localita + "|" + r.orario +
         "|" + std::string(kRec, ' ') + "|" + std::string(kBinario) + "|" +
         std::string(kSimbologia, ' ') + "|";
}

std::string velocita(std::optional<int64_t> v) {
  return Caselle::allinea(v ? std::to_string(*v) : "", kVelMax.larghezza, A::kCentro);
}

OrigineTesto senza_origine(std::string cosa) {
  OrigineTesto o;
  o.cosa = std::move(cosa);
  o.rimedio = "shorten it";
  return o;
}

}  // namespace

std::vector<std::string> scheda_treno(const DatiGuida& d, const Intestazione& h,
                                      const std::string& numero_treno, Caselle& caselle) {
  const Righe carta = righe_scheda();
  std::vector<std::string> righe;
  for (int i = 0; i < kRigheTesta; ++i) righe.push_back(utf8_a_cp1252(carta[i]));

  const StazioneGuida* prima = d.stazioni.empty() ? nullptr : &d.stazioni.front();
  const StazioneGuida* ultima = d.stazioni.empty() ? nullptr : &d.stazioni.back();
  // A station's name in a header box: the header may give the box another.
  const auto nome = [](const StazioneGuida* s, std::string_view chiave) {
    if (s == nullptr) return TestoCasella{};
    TestoCasella t{s->nome, s->origine};
    t.origine.rimedio += ", or give " + std::string(chiave) + " = in the header file";
    return t;
  };
  OrigineTesto treno = senza_origine("the train number");
  treno.rimedio = "give a shorter one with treno = in the header file";
  const std::string frenatura =
      d.massa_frenata ? std::to_string(*d.massa_frenata) + "%" : std::string();
  for (const BoxTesta& b : kBoxTesta) {
    TestoCasella predefinito;
    if (b.chiave == "treno") predefinito = {numero_treno, treno};
    if (b.chiave == "scheda") predefinito = {"1/1", senza_origine("")};
    if (b.chiave == "frenatura") predefinito = {frenatura, senza_origine("")};
    if (b.chiave == "da") predefinito = nome(prima, b.chiave);
    if (b.chiave == "a" || b.chiave == "termine_scheda") predefinito = nome(ultima, b.chiave);
    const TestoCasella t = testo_chiave(h, b.chiave, predefinito);
    righe[static_cast<size_t>(b.riga)].replace(
        b.colonna, b.larghezza,
        caselle.metti(t.testo, {kScheda, b.nome, b.larghezza}, b.allineamento, t.origine));
  }

  // The run, station by station, with the limit in force at each; the
  // changes of the limit between two stations get rows of their own, named
  // by their chainage, as the card names the points between stations.
  struct Passo {
    int64_t posizione;
    const StazioneGuida* stazione;  // nullptr: a change of the limit
    int64_t limite;
  };
  std::vector<Passo> voci;
  for (const StazioneGuida& s : d.stazioni) {
    voci.push_back({s.posizione, &s, 0});
  }
  if (prima != nullptr) {
    std::vector<Passo> cambi;
    for (const ValoreDa& v : d.velocita) {
      if (v.posizione <= prima->posizione || v.posizione >= ultima->posizione) continue;
      if (d.limite(v.posizione - 1) == v.valore) continue;
      bool su_stazione = false;
      for (const StazioneGuida& s : d.stazioni) su_stazione |= s.posizione == v.posizione;
      if (!su_stazione) cambi.push_back({v.posizione, nullptr, v.valore});
    }
    for (const Passo& c : cambi) {
      auto dove = voci.begin();
      while (dove != voci.end() && dove->posizione <= c.posizione) ++dove;
      voci.insert(dove, c);
    }
  }

  const TestoCasella arrivo = testo_chiave(h, "arrivo_origine", {});
  const TestoCasella partenza = testo_chiave(h, "partenza_destinazione", {});
  for (const Passo& v : voci) {
    RigaTabella r;
    if (v.stazione == nullptr) {
      r.vel_max = velocita(v.limite);
      r.vel_marc = velocita(std::nullopt);
      r.prog = std::string(kProg.larghezza, ' ');
      r.localita = Caselle::allinea("  Km." + chilometri(d.progressiva(v.posizione), ','),
                                    kLocalita, A::kSinistra);
      r.orario = std::string(kOrario.larghezza, ' ');
      righe.push_back(riga_tabella(r));
      continue;
    }
    const StazioneGuida& s = *v.stazione;
    const bool estrema = &s == prima || &s == ultima;
    r.vel_max = velocita(d.limite(s.posizione));
    r.vel_marc = velocita(estrema ? d.limite(s.posizione) : std::nullopt);
    r.prog =
        Caselle::allinea(chilometri(d.progressiva(s.posizione)), kProg.larghezza, A::kSinistra);
    r.localita = "   " + caselle.metti(s.nome, kNome, A::kSinistra, s.origine, estrema ? '.' : ' ');
    const std::string ora = s.con_orario() ? caselle.metti(ora_e_minuti(s.ore, s.minuti), kOra,
                                                           A::kDestra, s.origine_orario)
                                           : std::string(kOra.larghezza, ' ');
    if (estrema) {
      // The first station's departure and the last one's arrival are the
      // sources'; the header may give the other time of each.
      const TestoCasella& altra = &s == prima ? arrivo : partenza;
      const std::string l = caselle.metti(altra.testo, kOra, A::kDestra, altra.origine);
      r.orario = " " + (&s == prima ? l + "   " + ora : ora + "   " + l) + " ";
    } else {
      r.orario = Caselle::allinea(s.con_orario() ? ora : "", kOrario.larghezza, A::kCentro);
    }
    righe.push_back(riga_tabella(r));
  }
  righe.push_back(utf8_a_cp1252(carta[kRigaChiusura]));
  return righe;
}

}  // namespace scenario
