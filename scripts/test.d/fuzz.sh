#!/usr/bin/env bash
# Before ctest: a short run of every fuzz target (scripts/fuzz), built with clang in build-fuzz/.
# A finding fails the test run; its input is in build-fuzz/findings/<target>/.
set -euo pipefail
bash "$(dirname "${BASH_SOURCE[0]}")/../fuzz" 20
