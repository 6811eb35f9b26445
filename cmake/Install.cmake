# Installing Vellumark: the two programs in bin, the picture decoder in libexec/vellumark, and the
# program's own data (default colour profiles, language files, artwork, the user manual, the
# delivered configurations) in share/vellumark. The programs find both from their own place, so
# the folders below must match the lookups (../libexec/vellumark, ../share/vellumark); the build
# tree keeps the same data beside the programs.
include(GNUInstallDirs)

set(VELLUMARK_DATA_DESTINATION share/vellumark)
set(VELLUMARK_HELPER_DESTINATION libexec/vellumark)

# The user manual and its pictures (the screenshots in docs/), beside the programs.
file(GLOB manual_pages CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/manual/*)
file(GLOB manual_images CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.png)
set(manual_dir ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/manual)
if(manual_pages)
  set(manual_stamp ${CMAKE_BINARY_DIR}/manual.stamp)
  add_custom_command(OUTPUT ${manual_stamp}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${manual_dir}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${manual_dir}/images
    COMMAND ${CMAKE_COMMAND} -E copy ${manual_pages} ${manual_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${manual_images} ${manual_dir}/images
    COMMAND ${CMAKE_COMMAND} -E touch ${manual_stamp}
    DEPENDS ${manual_pages} ${manual_images}
    COMMENT "Copying the user manual")
  add_custom_target(vellumark-manual ALL DEPENDS ${manual_stamp})
  install(DIRECTORY ${manual_dir}/ DESTINATION ${VELLUMARK_DATA_DESTINATION}/manual)
endif()

install(TARGETS vellumark vellumark-print RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS vellumark-decoder RUNTIME DESTINATION ${VELLUMARK_HELPER_DESTINATION})
install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/sRGB.icm ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/RAR711A2.VER
  ${VELLUMARK_LANGUAGE_FILES}
  DESTINATION ${VELLUMARK_DATA_DESTINATION})
install(DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/artwork/
  DESTINATION ${VELLUMARK_DATA_DESTINATION}/artwork)
file(GLOB delivered_configurations CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/data/config/*.vcfg)
install(FILES ${delivered_configurations} DESTINATION ${VELLUMARK_DATA_DESTINATION}/config)
install(FILES ${PROJECT_SOURCE_DIR}/docs/vellumark-print.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The Debian package: `cpack -G DEB` in the build folder, or scripts/package.sh.
set(CPACK_PACKAGE_NAME vellumark)
set(CPACK_PACKAGE_VENDOR "Vellumark")
set(CPACK_PACKAGE_CONTACT "Vellumark developers <developers@vellumark.net>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "print utility for colour LED printers that carry a white toner")
set(CPACK_PACKAGE_DESCRIPTION
  "Vellumark colour-manages a photo or graphic, turns it into cyan, magenta, yellow and white or\n\
black toner planes under white-toner options, previews and lays out the sheet, and sends a\n\
complete PostScript job to the printer's CUPS queue. vellumark-print does the same from the\n\
command line.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The libraries the programs link, read from the programs themselves; the maintainer script makes
# a group with groupadd.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "passwd")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  "${PROJECT_SOURCE_DIR}/packaging/debian/postinst;${PROJECT_SOURCE_DIR}/packaging/debian/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
