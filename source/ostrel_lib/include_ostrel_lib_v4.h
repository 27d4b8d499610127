#pragma once

// Everything of the maker's library in one include.
#include "ArvoAudioParameter.h"
#include "ArvoAudioProcessor.h"
#include "DecibelsParameter.h"
#include "HaldenDefaultLookAndFeel.h"
#include "OnOffParameter.h"
#include "PluginState.h"
#include "PopupDisplayComponent.h"
