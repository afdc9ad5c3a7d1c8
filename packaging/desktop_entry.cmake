# SPDX-License-Identifier: MIT
# Run by `cmake --install` (and by cpack): writes the menu entry with the paths of this
# installation, so that a prefix given only at install time (--prefix, or cpack's /usr) is the one
# the entry points to. Expects VELMORA_ENTRY_TEMPLATE, VELMORA_ENTRY_FILE, VELMORA_ENTRY_STAGING,
# VELMORA_BINDIR and VELMORA_DATADIR (as GNUInstallDirs gives them, relative or absolute).

function(velmora_full_path dir out)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()

velmora_full_path("${VELMORA_BINDIR}" bindir)
velmora_full_path("${VELMORA_DATADIR}" datadir)
set(program "${bindir}/velmora-qz")
set(path "${datadir}/velmora-qz")

# Exec holds a command line: a program path with blanks or shell characters goes in double
# quotes, with ", `, $ and \ escaped inside them; "%" is a field code unless doubled. Both keys
# are then strings, in which a backslash is written twice.
if(program MATCHES "[] \t'\"\\\\<>~|&;$*?#()`[]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" program "${program}")
  set(program "\"${program}\"")
endif()
string(REPLACE "\\" "\\\\" exec "${program}")
string(REPLACE "%" "%%" exec "${exec}")
string(REPLACE "\\" "\\\\" path "${path}")

file(READ "${VELMORA_ENTRY_TEMPLATE}" entry)
string(REPLACE "@VELMORA_EXEC@" "${exec}" entry "${entry}")
string(REPLACE "@VELMORA_PATH@" "${path}" entry "${entry}")

# Staged per destination, so that two installations from one build folder never share the file;
# file(INSTALL) then honours DESTDIR and the install manifest like every other file.
string(MD5 destination "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(staged "${VELMORA_ENTRY_STAGING}/${destination}/${VELMORA_ENTRY_FILE}")
file(WRITE "${staged}" "${entry}")
file(INSTALL DESTINATION "${datadir}/applications" TYPE FILE
  PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
  FILES "${staged}")
file(REMOVE_RECURSE "${VELMORA_ENTRY_STAGING}/${destination}")
