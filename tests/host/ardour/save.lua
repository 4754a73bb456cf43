-- Makes a session the way a user does, then saves it (see reload.sh).
-- env: DIR (session folder), SCENARIO: preset-list | picked-after-save | own-program-change | two-instances
-- | region-program-change, which comes in steps (PHASE): "make" saves the
-- session with a program from the preset list (other than 0) on the track
-- Keys and program 0 on the track Ref, both holding the same notes; once
-- reload.sh has put a program change into the region of Keys, on the tick of
-- its first note, "bounce" reopens the session and bounces Keys (and Ref,
-- as BOUNCE names) without saving, and "play" reopens it, plays it, edits and
-- saves.
dofile(os.getenv("SCRIPTS") .. "/vorel.lua")
local dir, scenario = os.getenv("DIR"), os.getenv("SCENARIO")
-- Values as Ardour holds them: a VST3 parameter's 0 to 1.
local edits = os.getenv("EDITS") or "Cutoff=0.251969;Volume=0.33;Attack=0.708661;Formant=0.787402;Reverb Send=0.6;Authentic Polyphony=1"

if scenario == "region-program-change" and os.getenv("PHASE") == "bounce" then
  V.open_session(dir, "reload")
  for name in os.getenv("BOUNCE"):gmatch("[^;]+") do
    local track, as = name:match("^(.-)=(.+)$")
    V.render(dir, V.track(track), as)
  end
  close_session()
  return
end

if scenario == "region-program-change" and os.getenv("PHASE") == "play" then
  V.open_session(dir, "reload")
  local track, proc = V.track("Keys")
  local _, ref = V.track("Ref")
  V.dump(proc, dir .. "/Keys.before")
  V.dump(ref, dir .. "/Ref.saved")
  V.play(3)
  V.msleep(1500)
  print(string.format("PLAYED the program change moved %d values, and %d differ from program 0's",
    V.compare(proc, dir .. "/Keys.before", "played"), V.compare(proc, dir .. "/Ref.saved", "program 0")))
  V.edit(proc, "Volume=0.4;Release=0.23622;Cutoff=0.251969;Authentic Polyphony=1")
  V.msleep(1500)
  V.dump(proc, dir .. "/Keys.saved")
  V.render(dir, track, "saved")
  V.save()
  close_session()
  return
end

V.new_session(dir, "reload")
if scenario == "region-program-change" then
  local _, proc, region = V.add_track("Keys", { 60, 64, 67 })
  local _, ref = V.add_track("Ref", { 60, 64, 67 })
  V.msleep(500)
  V.pick_from_preset_list(proc, 3)
  V.pick_from_preset_list(ref, 0)
  V.msleep(1500)
  V.save()
  local f = io.open(dir .. "/region.path", "w")
  f:write(V.midi_file(region), "\n")
  f:close()
elseif scenario == "two-instances" then
  local tracks = { { "KeysA", { 60, 64, 67 }, 3, "Volume=0.33;Cutoff=0.251969;Formant=0.787402" },
                   { "KeysB", { 48, 55 }, 10, "Volume=0.9;Attack=0.708661;Pan=0.25" } }
  for _, t in ipairs(tracks) do t.proc = select(2, V.add_track(t[1], t[2])) end
  V.msleep(500)
  for _, t in ipairs(tracks) do V.pick_from_preset_list(t.proc, t[3]) end
  V.msleep(1500)
  for _, t in ipairs(tracks) do V.edit(t.proc, t[4]) end
  V.msleep(1500)
  for _, t in ipairs(tracks) do V.dump(t.proc, dir .. "/" .. t[1] .. ".saved") end
  V.save()
else
  local track, proc = V.add_track("Keys", { 60, 64, 67 })
  V.msleep(500)
  V.pick_from_preset_list(proc, 3)
  V.msleep(1500)
  V.edit(proc, edits)
  V.msleep(1500)
  if scenario == "own-program-change" then
    V.program_change(proc, 20)
    V.msleep(1500)
    V.edit(proc, "Volume=0.4;Release=0.23622")
    V.msleep(1500)
  end
  V.dump(proc, dir .. "/Keys.saved")
  V.render(dir, track, "saved")
  V.save()
  if scenario == "picked-after-save" then
    V.pick_from_preset_list(proc, 20)
    V.msleep(1500)
  end
end
close_session()
