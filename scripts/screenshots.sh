#!/usr/bin/env bash
# screenshots.sh -- makes the documentation's pictures again from the headless host:
# the tests that keep pictures for the documentation write them to docs/screenshots/
# when QM_SCREENSHOT_DIR names that folder (the editor sessions, the landscape's
# frames and sessions, the Save keyword's reopened level, the Tools keyword's brushes
# and views, the toolkit gallery).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
build="${QM_BUILD_DIR:-build}"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
ninja -C "$build" editor_sessions_test save_sessions_test e2e_landscape_tests e2e_tools_tests controls_test \
    quenmoor-editor

mkdir -p docs/screenshots
export QM_SCREENSHOT_DIR="$root/docs/screenshots"
"$build/tests/e2e_editor/editor_sessions_test"
"$build/tests/e2e_save/save_sessions_test" --gtest_filter="*Restart*"
"$build/tests/e2e_landscape/e2e_landscape_tests"
"$build/tests/e2e_tools/e2e_tools_tests" --gtest_filter="ToolsSessions.*"
"$build/tests/controls/controls_test" --gtest_filter="*Gallery*"
echo "screenshots written to docs/screenshots/"
