#!/usr/bin/env bash
# Sets up the machine, builds, and runs the host program on the example script; the window it
# draws is written to out/demo.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh linux
mkdir -p out
build/bin/q7fbd --size 640x400 examples/demo.q7s
