# The version of the program and of the runtime library is the project's version (project() in
# the top CMakeLists.txt), written into each binary as a version record.

# The FileVersion text: the four numbers of a file version, the project's version padded with zeros.
foreach(_part MAJOR MINOR PATCH TWEAK)
  if("${PROJECT_VERSION_${_part}}" STREQUAL "")
    set(_quor_${_part} 0)
  else()
    set(_quor_${_part} ${PROJECT_VERSION_${_part}})
  endif()
endforeach()
set(QUOR_FILE_VERSION_TEXT "${_quor_MAJOR}.${_quor_MINOR}.${_quor_PATCH}.${_quor_TWEAK}")

# quor_version_record(TARGET DESCRIPTION): compiles the record into TARGET. It goes into the
# binary's own sources: a record inside a static library would be left out by the linker.
function(quor_version_record target description)
  set(QUOR_VR_TARGET ${target})
  set(QUOR_VR_DESCRIPTION "${description}")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/QuorVersionRecord.cpp.in
    ${PROJECT_BINARY_DIR}/version/${target}_version.cpp.in @ONLY)
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/version/${target}_version.cpp
    INPUT ${PROJECT_BINARY_DIR}/version/${target}_version.cpp.in)
  target_sources(${target} PRIVATE ${PROJECT_BINARY_DIR}/version/${target}_version.cpp)
endfunction()
