# The Windows download: `cpack -G ZIP` in the Windows build writes
# quenmoor-world-editor-VERSION-windows-x64.zip, one folder with the editor,
# levelgen, levelpng, a sample level, a launcher that starts the editor in a
# window with saving, and a README for Windows users (res/windows/). The tools
# install themselves (tools/*/CMakeLists.txt) into the same folder.
install(TARGETS quenmoor-editor RUNTIME DESTINATION .)
# Texts with Windows line ends, whatever the checkout has.
configure_file(res/windows/README.txt.in README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file("res/windows/Quenmoor World Editor.bat" "Quenmoor World Editor.bat" @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt "${CMAKE_CURRENT_BINARY_DIR}/Quenmoor World Editor.bat"
              res/windows/level.dat DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ${QM_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME ${QM_PACKAGE_NAME}-${PROJECT_VERSION}-windows-x64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
