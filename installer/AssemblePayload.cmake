# Assembles an installer's payload at build time: the programs given in
# FILES, the icon, and every folder of FOLDERS found next to the first
# program (what that program's build ships beside it: examples, help pages),
# zipped into OUT with the folder structure kept.
#   cmake -DSTAGE=dir -DOUT=payload.zip -DFILES="a|b" -DFOLDERS="x|y" -P AssemblePayload.cmake
# Lists come separated by "|", which survives the command line.
string(REPLACE "|" ";" FILES "${FILES}")
string(REPLACE "|" ";" FOLDERS "${FOLDERS}")
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
list(GET FILES 0 MAIN_PROGRAM)
get_filename_component(PROGRAM_DIR ${MAIN_PROGRAM} DIRECTORY)
foreach(f IN LISTS FILES)
  file(COPY ${f} DESTINATION ${STAGE} USE_SOURCE_PERMISSIONS)
endforeach()
foreach(d IN LISTS FOLDERS)
  if(IS_DIRECTORY ${PROGRAM_DIR}/${d})
    file(COPY ${PROGRAM_DIR}/${d} DESTINATION ${STAGE} USE_SOURCE_PERMISSIONS)
  endif()
endforeach()
# The debugging information stays in the build; users get lean programs.
if(STRIP)
  foreach(f IN LISTS FILES)
    get_filename_component(n ${f} NAME)
    if(NOT n MATCHES "\\.")
      execute_process(COMMAND ${STRIP} ${STAGE}/${n})
    endif()
  endforeach()
endif()
file(GLOB entries RELATIVE ${STAGE} ${STAGE}/*)
list(SORT entries)
# The zip is only rewritten when the staged files changed (their names and
# contents), so that an unchanged payload does not rebuild the installer.
file(GLOB_RECURSE staged RELATIVE ${STAGE} ${STAGE}/*)
list(SORT staged)
set(manifest "")
foreach(f IN LISTS staged)
  file(SHA256 ${STAGE}/${f} sum)
  string(APPEND manifest "${f} ${sum}\n")
endforeach()
if(EXISTS ${OUT} AND EXISTS ${OUT}.manifest)
  file(READ ${OUT}.manifest previous)
  if(previous STREQUAL manifest)
    return()
  endif()
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUT} --format=zip --mtime=2000-01-01 ${entries}
                WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE failed)
if(failed)
  file(REMOVE ${OUT} ${OUT}.manifest)
  message(FATAL_ERROR "could not write the payload ${OUT}")
endif()
file(WRITE ${OUT}.manifest "${manifest}")
