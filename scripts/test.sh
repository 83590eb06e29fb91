#!/usr/bin/env bash
# Builds and runs every test: the release build, the build with
# AddressSanitizer and UndefinedBehaviorSanitizer, the end-to-end suite
# under valgrind, every fuzz target for 60 s, the release artefacts (built
# once by scripts/release.sh into build/dist: manual page, README commands,
# Debian package, the static Linux tarball, the zip, the checksums), and
# the Windows build under Wine.
# First installs the Debian packages all this needs that the machine lacks.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh test

./scripts/check-includes.sh

# The byte-class tests must find the AVX2 and AVX-512 code running where
# the processor has it.
if grep -qw avx2 /proc/cpuinfo 2>/dev/null; then export ROWPLUCK_REQUIRE_AVX2=1; fi
if grep -qw avx512bw /proc/cpuinfo 2>/dev/null; then export ROWPLUCK_REQUIRE_AVX512=1; fi
for preset in release debug; do
  echo "=== $preset build"
  cmake --preset "$preset" -DROWPLUCK_TESTS=ON >/dev/null
  cmake --build "build/$preset"
  ctest --preset "$preset"
done

echo "=== end-to-end suite under valgrind"
./scripts/test-valgrind.sh

echo "=== fuzz targets, 60 s each"
./fuzz/run.sh 60

echo "=== release artefacts"
./scripts/release.sh build/dist
./scripts/test-package.sh build/dist
./scripts/test-release.sh build/dist

echo "=== Windows build under Wine"
./scripts/test-windows.sh
