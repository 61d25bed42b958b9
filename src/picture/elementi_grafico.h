#pragma once
// What the picture shows, in the route's terms: each feature (station,
// signal, text board, speed indicator boards, slowdown, the route's ends)
// with its place in metres, its label and its tooltip, read from the
// compiled model through the recorders' own unpacking, and the entry and
// line it came from through the sources' analysed form.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "compiler/formato.h"
#include "picture/dati_grafico.h"

namespace scenario {

enum class Genere {
  kStazione,
  kSegnale,
  kCartello,
  kIndicatori,
  kRallentamento,
  kInizioPercorso,
  kFinePercorso,
  // Marks of a slowdown besides its own: its warning point and its
  // pre-warning cells.
  kAvviso,
  kPreavviso,
};

// One feature of the route, as the picture shows it.
struct Elemento {
  Genere genere;
  int64_t posizione;      // metres along the route
  int sottotipo = 0;      // signals: 1 distant, 2 home (the left signal's kind)
  std::string etichetta;  // its text on the picture
  std::string titolo;     // its tooltip
  // Slowdowns: warning point, end and speed; speed boards: the left speeds.
  int64_t avviso = -1, fine = 0;
  int velocita = 0;
  std::array<int, 3> velocita_tabella{};
  std::vector<int64_t> preavvisi{};  // slowdowns: the pre-warning cells' places
  std::string stazione{};            // signals: the station they protect
};

// A curve along the route, as its entry names it.
struct CurvaGrafico {
  int64_t inizio = 0, fine = 0;  // metres along the route
  int classe = 1;                // radius class, 1 to 6
  bool sinistra = false;
  std::string titolo;  // its tooltip
};

// The distant and the home signal of one station, in route order.
struct CoppiaSegnali {
  const Elemento* avviso;
  const Elemento* protezione;
};

// The order labels are placed in, the most telling first.
int precedenza(Genere g);

// The group of the track view a feature's mark goes in.
const char* gruppo_di(Genere g);

// A board's text is one parenthesised group per line of the board: the
// label shows the lines side by side, their padding blanks left out.
std::string righe_cartello(const std::string& testo);

class ElementiGrafico {
 public:
  // `lunghezza`: the route's length as drawn.
  ElementiGrafico(const DatiGrafico& d, int32_t lunghezza);

  // In the order their labels are placed.
  const std::vector<Elemento>& elementi() const { return elementi_; }

  // The station items, in route order.
  const std::vector<const Voce*>& stazioni() const { return stazioni_; }

  // "132+100": the chainage at a route position.
  std::string km(int64_t posizione) const;

  // The curves, from the sources' entries or, drawn from compiled files,
  // from the plan table; none without either.
  const std::vector<CurvaGrafico>& curve() const { return curve_; }

  // The pairs of signals whose labels go side by side: a distant signal and
  // the home signal after it that protect the same station.
  std::vector<CoppiaSegnali> coppie() const;

  // The tooltip of the montagna stretch of cells `inizio` to `fine` (the
  // cell after its last), of kind `tipo` as the cells hold it.
  std::string titolo_montagna(size_t inizio, size_t fine, uint8_t tipo) const;

 private:
  struct Luogo {
    const VoceAnalizzata* voce;
    std::string file;
  };
  static std::string detto(const Luogo& l);
  std::string luogo_cella(IdVoce voce, size_t k) const;
  std::string luogo_stazione(int item) const;
  std::string stazione_dopo(int64_t pos) const;
  void raccogli();
  void raccogli_curve();
  const VoceAnalizzata* voce_montagna(size_t cella) const;

  const DatiGrafico& d_;
  int32_t lunghezza_;
  std::vector<Luogo> luoghi_;  // the entries recorded whole, in source order
  std::map<std::pair<IdVoce, int64_t>, const Luogo*> luoghi_per_cella_;
  std::vector<const Voce*> stazioni_;
  std::vector<int> indici_stazioni_;
  std::vector<Elemento> elementi_;
  std::vector<CurvaGrafico> curve_;
};

}  // namespace scenario
