#!/usr/bin/env bash
# Refuses an include whose path climbs out of its folder ("../"): the
# compiler finds such a file beside the including one, past the include
# roots that keep the layers' walls (see CMakeLists.txt), so that app/
# could reach the platform. Every include names its file from a layer's
# root instead.
set -euo pipefail
cd "$(dirname "$0")/.."
if grep -rnE --include='*.h' --include='*.cpp' --include='*.in' \
  '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^">]*\.\./' \
  app runtime platform system conkit tests fuzz bench; then
  echo "check-includes: the includes above climb out of their folder" >&2
  exit 1
fi
