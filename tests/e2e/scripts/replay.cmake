# Replays a script headless from a fresh install against the live backend that backend/run started:
#   cmake -DGAME=quorvel -DSCRIPT=file.script -DOUT=dir -DLOCALE=en [-DLANE=0] -P replay.cmake
# The screenshots stay in OUT/shots for a look afterwards. The seed comes from the clock and the lane, so
# that replays sharing one backend (at once, or one build after another) sign up with names of their own.
if(NOT DEFINED ENV{QUORVEL_BACKEND_URL})
  message(FATAL_ERROR "this replay needs a live backend: run ctest under backend/run")
endif()
if(NOT DEFINED LANE)
  set(LANE 0)
endif()
string(TIMESTAMP now "%s" UTC)
math(EXPR seed "${now} * 10 + ${LANE}")
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}/documents")
execute_process(
  COMMAND "${GAME}" --headless --seed ${seed} --locale "${LOCALE}" --documents "${OUT}/documents" --script "${SCRIPT}"
          --shots "${OUT}/shots"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the replay of ${SCRIPT} in ${LOCALE} (seed ${seed}) stopped with status ${status}; its screenshots are in ${OUT}/shots")
endif()
