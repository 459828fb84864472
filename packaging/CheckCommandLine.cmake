# Runs a program with the options every program answers alike and checks the
# exit status and what it printed:
#   cmake -DPROGRAM=path -DNAME=courbalis -DVERSION=1.0 -P CheckCommandLine.cmake
function(expect args status out_pattern err_pattern)
  execute_process(COMMAND ${PROGRAM} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                  TIMEOUT 60)
  if(NOT rc STREQUAL status)
    message(FATAL_ERROR "${NAME} ${args}: status ${rc}, expected ${status}\n${out}${err}")
  endif()
  if(NOT out MATCHES "${out_pattern}")
    message(FATAL_ERROR "${NAME} ${args}: standard output does not match ${out_pattern}:\n${out}")
  endif()
  if(NOT err MATCHES "${err_pattern}")
    message(FATAL_ERROR "${NAME} ${args}: standard error does not match ${err_pattern}:\n${err}")
  endif()
endfunction()

expect("--help" 0 "^Utilisation : ${NAME}[ \n].*--version" "^$")
expect("-h" 0 "^Utilisation : ${NAME}[ \n]" "^$")
expect("--version" 0 "^${NAME} ${VERSION}\n$" "^$")
expect("--inconnue" 2 "^$" "^${NAME} : option inconnue : --inconnue\nUtilisation : ${NAME}[ \n]")
