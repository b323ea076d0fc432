# The Debian package: `cpack -G DEB` in the build folder makes velloren_<version>_<arch>.deb.
set(CPACK_PACKAGE_NAME velloren)
set(CPACK_PACKAGE_VENDOR "${VELLOREN_DEVELOPER}")
set(CPACK_PACKAGE_CONTACT "${VELLOREN_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "collect media files into playlists and preview them")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${VELLOREN_DEB_RELEASE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELLOREN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VELLOREN_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program, its preview engine and its tag reader link come from the binaries
# (libmpv from the engine's, TagLib and libavformat from the tag reader's); the desktop's
# application library (libgio-2.0.so.0, opened by the launch button) is loaded at run time, so it
# is named here. The X11 platform plugin comes with libqt6gui6, which the program links.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libglib2.0-0")
# Qt's own texts (its dialogs' buttons) in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
# The summary is the synopsis line; this is the text below it.
set(CPACK_PACKAGE_DESCRIPTION
    "Velloren is a small skinned desktop tool that makes playlists. Browse
folders for media files, collect them into a playlist, reorder or shuffle
it, and preview any entry in a floating video window with its own pause,
play and stop buttons. Playlists are saved as ASX, M3U8, XSPF or PLS
files and opened again for editing; Velloren opens playlists and media
files from the file manager and lives in the notification area.")
include(CPack)
