-- Brindlewave3 and the reference delay side by side in one headless Ardour session: each on a
-- stereo bus fed from the dummy backend's sine inputs, the transport rolling, Ardour's own DSP
-- statistics per plug-in (µs per block). The delay with 64 idle parameters shows what Ardour spends
-- on a plug-in's parameters alone. Settings come from the environment (see bench/ardour/compare).

local function setting (name, default)
	local value = os.getenv (name)
	if value == nil or value == "" then return default end
	return value
end

local rate = tonumber (setting ("BW3_RATE", "48000"))
local block = tonumber (setting ("BW3_BLOCK", "512"))
local seconds = tonumber (setting ("BW3_SECONDS", "20"))
local scene = setting ("BW3_SCENE", "plain")
local folder = setting ("BW3_SESSION", "/tmp/bw3-ardour-session")

local function wait (s) ARDOUR.LuaAPI.usleep (math.floor (s * 1000000)) end

local backend = AudioEngine:set_backend ("None (Dummy)", "", "")
assert (backend and not backend:isnil (), "no dummy backend")
backend:set_device_name ("Sine Wave")
AudioEngine:set_sample_rate (rate)
AudioEngine:set_buffer_size (block)
assert (AudioEngine:start (false) == 0, "the dummy engine does not start")
assert (create_session (folder, "compare", rate), "no session")

local _, found = Session:engine ():get_backend_ports ("", ARDOUR.DataType ("audio"),
	ARDOUR.PortFlags.IsOutput | ARDOUR.PortFlags.IsPhysical, C.StringVector ())
local captures = found[4]:table ()

local function busWith (name, plugin)
	local bus = Session:new_audio_route (2, 2, nil, 1, name, ARDOUR.PresentationInfo.Flag.AudioBus,
		ARDOUR.PresentationInfo.max_order):front ()
	bus:input ():audio (0):connect (captures[1])
	bus:input ():audio (1):connect (captures[2])
	local processor = ARDOUR.LuaAPI.new_plugin (Session, plugin, ARDOUR.PluginType.VST3, "")
	assert (not processor:isnil (), plugin .. " is not among Ardour's VST 3 plug-ins")
	assert (bus:add_processor_by_index (processor, 0, nil, true) == 0, plugin .. " could not be added")
	return processor
end

-- Ardour runs the buses in the order they were made, and the first plug-in of every cycle pays for
-- the host's own code and data coming back into the caches after the idle wait (5 to 10 us more than
-- the same plug-in later in the cycle, whichever plug-in it is). An unmeasured delay takes that
-- place, so that each measured plug-in runs after another one, as in a session.
busWith ("Warm-up", "Reference Delay")
local looper = busWith ("Looper", "Brindlewave3")
local delay = busWith ("Delay", "Reference Delay")
local wideDelay = busWith ("Delay 64", "Reference Delay 64")

local function setByLabel (processor, label, value)
	local plugin = processor:to_insert ():plugin (0)
	for i = 0, plugin:parameter_count () - 1 do
		if plugin:parameter_label (i) == label then
			ARDOUR.LuaAPI.set_processor_param (processor, i, value)
			return
		end
	end
	error ("no parameter " .. label)
end

Session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
if scene == "bypass" then
	setByLabel (looper, "Bypass", 1)
end
wait (2.5) -- more than a bar recorded at 120 bpm
if scene == "looping" or scene == "phaser" then
	setByLabel (looper, "Loop1", 1)
	wait (1)
end
if scene == "phaser" then
	setByLabel (looper, "Loop1 FX", 1)
	setByLabel (looper, "Loop1 Fx Id", 4)
	setByLabel (looper, "Loop1 param", 0.6)
	setByLabel (looper, "Loop1 dry/wet", 0.8)
end
wait (1)

local measured = {{"Brindlewave3", looper}, {"Reference Delay", delay}, {"Reference Delay 64", wideDelay}}
for _, entry in ipairs (measured) do entry[2]:to_insert ():clear_stats () end
wait (seconds)
assert (Session:transport_rolling (), "the transport stopped")

local averages = {}
for _, entry in ipairs (measured) do
	local ok, stats = entry[2]:to_insert ():get_stats (0, 0, 0, 0)
	assert (ok, "no statistics for " .. entry[1])
	averages[#averages + 1] = stats[3]
	print (string.format ("%-18s %-8s avg %8.2f us  min %6d  max %7d  dev %8.2f  (per %d-sample block, %d Hz)",
		entry[1], scene, stats[3], stats[1], stats[2], stats[4], block, rate))
end
print (string.format ("ratio %-8s %.2f (to the delay with 64 parameters: %.2f)", scene, averages[1] / averages[2],
	averages[1] / averages[3]))
close_session ()
