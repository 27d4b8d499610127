# Run by cpack before it packs the Debian package (CPACK_PRE_BUILD_SCRIPTS): the package's lintian
# overrides, which belong to the Debian package alone, not to the install tree it shares with the
# other installs.
set(ostrel_overrides "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides")
file(MAKE_DIRECTORY "${ostrel_overrides}")
file(COPY_FILE "${CPACK_OSTREL_LINTIAN_OVERRIDES}" "${ostrel_overrides}/ostrel-zorozir")
file(CHMOD "${ostrel_overrides}/ostrel-zorozir" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
