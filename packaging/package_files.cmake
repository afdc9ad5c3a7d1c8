# SPDX-License-Identifier: MIT
# Run by cpack (CPACK_PRE_BUILD_SCRIPTS) on the installed tree it is about to pack: what Debian
# wants of a package that an installation by hand does without. The manual page is packed with
# gzip -9 (without name and time, so that two builds give the same bytes), and the program loses
# the compiler's .comment section, which is of no use in a stripped binary, as Debian's own
# packaging tools do. The lintian tags it keeps are overridden, each with its reason.

set(root "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")

execute_process(COMMAND gzip -9nf "${root}/${CPACK_VELMORA_MANDIR}/man1/velmora-qz.1"
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot pack the manual page")
endif()

execute_process(COMMAND "${CPACK_VELMORA_STRIP}" --remove-section=.comment
  "${root}/${CPACK_VELMORA_BINDIR}/velmora-qz" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot strip the .comment section from the program")
endif()

# Two calls: the COMMANDs of one execute_process run at the same time, as a pipeline, and chmod
# could come before the folders exist.
execute_process(COMMAND install -D -m 0644 "${CPACK_VELMORA_LINTIAN_OVERRIDES}"
    "${root}/share/lintian/overrides/velmora-qz"
  RESULT_VARIABLE failed)
if(NOT failed)
  execute_process(COMMAND chmod 0755 "${root}/share/lintian" "${root}/share/lintian/overrides"
    RESULT_VARIABLE failed)
endif()
if(failed)
  message(FATAL_ERROR "cannot add the lintian overrides")
endif()
