# Text files for the Windows zip, written so that Notepad shows them right
# on any Windows, whatever its code page: UTF-8 with a byte-order mark, and
# CR LF line ends.
#
#   rowpluck_windows_text(<text> <file>)
#   rowpluck_windows_text_from(<source file> <file>)    (re-run when it changes)
function(rowpluck_windows_text text out)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  string(ASCII 239 187 191 byteOrderMark)
  file(WRITE "${out}" "${byteOrderMark}${text}")
endfunction()

function(rowpluck_windows_text_from source out)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
  file(READ "${source}" text)
  rowpluck_windows_text("${text}" "${out}")
endfunction()
