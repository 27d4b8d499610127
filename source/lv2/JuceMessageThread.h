#pragma once

// JUCE's own message thread for plug-ins on Linux (the one its LV2 and VST3 clients use), and the
// loop a host's UI thread drives while a UI is open. It needs JUCE's X11 declarations
// (JUCE_GUI_BASICS_INCLUDE_XHEADERS, set by the build).
#include <juce_gui_basics/juce_gui_basics.h>

#include <juce_audio_plugin_client/utility/juce_LinuxMessageThread.h>
