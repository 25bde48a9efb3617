# Installs the library from BUILD_DIR into WORK/install, then configures, builds and runs the
# program in CONSUMER against it. Any step that fails ends the script with an error.
file(REMOVE_RECURSE ${WORK})

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${out}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}\n${err}")
  endif()
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --component Tovcore --prefix ${WORK}/install)
run(${CMAKE_COMMAND} -S ${CONSUMER} -B ${WORK}/build -DCMAKE_PREFIX_PATH=${WORK}/install
    -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}")
run(${CMAKE_COMMAND} --build ${WORK}/build)
# The program runs with its home, runtime and temporary folders in WORK, so it leaves nothing
# behind elsewhere (the toolkit makes a runtime folder in TMPDIR when it has none of its own).
set(home ${WORK}/home)
file(MAKE_DIRECTORY ${home}/run ${home}/tmp)
file(CHMOD ${home}/run PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
run(${CMAKE_COMMAND} -E env HOME=${home} XDG_DATA_HOME=${home}/.local/share XDG_CONFIG_HOME=${home}/.config
    XDG_CACHE_HOME=${home}/.cache XDG_RUNTIME_DIR=${home}/run TMPDIR=${home}/tmp
    ${WORK}/build/tovcore_consumer)
