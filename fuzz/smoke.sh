#!/usr/bin/env bash
# A short run of every fuzz target (20 s each by default), for CI: fails on any finding.
set -euo pipefail
cd "$(dirname "$0")/.."
exec fuzz/run.sh all "${FISKALO_FUZZ_SMOKE_SECONDS:-20}"
