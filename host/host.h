#pragma once

// bw3host: an offline VST 3 host that loads a built bundle exactly as a Linux DAW does.
//
//   #include "host/host.h"
//
//   std::string error;
//   auto module = bw3host::Module::load(BW3_BUNDLE_PATH, error);        // nullptr + error if missing
//   bw3host::RunLoop runLoop;                                             // main thread, time stepped by hand
//   auto plugin = bw3host::PluginInstance::create(module, runLoop, error); // component + controller, connected
//   plugin->setBusArrangements(Steinberg::Vst::SpeakerArr::kStereo, Steinberg::Vst::SpeakerArr::kStereo);
//   plugin->start({44100.0, 512});                                       // setupProcessing, setActive, setProcessing
//
//   bw3host::AudioBuffers<float> buffers(2, 2, 512);
//   plugin->transport().setTempo(120.0);
//   plugin->transport().setPlaying(true);
//   plugin->inputChanges().add(/*id*/ 0, /*sample offset*/ 100, /*value*/ 1.0);
//   plugin->process(buffers, 512);                                        // transport advances by 512
//
//   runLoop.advance(10);                                                  // plug-in timers fire, messages arrive
//   auto* scope = plugin->messages().last(bw3host::Direction::kProcessorToController, "BinaryMessage", "AudioData");
//
//   auto step = bw3host::Message::create("SetStepValue");
//   step->getAttributes()->setBinary("StepValue", payload.data(), 24);
//   plugin->sendToProcessor(step);  runLoop.pump();                        // delivered on the run loop
//
//   bw3host::Bytes state;  plugin->getProcessorState(state);
//   bw3host::savePreset(*plugin, "a.vstpreset", error);
//
// Pieces: Module (dlopen, factory, class infos), PluginInstance (life cycle, buses, process, state,
// messages, controller parameters), RunLoop (Linux::IRunLoop with stepped time), Transport (the
// ProcessContext), ParameterChanges (IParameterChanges), MessageLog, ComponentHandler, presets,
// Audio/WAV files, Timeline (render scripts), Renderer, drum-and-bass generator, waveform picture.

#include "host/audiobuffers.h"
#include "host/componenthandler.h"
#include "host/drumbass.h"
#include "host/message.h"
#include "host/module.h"
#include "host/parameterchanges.h"
#include "host/plugininstance.h"
#include "host/preset.h"
#include "host/renderer.h"
#include "host/runloop.h"
#include "host/strings.h"
#include "host/timeline.h"
#include "host/transport.h"
#include "host/wav.h"
#include "host/waveformpicture.h"
