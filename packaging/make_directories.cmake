# SPDX-License-Identifier: MIT
# Run by `cmake --install` (and by cpack) before anything is copied: creates the folders the
# program's files go in, each readable by every user whatever the umask of whoever installs or
# packages (a package built under umask 077 would otherwise ship drwx------ folders). On a live
# system, folders that exist already are left as they are; under a DESTDIR, which stages a tree
# for a package, every folder of the path below DESTDIR is opened (cpack creates its staging
# usr/ itself, under the umask). Expects VELMORA_INSTALL_DIRS (relative to the prefix, or
# absolute).

set(stage "$ENV{DESTDIR}")
string(REGEX REPLACE "/+$" "" stage "${stage}")
foreach(dir IN LISTS VELMORA_INSTALL_DIRS)
  if(NOT IS_ABSOLUTE "${dir}")
    set(dir "${CMAKE_INSTALL_PREFIX}/${dir}")
  endif()
  set(dir "${stage}${dir}")
  # The folders to open, outermost first.
  set(folders "")
  while(NOT dir STREQUAL stage AND NOT dir STREQUAL "/" AND NOT dir STREQUAL "")
    if(EXISTS "${dir}" AND stage STREQUAL "")
      break()
    endif()
    list(INSERT folders 0 "${dir}")
    get_filename_component(dir "${dir}" DIRECTORY)
  endwhile()
  foreach(folder IN LISTS folders)
    file(MAKE_DIRECTORY "${folder}")
    execute_process(COMMAND chmod 0755 "${folder}" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "cannot open ${folder} to every user")
    endif()
  endforeach()
endforeach()
