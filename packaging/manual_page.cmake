# SPDX-License-Identifier: MIT
# Run by `cmake --install` (and by cpack): writes the manual page velmora-qz(1) with the folders of
# this installation, as the menu entry does, so that a prefix given only at install time is the
# one the page names. Expects VELMORA_MAN_TEMPLATE, VELMORA_MAN_STAGING, VELMORA_MANDIR,
# VELMORA_DATADIR, VELMORA_DOCDIR (as GNUInstallDirs gives them, relative or absolute) and
# VELMORA_VALUES, a list of NAME=VALUE for the template's other @NAME@ words. The template's
# @VELMORA_DATADIR@ is the program's data folder, @VELMORA_DATADIR_WORD@ the same as one shell
# word, and @VELMORA_DOCDIR@ the folder of its copyright file.

function(velmora_full_path dir out)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

# A value as roff text, also inside a quoted macro argument, that prints as it is written: a
# backslash is "\e", a double quote "\(dq", and the characters that groff would print as
# typographic quotes, accents or a hyphen are named as the ASCII ones.
function(velmora_roff value out)
  string(REPLACE "\\" "\\e" value "${value}")
  string(REPLACE "\"" "\\(dq" value "${value}")
  string(REPLACE "-" "\\-" value "${value}")
  string(REPLACE "'" "\\(aq" value "${value}")
  string(REPLACE "`" "\\(ga" value "${value}")
  string(REPLACE "^" "\\(ha" value "${value}")
  string(REPLACE "~" "\\(ti" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# A path as one shell word, for the command the page shows: in single quotes unless it is plain.
function(velmora_shell_word value out)
  if(value MATCHES "^[A-Za-z0-9_./+,:=@%-]+$")
    set(${out} "${value}" PARENT_SCOPE)
  else()
    string(REPLACE "'" "'\\''" value "${value}")
    set(${out} "'${value}'" PARENT_SCOPE)
  endif()
endfunction()

velmora_full_path("${VELMORA_MANDIR}" mandir)
velmora_full_path("${VELMORA_DATADIR}" datadir)
velmora_full_path("${VELMORA_DOCDIR}" docdir)
file(READ "${VELMORA_MAN_TEMPLATE}" page)
velmora_shell_word("${datadir}/velmora-qz" shell_datadir)
set(values "VELMORA_DATADIR=${datadir}/velmora-qz" "VELMORA_DATADIR_WORD=${shell_datadir}"
  "VELMORA_DOCDIR=${docdir}" ${VELMORA_VALUES})
foreach(pair IN LISTS values)
  string(FIND "${pair}" "=" equals)
  string(SUBSTRING "${pair}" 0 ${equals} name)
  math(EXPR start "${equals} + 1")
  string(SUBSTRING "${pair}" ${start} -1 value)
  velmora_roff("${value}" value)
  string(REPLACE "@${name}@" "${value}" page "${page}")
endforeach()
if(page MATCHES "@[A-Z_]+@")
  message(FATAL_ERROR "${VELMORA_MAN_TEMPLATE}: no value for ${CMAKE_MATCH_0}")
endif()

# Staged per destination, as the menu entry is; file(INSTALL) honours DESTDIR and the manifest.
string(MD5 destination "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(staged "${VELMORA_MAN_STAGING}/${destination}/velmora-qz.1")
file(WRITE "${staged}" "${page}")
file(INSTALL DESTINATION "${mandir}/man1" TYPE FILE
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
  FILES "${staged}")
file(REMOVE_RECURSE "${VELMORA_MAN_STAGING}/${destination}")
