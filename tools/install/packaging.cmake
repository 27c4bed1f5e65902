# The Debian package settings, read by include(CPack) at the top of the tree.
# The SDL2 library is opened by name when the window starts, so no linker step records it:
# it is named among the dependencies.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorn)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "VORN developers <vorn-developers@users.noreply.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive editor for DOOM levels")
# The summary is the description's first line; this is the text that follows it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "VORN reads the game's main WAD and any patch WADs, merges their
directories, edits a level on a zoomable 2D map with mouse and keyboard,
and saves it as a patch WAD, rebuilding the BSP nodes, REJECT and
BLOCKMAP when the map's shape changed. A text command shell on the
terminal lists, dumps, extracts, inserts and groups WAD entries and
builds new main WADs.
.
The package also holds vornbsp, the node, REJECT and BLOCKMAP builders
on the command line, and game definitions for DOOM and DOOM II. With
Freedoom installed, vorn started with no options opens its IWAD.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "freedoom")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
