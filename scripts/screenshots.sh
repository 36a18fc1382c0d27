#!/usr/bin/env bash
# screenshots.sh -- makes the documentation's pictures again from the headless host:
# the editor sessions (tests/e2e_editor) copy their screenshots to docs/screenshots/,
# and the toolkit gallery is drawn to docs/toolkit-gallery.png.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
build="${QM_BUILD_DIR:-build}"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
ninja -C "$build" editor_sessions_test save_sessions_test toolkit_gallery quenmoor-editor

mkdir -p docs/screenshots
QM_SCREENSHOT_DIR="$root/docs/screenshots" "$build/tests/e2e_editor/editor_sessions_test"
QM_SCREENSHOT_DIR="$root/docs/screenshots" "$build/tests/e2e_save/save_sessions_test" --gtest_filter="*Restart*"
"$build/tests/controls/toolkit_gallery" docs/toolkit-gallery.png
echo "screenshots written to docs/screenshots/ and docs/toolkit-gallery.png"
