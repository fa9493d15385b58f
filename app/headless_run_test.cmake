# Runs the real executable headless and checks what it prints and where it keeps its data.
file(REMOVE_RECURSE ${WORK})
# What interrupted saves left behind goes at start, and nothing else.
file(WRITE ${WORK}/data/.cubs.bin.Xy12Zw "partial")
file(WRITE ${WORK}/data/.config.bin.000aaa "partial")
file(WRITE ${WORK}/data/.cubs.bin.keep "not the app's")
execute_process(COMMAND ${APP} --headless --run-ms 1000 --data-dir ${WORK}/data
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(EXISTS ${WORK}/data/.cubs.bin.Xy12Zw OR EXISTS ${WORK}/data/.config.bin.000aaa
   OR NOT EXISTS ${WORK}/data/.cubs.bin.keep)
  message(FATAL_ERROR "stale temporary files were not removed, or another file was")
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ostrevan exited with ${rc}: ${err}")
endif()
if(NOT out MATCHES "Ostrevan starting, data folder ${WORK}/data")
  message(FATAL_ERROR "missing start line in: ${out}")
endif()
if(NOT out MATCHES "Ostrevan stopping after 1000 ms")
  message(FATAL_ERROR "missing stop line in: ${out}")
endif()
if(NOT IS_DIRECTORY ${WORK}/data)
  message(FATAL_ERROR "data folder not created")
endif()
# The real start-up ran against the embedded backend, whose folder is beside the data folder, and the
# content store the test builds from assets/: signed out on a first run, every location's status known,
# the services started, the push token shown shortened only.
if(NOT IS_DIRECTORY ${WORK}/data-cloud)
  message(FATAL_ERROR "the embedded backend's folder was not made beside the data folder")
endif()
foreach(line "Global ctor" "Analytics.Init\\(\\) - Complete" "Auth.SetStatus\\(\\) status: UnAuthed"
             "Dlc.Init\\(\\) - GetDlcStatusAsync\\(\\) for Rainforest Complete"
             "Dlc.Init\\(\\) - GetDlcStatusAsync\\(\\) for Galapagos Complete"
             "Links.Init\\(\\) - Complete" "Messaging.Init\\(\\) - Complete"
             "Global.AppStart\\(\\) - Complete [0-9.]+\n" "HandleTokenReceived\\(\\) [^ \n]+…\n")
  if(NOT out MATCHES "${line}")
    message(FATAL_ERROR "missing start-up line '${line}' in: ${out}")
  endif()
endforeach()
if(out MATCHES "HandleTokenReceived\\(\\) [^\n]*[^…]\n")
  message(FATAL_ERROR "the push token was logged whole: ${out}")
endif()

# STORE: the content store the tests build from assets/.
execute_process(COMMAND ${APP} --headless --run-ms 500 --data-dir ${WORK}/data2 --cloud-dir ${WORK}/cloud2
                        --content-store ${STORE}
                RESULT_VARIABLE rc7 OUTPUT_VARIABLE out7 ERROR_VARIABLE err7)
if(NOT rc7 EQUAL 0 OR NOT EXISTS ${WORK}/cloud2/server.db OR EXISTS ${WORK}/data2-cloud)
  message(FATAL_ERROR "--cloud-dir was not used (${rc7}): ${err7}")
endif()
foreach(location Arctic City GreatBarrierReef Serengeti NewYorkCity Tahiti)
  if(NOT out7 MATCHES "GetDlcStatusAsync\\(\\) for ${location} Ready")
    message(FATAL_ERROR "${location} is not offered for download from the store: ${out7}")
  endif()
endforeach()
# A store that cannot be reached is reported, and the start-up still completes.
execute_process(COMMAND ${APP} --headless --run-ms 500 --data-dir ${WORK}/data3 --content-store ${WORK}/no-store
                RESULT_VARIABLE rc8 OUTPUT_VARIABLE out8)
if(NOT rc8 EQUAL 0 OR NOT out8 MATCHES "Error: [^\n]*GetDownloadSizeAsync\\(\\) for ArcticAll failed"
   OR NOT out8 MATCHES "Global.AppStart\\(\\) - Complete")
  message(FATAL_ERROR "an unreachable store gave ${rc8}: ${out8}")
endif()

execute_process(COMMAND ${APP} --bogus RESULT_VARIABLE rc2 OUTPUT_QUIET ERROR_QUIET)
if(rc2 EQUAL 0)
  message(FATAL_ERROR "an unknown option was accepted")
endif()
execute_process(COMMAND ${APP} --headless --run-ms 9223372036854775807 --data-dir ${WORK}/data4
                RESULT_VARIABLE rc9 OUTPUT_VARIABLE out9 ERROR_VARIABLE err9)
if(NOT rc9 EQUAL 2 OR NOT err9 MATCHES "--run-ms is past the clock's range" OR out9 MATCHES "Ostrevan stopping")
  message(FATAL_ERROR "a run length past the clock gave ${rc9}: ${out9}${err9}")
endif()

# The device-file tool: dump a settings file written from JSON, and refuse malformed JSON without writing.
file(WRITE ${WORK}/config.json "{\"LaunchCount\": 4, \"FeatureId\": 3, \"MessagingEnabled\": true, \"MessagingModalFirstShownLaunchCount\": 2}")
execute_process(COMMAND ${APP} devicefile write ${WORK}/config.json ${WORK}/config.bin RESULT_VARIABLE rc3 ERROR_VARIABLE err3)
if(NOT rc3 EQUAL 0)
  message(FATAL_ERROR "devicefile write failed: ${err3}")
endif()
execute_process(COMMAND ${APP} devicefile dump ${WORK}/config.bin RESULT_VARIABLE rc4 OUTPUT_VARIABLE dump)
if(NOT rc4 EQUAL 0 OR NOT dump MATCHES "\"LaunchCount\": *4")
  message(FATAL_ERROR "devicefile dump gave ${rc4}: ${dump}")
endif()
file(WRITE ${WORK}/bad.json "{\"LaunchCount\": ")
execute_process(COMMAND ${APP} devicefile write ${WORK}/bad.json ${WORK}/bad.bin RESULT_VARIABLE rc5 ERROR_QUIET)
if(NOT rc5 EQUAL 1 OR EXISTS ${WORK}/bad.bin)
  message(FATAL_ERROR "malformed JSON gave ${rc5} or left a file")
endif()
