# The Debian packages of the install components (cmake/Install.cmake), made by CPack:
#   velmora         the engine, for the build's architecture; its Depends come from dpkg-shlibdeps,
#                   plus the fallback font
#   velmora-sample  the sample game, Architecture: all
# Each carries the copyright file (machine-readable, SPDX licence names) and the changelog Debian asks for.
# scripts/package.sh configures with the hardening flags of dpkg-buildflags and runs CPack.
set(VELMORA_MAINTAINER "The velmora developers <velmora@velmora.invalid>" CACHE STRING
    "The Maintainer field of the packages")
set(deb_out ${CMAKE_BINARY_DIR}/debian)

# copyright: the MIT licence of LICENSE, in the machine-readable form.
file(READ ${CMAKE_SOURCE_DIR}/LICENSE licence_text)
string(REGEX REPLACE "^MIT License\n\n" "" licence_text "${licence_text}")
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" _ "${licence_text}")
set(licence_holder ${CMAKE_MATCH_1})
string(REGEX REPLACE "^Copyright[^\n]*\n\n" "" licence_text "${licence_text}")
string(REGEX REPLACE "\n$" "" licence_text "${licence_text}")
string(REGEX REPLACE "\n\n" "\n.\n" licence_text "${licence_text}")
string(REGEX REPLACE "\n" "\n " licence_text "${licence_text}")

# changelog: one entry per release of CHANGELOG.md, each pointing at that file's list.
find_program(VELMORA_DATE date)
file(STRINGS ${CMAKE_SOURCE_DIR}/CHANGELOG.md releases REGEX "^## [0-9.]+ \\([0-9-]+\\)")
set(changelog "")
foreach(heading IN LISTS releases)
  string(REGEX MATCH "^## ([0-9.]+) \\(([0-9-]+)\\)" _ "${heading}")
  set(version ${CMAKE_MATCH_1})
  # RFC 5322 with the right day of the week, at noon UTC.
  execute_process(COMMAND ${VELMORA_DATE} -u -R -d "${CMAKE_MATCH_2} 12:00:00 UTC"
                  OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  string(APPEND changelog "velmora (${version}) unstable; urgency=medium\n\n"
         "  * Release ${version}: what it holds is listed in\n"
         "    /usr/share/doc/velmora/CHANGELOG.md.\n\n"
         " -- ${VELMORA_MAINTAINER}  ${stamp}\n\n")
endforeach()
string(REGEX REPLACE "\n\n$" "\n" changelog "${changelog}")

foreach(package velmora velmora-sample)
  file(MAKE_DIRECTORY ${deb_out}/${package})
  file(WRITE ${deb_out}/${package}/copyright
       "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
       "Upstream-Name: velmora\n"
       "Upstream-Contact: ${VELMORA_MAINTAINER}\n\n"
       "Files: *\n"
       "Copyright: ${licence_holder}\n"
       "License: MIT\n\n"
       "License: MIT\n ${licence_text}\n")
  file(WRITE ${deb_out}/${package}/changelog "${changelog}")
  # gzip -n: no name or time stamp inside, so the same sources give the same package.
  execute_process(COMMAND gzip -9 -n -f -k ${deb_out}/${package}/changelog COMMAND_ERROR_IS_FATAL ANY)
endforeach()
install(FILES ${deb_out}/velmora/copyright ${deb_out}/velmora/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmora COMPONENT engine)
install(FILES ${deb_out}/velmora-sample/copyright ${deb_out}/velmora-sample/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/velmora-sample COMPONENT sample)

# The tags lintian would give that are right as they are, each with its reason.
install(FILES ${CMAKE_SOURCE_DIR}/dist/lintian/velmora DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        COMPONENT engine)
install(FILES ${CMAKE_SOURCE_DIR}/dist/lintian/velmora-sample DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        COMPONENT sample)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The velmora developers")
set(CPACK_PACKAGE_CONTACT ${VELMORA_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VELMORA_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SOURCE velmora)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL engine sample)
set(CPACK_COMPONENTS_GROUPING IGNORE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)

set(CPACK_DEBIAN_ENGINE_PACKAGE_NAME velmora)
set(CPACK_DEBIAN_ENGINE_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENGINE_PACKAGE_DEPENDS "fonts-ipafont-gothic")
set(CPACK_DEBIAN_ENGINE_PACKAGE_SUGGESTS "velmora-sample")
set(CPACK_COMPONENT_ENGINE_DESCRIPTION
    "player for visual novels of a classic Windows engine\n"
    "velmora plays visual novels written for a classic Windows visual-novel\n"
    "engine: the games' Shift-JIS scripts, BMP and TGA pictures, WAV and Ogg\n"
    "sound and ARCX archives run unchanged, exact to the pixel, in a window\n"
    "with sound, or headless for automated tests.\n"
    ".\n"
    "It checks a game's scripts (--lint) and plays every branch of a story\n"
    "headless to report its endings and errors (--explore). velmora-arc lists,\n"
    "extracts, packs and verifies the games' archives.")

set(CPACK_DEBIAN_SAMPLE_PACKAGE_NAME velmora-sample)
set(CPACK_DEBIAN_SAMPLE_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_SAMPLE_PACKAGE_DEPENDS "velmora (>= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_SAMPLE_DESCRIPTION
    "sample game for velmora: Dusk Refrain, a short visual novel\n"
    "Dusk Refrain (Yuugure Refrain) is a short Japanese visual novel written\n"
    "for velmora: the last evening of the summer holidays, a festival and the\n"
    "same afternoon once more. It has an opening movie, a title menu, a name\n"
    "entry, voices, music, save and load screens and a configuration screen.\n"
    ".\n"
    "Its menu entry plays it; saves go to ~/.local/share/velmora/.")

include(CPack)
