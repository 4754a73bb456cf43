-- What the reload scripts share: a session on the Dummy backend, a MIDI track
-- with VOREL, the plug-in's parameters as Ardour holds them, program changes
-- as a user makes them, and renders.
io.stdout:setvbuf("line")
V = {}
V.SR = 48000

function V.msleep(ms) ARDOUR.LuaAPI.usleep(ms * 1000) end

function V.new_session(dir, name)
  AudioEngine:set_backend("None (Dummy)", "", "")
  assert(create_session(dir, name, V.SR), "could not create the session")
  V.msleep(1000)
end

function V.open_session(dir, name)
  AudioEngine:set_backend("None (Dummy)", "", "")
  assert(load_session(dir, name), "could not open the session")
  V.msleep(1000)
end

function V.plugin_of(track)
  for i = 0, 16 do
    local proc = track:nth_plugin(i)
    if proc:isnil() then break end
    if proc:display_name():find("VOREL") then return proc end
  end
end

-- A MIDI track with VOREL and a region holding `notes` held for four beats
-- from beat 1 (120 bpm). Returns the track, its VOREL and the region.
function V.add_track(name, notes)
  local info = ARDOUR.LuaAPI.new_plugin_info("VOREL", ARDOUR.PluginType.VST3)
  assert(not info:isnil(), "Ardour does not list VOREL")
  local list = Session:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1),
    ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2), true, info, nil, nil, 1, name,
    ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
  local track
  for t in list:iter() do track = t end
  local region = track:bounce_range(0, 4 * V.SR, ARDOUR.InterThreadInfo(), ARDOUR.LuaAPI.nil_proc(), false, name .. "-notes")
  local model = region:to_midiregion():midi_source(0):model()
  local cmd = model:new_note_diff_command("notes")
  for _, n in ipairs(notes) do
    cmd:add(ARDOUR.LuaAPI.new_noteptr(1, Temporal.Beats(1, 0), Temporal.Beats(4, 0), n, 100))
  end
  model:apply_command(Session, cmd)
  track:playlist():add_region(region, Temporal.timepos_t(0), 1, false)
  return track, V.plugin_of(track), region
end

-- The MIDI file a region plays (Ardour writes it when the session is saved).
function V.midi_file(region)
  return region:source(0):to_filesource():path()
end

-- Plays the session from its start for `seconds`, as a user rolling the
-- transport does: the tracks' regions reach their plug-ins on Ardour's
-- audio thread.
function V.play(seconds)
  local ui = ARDOUR.TransportRequestSource.TRS_UI
  Session:request_locate(0, false, ARDOUR.LocateTransportDisposition.MustStop, ui)
  V.msleep(300)
  Session:request_roll(ui)
  V.msleep(seconds * 1000)
  assert(Session:transport_sample() > 0, "the transport did not roll")
  Session:request_stop(false, false, ui)
  V.msleep(500)
end

function V.track(name)
  for t in Session:get_tracks():iter() do
    if t:name() == name then return t, V.plugin_of(t) end
  end
end

-- Every control input, as {n, label, value}.
function V.params(proc)
  local plug = proc:to_insert():plugin(0)
  local list, n = {}, 0
  for j = 0, plug:parameter_count() - 1 do
    if plug:parameter_is_control(j) then
      if plug:parameter_is_input(j) then
        list[#list + 1] = { n = n, label = plug:parameter_label(j), value = ARDOUR.LuaAPI.get_processor_param(proc, n, true) }
      end
      n = n + 1
    end
  end
  return list
end

function V.dump(proc, path)
  local f = io.open(path, "w")
  for _, p in ipairs(V.params(proc)) do f:write(string.format("%d\t%s\t%.9g\n", p.n, p.label, p.value)) end
  f:close()
end

-- The values differing from a dump; prints each and returns the count and
-- the number of parameters compared.
function V.compare(proc, path, tag)
  local saved = {}
  for line in io.lines(path) do
    local n, label, v = line:match("^(%d+)\t(.-)\t(.+)$")
    saved[tonumber(n)] = tonumber(v)
  end
  local differ, count = 0, 0
  for _, p in ipairs(V.params(proc)) do
    count = count + 1
    if saved[p.n] == nil or math.abs(saved[p.n] - p.value) > 1e-6 then
      differ = differ + 1
      print(string.format("DIFF %s #%d %s saved=%s now=%.6f", tag, p.n, p.label, tostring(saved[p.n]), p.value))
    end
  end
  return differ, count
end

-- edits: "Label=value;...", each value as Ardour holds it (0 to 1)
function V.edit(proc, edits)
  for label, value in edits:gmatch("([^=;]+)=([^;]+)") do
    local n
    for _, p in ipairs(V.params(proc)) do if p.label == label then n = p.n end end
    assert(n, "no parameter " .. label)
    ARDOUR.LuaAPI.set_processor_param(proc, n, tonumber(value))
  end
end

-- What Ardour's preset menu does with a program.
function V.pick_from_preset_list(proc, program)
  local plug = proc:to_insert():plugin(0)
  local preset = plug:preset_by_uri(string.format("VST3-P:%s:%04d", plug:unique_id(), program))
  assert(preset and preset.valid, "Ardour lists no program " .. program)
  assert(plug:load_preset(preset), "Ardour could not load program " .. program)
end

-- A program change that Ardour does not note as its last preset: a MIDI
-- program change reaching the plug-in, which Ardour turns into a change of
-- the program parameter, as the instrument's own program list makes one.
function V.program_change(proc, program)
  local parser = ARDOUR.RawMidiParser()
  for _, byte in ipairs({ 0xC0, program }) do
    if parser:process_byte(byte) then
      proc:to_insert():write_immediate_event(Evoral.EventType.MIDI_EVENT, parser:buffer_size(), parser:midi_buffer())
    end
  end
end

-- The first 5 s of a track rendered through its VOREL (Ardour's bounce with
-- processing, which starts the plug-in afresh: two bounces of the same state
-- are the same sample for sample). Writes the rendered files, one a channel,
-- to <dir>/<name>.files. Ardour's export is not used: Ardour 7.3's export
-- corrupts its heap now and then, with or without VOREL.
function V.render(dir, track, name)
  local region = track:to_track():bounce_range(0, 5 * V.SR, ARDOUR.InterThreadInfo(), V.plugin_of(track), true, name)
  assert(not region:isnil(), "the bounce failed")
  local audio = region:to_audioregion()
  local f = io.open(dir .. "/" .. name .. ".files", "w")
  for c = 0, audio:n_channels() - 1 do f:write(audio:source(c):to_filesource():path(), "\n") end
  f:close()
end

function V.save()
  assert(Session:save_state("", false, false, false, false, false) == 0, "could not save the session")
end
