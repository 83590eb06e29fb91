# Derives the Shift-JIS (code page 932) spelling of the texts of one message
# header, so that each text is kept once, readable, in the source:
#
#   cmake -DSOURCE=app/messages.h -DOUTPUT=.../app/messages_sjis.h
#         -DICONV=/usr/bin/iconv -P cmake/sjis_texts.cmake
#
# Every line `ROWPLUCK_TEXT(kName, "text");` of SOURCE becomes a constant
# kName in the namespace `sjis` inside the header's own namespace, holding the
# text's bytes as the build machine's iconv converts them from UTF-8 to CP932.
# A text with a character that code page 932 lacks stops the build. The list
# of names is given as well, as the macro ROWPLUCK_TEXTS_<namespace>(X).
cmake_minimum_required(VERSION 3.25)

foreach(var SOURCE OUTPUT ICONV)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "sjis_texts.cmake: ${var} is not set")
  endif()
endforeach()

file(READ "${SOURCE}" source)

# The header's namespace, e.g. app::msg.
string(REGEX MATCH "\nnamespace ([A-Za-z_:]+) {" found "${source}")
if(NOT found)
  message(FATAL_ERROR "sjis_texts.cmake: no namespace in ${SOURCE}")
endif()
set(namespace "${CMAKE_MATCH_1}")
string(REPLACE "::" "_" listSuffix "${namespace}")

# The texts, line by line. No CMake lists: a text may hold ';', '[' or ']'.
set(names "")
set(texts "")
set(count 0)
set(rest "${source}")
while(NOT rest STREQUAL "")
  string(FIND "${rest}" "\n" end)
  if(end EQUAL -1)
    set(line "${rest}")
    set(rest "")
  else()
    string(SUBSTRING "${rest}" 0 ${end} line)
    math(EXPR next "${end} + 1")
    string(SUBSTRING "${rest}" ${next} -1 rest)
  endif()
  if(NOT line MATCHES "^ROWPLUCK_TEXT\\(")
    continue()
  endif()
  if(NOT line MATCHES "^ROWPLUCK_TEXT\\((k[A-Za-z0-9]+), \"(.*)\"\\);$")
    message(FATAL_ERROR "sjis_texts.cmake: not one text on one line in ${SOURCE}:\n${line}")
  endif()
  string(APPEND names " X(${CMAKE_MATCH_1})")
  set(name_${count} "${CMAKE_MATCH_1}")
  # The text as written between the quotes, escapes included: they are
  # ASCII, which the conversion keeps as it is.
  string(APPEND texts "${CMAKE_MATCH_2}\n")
  math(EXPR count "${count} + 1")
endwhile()
if(count EQUAL 0)
  message(FATAL_ERROR "sjis_texts.cmake: no ROWPLUCK_TEXT line in ${SOURCE}")
endif()

get_filename_component(outDir "${OUTPUT}" DIRECTORY)
file(MAKE_DIRECTORY "${outDir}")
file(WRITE "${OUTPUT}.utf8" "${texts}")
execute_process(COMMAND "${ICONV}" -f UTF-8 -t CP932 "${OUTPUT}.utf8"
                OUTPUT_FILE "${OUTPUT}.cp932" ERROR_VARIABLE iconvError RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "sjis_texts.cmake: ${SOURCE} holds a text that code page 932 cannot spell: ${iconvError}")
endif()
file(READ "${OUTPUT}.cp932" hex HEX)
file(REMOVE "${OUTPUT}.utf8" "${OUTPUT}.cp932")

# Back into C++ literals: ASCII characters as they are (the source's own
# escapes among them), every byte of a double-byte character as a hex
# escape, its second byte too: that may be 0x5C, a backslash. A hex digit
# right after an escape starts a new literal piece so that the escape does
# not swallow it.
set(body "")
set(literal "")
set(afterEscape FALSE)
set(secondByte FALSE)
set(index 0)
string(LENGTH "${hex}" hexLength)
set(at 0)
while(at LESS hexLength)
  string(SUBSTRING "${hex}" ${at} 2 pair)
  math(EXPR at "${at} + 2")
  math(EXPR byte "0x${pair}")
  if(secondByte OR byte GREATER_EQUAL 128)
    string(TOUPPER "${pair}" pair)
    string(APPEND literal "\\x${pair}")
    set(afterEscape TRUE)
    # Lead bytes of code page 932: the byte after one belongs to it.
    set(wasSecondByte ${secondByte})
    set(secondByte FALSE)
    if(NOT wasSecondByte AND ((byte GREATER_EQUAL 129 AND byte LESS_EQUAL 159) OR
                              (byte GREATER_EQUAL 224 AND byte LESS_EQUAL 252)))
      set(secondByte TRUE)
    endif()
  elseif(byte EQUAL 10)
    string(APPEND body "inline constexpr std::string_view ${name_${index}} = \"${literal}\";\n")
    math(EXPR index "${index} + 1")
    set(literal "")
    set(afterEscape FALSE)
  else()
    string(ASCII ${byte} char)
    if(afterEscape AND char MATCHES "[0-9A-Fa-f]")
      string(APPEND literal "\" \"")
    endif()
    string(APPEND literal "${char}")
    set(afterEscape FALSE)
  endif()
endwhile()
if(NOT index EQUAL count)
  message(FATAL_ERROR "sjis_texts.cmake: ${count} texts in ${SOURCE}, ${index} converted")
endif()

string(TOUPPER "ROWPLUCK_GENERATED_${listSuffix}_SJIS_H" guard)
file(WRITE "${OUTPUT}.new"
"// Generated from ${SOURCE} when the program is built: the Shift-JIS
// (code page 932) bytes of each of its texts. Do not edit.
#ifndef ${guard}
#define ${guard}

#include <string_view>

namespace ${namespace}::sjis {

${body}
}  // namespace ${namespace}::sjis

// Every text of ${SOURCE}, for checks that go through all of them.
#define ROWPLUCK_TEXTS_${listSuffix}(X)${names}

#endif  // ${guard}
")
# Rewritten only when it changes, so that nothing is rebuilt for nothing.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
