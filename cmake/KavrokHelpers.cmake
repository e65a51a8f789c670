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

# kavrok_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [LABELS l])
# One GoogleTest executable registered with CTest; it runs in the folder it is built in, so that tests which
# need the generated data find it where the game does. A test that reaches the program's globals links
# kavrok_globals.
find_package(GTest REQUIRED)
function(kavrok_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock GTest::gtest kavrok_options ${T_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  # 77: a test that needs the generated data and finds none skips (support/GameData.h).
  set_tests_properties(${name} PROPERTIES WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} SKIP_RETURN_CODE 77)
  if(T_LABELS)
    set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# kavrok_add_bench(NAME SOURCES a.cpp LIBS lib1)
function(kavrok_add_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE kavrok_options ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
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
