# pobbo_precompile(<target> [TESTS])
# Gives a target a precompiled header of the standard and Qt headers its sources share (with
# TESTS, GoogleTest's too), so no source parses them again. Each header is compiled once, by a
# small owner target of its own, and every target reuses that file. A precompiled header serves
# only compilations that define every macro it was made with, so the owners link no more than
# all their users do (Qt Core and Gui; GoogleTest for the tests); macros a user adds on top are
# not used by these headers.
# -DPOBBO_PRECOMPILED_HEADERS=OFF builds without them (to check that every file includes what
# it uses).
option(POBBO_PRECOMPILED_HEADERS "Precompile the shared standard, Qt and test headers" ON)

if(POBBO_PRECOMPILED_HEADERS)
  set(_pch_dir "${CMAKE_SOURCE_DIR}/cmake/pch")
  add_library(pobbo_pch OBJECT "${_pch_dir}/PchOwner.cpp")
  target_link_libraries(pobbo_pch PRIVATE Qt6::Core Qt6::Gui)
  target_precompile_headers(pobbo_pch PRIVATE "${_pch_dir}/PobboCommon.h")
endif()

# The tests' owner needs GoogleTest, found by the tests' own list.
function(pobbo_precompile_test_owner)
  if(POBBO_PRECOMPILED_HEADERS)
    add_library(pobbo_test_pch OBJECT "${CMAKE_SOURCE_DIR}/cmake/pch/PchOwner.cpp")
    target_link_libraries(pobbo_test_pch PRIVATE Qt6::Core Qt6::Gui GTest::gtest GTest::gmock)
    target_precompile_headers(pobbo_test_pch PRIVATE "${CMAKE_SOURCE_DIR}/cmake/pch/PobboTests.h")
  endif()
endfunction()

function(pobbo_precompile target)
  cmake_parse_arguments(ARG "TESTS" "" "" ${ARGN})
  if(NOT POBBO_PRECOMPILED_HEADERS)
    return()
  endif()
  if(ARG_TESTS)
    target_precompile_headers(${target} REUSE_FROM pobbo_test_pch)
  else()
    target_precompile_headers(${target} REUSE_FROM pobbo_pch)
  endif()
endfunction()
