# The Debian package of everything installed: `ninja -C build package` (CPack)
# writes build/quenmoor-world-editor_VERSION_ARCH.deb, a native package (the
# project makes it itself, so it has no Debian revision). The libraries it
# depends on are found by dpkg-shlibdeps; the font is the user interface's.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${QM_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT ${QM_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QM_MAINTAINER})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation | fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "terrain editor for Quenmoor levels")
# CPack puts the summary first and indents each line of the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "An interactive editor for the terrain of one level of the game Quenmoor:
Firstlight. It shows the level's 128 x 128 height map as a lit, fogged 3-D
landscape, lets you fly over it and raise or lower the ground with a square
brush. The menu entry opens a level of your own in a window, with saving.
.
The package also has levelgen, which makes levels of generated islands and
hills, and levelpng, which turns a level's heights into a 16-bit greyscale
PNG and back.")
include(CPack)
