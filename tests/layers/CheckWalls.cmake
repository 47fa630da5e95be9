# Builds the two probes: including a header of the layer below compiles, including one of the
# layer above fails because that folder is no include root of the lower layer.
function(build_probe target result_var output_var)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    set(${result_var} ${result} PARENT_SCOPE)
    set(${output_var} "${output}" PARENT_SCOPE)
endfunction()

build_probe(layer_probe_downward result output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "A downward include failed to build:\n${output}")
endif()

build_probe(layer_probe_upward result output)
if(result EQUAL 0)
    message(FATAL_ERROR "An upward include built: the protocol layer can see the session's headers")
endif()
if(NOT output MATCHES "session/transcript/LineKind.h: No such file")
    message(FATAL_ERROR "The upward include failed for another reason:\n${output}")
endif()
