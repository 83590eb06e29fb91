# At install time: a symbolic link `alias` beside the installed `target` in
# `dir` (relative to the install prefix, or absolute; DESTDIR is prepended
# as for every installed file). On a file system that ignores letter case,
# `alias` and `target` are one name: the link is then left out, since the
# installed file already answers to both spellings and a link would
# replace it.
function(rowpluck_install_alias dir target alias)
  if(NOT IS_ABSOLUTE "${dir}")
    set(dir "${CMAKE_INSTALL_PREFIX}/${dir}")
  endif()
  set(link "$ENV{DESTDIR}${dir}/${alias}")
  if(EXISTS "${link}" AND NOT IS_SYMLINK "${link}")
    message(STATUS "Not linking: ${link} (the installed ${target} already answers to it)")
    return()
  endif()
  message(STATUS "Installing: ${link} -> ${target}")
  file(CREATE_LINK "${target}" "${link}" SYMBOLIC)
endfunction()
