# The solver is deterministic: two searches on the same track write the same replay, byte for byte.
foreach(run 1 2)
  execute_process(COMMAND ${SOLVE} --track 1 --out ${OUT}/solve_twice_${run}.replay
                  RESULT_VARIABLE result OUTPUT_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "kavrok-solve failed: ${output}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/solve_twice_1.replay ${OUT}/solve_twice_2.replay
                RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "two searches wrote different replays")
endif()
