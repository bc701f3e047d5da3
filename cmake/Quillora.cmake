# Build helpers shared by every layer.

# Warnings for our own targets; third-party headers come in as SYSTEM includes.
function(quillora_warnings target)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    -Wimplicit-fallthrough -Wcast-qual -Wformat=2)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # g++ 12 reports std::string internals as overlapping copies at -O2 and above (GCC bug 105329).
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(QUILLORA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(QUILLORA_SANITIZE)
  add_compile_options(-fsanitize=${QUILLORA_SANITIZE} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${QUILLORA_SANITIZE})
  if(QUILLORA_SANITIZE MATCHES "undefined")
    add_compile_options(-fno-sanitize-recover=all)
  endif()
endif()

# One library per layer, made of every source file in its folder (recursively).
# A layer with no sources yet is a header-only INTERFACE library.
function(quillora_layer name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    quillora_warnings(${name})
    set(${name}_KIND PUBLIC PARENT_SCOPE)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    set(${name}_KIND INTERFACE PARENT_SCOPE)
  endif()
endfunction()

# A test executable made of every source file in a tests/ folder. Its tests carry the folder's name as
# their label, so that one suite can be run alone (ctest -L '^ads$'). CTest names each test as GoogleTest
# does, cases of a parametrised suite included (they are named by their name generator), not after the
# printed parameter.
function(quillora_test_suite name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  quillora_warnings(${name})
  target_link_libraries(${name} PRIVATE quillora_test_support ${ARGN} GTest::gtest GTest::gmock)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES LABELS ${dir})
endfunction()
