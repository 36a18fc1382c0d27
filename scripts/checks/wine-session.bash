# wine-session.bash -- what the Wine checks share: the Windows build, cross-compiled
# with MinGW-w64, and a Wine prefix on a virtual X display to run it in.
# Sourced after x11-session.bash, never run.

# qm_wine_build BUILD: cross-compiles quenmoor-editor.exe into BUILD, with the
# logs in $QM_OUT/cmake.log and $QM_OUT/ninja.log; sets QM_WIN_EXE.
qm_wine_build() {
    local build="$1"
    qm_say "cross-compiling into $build"
    timeout 900 cmake -S "$QM_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$QM_ROOT/cmake/mingw-w64.cmake" -DQM_TESTS=OFF \
        >"$QM_OUT/cmake.log" 2>&1 || { cat "$QM_OUT/cmake.log"; qm_die "cmake failed"; }
    timeout 1800 ninja -C "$build" -j "${QM_JOBS:-2}" quenmoor-editor >"$QM_OUT/ninja.log" 2>&1 \
        || { tail -50 "$QM_OUT/ninja.log"; qm_die "the Windows build failed"; }
    QM_WIN_EXE="$build/shell/quenmoor-editor.exe"
    [[ -f "$QM_WIN_EXE" ]] || qm_die "no $QM_WIN_EXE"
}

# qm_wine_start BUILD: Xvfb, and the Wine prefix BUILD/wineprefix (created on
# first use, kept for later runs) with its server running until the check ends.
qm_wine_start() {
    export WINEPREFIX="$1/wineprefix" WINEDEBUG=-all WINEARCH=win64
    # No Mono or Gecko download dialogs in a fresh prefix.
    export WINEDLLOVERRIDES="mscoree,mshtml="
    QM_CLEANUP_HOOK=qm_wine_cleanup
    trap qm_cleanup EXIT
    qm_start_xvfb
    if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
        qm_say "creating the Wine prefix $WINEPREFIX"
        timeout 300 wineboot -i >"$QM_OUT/wineboot.log" 2>&1 || qm_die "wineboot failed (see $QM_OUT/wineboot.log)"
    fi
    timeout 60 wineserver -w 2>/dev/null
}

qm_wine_cleanup() { timeout 20 wineserver -k 2>/dev/null; }
