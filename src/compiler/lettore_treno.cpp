// The service half of memorizza_dati: the train's make-up and start clock, the
// line-speed and adhesion profiles, stations, signals, slowdowns and
// abbattimento marks; then the service source is deleted and the chainage
// records are checked.

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/lettura_sorgenti.h"
#include "compiler/posizioni.h"
#include "compiler/registratori.h"
#include "model/numeri.h"

namespace scenario {

namespace {

// How a handler leaves the field loop. kAvanti goes on to the next field. kFineLettura leaves the
// loop, but fine_lettura still runs, so the fills, the closing of the source and the chainage
// check happen after a refusal with 15. kFermo makes leggi return at once, because ferma has
// already closed the source and recorded the code.
enum class Passo { kAvanti, kFineLettura, kFermo };

// One reader serves one call of leggi_treno. The fill cursors and the previous values carry over
// from entry to entry, so each speed or adhesion entry fills the cells behind it with the value
// the entry before it read.
class LettoreTreno {
 public:
  // l_, m_ and file_ are references into l, so the LetturaSorgenti must outlive this reader.
  explicit LettoreTreno(LetturaSorgenti& l) : l_(l), m_(l.m), file_(l.sorgenti.treno) {}

  void leggi();

 private:
  // Stops the reading with a recorded error: the source goes, the end steps do
  // not run.
  Passo ferma(int32_t codice) {
    l_.chiudi_ed_elimina(file_);
    l_.registra(codice);
    return Passo::kFermo;
  }
  Passo ferma(int32_t codice, int32_t posizione) {
    l_.chiudi_ed_elimina(file_);
    l_.registra(codice, posizione);
    return Passo::kFermo;
  }
  // Bound test of every positioned entry; a refusal ends the reading with 15.
  bool fuori(int32_t p, int32_t margine) {
    if (entro_celle(m_, p, margine)) return false;
    // The source is left open here; fine_lettura, which runs after kFineLettura, closes it.
    l_.registra(15, p);
    return true;
  }

  Passo velocita();
  Passo aderenza();
  Passo segnale();
  Passo rallentamento();
  Passo abbattimento();
  Passo stazione();
  void fine_lettura();

  // Tells the observer of a profile entry at p whose cell the fill, standing
  // at cell `cursore`, has already passed.
  void fuori_ordine(IdVoce voce, int32_t p, int32_t cursore) {
    // Cursors count cells and positions count in 50 units per cell, so cursor 12 is reported as
    // 600.
    if (osservatore_ != nullptr)
      osservatore_->fuori_ordine(l_.luogo_campo(1), voce, p, cursore * 50);
  }

  int16_t numero16(const char* cosa) { return stretto<int16_t>(cosa); }
  uint8_t numero8(const char* cosa) { return stretto<uint8_t>(cosa); }
  // A number for a member narrower than 32 bits: one that does not fit is
  // refused at its own field.
  template <typename T>
  T stretto(const char* cosa) {
    const int32_t v = in_->leggi_numero();
    constexpr int32_t minimo = std::numeric_limits<T>::min();
    constexpr int32_t massimo = std::numeric_limits<T>::max();
    // The test runs in 32 bits. For uint8_t, for example, 300 lies above 255 and is handed to
    // rifiuta_ultimo with the bounds 0 and 255.
    if (v < minimo || v > massimo) {
      in_->rifiuta_ultimo(v, minimo, massimo, cosa);
    }
    return static_cast<T>(v);
  }

  LetturaSorgenti& l_;
  ModelloPercorso& m_;
  const std::filesystem::path& file_;
  LettoreCampi* in_ = nullptr;
  // This must stay declared below l_, since members are initialised in declaration order.
  OsservatoreLettura* osservatore_ = l_.sorgenti.osservatore;

  // The next cell each profile fill writes, starting at cell 0.
  int32_t cursore_velocita_ = 0;
  int32_t cursore_aderenza_ = 0;
  // Each is the value the latest entry read, which fills cells only when the next entry arrives.
  // Cells before the first entry take 0.
  int32_t velocita_precedente_ = 0;
  int32_t aderenza_precedente_ = 0;
  int32_t stazione_ = 1;  // item of the next station
};

void LettoreTreno::leggi() {
  l_.inizia(file_);
  in_ = &l_.apri(file_);
  // Fields are passed over until one contains "[generale]" in any case. If the file ends first,
  // the second loop stops at once.
  for (;;) {
    l_.leggi_voce();
    if (contiene(minuscole(m_.campo), "[generale]")) {
      l_.generale_trovata();
      break;
    }
    l_.prima_di_generale();
    if (in_->alla_fine()) break;
  }

  for (;;) {
    if (in_->alla_fine()) break;
    l_.leggi_voce();
    if (in_->alla_fine()) {  // the last field of the file means nothing
      l_.campo_chiave(GenereCampoChiave::kUltimo);
      break;
    }
    bool fine_file = false;
    // Up to two fields in a row that contain "-" are marked as comments and skipped; a third such
    // field is taken as a keyword.
    for (int i = 0; i < 2 && contiene(m_.campo, "-"); ++i) {
      l_.campo_chiave(GenereCampoChiave::kCommento);
      l_.leggi_voce();
      if (in_->alla_fine()) {
        l_.campo_chiave(GenereCampoChiave::kUltimo);
        fine_file = true;
        break;
      }
    }
    if (fine_file) break;

    const std::string c = minuscole(m_.campo);
    bool riconosciuto = false;
    Passo passo = Passo::kAvanti;
    // Every test runs on the same field, in this order, until an entry ends
    // the reading.
    auto vale = [&](bool test, IdVoce id, auto&& gestore) {
      if (passo != Passo::kAvanti || !test) return;
      riconosciuto = true;
      passo = l_.voce(id, gestore);
    };
    vale(contiene(c, "frenata") && contiene(c, "massa"), IdVoce::kMassaFrenata, [&] {
      m_.voce(kVoceTreno).inizio = in_->leggi_numero();
      return Passo::kAvanti;
    });
    vale(contiene(c, "vetture"), IdVoce::kNumeroVetture, [&] {
      m_.voce(kVoceTreno).posizione = in_->leggi_numero();
      return Passo::kAvanti;
    });
    vale(contiene(c, "velocit"), IdVoce::kVelocita, [&] { return velocita(); });
    vale(contiene(c, "aderenza"), IdVoce::kAderenza, [&] { return aderenza(); });
    vale(contiene(c, "orologio"), IdVoce::kOrologio, [&] {
      Voce& v = m_.voce(kVoceRipetizione);
      // The clock takes three 16-bit members of the kVoceRipetizione item.
      v.opz10 = numero16("the clock's hours");
      v.opz11 = numero16("the clock's minutes");
      v.opz12 = numero16("the clock's seconds");
      return Passo::kAvanti;
    });
    vale(contiene(c, "sabbia"), IdVoce::kSabbia, [&] {
      m_.voce(kVoceRipetizione).opz7 = numero16("the sand quantity");
      return Passo::kAvanti;
    });
    vale(contiene(c, "segnale"), IdVoce::kSegnale, [&] { return segnale(); });
    vale(contiene(c, "rallentamento"), IdVoce::kRallentamento, [&] { return rallentamento(); });
    vale(contiene(c, "abbattimento"), IdVoce::kAbbattimento, [&] { return abbattimento(); });
    vale(contiene(c, "stazione"), IdVoce::kStazione, [&] { return stazione(); });

    if (passo == Passo::kFermo) return;
    if (passo == Passo::kFineLettura) break;
    // A field with both brackets is marked as a header even when a keyword matched it. An
    // unmatched field without brackets is ignored.
    if (contiene(c, "[") && contiene(c, "]")) {
      l_.campo_chiave(GenereCampoChiave::kIntestazione);
    } else if (!riconosciuto) {
      l_.campo_ignorato();
    }
  }
  // A dry walk writes no model, so it skips the fills and the chainage check.
  if (!l_.a_secco()) fine_lettura();
}

Passo LettoreTreno::velocita() {
  const int32_t p = in_->leggi_numero();
  const int32_t s = in_->leggi_numero();
  if (fuori(p, 100)) return Passo::kFineLettura;
  const int32_t t = cella_tratto(p);
  // This loop is a do-while, so an entry whose cell the cursor has already passed still writes one
  // cell and moves the cursor on by one.
  if (t > 0 && cursore_velocita_ >= t) fuori_ordine(IdVoce::kVelocita, p, cursore_velocita_);
  const int32_t n = m_.ultima_cella();
  // An entry at cell 0 fills nothing but still sets the value for the cells after it. For example,
  // a previous speed of 80 is stored as 16 in the cells from the cursor up to t - 1.
  if (t > 0 && cursore_velocita_ < n) {
    // Stored in steps of 5 km/h; the fill never reaches cell N.
    const uint8_t valore =
        restringi<uint8_t>(arrotonda(static_cast<double>(velocita_precedente_) / 5.0),
                           "a speed limit in steps of 5 km/h");
    do {
      m_.cella(cursore_velocita_).vel_limite = valore;
      ++cursore_velocita_;
    } while (cursore_velocita_ < t && cursore_velocita_ < n);
  }
  velocita_precedente_ = s;
  return Passo::kAvanti;
}

Passo LettoreTreno::aderenza() {
  const int32_t p = in_->leggi_numero();
  const int32_t a = in_->leggi_numero();
  if (fuori(p, 100)) return Passo::kFineLettura;
  const int32_t t = cella_tratto(p);
  if (t > 0 && cursore_aderenza_ >= t) fuori_ordine(IdVoce::kAderenza, p, cursore_aderenza_);
  // An out-of-range value is told to the observer together with basso8 of it, and that is the
  // value the next fill stores.
  if (osservatore_ != nullptr && (a < 0 || a > 255)) {
    osservatore_->valore_avvolto(l_.luogo_voce(), IdVoce::kAderenza, a, basso8(a));
  }
  if (t > 0) {
    // Only the starting cell is checked; unlike the speed fill, this fill is not stopped at cell
    // N.
    richiedi_celle(m_, cursore_aderenza_, cursore_aderenza_, "an adhesion fill");
    const uint8_t valore = basso8(aderenza_precedente_);
    do {
      m_.cella(cursore_aderenza_).aderenza = valore;
      ++cursore_aderenza_;
    } while (cursore_aderenza_ < t);
  }
  aderenza_precedente_ = a;
  return Passo::kAvanti;
}

Passo LettoreTreno::segnale() {
  int32_t v[11];
  // All eleven numbers are read before the bound test, so a refused signal has still used up its
  // fields.
  for (int32_t& x : v) x = in_->leggi_numero();
  const int32_t posizione = v[0];
  if (fuori(posizione, 100)) return Passo::kFineLettura;
  memo_segnale(m_, posizione, v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10]);
  // A code still standing from the route half stops the reading here too.
  if (m_.codice_errore > 0) return ferma(m_.codice_errore, posizione);
  l_.voce_registrata(posizione, {cella_punto(posizione)});
  return Passo::kAvanti;
}

Passo LettoreTreno::rallentamento() {
  int32_t v[6];
  for (int32_t& x : v) x = in_->leggi_numero();
  const int32_t x = v[0];
  if (fuori(x, 100)) return Passo::kFineLettura;
  const std::optional<CelleRallentamento> celle =
      memo_rallentamento(m_, x, v[1], v[2], v[3], v[4], v[5]);
  if (m_.codice_errore > 0) return ferma(m_.codice_errore, x);
  std::vector<int32_t> scritte{celle->inizio, celle->fine};
  if (celle->avviso) scritte.push_back(*celle->avviso);
  // The cell of the warning ahead and the three cells below it are reported: a preavviso at 40
  // gives 40, 39, 38 and 37.
  for (int k = 0; celle->preavviso && k <= 3; ++k) scritte.push_back(*celle->preavviso - k);
  l_.voce_registrata(x, std::move(scritte));
  return Passo::kAvanti;
}

Passo LettoreTreno::abbattimento() {
  const int32_t p = in_->leggi_numero();
  const int32_t w = in_->leggi_numero();
  if (fuori(p, 100)) return Passo::kFineLettura;
  const int32_t c = cella_tratto(p);
  // The mark needs a free cell, otherwise the code is 7. A positive w turns the cell into a
  // kCodice carrying w, and any other w leaves a plain kAbbattimento.
  if (!cella_libera(m_.cella(c))) return ferma(7, p);
  if (p < 0) throw GuastoEsecuzione("abbattimento at position " + std::to_string(p));
  if (w > 0) {
    const int16_t valore = restringi<int16_t>(w, "an abbattimento value");
    Cella& cella = m_.cella(c);
    cella.tipo = kCodice;
    cella.dato1 = valore;
  } else {
    m_.cella(c).tipo = kAbbattimento;
  }
  l_.voce_registrata(p, {c});
  return Passo::kAvanti;
}

Passo LettoreTreno::stazione() {
  const int32_t i = stazione_;
  Voce& v = m_.voce(i);
  // Item values are stored as they are read.
  v.posizione = in_->leggi_numero();
  const int32_t p = v.posizione;
  if (fuori(p, 800)) return Passo::kFineLettura;
  if (osservatore_ != nullptr && i > 1 && p < m_.voce(i - 1).posizione) {
    osservatore_->fuori_ordine(l_.luogo_campo(1), IdVoce::kStazione, p, m_.voce(i - 1).posizione);
  }
  // A station must stand on a whole cell (code 8), and its length must be a multiple of 100 (code
  // 9).
  if (p % 50 != 0) return ferma(8, p);
  v.tipo = numero8("a station's type");
  const int32_t lunghezza = in_->leggi_numero();
  if (lunghezza % 100 != 0) return ferma(9, p);
  v.opz4 = numero8("a station's field 4");
  v.opz5 = numero8("a station's field 5");
  v.opz6 = numero8("a station's field 6");
  v.opz7 = numero16("a station's field 7");
  v.opz8 = numero16("a station's field 8");
  v.opz9 = numero8("a station's field 9");
  v.opz10 = numero16("a station's field 10");
  v.opz11 = numero16("a station's field 11");
  v.opz12 = numero16("a station's field 12");
  v.opz13 = numero8("a station's field 13");
  const int32_t ore = in_->leggi_numero();
  const int32_t minuti = in_->leggi_numero();
  const int32_t secondi = in_->leggi_numero();
  // The time is held in seconds: 8, 30 and 15 give 30615.
  v.orario = somma32(prodotto32(somma32(prodotto32(ore, 60), minuti), 60), secondi);
  v.nome = nome_voce(in_->leggi_testo(), "a station's name");

  const uint8_t tipo = v.tipo;
  // area_stazione reads opz6 before the clears below, so the area uses the value as it was read.
  area_stazione(p, tipo, lunghezza, v.opz6, v.inizio, v.fine);
  // Types 5 to 8 clear field 6, and a length under 600 clears field 5; the first station clears
  // both.
  if (tipo >= 5 && tipo <= 8) v.opz6 = 0;
  if (lunghezza < 600) v.opz5 = 0;
  if (i == 1) {
    v.opz6 = 0;
    v.opz5 = 0;
  }

  const AreaStazione area{v.inizio, v.fine};
  // Only types below kStazioneSenzaCella take a cell; the others report an empty cell list.
  const bool segnata = tipo < kStazioneSenzaCella;
  const std::optional<int32_t> cella = cella_stazione(area);
  // The station cell and its approach marks must lie inside the cells.
  if (segnata && cella) richiedi_celle(m_, 1, *cella, "a station");
  if (segnata && tipo != 5 && tipo != 6) {
    // The approach marks are 81 to 84 for k = 1 to 4; types 5 and 6 get none.
    for (int k = 1; k <= 4; ++k) {
      if (const auto q = cella_marca_stazione(area, k)) {
        m_.cella(*q).marcatore = static_cast<uint8_t>(80 + k);
      }
    }
  }
  if (segnata) {
    // The missing-cell test comes after the marks have already been written.
    if (!cella) return ferma(24);
    Cella& c = m_.cella(*cella);
    c.tipo = kStazione;
    c.dato1 = static_cast<int16_t>(i);
  }
  // A start less 350 must not fall below the previous station's end: with a previous end of 2000,
  // a start of 2300 gives 1950, which is code 22. The item counter is not advanced in that case.
  if (i > 1 && differenza32(v.inizio, 350) < m_.voce(i - 1).fine) return ferma(22, p);
  stazione_ = i + 1;
  l_.voce_registrata(p, segnata ? std::vector<int32_t>{*cella} : std::vector<int32_t>{}, i);
  // This station is recorded first; then reaching the board items ends the reading with 10.
  if (stazione_ >= l_.prossimo_cartello) return ferma(10);
  return Passo::kAvanti;
}

void LettoreTreno::fine_lettura() {
  l_.chiudi_ed_elimina(file_);
  // With n = 100, each fill continues up to cell 97, and as a do-while it writes at least one cell
  // even when the cursor is already past that point.
  const int32_t n = m_.ultima_cella();
  // Cells up to N - 3 take the last speed and adhesion; at least one each.
  const uint8_t velocita =
      restringi<uint8_t>(arrotonda(static_cast<double>(velocita_precedente_) / 5.0),
                         "a speed limit in steps of 5 km/h");
  richiedi_celle(m_, cursore_velocita_, cursore_velocita_, "the speed fill");
  do {
    m_.cella(cursore_velocita_).vel_limite = velocita;
    ++cursore_velocita_;
  } while (cursore_velocita_ < n - 2);
  const uint8_t aderenza = basso8(aderenza_precedente_);
  richiedi_celle(m_, cursore_aderenza_, cursore_aderenza_, "the adhesion fill");
  do {
    m_.cella(cursore_aderenza_).aderenza = aderenza;
    ++cursore_aderenza_;
  } while (cursore_aderenza_ < n - 2);

  // The chainage records must start and read on whole cells.
  for (int i = kVoceProgressivaTre; i <= kVoceProgressivaTre + 2; ++i) {
    const Voce& v = m_.voce(i);
    if (v.inizio % 50 != 0 || v.fine % 50 != 0) {
      m_.codice_errore = 2;
      l_.segna_file(l_.sorgenti.linea);
    }
  }
}

}  // namespace

void leggi_treno(LetturaSorgenti& l) {
  LettoreTreno(l).leggi();
}

}  // namespace scenario
