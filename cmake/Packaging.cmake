# The Debian package: scripts/package-deb runs `cpack -G DEB` on a Release tree and writes
# glyphsmith_<version>_<arch>.deb. Everything goes under /usr, where Debian's own file triggers
# (shared-mime-info, desktop-file-utils, hicolor-icon-theme, man-db) update the MIME database,
# the desktop database, the icon cache and the manual index on install and on remove: the
# package needs no maintainer scripts of its own.
set(GLYPHSMITH_PACKAGE_MAINTAINER "Glyphsmith developers <maintainers@glyphsmith.org>"
    CACHE STRING "Maintainer field of the Debian package")
set(GLYPHSMITH_HOMEPAGE "https://glyphsmith.org/" CACHE STRING "Homepage field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glyphsmith)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Glyphsmith developers")
set(CPACK_PACKAGE_CONTACT ${GLYPHSMITH_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "raster font editor for broadcast character generators")
# Lines of at most 80 characters, as Debian's package tools show them; an empty line makes a
# paragraph.
set(CPACK_PACKAGE_DESCRIPTION [[
Glyphsmith edits the raster fonts of Chyron broadcast character generators:
iNFiNiT! machine fonts (.fnt) and Lyric bitmap fonts (database records with
one picture file per character). It reads and writes these fonts byte for
byte, converts character pictures to and from Chyron RGBA messages, Targa,
BMP, JPEG, Photoshop and TIFF files with resampling, prints font sheets,
exports fonts for the web and imports outline fonts.

The package holds the editor with its font browser and manual,
glyphsmith-cli (the same engine for scripts), the desktop integration (file
type, thumbnailer, icon) and the D-Bus automation service.]])
# The files install to /usr; DESTDIR points into the staging folder, so that what is made at
# install time (the D-Bus service file) names /usr/bin/glyphsmith, not the staging folder.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${GLYPHSMITH_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${GLYPHSMITH_PACKAGE_MAINTAINER})
# The libraries the programs link come from dpkg-shlibdeps. Qt loads its SQL drivers at run
# time, so no link names them: the SQLite one (the default Lyric database) is a dependency, the
# others serve the other database servers.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-psql, libqt6sql6-odbc, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Compressed manual pages, the copyright file and the changelog, as Debian wants them; added to
# the staged files only, so that `cmake --install` lays down what it always did.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageDebianFiles.cmake)
set(GLYPHSMITH_PACKAGE_COPYRIGHT ${PROJECT_SOURCE_DIR}/data/package/copyright)
set(CPACK_GLYPHSMITH_COPYRIGHT ${GLYPHSMITH_PACKAGE_COPYRIGHT})
include(CPack)
