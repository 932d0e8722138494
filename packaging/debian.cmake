# `make deb`: a Debian package of the program, its data files and its desktop
# integration, made by CPack from the install rules.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nexpo)
set(CPACK_PACKAGE_VENDOR nexpo)
set(CPACK_PACKAGE_CONTACT "nexpo <nexpo@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "artworks shown at their real size through a video projector")
set(CPACK_PACKAGE_DESCRIPTION
    "nexpo shows pictures of artworks at their real size on a wall, through a video projector:\n"
    "artworks documented once, a projector calibrated once with a one-metre ruler, walls\n"
    "composed at real scale, saved, loaded and carried to another machine. In French.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The libraries it links come from dpkg-shlibdeps; what it loads at run time
# is named here: Qt's platform plugins, Qt's French texts and the fonts the
# program resolves its faces to.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-translations-l10n, fonts-liberation2, fonts-crosextra-carlito, fonts-crosextra-caladea")
# The package installs what `make deb` built, without building the tests.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
