# The notices of the libraries a statically linked Rowpluck carries inside
# it. Their licences ask that their copyright notices, and for the GNU C
# Library the licence's own text, travel with every copy of the program, so
# the release puts this file beside it. The notices are read from the build
# machine's Debian packages, the very ones linked in, with their versions.
#
#   rowpluck_third_party_notices(OUT <file> INTRO <text> [WINDOWS_TEXT]
#                                PACKAGES <package>[:<licence>...]...)
#
# Each package's /usr/share/doc/<package>/copyright follows the introduction,
# then the text of each named licence from /usr/share/common-licenses. In the
# introduction, @<package>@ stands for that package's version. WINDOWS_TEXT
# writes the file as cmake/windows_text.cmake does, for the Windows zip.
function(rowpluck_third_party_notices)
  cmake_parse_arguments(PARSE_ARGV 0 arg "WINDOWS_TEXT" "OUT;INTRO" "PACKAGES")
  set(intro "${arg_INTRO}")
  set(body "")
  foreach(entry IN LISTS arg_PACKAGES)
    string(REPLACE ":" ";" parts "${entry}")
    list(POP_FRONT parts package)
    set(copyright /usr/share/doc/${package}/copyright)
    execute_process(COMMAND dpkg-query -W -f=\${Version} ${package}
                    OUTPUT_VARIABLE version RESULT_VARIABLE found ERROR_QUIET)
    if(NOT found EQUAL 0 OR NOT EXISTS ${copyright})
      message(FATAL_ERROR "The notices of ${package}, which this build links in, "
                          "are not on this machine: install the Debian package ${package}.")
    endif()
    string(REPLACE "@${package}@" "${version}" intro "${intro}")
    file(READ ${copyright} notice)
    string(APPEND body "\n\n======== ${package} ${version}\n\n${notice}")
    foreach(licence IN LISTS parts)
      file(READ /usr/share/common-licenses/${licence} text)
      string(APPEND body "\n\n======== ${licence}, as ${package} names it\n\n${text}")
    endforeach()
  endforeach()
  set(all "${intro}${body}")
  if(arg_WINDOWS_TEXT)
    include(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/windows_text.cmake)
    rowpluck_windows_text("${all}" ${arg_OUT})
  else()
    file(WRITE ${arg_OUT} "${all}")
  endif()
endfunction()
