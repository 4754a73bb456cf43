# The framework is used as Debian ships it but for one fix the plug-in needs
# in its VST3 wrapper: a damaged length in the framework's own part of a saved
# state made the wrapper read outside the state and crash the host; the
# wrapper now refuses such a state and tells the plug-in, which defines the
# function it calls (cmake/juce/vst3-state-trailer.patch tells the whole
# reason). The wrapper is compiled into the plug-in from the module's
# sources, so the plug-in compiles it from a copy of that one module, patched
# here at every configure; the module's other sources and every other module
# stay Debian's. A patch that does not apply exactly (another release of the
# framework) stops the configure: the fix is then to be made again, or
# dropped where the framework has made it.
function(vorel_patch_juce_vst3_wrapper)
    set(patch_file "${CMAKE_SOURCE_DIR}/cmake/juce/vst3-state-trailer.patch")
    get_target_property(modules juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
    set(module "${modules}/juce_audio_plugin_client")
    set(copy_root "${CMAKE_BINARY_DIR}/juce-patched")
    set(entry "juce_audio_plugin_client_VST3.cpp")

    find_program(VOREL_PATCH_PROGRAM patch)
    if(NOT VOREL_PATCH_PROGRAM)
        message(FATAL_ERROR "The program 'patch' is needed to build the VST3 wrapper (Debian package 'patch').")
    endif()

    file(REMOVE_RECURSE "${copy_root}")
    file(COPY "${module}" DESTINATION "${copy_root}")
    execute_process(
        COMMAND "${VOREL_PATCH_PROGRAM}" --batch --forward --fuzz=0 --no-backup-if-mismatch -p1 -i "${patch_file}"
        WORKING_DIRECTORY "${copy_root}"
        RESULT_VARIABLE failed
        OUTPUT_VARIABLE said
        ERROR_VARIABLE said)
    if(failed)
        message(FATAL_ERROR "${patch_file} does not apply to ${module} (is this JUCE 7.0.5?):\n${said}")
    endif()

    # The wrapper's sources: Debian's entry file of the VST3 wrapper gives way
    # to the copy's, which includes the patched wrapper.
    get_target_property(sources juce_audio_plugin_client_VST3 INTERFACE_SOURCES)
    list(FIND sources "${module}/${entry}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "The VST3 wrapper's sources do not list ${module}/${entry}: the patched copy cannot take its place.")
    endif()
    list(REMOVE_AT sources ${at})
    list(INSERT sources ${at} "${copy_root}/juce_audio_plugin_client/${entry}")
    set_target_properties(juce_audio_plugin_client_VST3 PROPERTIES INTERFACE_SOURCES "${sources}")

    set_property(DIRECTORY "${CMAKE_SOURCE_DIR}" APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        "${patch_file}" "${module}/VST3/juce_VST3_Wrapper.cpp")
endfunction()
