# Settings shared by every target that compiles JUCE modules.
set(VOREL_JUCE_DEFINITIONS
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1
    JUCE_MODAL_LOOPS_PERMITTED=1
    # The analysis reads MP3 recordings too: JUCE's own decoder (no encoder).
    JUCE_USE_MP3AUDIOFORMAT=1)

# Adds the system's FLAC/Vorbis libraries and our common JUCE flags.
function(vorel_juce_target target)
    target_compile_definitions(${target} PUBLIC ${VOREL_JUCE_DEFINITIONS})
    target_link_libraries(${target}
        PRIVATE PkgConfig::XIPH
        PUBLIC juce::juce_recommended_config_flags juce::juce_recommended_warning_flags)
endfunction()
