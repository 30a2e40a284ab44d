# Shared by the scripts: installing what is missing from Debian, and building.
# Sourced, not run.

repo_root() { cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd; }

# Debian packages named in the given scripts/deps/*.txt lists (one per line, # comments).
packages_from() {
  local root; root=$(repo_root)
  local f
  for f in "$@"; do
    sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$root/scripts/deps/$f.txt"
  done | sort -u
}

# Installs the missing packages when running as root (after one apt-get update); otherwise
# prints the one line the user must run and stops.
ensure_packages() {
  local missing=() p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "Corvantile needs some Debian packages. Install them with:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

jobs_count() { nproc 2>/dev/null || echo 2; }
