# Shared by bench/run.sh and bench/check_identity.sh: the builds they need.
# Sets DATA, BIN (the Rowpluck under test), GEN (the data generator) and
# REF (the engine at REF_COMMIT, built once from git into bench/data);
# build_ref builds the engine at any other commit the same way.

DATA=$ROOT/bench/data
REF_COMMIT=${REF_COMMIT:-31b139a}  # the environment may name another
# Builds here share a small machine; the environment may allow more jobs.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-2}

die() { echo "bench: $*" >&2; exit 1; }
note() { echo "bench: $*" >&2; }

build_all() {
  mkdir -p "$DATA"
  if [[ -n ${ROWPLUCK:-} ]]; then
    BIN=$(readlink -f "$ROWPLUCK")
  else
    note "building Rowpluck (release preset)"
    (cd "$ROOT" && cmake --preset release >/dev/null && cmake --build build/release >/dev/null) ||
      die "the release build failed"
    BIN=$ROOT/build/release/Rowpluck
  fi
  [[ -x $BIN ]] || die "no binary at $BIN"

  GEN=$DATA/gen_data
  if [[ ! -x $GEN || $ROOT/bench/gen_data.cpp -nt $GEN ]]; then
    note "compiling the data generator"
    g++ -O2 -std=c++17 -o "$GEN" "$ROOT/bench/gen_data.cpp" || die "cannot compile gen_data"
  fi

  # The engine as it was before the performance work.
  build_ref "$REF_COMMIT"
  REF=$REF_BUILT
}

# build_ref COMMIT: sets REF_BUILT to the engine at COMMIT, built once from
# git. Each build is kept under bench/data with the full name of the commit
# it was made from, so that engines of several commits stand side by side.
build_ref() {
  local commit src
  commit=$(git -C "$ROOT" rev-parse --verify "$1^{commit}" 2>/dev/null) ||
    die "$1 is no commit of this repository"
  src=$DATA/ref-${commit:0:12}
  REF_BUILT=$src/build/Rowpluck
  if [[ ! -x $REF_BUILT || $(cat "$src/COMMIT" 2>/dev/null) != "$commit" ]]; then
    note "building the reference engine at $1"
    rm -rf "$src"
    mkdir -p "$src"
    git -C "$ROOT" archive "$commit" | tar -x -C "$src" || die "git archive $1 failed"
    { cmake -S "$src" -B "$src/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DROWPLUCK_TESTS=OFF \
        >/dev/null && cmake --build "$src/build" >/dev/null; } || die "the reference build at $1 failed"
    echo "$commit" >"$src/COMMIT"
  fi
}
