#!/usr/bin/env bash
# Before ctest: playwright-core from npm for the web player's browser test (Chromium itself comes
# from Debian through scripts/deps/test-web.txt), and the web page built into build-web/.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
root=$(repo_root)
# Debian's nodejs comes without npm; a Node.js installed another way usually brings its own.
command -v npm >/dev/null || ensure_packages npm
# Installed again when the lock file is newer than what npm last installed (a package added).
installed="$root/tests/web/node_modules/.package-lock.json"
if [ ! -f "$installed" ] || [ "$root/tests/web/package-lock.json" -nt "$installed" ]; then
  # The lock file pins the version; no browser is downloaded (playwright-core has none).
  (cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
fi
bash "$root/scripts/build-web"
