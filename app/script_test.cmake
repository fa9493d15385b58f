# Plays an end-to-end script with the real executable in fresh data and cloud folders. BEFORE lists the
# scripts that play first in the same folders (a run the device has been through before); each must pass.
# With OTHER_DEVICE the scripts before play on another device of the same backend (their own data
# folder), so the script itself starts on a new device. Every run downloads from the content store at
# STORE.
string(REPLACE "|" ";" BEFORE "${BEFORE}")
file(REMOVE_RECURSE ${WORK})
set(before_data ${WORK}/data)
if(OTHER_DEVICE)
  set(before_data ${WORK}/other-device)
endif()
foreach(script IN LISTS BEFORE ITEMS ${SCRIPT})
  set(data ${before_data})
  if(script STREQUAL SCRIPT)
    set(data ${WORK}/data)
  endif()
  execute_process(COMMAND ${APP} --headless --script ${script} --data-dir ${data} --cloud-dir ${WORK}/cloud
                          --content-store ${STORE}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${script} exited with ${rc}:\n${err}\nThe run's output:\n${out}")
  endif()
endforeach()
