# Runs the real executable in a window. MODE:
# - click: under Xvfb, plays SCRIPT (its clicks go through the window's own event queue) and must pass;
# - interrupt: under Xvfb, SIGINT to the running window must pause the game, stop it and exit 0;
# - no-display: without any display the app says so in one line on stderr and exits with 1.
# The Xvfb modes are skipped (ctest's SKIP_REGULAR_EXPRESSION) when xvfb-run is not installed.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(folders --data-dir ${WORK}/data --cloud-dir ${WORK}/cloud)
if(NOT MODE STREQUAL "no-display")
  find_program(XVFB_RUN xvfb-run)
  if(NOT XVFB_RUN)
    message(NOTICE "SKIPPED: xvfb-run is not installed")
    return()
  endif()
  set(xvfb ${XVFB_RUN} -a -s "-screen 0 1280x1024x24")
  # The X11 and D-Bus libraries SDL loads keep a few allocations to the end, and SDL unloads them
  # before the leak check can name them; the window's own code is leak-checked on SDL's dummy driver.
  set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
endif()

if(MODE STREQUAL "click")
  execute_process(COMMAND ${xvfb} ${APP} --script ${SCRIPT} ${folders}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the script failed in the window (${rc}):\n${err}\nThe run's output:\n${out}")
  endif()
elseif(MODE STREQUAL "interrupt")
  # Job control keeps SIGINT live in the background job (a plain shell starts it ignoring SIGINT).
  file(WRITE ${WORK}/run.sh "set -m\n${APP} \"$@\" & app=$!\nsleep 2\nkill -INT $app\nwait $app\n")
  execute_process(COMMAND ${xvfb} bash ${WORK}/run.sh ${folders}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the interrupted window exited with ${rc}:\n${err}\nThe run's output:\n${out}")
  endif()
  if(NOT out MATCHES "Window closed: pausing the app before it stops" OR
     NOT out MATCHES "Ostrevan stopping: the window was closed")
    message(FATAL_ERROR "the window did not close cleanly:\n${out}")
  endif()
elseif(MODE STREQUAL "no-display")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=SDL_VIDEODRIVER
                          ${APP} ${folders}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 1)
    message(FATAL_ERROR "without a display the app exited with ${rc}:\n${err}")
  endif()
  if(NOT err MATCHES "^ostrevan: no display available \\(use --headless\\)[^\n]*\n$")
    message(FATAL_ERROR "without a display the app should say so in one line, not:\n${err}")
  endif()
  if(EXISTS ${WORK}/cloud)
    message(FATAL_ERROR "without a display the app started the backend all the same")
  endif()
else()
  message(FATAL_ERROR "unknown MODE ${MODE}")
endif()
