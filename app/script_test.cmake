# Plays an end-to-end script with the real executable in fresh data and cloud folders. BEFORE lists the
# scripts that play first in the same folders (a run the device has been through before); each must pass.
file(REMOVE_RECURSE ${WORK})
foreach(script IN LISTS BEFORE ITEMS ${SCRIPT})
  execute_process(COMMAND ${APP} --headless --script ${script} --data-dir ${WORK}/data --cloud-dir ${WORK}/cloud
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${script} exited with ${rc}:\n${err}\nThe run's output:\n${out}")
  endif()
endforeach()
