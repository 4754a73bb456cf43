-- Reopens a saved session and compares every VOREL parameter, 1 s and 4 s
-- after the load, with the values dumped before the save; renders it again.
-- env: DIR, RENDER (1: render the track "Keys")
dofile(os.getenv("SCRIPTS") .. "/vorel.lua")
local dir = os.getenv("DIR")
V.open_session(dir, "reload")
local differ = 0
for _, wait in ipairs({ 0, 3000 }) do
  V.msleep(wait)
  for track in Session:get_tracks():iter() do
    local proc = V.plugin_of(track)
    local d, count = V.compare(proc, dir .. "/" .. track:name() .. ".saved", track:name())
    print(string.format("%s: %d of %d parameters differ", track:name(), d, count))
    differ = differ + d
  end
end
if os.getenv("RENDER") == "1" then V.render(dir, V.track("Keys"), "reopened") end
print(string.format("RESULT %d differ", differ))
close_session()
