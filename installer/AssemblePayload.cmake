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
file(REMOVE ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUT} --format=zip ${entries}
                WORKING_DIRECTORY ${STAGE} RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not write the payload ${OUT}")
endif()
