# Sourced by the standalone tests, not a test itself: starts the app "$app"
# in the background with a fresh HOME (its settings and user presets in
# "$home", its output in "$home/log", removed at exit); quit ends it as its
# own quit does (an interrupt: the settings are saved), by force if need be.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
HOME="$home" XDG_CONFIG_HOME="$home/.config" "$app" >"$home/log" 2>&1 &
pid=$!
quit() {
    kill -INT "$pid" 2>/dev/null
    for _ in $(seq 1 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
    kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
}
