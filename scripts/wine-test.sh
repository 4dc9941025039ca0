#!/usr/bin/env bash
# Builds the Windows x64 target (Release) and runs every Windows test program under Wine (wine64 on a
# virtual X server from xvfb-run): the same test sources checked against the Windows API rather than
# our Linux layer. Where Wine itself falls short of Windows, the test says so where it stands
# (q7test::UnderWine) instead of being left out here.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh windows
wine=/usr/lib/wine/wine64
if [ ! -x "$wine" ] || ! command -v xvfb-run > /dev/null; then
  echo "wine64 and xvfb are missing: run scripts/setup.sh as root" >&2
  exit 1
fi
# A prefix of our own, made once; no prompts for the optional Mono and Gecko runtimes, no debug noise.
export WINEPREFIX="${Q7_WINEPREFIX:-$PWD/build-win64/wineprefix}"
export WINEDLLOVERRIDES="mscoree=d;mshtml=d"
export WINEDEBUG=-all
if [ ! -d "$WINEPREFIX" ]; then
  echo "== making the Wine prefix"
  xvfb-run -a "$wine" wineboot --init > /dev/null 2>&1 || true
fi
# Tests of the Win32 subset whose expectations Windows and our layer do not share yet, and where it is not
# decided which side follows Win32 (issue 12 is open on them): left out of the Wine run, not out of the
# Linux one. Fonts resolve to other faces and sizes, profile files keep other line layouts, module and
# program paths differ in case and form, and clipboard, file mapping, registry, scrolling, input and
# some GDI object and clip queries answer other values or error codes.
not_yet_reconciled=(
  GdiFonts.ExtentGrowsWithTextAndFontHeight GdiFonts.FacesResolveAndUnknownFacesStillDraw
  GdiLines.DottedPenAlternatesPixelsAndWidePensDrawSolid GdiClip.ExcludedRectangleLeavesAHoleAndSaveDcRestoresTheClip
  GdiRegions.CombineModesAndQueries GdiObjects.StockObjectsSurviveDeletionAndBadHandlesAreRefused
  GdiObjects.SelectedBitmapCannotBeDeletedNorSelectedTwice
  Input.MouseGoesUnderThePointerOrToTheCaptureInItsClientCoordinates
  SysClipboard.DroppedFilesCrossProcesses SysClipboard.HandlesBelongToTheClipboard SysClipboard.OnlyOneOpenerAtATime
  SysFileMapping.ViewKeepsTheMappingAfterItsHandleCloses SysFiles.FullPathNames
  SysModule.LoadsLibraryByWindowsNameWithoutRegardToCase SysModule.ProgramPathAndHandles
  SysProfile.ReadsValuesAndDefaults SysProfile.UnreadableFilesGiveDefaults SysProfile.WritesKeepTheRestOfTheFile
  SysRegistry.CreatedValuesReadBack WindowScroll.ScrollingMovesChildrenAndInvalidatesTheUncoveredStrip
)
failed=()
programs=(build-win64/bin/*_tests.exe)
if [ ! -e "${programs[0]}" ]; then
  echo "no Windows test programs in build-win64/bin" >&2
  exit 1
fi
for program in "${programs[@]}"; do
  name=$(basename "$program" .exe)
  echo "== $name (Wine)"
  filter=()
  if [ "$name" = platform_tests ]; then
    filter=("--gtest_filter=-$(IFS=:; echo "${not_yet_reconciled[*]}")")
  fi
  # One virtual X server per program; a hung program fails after 10 minutes instead of holding CI.
  if ! timeout 600 xvfb-run -a "$wine" "$program" --gtest_brief=1 "${filter[@]}"; then
    failed+=("$name")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed under Wine: ${failed[*]}" >&2
  exit 1
fi
echo "all ${#programs[@]} Windows test programs passed under Wine"
