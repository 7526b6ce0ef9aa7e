# Our own code is strict; third-party headers come in as SYSTEM includes.
set(ZANTIRO_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-missing-field-initializers)
if(ZANTIRO_SANITIZE)
  # GCC 12's flow warnings misfire inside libstdc++ (<regex>, std::string) once sanitizers instrument it.
  list(APPEND ZANTIRO_WARNINGS -Wno-maybe-uninitialized -Wno-restrict -Wno-stringop-overflow)
endif()

# The layers (checked by the check-layers test, tests/layers):
#   platform kind  src/platform/<kind>/*.cpp     interfaces and the code its backends share; sees
#                                                only other kinds' interfaces. Third-party
#                                                libraries it uses inside go in PRIVATE_DEPS, so
#                                                their include paths never reach the game.
#   backend        src/platform/<kind>/<name>/   one target each (zantiro_backend); linked only
#                                                into the program (src/app), tests and benchmarks.
#   library        a subfolder that is our own code on a kind (services/tween, render/text):
#                                                zantiro_module of its own, used like a kind.
#   game           src/core, player, ...         links the kinds and libraries, never a backend.

# zantiro_module(NAME DIR [DEPS ...] [PRIVATE_DEPS ...]): a static library of the .cpp files
# directly in DIR (its subfolders are backends or libraries with targets of their own).
function(zantiro_module NAME DIR)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${DIR}/*.cpp)
  if(NOT sources)
    add_library(${NAME} INTERFACE)
    target_include_directories(${NAME} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${NAME} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${NAME} STATIC ${sources})
  target_include_directories(${NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${NAME} PRIVATE ${ZANTIRO_WARNINGS})
  target_link_libraries(${NAME} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
endfunction()

# zantiro_backend(NAME DIR [DEPS ...]): one backend, every .cpp under DIR, a folder below its
# kind (src/platform/<kind>/<backend>). DEPS may be public: only the program and tests see them.
# Registers the folder for the layer check and in ZANTIRO_BACKENDS_<kind> (what that kind's
# tests and benchmarks link).
function(zantiro_backend NAME DIR)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${DIR}/*.cpp)
  if(sources)
    add_library(${NAME} STATIC ${sources})
    target_include_directories(${NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_compile_options(${NAME} PRIVATE ${ZANTIRO_WARNINGS})
    target_link_libraries(${NAME} PUBLIC ${ARG_DEPS})
  else()
    add_library(${NAME} INTERFACE)
    target_include_directories(${NAME} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${NAME} INTERFACE ${ARG_DEPS})
  endif()
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${DIR})
  if(NOT rel MATCHES "^platform/([a-z]+)/[a-z0-9_]+$")
    message(FATAL_ERROR "zantiro_backend(${NAME}): ${DIR} is not a folder src/platform/<kind>/<backend>")
  endif()
  set_property(GLOBAL APPEND PROPERTY ZANTIRO_BACKENDS_${CMAKE_MATCH_1} ${NAME})
  set_property(GLOBAL APPEND PROPERTY ZANTIRO_BACKENDS ${NAME})
  set_property(GLOBAL APPEND PROPERTY ZANTIRO_BACKEND_DIRS ${rel})
endfunction()

# zantiro_test_dir(DIR LIBS...): one GoogleTest executable per test folder.
function(zantiro_test_dir DIR)
  file(GLOB sources CONFIGURE_DEPENDS ${DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${DIR})
  string(REPLACE "/" "_" name "test_${rel}")
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${ZANTIRO_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARGN} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    ZANTIRO_SOURCE_DIR="${PROJECT_SOURCE_DIR}" ZANTIRO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # Tests that make GL contexts carry the label "gl": LeakSanitizer cannot trace Mesa's threads.
  set(labels unit)
  if(rel MATCHES "^platform/(render|ui|input)$")
    set(labels gl)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 LABELS ${labels})
endfunction()
