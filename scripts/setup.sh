#!/usr/bin/env bash
# Installs every Debian package that the build, the tests, the benchmarks and the examples need.
# Idempotent: packages already present are left alone, and nothing is asked when all are there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git python3 ccache
  libcairo2-dev libfontconfig-dev libfreetype-dev libsqlite3-dev
  fonts-liberation fonts-dejavu-core
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
  clang-format
  clang libclang-rt-dev
  libsdl2-dev xvfb xdotool x11-apps x11-utils imagemagick
  wine64 xauth
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: these packages are missing and installing them needs root:" >&2
  echo "  ${missing[*]}" >&2
  echo "setup: run 'sudo scripts/setup.sh' once, then try again" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${missing[@]}"
