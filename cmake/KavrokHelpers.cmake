# kavrok_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS l])
# One GoogleTest executable registered with CTest; it runs in the game folder so that
# tests which need the generated data find it where the game does.
find_package(GTest REQUIRED)
function(kavrok_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  # GoogleTest comes first and libstdc++ straight after it: the library strings GoogleTest needs must come
  # from the standard library, not from whatever project object file happens to instantiate them, which
  # would drag that object (and the globals it needs) into every test.
  # The default globals come after the test's own libraries, so only those the test uses are linked.
  target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock GTest::gtest stdc++ ${T_LIBS}
                        kavrok_test_globals)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# kavrok_add_bench(NAME SOURCES a.cpp LIBS lib1)
function(kavrok_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# kavrok_add_layer(NAME DIR dir LIBS lib1 lib2)
# A static library of every .cpp in one source folder (not its subfolders). Several developers add
# files to the same folder; globbing keeps the list from being edited by hand.
function(kavrok_add_layer name)
  cmake_parse_arguments(L "" "DIR" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${L_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC ${L_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${L_LIBS})
  endif()
endfunction()

# kavrok_add_test_folder(LIBS lib1 lib2 [EXTRA_SOURCES x.cpp])
# Every *Test.cpp in the calling folder becomes its own test executable test_<Stem>, so that a test
# that does not build yet cannot hold back the others.
function(kavrok_add_test_folder)
  cmake_parse_arguments(F "" "" "LIBS;EXTRA_SOURCES;LABELS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  foreach(t IN LISTS tests)
    get_filename_component(stem ${t} NAME_WE)
    kavrok_add_test(test_${stem} SOURCES ${t} ${F_EXTRA_SOURCES} LIBS ${F_LIBS} LABELS ${F_LABELS})
  endforeach()
endfunction()
