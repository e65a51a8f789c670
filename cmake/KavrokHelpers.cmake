# Build rules shared by every folder. Nothing here is global: each target states what it needs, and a target
# that links a library gets that library's headers and options, and no others.

# kavrok_options: the compile and link options every target of the project is built with. Physics must give
# the same bits on every build: no fused multiply-add, no fast-math reordering.
add_library(kavrok_options INTERFACE)
target_compile_options(kavrok_options INTERFACE -Wall -Wextra -ffp-contract=off -fno-fast-math)
if(KAVROK_SANITIZE)
  target_compile_options(kavrok_options INTERFACE -fsanitize=${KAVROK_SANITIZE} -fno-omit-frame-pointer
                         -fno-sanitize-recover=all)
  target_link_options(kavrok_options INTERFACE -fsanitize=${KAVROK_SANITIZE})
endif()

# kavrok_expose_headers(TARGET HEADERS a.h b.h ...)
# Makes the given headers of src/ includable as "folder/Name.h" by the target and by whatever links it, and
# by nothing else: each library gets an include folder of its own in the build tree, holding links to its
# headers only. A source that includes a header of a library it does not link fails to compile.
function(kavrok_expose_headers target)
  cmake_parse_arguments(E "" "" "HEADERS" ${ARGN})
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  foreach(header IN LISTS E_HEADERS)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${header})
    get_filename_component(dir ${root}/${rel} DIRECTORY)
    file(MAKE_DIRECTORY ${dir})
    if(NOT EXISTS ${root}/${rel})
      file(CREATE_LINK ${header} ${root}/${rel} SYMBOLIC)
    endif()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# kavrok_add_layer(NAME DIR dir LIBS lib1 lib2)
# A static library of every .cpp in one source folder (not its subfolders), exposing that folder's headers.
# Several developers add files to the same folder; globbing keeps the list from being edited by hand.
function(kavrok_add_layer name)
  cmake_parse_arguments(L "" "DIR" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${L_DIR}/*.cpp)
  file(GLOB headers CONFIGURE_DEPENDS ${L_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC kavrok_options ${L_LIBS})
  kavrok_expose_headers(${name} HEADERS ${headers})
endfunction()

# kavrok_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS l] [WORKING_DIRECTORY dir]
#                 [PROPERTIES prop value ...] [WHOLE])
# One GoogleTest executable. CTest knows each of its cases by name, NAME.Suite.Case, so that one case runs on
# its own: ctest -R 'Suite\.Case'. The cases are listed when ctest starts (the executable is run once with
# --gtest_list_tests, and again when it has been rebuilt), never while building, so a sanitized build runs
# nothing at build time. A test that needs the generated data and finds none skips with 77 (support/GameData.h).
#   WORKING_DIRECTORY  where the cases run; the folder the executable is built in unless given, so that the
#                      tests that need the generated data find it where the game does
#   PROPERTIES         further CTest properties of every case (a TIMEOUT holds for each case); one value each
#   WHOLE              one CTest test for the whole executable, named NAME: for an executable whose suite set-up
#                      is what costs (it runs the real program once for all its cases)
# Cases of one executable never run at the same time: they share fixture files of fixed names in their folder,
# as they did when one process ran them one after another. A test that reaches the program's globals links
# kavrok_globals.
include(GoogleTest)
find_package(GTest REQUIRED)
function(kavrok_add_test name)
  cmake_parse_arguments(T "WHOLE" "WORKING_DIRECTORY" "SOURCES;LIBS;LABELS;PROPERTIES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock GTest::gtest kavrok_options ${T_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  # A test's own code is set-up and checks: compiled without optimising it costs half as much to build (the
  # tests are most of what make test compiles) and steps plainly in a debugger, while the game's code it
  # exercises keeps the build's level.
  target_compile_options(${name} PRIVATE -O0)
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  set(properties SKIP_RETURN_CODE 77 ${T_PROPERTIES})
  list(LENGTH T_LABELS label_count)
  if(label_count GREATER 1)
    # The discovered cases take their properties as a flat list, which cannot carry a list value.
    message(FATAL_ERROR "kavrok_add_test(${name}): one label at most")
  elseif(label_count EQUAL 1)
    list(APPEND properties LABELS ${T_LABELS})
  endif()
  if(T_WHOLE)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${T_WORKING_DIRECTORY} ${properties})
  else()
    # Listing is quick, but a sanitized executable on a busy machine can take seconds to start.
    gtest_discover_tests(${name} TEST_PREFIX "${name}." WORKING_DIRECTORY ${T_WORKING_DIRECTORY}
                         DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 NO_PRETTY_VALUES NO_PRETTY_TYPES
                         PROPERTIES RESOURCE_LOCK ${name} ${properties})
  endif()
endfunction()

# kavrok_add_bench(NAME SOURCES a.cpp LIBS lib1)
function(kavrok_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE kavrok_options ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench/support)
endfunction()

# kavrok_add_test_folder(LIBS lib1 lib2 [LABELS l])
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
