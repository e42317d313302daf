# The Debian package: `cpack -G DEB` in the build folder makes
# torvik_<version>_<arch>.deb with what `cmake --install` installs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torvik)
set(CPACK_PACKAGE_VENDOR "Torvik")
set(CPACK_PACKAGE_CONTACT "Torvik developers <torvik@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "install, edit and remove a boot manager in the first track of a PC disk")
# Lines of at most 72 columns: Debian shows them indented by one.
set(CPACK_PACKAGE_DESCRIPTION
    "Torvik puts a small boot manager into the first track of a PC hard\n\
disk or a raw disk image: a loader in the master boot record and a boot\n\
menu of up to 13 entries in sectors 2 to 4. A full-screen text tool\n\
edits the entries; --list and --json print the tables for scripts, and\n\
--preview shows the boot menu in QEMU.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION admin)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library packages the binary links against (libc6, libncursesw6,
# libtinfo6; the C++ runtime is linked in) come from dpkg-shlibdeps, so
# they follow the libraries of the machine that builds the package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libblkid is loaded at the first probe, so dpkg-shlibdeps does not see it;
# Install's check of what a disk holds needs it, so it is a dependency.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libblkid1")
# Only --preview needs QEMU; only images in container formats need qemu-nbd,
# and only they and NBD URIs libnbd, which the tool loads when they open.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qemu-system-x86, qemu-utils, libnbd0")
include(CPack)
