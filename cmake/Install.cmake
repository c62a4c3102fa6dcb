# What `cmake --install` puts on a Linux system, in two components: "engine" (the programs, their
# man pages, the docs, the desktop entry, the icon and the AppStream metainfo) and "sample" (the
# sample game under share/games and its desktop entry). scripts/package.sh makes a Debian package
# of each (cmake/DebianPackage.cmake).
include(GNUInstallDirs)

set(VELMORA_APP_ID "org.velmora.velmora" CACHE STRING "The reverse-DNS id of the desktop entry, icon and metainfo")
set(VELMORA_SAMPLE_DIR "${CMAKE_INSTALL_DATADIR}/games/velmora/sample" CACHE STRING
    "Where the sample game is installed, under the prefix")
set(VELMORA_SAMPLE_FULL_DIR "${CMAKE_INSTALL_PREFIX}/${VELMORA_SAMPLE_DIR}")
set(VELMORA_FULL_BINDIR "${CMAKE_INSTALL_FULL_BINDIR}")
set(VELMORA_FULL_DOCDIR "${CMAKE_INSTALL_FULL_DOCDIR}")
set(dist ${CMAKE_SOURCE_DIR}/dist)
set(out ${CMAKE_BINARY_DIR}/dist)

# The release date is the one CHANGELOG.md gives the version; a version without its entry is said.
file(STRINGS ${CMAKE_SOURCE_DIR}/CHANGELOG.md release_heading REGEX "^## ${PROJECT_VERSION} \\(")
if(release_heading MATCHES "\\(([0-9]+-[0-9]+-[0-9]+)\\)")
  set(VELMORA_RELEASE_DATE ${CMAKE_MATCH_1})
else()
  string(TIMESTAMP VELMORA_RELEASE_DATE "%Y-%m-%d" UTC)
  message(WARNING "CHANGELOG.md has no entry \"## ${PROJECT_VERSION} (YYYY-MM-DD)\" for this version")
endif()

install(TARGETS velmora velmora-arc RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT engine)
# The FFmpeg parts the program loads when it first needs them, where it looks for them.
if(VELMORA_CODEC_MODULES)
  install(TARGETS velmora-movie velmora-resample LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/velmora COMPONENT engine)
endif()

# Man pages from the programs' own --help and --version, with the words of dist/*.h2m.in.
find_program(VELMORA_HELP2MAN help2man)
find_program(VELMORA_GZIP gzip)
if(VELMORA_HELP2MAN AND VELMORA_GZIP)
  set(man_pages)
  foreach(program velmora velmora-arc)
    configure_file(${dist}/${program}.h2m.in ${out}/${program}.h2m @ONLY)
    add_custom_command(
      OUTPUT ${out}/${program}.6.gz
      COMMAND ${VELMORA_HELP2MAN} --no-info --section 6 --manual "Games Manual"
              --source "velmora ${PROJECT_VERSION}" --include ${out}/${program}.h2m
              --output ${out}/${program}.6 $<TARGET_FILE:${program}>
      COMMAND ${VELMORA_GZIP} -9 -n -f ${out}/${program}.6
      DEPENDS ${program} ${out}/${program}.h2m
      COMMENT "Writing the man page ${program}.6"
      VERBATIM)
    list(APPEND man_pages ${out}/${program}.6.gz)
  endforeach()
  add_custom_target(velmora-man ALL DEPENDS ${man_pages})
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT engine)
else()
  message(WARNING "help2man or gzip was not found (scripts/deps.sh installs help2man): no man pages are installed")
endif()

# The icon: the SVG as drawn, and PNGs of it in the hicolor sizes.
install(FILES ${dist}/velmora.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${VELMORA_APP_ID}.svg COMPONENT engine)
find_program(VELMORA_RSVG rsvg-convert)
if(VELMORA_RSVG)
  set(icons)
  foreach(size 16 22 24 32 48 64 128 256)
    set(png ${out}/icons/${size}x${size}/${VELMORA_APP_ID}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/icons/${size}x${size}
      COMMAND ${VELMORA_RSVG} --width ${size} --height ${size} --output ${png} ${dist}/velmora.svg
      DEPENDS ${dist}/velmora.svg
      VERBATIM)
    list(APPEND icons ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT engine)
  endforeach()
  add_custom_target(velmora-icons ALL DEPENDS ${icons})
else()
  message(WARNING "rsvg-convert (librsvg2-bin) was not found: only the scalable icon is installed")
endif()

configure_file(${dist}/velmora.desktop.in ${out}/${VELMORA_APP_ID}.desktop @ONLY)
configure_file(${dist}/velmora-sample.desktop.in ${out}/${VELMORA_APP_ID}.sample.desktop @ONLY)
configure_file(${dist}/velmora.metainfo.xml.in ${out}/${VELMORA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${out}/${VELMORA_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT engine)
install(FILES ${out}/${VELMORA_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT engine)

# A Debian package keeps the licence in its copyright file (cmake/DebianPackage.cmake).
set(engine_docs README.md CHANGELOG.md THIRD-PARTY docs/HEADLESS.md)
if(NOT VELMORA_DEBIAN)
  list(APPEND engine_docs LICENSE)
endif()
list(TRANSFORM engine_docs PREPEND ${CMAKE_SOURCE_DIR}/)
install(FILES ${engine_docs} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT engine)

# The sample game as the build lays it out, without the build's stamps.
if(TARGET velmora-game)
  install(DIRECTORY ${CMAKE_BINARY_DIR}/game/sample/ DESTINATION ${VELMORA_SAMPLE_DIR} COMPONENT sample
          PATTERN "*.stamp" EXCLUDE)
  install(FILES ${out}/${VELMORA_APP_ID}.sample.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
          COMPONENT sample)
  install(FILES ${CMAKE_SOURCE_DIR}/game/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmora-sample
          COMPONENT sample)
endif()
