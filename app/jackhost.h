#pragma once
// The JACK side: a client with two audio inputs, two audio outputs, a MIDI input and a MIDI clock
// output, whose process callback hands each period to the engine, with the musical position of the
// JACK transport when a timebase master provides one.

#include "app/callbackload.h"
#include "app/liveengine.h"
#include "app/session.h"
#include "app/timebase.h"

#include <jack/jack.h>
#include <jack/transport.h>

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace bw3live {

class JackHost
{
public:
	static constexpr std::int32_t kMaxMidiEvents = 512;

	// Opens a client on the running server (never starts one). nullptr and a reason on failure.
	static std::unique_ptr<JackHost> open (const std::string& clientName, LiveEngine& engine, std::string& error);
	~JackHost ();
	JackHost (const JackHost&) = delete;
	JackHost& operator= (const JackHost&) = delete;

	double sampleRate () const;
	std::int32_t bufferSize () const;
	const std::string& clientName () const { return clientName_; }

	bool activate (std::string& error);
	// Audio inputs from the first physical capture ports, outputs to the first playback ports,
	// and every physical MIDI source to the MIDI input.
	bool connectToSystem (std::string& error);
	// Connects each pair; a port that cannot be reached is named in `error`, the others still connect.
	bool connect (const std::vector<PortConnection>& connections, std::string& error);
	std::vector<PortConnection> connections () const;
	bool portExists (const std::string& fullName) const;
	// True once after ports came or went or connections changed anywhere in the graph.
	bool takeGraphChange () { return graphChanged_.exchange (false); }

	enum class TimebaseClaim
	{
		kOurs,          // this client is the timebase master (it was, or the role was free)
		kHeldByAnother, // another client is
		kRefused,       // the server refused for another reason
	};
	// Asks to be the timebase master unless another client is; JACK tells nobody when a master
	// loses the role to a client that takes it unconditionally, so asking again is how to know.
	TimebaseClaim claimTimebase ();
	bool isTimebaseMaster () const { return timebaseMaster_.load (); }
	void setMasterTempo (double tempo) { timebase_.setTempo (tempo); }
	void startTransport ();
	void stopTransport ();
	// The transport counts frames in 32 bits.
	static constexpr std::int64_t kLastFrame = 0xffffffffLL;
	void locate (std::int64_t frame);
	// True while some timebase master gives a bar/beat position.
	bool timebaseMasterPresent () const;

	// Changes of the server that the main thread carries out (0 when there is none pending).
	double takeSampleRateChange () { return pendingSampleRate_.exchange (0.0); }
	std::int32_t takeBufferSizeChange () { return pendingBufferSize_.exchange (0); }
	bool serverGone () const { return serverGone_.load (); }
	std::int64_t xruns () const { return xruns_.load (); }
	// The whole graph's load, from the server.
	float cpuLoad () const;
	// Our own process callback's.
	const CallbackLoad& callbackLoad () const { return callbackLoad_; }

private:
	JackHost (jack_client_t* client, LiveEngine& engine);
	bool registerPorts (std::string& error);
	jack_port_t* ownPort (const std::string& shortName) const;

	static int onProcess (jack_nframes_t frames, void* self);
	// When this period's first frame is heard, on Link's clock.
	std::int64_t outputMicros () const;
	void writeClock (jack_nframes_t frames);
	static int onBufferSize (jack_nframes_t frames, void* self);
	static int onSampleRate (jack_nframes_t rate, void* self);
	static int onXrun (void* self);
	static void onShutdown (void* self);
	static void onGraphChange (void* self);
	static void onTimebase (jack_transport_state_t state, jack_nframes_t frames, jack_position_t* position,
	                        int newPosition, void* self);

	jack_client_t* client_;
	LiveEngine& engine_;
	std::string clientName_;
	std::array<jack_port_t*, 2> inputs_ {};
	std::array<jack_port_t*, 2> outputs_ {};
	jack_port_t* midiInput_ = nullptr;
	jack_port_t* midiOutput_ = nullptr;
	bool active_ = false;
	std::atomic<bool> timebaseMaster_ {false};
	MasterTimebase timebase_;

	// Audio thread only, allocated here.
	std::array<const float*, 2> inputPointers_ {};
	std::array<float*, 2> outputPointers_ {};
	std::array<MidiEvent, kMaxMidiEvents> midiEvents_ {};

	std::atomic<double> pendingSampleRate_ {0.0};
	std::atomic<std::int32_t> pendingBufferSize_ {0};
	std::atomic<bool> serverGone_ {false};
	std::atomic<std::int64_t> xruns_ {0};
	std::atomic<bool> graphChanged_ {false};
	std::atomic<double> periodRate_ {0.0};
	CallbackLoad callbackLoad_;
};

// The ProcessContext of a period from a JACK position with bar/beat/tick (the timebase master's).
Steinberg::Vst::ProcessContext contextFromJack (const jack_position_t& position, bool rolling,
                                                std::int64_t continuousFrames);
} // namespace bw3live
