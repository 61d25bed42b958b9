#!/usr/bin/env bash
# Runs the fuzz targets that the fuzz preset builds into build/fuzz, one
# worker each, on the repository's corpus and regression inputs (read, never
# written).
#
#   fuzz/esegui.sh --ci [TARGET...]     what CI runs: every target with its
#                                       inputs in CI (or those named), for that
#                                       number of inputs with seed 1, from a
#                                       fresh working corpus
#   fuzz/esegui.sh [TARGET...] [-- OPTION...]
#                                       a free run: the targets named (those
#                                       fuzz/bersagli.txt lists; all when none),
#                                       one after the other, with libFuzzer's
#                                       OPTIONs (e.g. -max_total_time=3600);
#                                       new inputs gather in build/fuzz/corpus/
#
# fuzz/bersagli.txt gives each target its dictionary, its seeds, its goal, its
# inputs in CI and its own options. disco, which CI does not run, holds the
# checks that need real files (the sources never deleted, atomic replacement,
# dump on a file). Each run ends with a line per target: inputs executed,
# executions a second and that rate against the target's goal, "met" or "not
# met". A goal not met is reported, never a failure: the rate depends on the
# machine's load.
#
# A failing input is left in build/fuzz/artifacts/; once its cause is fixed,
# it goes into fuzz/regressions/TARGET/, where the test suite replays it.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=build/fuzz
TUTTI=()
TUTTI_CI=()
declare -A DIZIONARIO SEMI OBIETTIVO RUNS_CI OPZIONI
while read -r nome dizionario semi obiettivo runs_ci opzioni_proprie; do
  [[ -z $nome || $nome == \#* ]] && continue
  TUTTI+=("$nome")
  DIZIONARIO[$nome]=$dizionario
  SEMI[$nome]=${semi//,/ }
  [[ $obiettivo == - ]] || OBIETTIVO[$nome]=$obiettivo
  [[ $runs_ci == - ]] || { TUTTI_CI+=("$nome"); RUNS_CI[$nome]=$runs_ci; }
  OPZIONI[$nome]=$opzioni_proprie
done <fuzz/bersagli.txt

ci=0
bersagli=()
opzioni=()
while (($#)); do
  case "$1" in
    --ci) ci=1 ;;
    --) shift; opzioni=("$@"); break ;;
    *) bersagli+=("$1") ;;
  esac
  shift
done
if ((!${#bersagli[@]})); then
  if ((ci)); then bersagli=("${TUTTI_CI[@]}"); else bersagli=("${TUTTI[@]}"); fi
fi

mkdir -p "$BUILD/artifacts"
riepilogo=()
for b in "${bersagli[@]}"; do
  [[ -n "${DIZIONARIO[$b]:-}" ]] || { echo "fuzz/esegui.sh: unknown target '$b'" >&2; exit 2; }
  if ((ci)) && [[ -z "${RUNS_CI[$b]:-}" ]]; then
    echo "fuzz/esegui.sh: $b has no inputs in CI (fuzz/bersagli.txt)" >&2
    exit 2
  fi
  eseguibile="$BUILD/fuzz_$b"
  [[ -x "$eseguibile" ]] || { echo "fuzz/esegui.sh: $eseguibile missing: cmake --workflow --preset fuzz" >&2; exit 2; }
  cartelle=()
  for s in ${SEMI[$b]}; do
    cartelle+=("fuzz/corpus/$s")
    [[ -d "fuzz/regressions/$s" ]] && cartelle+=("fuzz/regressions/$s")
  done
  if ((ci)); then
    lavoro=$(mktemp -d)
    trap 'rm -rf "$lavoro"' EXIT
    # The time cap only shortens a run on a slower machine, it never fails one.
    argomenti=(-seed=1 -runs="${RUNS_CI[$b]}" -max_total_time=45 -timeout=300)
  else
    lavoro="$BUILD/corpus/$b"
    mkdir -p "$lavoro"
    argomenti=(-timeout=60)
  fi
  echo "== fuzz_$b" >&2
  registro="$BUILD/fuzz_$b.log"
  stato=0
  read -ra proprie <<<"${OPZIONI[$b]:-}"
  "$eseguibile" "${argomenti[@]}" ${proprie[@]+"${proprie[@]}"} -print_final_stats=1 \
    -dict="fuzz/${DIZIONARIO[$b]}.dict" -artifact_prefix="$BUILD/artifacts/$b-" \
    ${opzioni[@]+"${opzioni[@]}"} "$lavoro" "${cartelle[@]}" 2> >(tee "$registro" >&2) || stato=$?
  wait
  eseguiti=$(sed -n 's/^stat::number_of_executed_units: *//p' "$registro" | tail -1)
  al_secondo=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$registro" | tail -1)
  obiettivo=${OBIETTIVO[$b]:-}
  if [[ -z "$obiettivo" ]]; then
    verdetto="(no goal)"
  elif [[ -n "${al_secondo:-}" ]] && ((al_secondo >= obiettivo)); then
    verdetto="goal >= $obiettivo: met"
  else
    verdetto="goal >= $obiettivo: not met"
  fi
  riepilogo+=("$(printf '%-18s %10s inputs %8s exec/s  %s' "fuzz_$b" "${eseguiti:-?}" \
    "${al_secondo:-?}" "$verdetto")")
  if ((stato)); then
    printf '%s\n' "${riepilogo[@]}" >&2
    echo "fuzz/esegui.sh: fuzz_$b failed (status $stato); see $registro" >&2
    exit "$stato"
  fi
  if ((ci)); then
    rm -rf "$lavoro"
    trap - EXIT
  fi
done

echo "== executions" >&2
printf '%s\n' "${riepilogo[@]}" >&2
