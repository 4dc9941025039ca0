#!/usr/bin/env bash
# Sets up the machine, builds, creates the example project in out/project and runs the host program
# on the example script; the window it draws is written to out/demo.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh linux
mkdir -p out
# The example project: a database built from its readable description.
rm -rf out/project
build/bin/q7project examples/project/project.txt out/project
build/bin/q7fbd --size 640x400 examples/demo.q7s
