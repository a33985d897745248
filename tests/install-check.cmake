# Installs the build into a fresh temporary prefix and checks what arrives there: the two
# programs, the command-line tool's metafile module, the help pages, the desktop entry and the
# icons, and nothing else (no tests, no benchmarks, no static libraries); then the tool reads a
# metafile and the help pages are opened from the installed tree.
#
#   cmake -DBUILD_DIR=... -DPREFIX=... -DUI_TESTS=... -P install-check.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(expected
  bin/quillo-paint
  bin/quillo-paint-cli
  lib/quillo-paint/libquillo-metafile.so
  share/applications/quillo-paint.desktop)
foreach(page about contents new-canvas print resize-canvas rotate text)
  list(APPEND expected "share/quillo-paint/help/${page}.html")
endforeach()
foreach(size 16 22 24 32 48 64 128 256)
  list(APPEND expected "share/icons/hicolor/${size}x${size}/apps/quillo-paint.png")
endforeach()
list(SORT expected)

file(GLOB_RECURSE installed RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
if(NOT installed STREQUAL expected)
  set(extra ${installed})
  list(REMOVE_ITEM extra ${expected})
  set(missing ${expected})
  list(REMOVE_ITEM missing ${installed})
  message(FATAL_ERROR "install differs: extra [${extra}] missing [${missing}]")
endif()

execute_process(COMMAND "${PREFIX}/bin/quillo-paint-cli" --help RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installed quillo-paint-cli does not run: ${result}")
endif()
# The installed tool finds its metafile module.
execute_process(COMMAND "${PREFIX}/bin/quillo-paint-cli" info
                        "${SOURCE_DIR}/fuzz/seeds/fuzz_wmf/placeable.wmf"
                RESULT_VARIABLE result OUTPUT_VARIABLE info ERROR_VARIABLE error)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "the installed quillo-paint-cli reads no metafile: ${error}")
endif()
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env "QUILLO_INSTALL_PREFIX=${PREFIX}"
          "${UI_TESTS}" --gtest_filter=Help.EveryTopicOpensItsPageFromAnInstall
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR output MATCHES "SKIPPED")
  message(FATAL_ERROR "help pages from the install:\n${output}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
