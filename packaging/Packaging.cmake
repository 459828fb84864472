# Install rules and the Debian package of the suite:
#   cmake --build build --target package   →   build/courbalis-suite_<version>_<arch>.deb
# The programs go to <prefix>/bin, what each one's build ships beside it to
# <prefix>/share/<program>/ (the programs look there after their own folder),
# and the desktop integration to the freedesktop folders under <prefix>/share.
include(GNUInstallDirs)

set(SUITE_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The programs and their shipped folders (declared by suite_ship_beside_program).
foreach(program courbalis numeralis relvista)
  if(NOT TARGET ${program})
    continue()
  endif()
  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  get_property(folders GLOBAL PROPERTY SUITE_SHIPPED_FOLDERS_${program})
  foreach(folder IN LISTS folders)
    install(DIRECTORY $<TARGET_FILE_DIR:${program}>/${folder}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/${program}
            FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
            OPTIONAL)
  endforeach()
  # The desktop ids are reverse domain names with the product's capital.
  string(SUBSTRING ${program} 0 1 first)
  string(SUBSTRING ${program} 1 -1 rest)
  string(TOUPPER ${first} first)
  install(FILES ${SUITE_PACKAGING_DIR}/applications/com.courbalis.${first}${rest}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${SUITE_PACKAGING_DIR}/metainfo/com.courbalis.${first}${rest}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endforeach()

install(FILES ${SUITE_PACKAGING_DIR}/mime/courbalis.xml ${SUITE_PACKAGING_DIR}/mime/relvista.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

# Icons of the hicolor theme: the drawings, and pictures of every usual size
# made from them at build time.
set(suite_app_icons courbalis numeralis relvista)
set(suite_document_icons application-x-courbalis application-x-relvista-window application-x-relvista-list)
find_program(RSVG_CONVERT rsvg-convert)
set(suite_icon_outputs)
foreach(icon IN LISTS suite_app_icons suite_document_icons)
  if(icon IN_LIST suite_app_icons)
    set(context apps)
  else()
    set(context mimetypes)
  endif()
  set(svg ${SUITE_PACKAGING_DIR}/icons/${icon}.svg)
  install(FILES ${svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/${context})
  if(RSVG_CONVERT)
    foreach(size IN LISTS SUITE_ICON_SIZES)
      set(png ${SUITE_PACKAGING_BUILD}/icons/${size}x${size}/${context}/${icon}.png)
      add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${SUITE_PACKAGING_BUILD}/icons/${size}x${size}/${context}
        COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${svg}
        DEPENDS ${svg} VERBATIM)
      list(APPEND suite_icon_outputs ${png})
    endforeach()
  endif()
endforeach()
if(RSVG_CONVERT)
  install(DIRECTORY ${SUITE_PACKAGING_BUILD}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
else()
  message(WARNING "rsvg-convert not found (package librsvg2-bin): the icons are installed as drawings only")
endif()

# Manual pages and the package's changelog, compressed as Debian wants them
# (no name or time in the gzip header, so the package is reproducible).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(suite_gzipped)
foreach(page courbalis numeralis relvista)
  set(out ${SUITE_PACKAGING_BUILD}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SUITE_PACKAGING_BUILD}/man
    COMMAND ${GZIP_PROGRAM} -9n -c ${SUITE_PACKAGING_DIR}/man/${page}.1 > ${out}
    DEPENDS ${SUITE_PACKAGING_DIR}/man/${page}.1)
  list(APPEND suite_gzipped ${out})
  install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
set(changelog ${SUITE_PACKAGING_BUILD}/changelog.gz)
add_custom_command(OUTPUT ${changelog}
  COMMAND ${GZIP_PROGRAM} -9n -c ${SUITE_PACKAGING_DIR}/changelog > ${changelog}
  DEPENDS ${SUITE_PACKAGING_DIR}/changelog)
list(APPEND suite_gzipped ${changelog})
add_custom_target(suite_desktop_files ALL DEPENDS ${suite_icon_outputs} ${suite_gzipped})
# The setup wizards carry the icons too.
foreach(payload installer_courbalis_payload installer_numeralis_payload)
  if(TARGET ${payload})
    add_dependencies(${payload} suite_desktop_files)
  endif()
endforeach()

# Checks of what is installed: the command line of every program, and the
# desktop files against the freedesktop and AppStream validators when the
# validators are there.
set(suite_versions courbalis 1.0 numeralis 1.1 relvista 4.29)
foreach(program courbalis numeralis relvista)
  if(TARGET ${program})
    list(FIND suite_versions ${program} at)
    math(EXPR at "${at} + 1")
    list(GET suite_versions ${at} version)
    add_test(NAME ${program}_command_line
             COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${program}> -DNAME=${program} -DVERSION=${version}
                     -P ${SUITE_PACKAGING_DIR}/CheckCommandLine.cmake)
  endif()
endforeach()
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  file(GLOB desktop_files ${SUITE_PACKAGING_DIR}/applications/*.desktop)
  add_test(NAME desktop_files_valid COMMAND ${DESKTOP_FILE_VALIDATE} ${desktop_files})
  set_tests_properties(desktop_files_valid PROPERTIES FAIL_REGULAR_EXPRESSION "error|warning")
endif()
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  file(GLOB metainfo_files ${SUITE_PACKAGING_DIR}/metainfo/*.metainfo.xml)
  add_test(NAME metainfo_files_valid COMMAND ${APPSTREAMCLI} validate --no-net ${metainfo_files})
endif()

set(CPACK_PACKAGE_NAME courbalis-suite)
install(FILES ${changelog} ${SUITE_PACKAGING_DIR}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})

# The Debian package.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Dovrane)
set(CPACK_PACKAGE_CONTACT "Dovrane <paquets@courbalis.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "mathematics programs for secondary-school teaching")
# The synopsis is CPACK_PACKAGE_DESCRIPTION_SUMMARY; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Three programs with a French user interface. Courbalis plots functions
y = f(x) on their domains and straight lines, with typeset formulas and
derivatives, .cbl documents, picture and PDF export and printing. Numeralis
is a scientific calculator showing expressions in mathematical notation with
their value in radians, degrees or gradians. Relvista draws explicit,
parametric, polar, implicit and differential curves, sequences and areas in
several windows, with regressions and the Fourier transform, and keeps them
in .rvc window files.")
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.courbalis.com/)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Depends comes from the programs' shared libraries; what they load by name
# (the window system plugin, Qt's French texts, the fonts they ask for) is
# added by hand.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, qt6-translations-l10n, fonts-dejavu-core, fonts-liberation, fonts-crosextra-carlito")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-core, xdg-utils")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
