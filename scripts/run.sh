#!/usr/bin/env bash
# Sets up the machine, builds, creates the example project in out/project, draws its FBD programs
# into out/render/ (at zoom 20, 75, 100 and 200, with and without the drawing library) and runs the
# host program on the example script; the window it draws is written to out/demo.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh linux
mkdir -p out
# The example project: a database built from its readable description.
rm -rf out/project
build/bin/q7project examples/project/project.txt out/project
# The FBD programs of the project live beside its database, one NAME.fbd per program.
cp examples/project/*.fbd out/project/
mkdir -p out/render
for program in Main Conveyor; do
  for zoom in 20 75 100 200; do
    build/bin/q7fbd --project out/project --program "$program" --zoom "$zoom" --size 800x600 \
      -o "out/render/${program}_z${zoom}.png"
    build/bin/q7fbd --project out/project --program "$program" --zoom "$zoom" --size 800x600 --no-gdi \
      -o "out/render/${program}_z${zoom}_nogdi.png"
  done
done
build/bin/q7fbd --size 800x560 examples/demo.q7s
