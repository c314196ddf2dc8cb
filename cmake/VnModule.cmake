# One way to declare each kind of target, so every area reads the same.
#
#   vn_add_module(NAME store SOURCES a.cpp b.cpp DEPENDS core QT Sql)
#     -> static library vn_store, links vn_core publicly; its include root
#        (set by vn_enforce_layers) shows only itself and what it depends on.
#   vn_add_test(NAME store_decimal SOURCES t.cpp DEPENDS store)
#     -> GoogleTest executable registered with CTest.

set(VN_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)

function(vn_add_module)
  cmake_parse_arguments(M "" "NAME" "SOURCES;DEPENDS;QT;LIBS" ${ARGN})
  set(target vn_${M_NAME})
  add_library(${target} STATIC ${M_SOURCES})
  set_property(GLOBAL APPEND PROPERTY VN_MODULES ${M_NAME})
  set_property(GLOBAL PROPERTY VN_DEPENDS_${M_NAME} ${M_DEPENDS})
  target_compile_options(${target} PRIVATE ${VN_WARNINGS})
  target_compile_definitions(${target} PUBLIC QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)
  foreach(dep ${M_DEPENDS})
    target_link_libraries(${target} PUBLIC vn_${dep})
  endforeach()
  foreach(q ${M_QT})
    target_link_libraries(${target} PUBLIC Qt6::${q})
  endforeach()
  if(M_LIBS)
    target_link_libraries(${target} PRIVATE ${M_LIBS})
  endif()
  target_precompile_headers(${target} PRIVATE <QtCore/QString> <QtCore/QList> <QtCore/QVariant>
    <QtCore/QHash> <vector> <string> <optional> <functional>)
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
endfunction()

# The areas `name` may include: itself and everything it depends on,
# however indirectly.
function(vn_layer_closure name out)
  set(closure ${name})
  get_property(direct GLOBAL PROPERTY VN_DEPENDS_${name})
  foreach(dep ${direct})
    vn_layer_closure(${dep} below)
    list(APPEND closure ${below})
  endforeach()
  list(REMOVE_DUPLICATES closure)
  set(${out} ${closure} PARENT_SCOPE)
endfunction()

# Each module's include root is a folder of links to the areas it may
# include, so a header of an area it does not depend on is not found and
# an upward include fails to compile. Called once every module is declared,
# since areas are added in a fixed order that is not the order of their
# dependencies.
function(vn_enforce_layers)
  get_property(modules GLOBAL PROPERTY VN_MODULES)
  foreach(name ${modules})
    vn_layer_closure(${name} closure)
    set(root ${CMAKE_BINARY_DIR}/layers/${name})
    file(REMOVE_RECURSE ${root})
    file(MAKE_DIRECTORY ${root})
    foreach(area ${closure})
      if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/src/${area})
        message(FATAL_ERROR "module ${name} depends on ${area}, which is no area of src/")
      endif()
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${area} ${root}/${area} SYMBOLIC)
    endforeach()
    target_include_directories(vn_${name} PUBLIC ${root})
  endforeach()
endfunction()

# A module of the program's own (store/programmodule.h): a shared library
# opened on first use, built into the build tree's lib/vornalt/ and
# installed into lib/vornalt/, with only its entry points visible.
#   vn_add_program_module(NAME vornalt-script SOURCES jsmodule.cpp QT Qml)
#     -> target vornalt-script, file libvornalt-script.so
function(vn_add_program_module)
  cmake_parse_arguments(P "" "NAME" "SOURCES;QT" ${ARGN})
  add_library(${P_NAME} MODULE ${P_SOURCES})
  target_include_directories(${P_NAME} PRIVATE ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(${P_NAME} PRIVATE ${VN_WARNINGS})
  target_compile_definitions(${P_NAME} PRIVATE QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)
  foreach(q ${P_QT})
    target_link_libraries(${P_NAME} PRIVATE Qt6::${q})
  endforeach()
  set_target_properties(${P_NAME} PROPERTIES
    PREFIX lib
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${VN_PROGRAM_MODULE_DIR})
  install(TARGETS ${P_NAME} LIBRARY DESTINATION lib/vornalt)
endfunction()

function(vn_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;DEPENDS;LIBS;LABELS" ${ARGN})
  set(target test_${T_NAME})
  add_executable(${target} ${T_SOURCES})
  target_compile_options(${target} PRIVATE ${VN_WARNINGS})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  foreach(dep ${T_DEPENDS})
    target_link_libraries(${target} PRIVATE vn_${dep})
  endforeach()
  target_link_libraries(${target} PRIVATE vn_testsupport GTest::gtest ${T_LIBS})
  target_precompile_headers(${target} REUSE_FROM vn_testsupport)
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
  add_test(NAME ${T_NAME} COMMAND ${target})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VN_TEST_BINARY_DIR=${CMAKE_BINARY_DIR}")
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

function(vn_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;DEPENDS;LIBS" ${ARGN})
  set(target bench_${B_NAME})
  add_executable(${target} ${B_SOURCES})
  foreach(dep ${B_DEPENDS})
    target_link_libraries(${target} PRIVATE vn_${dep})
  endforeach()
  target_link_libraries(${target} PRIVATE benchmark::benchmark ${B_LIBS})
endfunction()

# A C library opened on first use (store/clibrary.h): the module gets the
# library's headers and its soname as a definition for the loader, and is
# not linked against it, so the program does not load it at start.
#   vn_first_use_library(TARGET vn_store DEFINE VN_LIBPQ_SONAME
#                        FILE ${LIBPQ_LINK_LIBRARIES} INCLUDES ${LIBPQ_INCLUDE_DIRS})
function(vn_first_use_library)
  cmake_parse_arguments(L "" "TARGET;DEFINE" "FILE;INCLUDES" ${ARGN})
  list(GET L_FILE 0 file)
  get_filename_component(file "${file}" REALPATH)
  find_program(VN_OBJDUMP NAMES objdump REQUIRED)
  execute_process(COMMAND ${VN_OBJDUMP} -p "${file}" OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  string(REGEX MATCH "SONAME +([^\n ]+)" found "${dump}")
  if(failed OR NOT found)
    message(FATAL_ERROR "cannot read the soname of ${file}")
  endif()
  target_compile_definitions(${L_TARGET} PRIVATE ${L_DEFINE}="${CMAKE_MATCH_1}")
  if(L_INCLUDES)
    target_include_directories(${L_TARGET} PRIVATE ${L_INCLUDES})
  endif()
  target_link_libraries(${L_TARGET} PRIVATE ${CMAKE_DL_LIBS})
endfunction()
