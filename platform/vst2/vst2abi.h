/*
 * Declares, as C-layout records, enums and function-pointer types, everything that crosses between
 * a VST 2 host and the effect. The host passes a HostCallback to the entry point and gets back an
 * AEffect, then calls through that record's function pointers. Both sides exchange opcodes, flag
 * words and records through the dispatcher and the callback. Nothing here has behaviour: the
 * numbers and field orders are the format's own, so a renumbered constant or a moved field breaks
 * hosts without any compile error, except where the static_asserts at the end pin the records
 * down.
 */
#pragma once
// The VST 2 binary interface as Linux hosts use it: the effect record, the opcodes in both
// directions, flags, the time record, the editor rectangle and the parameter properties. Written
// from the public format; the layout checks below hold it to what hosts compiled against it expect.

#include <cstddef>
#include <cstdint>

namespace vst2 {

// Declared ahead because every callback type below takes the effect record as its first argument.
struct AEffect;

using HostCallback = intptr_t (*) (AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                   float opt);
using DispatcherProc = intptr_t (*) (AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                     float opt);
using ProcessProc = void (*) (AEffect* effect, float** inputs, float** outputs, int32_t frames);
using ProcessDoubleProc = void (*) (AEffect* effect, double** inputs, double** outputs, int32_t frames);
using SetParameterProc = void (*) (AEffect* effect, int32_t index, float value);
using GetParameterProc = float (*) (AEffect* effect, int32_t index);

// Hosts check this field before using the record.
constexpr int32_t kEffectMagic = 0x56737450; // 'VstP'

// The host only ever holds a pointer to this record and calls through its function pointers, so
// its size and field offsets must match what the host was compiled against.
struct AEffect
{
	int32_t magic;
	// Every opcode from the host comes through this one function, with its index, value, ptr and
	// opt arguments interpreted per opcode.
	DispatcherProc dispatcher;
	ProcessProc process; // the old accumulating call
	SetParameterProc setParameter;
	GetParameterProc getParameter;
	int32_t numPrograms;
	int32_t numParams;
	int32_t numInputs;
	int32_t numOutputs;
	// A bit set of EffectFlags values.
	int32_t flags;
	intptr_t reserved1;
	intptr_t reserved2;
	int32_t initialDelay;
	int32_t realQualities;
	int32_t offQualities;
	float ioRatio;
	void* object; // the plug-in's own pointer
	void* user;   // the host's
	int32_t uniqueID;
	int32_t version;
	// Writes its output instead of adding to it.
	ProcessProc processReplacing;
	ProcessDoubleProc processDoubleReplacing;
	// Keeps the record at its full format size of 192 bytes.
	char future[56];
};

// Bit positions are the format's; several can be set at once in AEffect::flags.
enum EffectFlags : int32_t
{
	effFlagsHasEditor = 1 << 0,
	effFlagsCanReplacing = 1 << 4,
	effFlagsProgramChunks = 1 << 5,
	effFlagsIsSynth = 1 << 8,
	effFlagsNoSoundInStop = 1 << 9,
	effFlagsCanDoubleReplacing = 1 << 12,
};

// Host → plug-in (the dispatcher).
enum EffectOpcode : int32_t
{
	// The values are the format's wire numbers; a gap is an opcode not named here, and a number
	// not handled by the receiving dispatcher gets its default answer.
	effOpen = 0,
	effClose = 1,
	effSetProgram = 2,
	effGetProgram = 3,
	effSetProgramName = 4,
	effGetProgramName = 5,
	effGetParamLabel = 6,
	effGetParamDisplay = 7,
	effGetParamName = 8,
	effSetSampleRate = 10,
	effSetBlockSize = 11,
	effMainsChanged = 12,
	effEditGetRect = 13,
	effEditOpen = 14,
	effEditClose = 15,
	effEditIdle = 19,
	effGetChunk = 23,
	effSetChunk = 24,
	effProcessEvents = 25,
	effCanBeAutomated = 26,
	effString2Parameter = 27,
	effGetProgramNameIndexed = 29,
	effGetInputProperties = 33,
	effGetOutputProperties = 34,
	effGetPlugCategory = 35,
	effSetSpeakerArrangement = 42,
	effSetBypass = 44,
	effGetEffectName = 45,
	effGetVendorString = 47,
	effGetProductString = 48,
	effGetVendorVersion = 49,
	effVendorSpecific = 50,
	effCanDo = 51,
	effGetTailSize = 52,
	effIdle = 53,
	effGetParameterProperties = 56,
	effGetVstVersion = 58,
	effBeginSetProgram = 67,
	effEndSetProgram = 68,
	effStartProcess = 71,
	effStopProcess = 72,
	effSetProcessPrecision = 77,
};

// Plug-in → host (the host callback).
enum HostOpcode : int32_t
{
	// Sent through the HostCallback; the same rule holds as for the effect opcodes: the numbers
	// are fixed and the gaps are just unnamed.
	audioMasterAutomate = 0,
	audioMasterVersion = 1,
	audioMasterCurrentId = 2,
	audioMasterIdle = 3,
	audioMasterGetTime = 7,
	audioMasterIOChanged = 13,
	audioMasterSizeWindow = 15,
	audioMasterGetSampleRate = 16,
	audioMasterGetBlockSize = 17,
	audioMasterGetCurrentProcessLevel = 23,
	audioMasterGetVendorString = 32,
	audioMasterGetProductString = 33,
	audioMasterGetVendorVersion = 34,
	audioMasterCanDo = 37,
	audioMasterUpdateDisplay = 42,
	audioMasterBeginEdit = 43,
	audioMasterEndEdit = 44,
};

// Answer to effGetPlugCategory.
enum PlugCategory : int32_t
{
	kPlugCategUnknown = 0,
	kPlugCategEffect = 1,
};

// Sent as the value argument of effSetProcessPrecision.
enum ProcessPrecision : int32_t
{
	kVstProcessPrecision32 = 0,
	kVstProcessPrecision64 = 1,
};

// Buffer sizes hosts reserve for the texts they ask for, terminating zero included.
constexpr size_t kVstMaxProgNameLen = 24;
constexpr size_t kVstMaxParamStrLen = 8;
// What current hosts give for parameter texts; the 8 of old is too short for any real name.
constexpr size_t kVstExtMaxParamStrLen = 32;
constexpr size_t kVstMaxEffectNameLen = 32;
constexpr size_t kVstMaxVendorStrLen = 64;
constexpr size_t kVstMaxProductStrLen = 64;

// The low bits describe the transport state. Bits 8 to 15 are requested by the effect and say
// which VstTimeInfo fields the host filled in; a field whose bit is clear must not be read.
enum TimeInfoFlags : int32_t
{
	kVstTransportChanged = 1 << 0,
	kVstTransportPlaying = 1 << 1,
	kVstTransportCycleActive = 1 << 2,
	kVstTransportRecording = 1 << 3,
	kVstNanosValid = 1 << 8,
	kVstPpqPosValid = 1 << 9,
	kVstTempoValid = 1 << 10,
	kVstBarsValid = 1 << 11,
	kVstCyclePosValid = 1 << 12,
	kVstTimeSigValid = 1 << 13,
	kVstSmpteValid = 1 << 14,
	kVstClockValid = 1 << 15,
};

// Owned by the host and returned through audioMasterGetTime; its doubles come first, so
// timeSigNumerator sits at offset 64.
struct VstTimeInfo
{
	double samplePos;
	double sampleRate;
	double nanoSeconds;
	double ppqPos;
	double tempo;
	double barStartPos;
	double cycleStartPos;
	double cycleEndPos;
	int32_t timeSigNumerator;
	int32_t timeSigDenominator;
	int32_t smpteOffset;
	int32_t smpteFrameRate;
	int32_t samplesToNextClock;
	int32_t flags;
};

// Coordinates in pixels: the width is right minus left and the height is bottom minus top, each
// limited to the int16 range.
struct ERect
{
	int16_t top;
	int16_t left;
	int16_t bottom;
	int16_t right;
};

enum PinFlags : int32_t
{
	kVstPinIsActive = 1 << 0,
	kVstPinIsStereo = 1 << 1,
};

// Filled by the effect for effGetInputProperties and effGetOutputProperties; label and shortLabel
// are fixed-size buffers, so text must fit with its terminating zero.
struct VstPinProperties
{
	char label[64];
	int32_t flags;
	int32_t arrangementType;
	char shortLabel[8];
	char future[48];
};

// What effGetParameterProperties fills in for one parameter.
enum ParameterFlags : int32_t
{
	kVstParameterIsSwitch = 1 << 0,
	kVstParameterUsesIntegerMinMax = 1 << 1,
	kVstParameterUsesFloatStep = 1 << 2,
	kVstParameterUsesIntStep = 1 << 3,
	kVstParameterSupportsDisplayIndex = 1 << 4,
	kVstParameterSupportsDisplayCategory = 1 << 5,
	kVstParameterCanRamp = 1 << 6,
};

// The flags say which of the other fields the host may read. For example, the integer range is
// read only with kVstParameterUsesIntegerMinMax set.
struct VstParameterProperties
{
	float stepFloat;
	float smallStepFloat;
	float largeStepFloat;
	char label[64];
	int32_t flags;
	int32_t minInteger;
	int32_t maxInteger;
	int32_t stepInteger;
	int32_t largeStepInteger;
	char shortLabel[8];
	int16_t displayIndex;
	int16_t category; // 1 and up; 0 is none
	int16_t numParametersInCategory;
	int16_t reserved;
	char categoryLabel[24];
	char future[16];
};

// The entry point's type: VSTPluginMain (and main for old hosts).
using PluginEntryProc = AEffect* (*)(HostCallback host);

// Pointers and intptr_t are 8 bytes here. After magic at 0, four bytes of padding put dispatcher
// at 8. Four pointers end at 40, and four int32 fields end at flags plus 4, that is 60. Padding
// then aligns reserved1 to 64.
static_assert (sizeof (void*) == 8, "the layout below is the 64-bit one");
static_assert (offsetof (AEffect, dispatcher) == 8, "AEffect layout");
static_assert (offsetof (AEffect, numPrograms) == 40, "AEffect layout");
static_assert (offsetof (AEffect, flags) == 56, "AEffect layout");
static_assert (offsetof (AEffect, reserved1) == 64, "AEffect layout");
// reserved2 ends at 80; initialDelay, realQualities and offQualities take 80 to 92, so ioRatio at
// 92 needs no padding before the pointer at 96.
static_assert (offsetof (AEffect, ioRatio) == 92, "AEffect layout");
static_assert (offsetof (AEffect, object) == 96, "AEffect layout");
static_assert (offsetof (AEffect, uniqueID) == 112, "AEffect layout");
static_assert (offsetof (AEffect, processReplacing) == 120, "AEffect layout");
static_assert (offsetof (AEffect, processDoubleReplacing) == 128, "AEffect layout");
// processDoubleReplacing ends at 136, plus future[56] gives 192.
static_assert (sizeof (AEffect) == 192, "AEffect layout");
static_assert (offsetof (VstTimeInfo, timeSigNumerator) == 64, "VstTimeInfo layout");
// Eight doubles make 64 bytes, and six int32 fields add 24.
static_assert (sizeof (VstTimeInfo) == 88, "VstTimeInfo layout");
static_assert (sizeof (ERect) == 8, "ERect layout");
static_assert (sizeof (VstPinProperties) == 128, "VstPinProperties layout");
// Three floats (12 bytes) plus the 64-byte label give 76. Five int32 fields then reach 96,
// shortLabel reaches 104, four int16 fields reach 112, and categoryLabel plus future end at 152.
static_assert (offsetof (VstParameterProperties, flags) == 76, "VstParameterProperties layout");
static_assert (offsetof (VstParameterProperties, shortLabel) == 96, "VstParameterProperties layout");
static_assert (offsetof (VstParameterProperties, displayIndex) == 104, "VstParameterProperties layout");
static_assert (offsetof (VstParameterProperties, categoryLabel) == 112, "VstParameterProperties layout");
static_assert (sizeof (VstParameterProperties) == 152, "VstParameterProperties layout");

} // namespace vst2
