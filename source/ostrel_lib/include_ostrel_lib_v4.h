#pragma once

// Everything of the maker's library in one include.
#include "ArvoAudioParameter.h"
#include "ArvoAudioProcessor.h"
#include "BPMAndTimeSignature.h"
#include "DecibelsParameter.h"
#include "EffectRackOrder.h"
#include "EnvelopeStages.h"
#include "FloatArrayGroup.h"
#include "FloatArrayParameter.h"
#include "OnOffParameter.h"
#include "PluginState.h"
#include "PopupDisplayComponent.h"
#include "SampleRecord.h"
#include "SequencerSteps.h"
#include "StateClient.h"
#include "StringParameter.h"
#include "WavetableSource.h"
