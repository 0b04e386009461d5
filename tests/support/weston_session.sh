#!/usr/bin/env bash
# weston_session.sh: a private weston session for the Wayland window tests, in place of sway
# (wayland_lib.sh's helpers that do not ask sway serve in it too). weston draws no frames of its own (it has no
# xdg-decoration), so the game's window gets libdecor's. Its headless backend offers no seat at
# all; its X11 backend, in an Xvfb of the test's, gives the seat the X server's pointer, which
# xdotool moves, and the X screen shows its output (drawn by weston's pixman renderer). On the
# headless backend its screenshooter takes the pictures (weston lets clients it did not start use
# it only with --debug), drawn by its GL renderer (Mesa's software one): the pixman renderer's
# screenshots take the unused top byte of a window's XRGB pixels for their alpha, and lose them.
# The caller sources wayland_lib.sh, then this file.

# start_weston headless|x11: weston with one 1560 x 980 output at scale 1 (within the X server's
# 1600 x 1000 screen, so that the pointer can come into its window), desktop shell without a
# panel on a plain background of #336699; sets WAYLAND_DISPLAY in session_env (and x_display for
# x11).
start_weston() {
    need_tools weston weston-screenshooter import
    if [ "$(id -u)" -eq 0 ]; then
        session_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
    fi
    local run=$session_dir/run home=$session_dir/home
    user_dir "$session_dir" && user_dir "$run" 700 && user_dir "$home" || fail "cannot make $session_dir"
    user_dir "$game_dir" || fail "cannot make $game_dir"
    printf '[shell]\npanel-position=none\nbackground-color=0xff336699\n' >"$session_dir/weston.ini"
    chmod 644 "$session_dir/weston.ini"
    session_env=(PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$run" XDG_CACHE_HOME="$home/.cache")
    local display=() backend=headless renderer=--use-gl
    if [ "$1" = x11 ]; then
        start_x_server 1600x1000
        display=(DISPLAY="$x_display")
        backend=x11
        renderer=--use-pixman
    fi
    spawn_as_session_user "${display[@]}" weston --backend="$backend-backend.so" --width=1560 --height=980 \
        "$renderer" --idle-time=0 --debug --socket=wayland-weston --config="$session_dir/weston.ini" >"$session_dir/weston.log" 2>&1
    session_pids+=("$spawned")
    session_env+=(WAYLAND_DISPLAY=wayland-weston)
    # Up once its shell has drawn the background.
    weston_up() {
        grep -q 'launching' "$session_dir/weston.log" 2>/dev/null && [ -S "$run/wayland-weston" ] &&
            shoot_weston "$scratch/screen.png" 2>/dev/null
    }
    weston_up_or_ended() { weston_up || ! kill -0 "${session_pids[0]}" 2>/dev/null; }
    if wait_until 10 weston_up_or_ended && weston_up; then
        # The X pointer then rests on the output's last pixel, below every row of a window of the
        # game (weston places it on the output).
        [ "$1" != x11 ] || as_session_user DISPLAY="$x_display" xdotool mousemove 1559 979 || fail "xdotool could not move the pointer"
        return 0
    fi
    cat "$session_dir/weston.log" >&2
    fail "weston ($1) did not start"
}

# The whole output as a PNG file FILE: on the X11 backend the X screen's top-left corner, where
# weston's window shows it.
shoot_weston() {
    if [ -n "${x_display:-}" ]; then
        as_session_user DISPLAY="$x_display" import -window root -crop 1560x980+0+0 png24:- >"$1" 2>/dev/null
        return
    fi
    local shots=$session_dir/shots
    rm -rf "$shots" && user_dir "$shots" || return 1
    (cd "$shots" && as_session_user weston-screenshooter >/dev/null 2>&1) || return 1
    local shot
    shot=$(compgen -G "$shots/*.png" | head -1) && [ -n "$shot" ] && cp "$shot" "$1"
}

# Waits up to LIMIT seconds until the output shows the picture PART exactly somewhere; sets
# part_x and part_y to its top-left corner. Fails naming WHAT.
find_on_screen() {
    local part=$1 limit=$2 what=$3 place
    local deadline=$(($(now_us) + limit * 1000000))
    while :; do
        if shoot_weston "$scratch/screen.png" && place=$("$PNG_PROBE" find "$scratch/screen.png" "$part"); then
            read -r part_x part_y <<<"$place"
            return 0
        fi
        (($(now_us) < deadline)) || fail "expected $what on the output within $limit s"
        kill -0 "$game_pid" 2>/dev/null || fail "the game ended while waiting for $what"
        sleep 0.2
    done
}
