# Configures the project at ROOT with BUILD_TESTING=OFF in the folder BINARY, as a packager does,
# and fails when that configuration looks for one of the tools only the tests use.
# Usage: cmake -DROOT=<source folder> -DBINARY=<scratch folder> -P TestsOffCheck.cmake
set(test_tools dbus-run-session desktop-file-validate appstreamcli dpkg-deb Xvfb xdotool import
               strace clang-format at-spi-bus-launcher)
# Only the project's own files are traced: the trace of Qt's would be large.
file(REMOVE_RECURSE "${BINARY}")
file(GLOB_RECURSE scripts "${ROOT}/CMakeLists.txt")
set(traced)
foreach(script IN LISTS scripts)
  list(APPEND traced "--trace-source=${script}")
endforeach()
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${ROOT}" -B "${BINARY}" -DBUILD_TESTING=OFF
                        --trace-expand "--trace-redirect=${BINARY}.trace" ${traced}
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configuring with BUILD_TESTING=OFF failed:\n${errors}")
endif()
file(STRINGS "${BINARY}.trace" searches REGEX "find_program\\(")
set(found 0)
foreach(tool IN LISTS test_tools)
  foreach(line IN LISTS searches)
    if(line MATCHES "[ (]${tool}[ )]")
      message("${line}")
      math(EXPR found "${found} + 1")
    endif()
  endforeach()
endforeach()
list(LENGTH searches count)
if(found GREATER 0)
  message(FATAL_ERROR "with BUILD_TESTING=OFF the build looks for ${found} test tools")
endif()
file(REMOVE_RECURSE "${BINARY}")
message("with BUILD_TESTING=OFF: ${count} program searches, none for a test tool")
