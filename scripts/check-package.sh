#!/usr/bin/env bash
# Builds the Debian package (scripts/package.sh) and checks it as a user would meet it: its
# contents, its desktop entry and metainfo against the freedesktop and AppStream validators,
# then installs it with dpkg, runs the installed programs (the window offscreen, as an
# unprivileged user with an empty home, whose settings file must appear in that home's
# configuration folder), removes it and checks that nothing of it is left. Needs root (dpkg);
# refuses to run when the package is already installed, and removes it again on every way out,
# so that the machine is left as it was found. Give a .deb as the argument to check it instead
# of building one; QELTA70_PACKAGE_DIR and QELTA70_BUILD_JOBS go to scripts/package.sh.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

fail() {
    echo "check-package: $*" >&2
    exit 1
}

[ "$(id -u)" -eq 0 ] || fail "needs root, to install and remove the package"
if dpkg-query -W -f='${Status}' qelta70 2>/dev/null | grep -q "installed"; then
    fail "the package qelta70 is already installed; remove it first (dpkg -r qelta70)"
fi

work="$(mktemp -d)"
installed=false
app_pid=""
cleanup() {
    if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
        kill "$app_pid" 2>/dev/null || true
        wait "$app_pid" 2>/dev/null || true
    fi
    if $installed; then
        dpkg -r qelta70 >/dev/null || echo "check-package: removing the package failed" >&2
    fi
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

"$root/scripts/setup.sh"
if [ $# -ge 1 ]; then
    deb="$(realpath "$1")"
else
    "$root/scripts/package.sh" >&2
    deb="$(ls "${QELTA70_PACKAGE_DIR:-$root/build-package}"/qelta70_*.deb)"
fi
[ -f "$deb" ] || fail "no package at $deb"
echo "check-package: checking $deb"

# Contents: the three programs, the desktop entry, the metainfo, the icon at every size, the
# two man pages, and nothing outside /usr.
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
files="$(grep -v '/$' "$work/contents")"
expected=(
    /usr/bin/qelta70 /usr/bin/qelta70-cli /usr/bin/qelta70-radio-sim
    /usr/share/icons/hicolor/scalable/apps/qelta70.svg
    /usr/share/icons/hicolor/48x48/apps/qelta70.png
    /usr/share/icons/hicolor/128x128/apps/qelta70.png
    /usr/share/icons/hicolor/256x256/apps/qelta70.png
    /usr/share/man/man1/qelta70-cli.1.gz /usr/share/man/man1/qelta70-radio-sim.1.gz
)
for f in "${expected[@]}"; do
    grep -qxF "$f" <<<"$files" || fail "the package lacks $f"
done
desktop="$(grep -E '^/usr/share/applications/[^/]+\.desktop$' <<<"$files")" ||
    fail "the package has no desktop entry"
metainfo="$(grep -E '^/usr/share/metainfo/[^/]+\.metainfo\.xml$' <<<"$files")" ||
    fail "the package has no metainfo"
[ "$(wc -l <<<"$desktop")" -eq 1 ] || fail "the package has more than one desktop entry"
outside="$(grep -v -e '^/usr/' -e '^/$' <<<"$files" || true)"
[ -z "$outside" ] || fail "files outside /usr: $outside"

version="$(dpkg-deb -f "$deb" Version)"
depends="$(dpkg-deb -f "$deb" Depends)"
[ -n "$(dpkg-deb -f "$deb" Maintainer)" ] || fail "the package names no maintainer"
[ -n "$(dpkg-deb -f "$deb" Description)" ] || fail "the package has no description"

# The desktop entry and the metainfo, as installed.
dpkg-deb -x "$deb" "$work/tree"
desktop-file-validate "$work/tree$desktop"
appstreamcli validate --no-net "$work/tree$metainfo"
id="$(basename "$desktop" .desktop)"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$work/tree$metainfo" ||
    fail "the metainfo does not launch $id.desktop"

# Install, with whatever of its dependencies is missing.
missing=()
IFS=',' read -ra wanted <<<"$depends"
for d in "${wanted[@]}"; do
    name="$(sed -e 's/(.*)//' -e 's/[[:space:]]//g' <<<"$d")"
    if ! dpkg-query -W -f='${Status}' "$name" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$name")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "check-package: installing its dependencies: ${missing[*]}"
    apt-get update
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
installed=true
dpkg -i "$deb"

# The installed command-line programs.
cli_version="$(/usr/bin/qelta70-cli --version)"
[ "$cli_version" = "qelta70-cli $version" ] ||
    fail "qelta70-cli --version says \"$cli_version\", the package is $version"
/usr/bin/qelta70-radio-sim --help >/dev/null || fail "qelta70-radio-sim --help failed"

# The installed program, started as "nobody" with an empty home, keeps its settings there and
# writes nothing beside itself.
home="$work/home"
chmod 0711 "$work"
mkdir "$home"
chown nobody:nogroup "$home"
settings="$home/.config/QELTA70/QELTA70.ini"
setpriv --reuid=nobody --regid=nogroup --clear-groups \
    env -i HOME="$home" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen /usr/bin/qelta70 \
    >"$work/qelta70.log" 2>&1 &
app_pid=$!
for _ in $(seq 1 100); do
    [ -f "$settings" ] && break
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
done
sleep 1 # let it finish its first start before it is stopped
kill -0 "$app_pid" 2>/dev/null || {
    cat "$work/qelta70.log" >&2
    fail "qelta70 ended on its own"
}
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true
app_pid=""
[ -f "$settings" ] || {
    cat "$work/qelta70.log" >&2
    fail "qelta70 made no settings file at $settings"
}
[ "$(stat -c %U "$settings")" = nobody ] || fail "$settings does not belong to its user"
grep -q '^\[Option\]' "$settings" || fail "$settings holds no settings"
[ ! -e /usr/bin/QELTA70.ini ] || fail "qelta70 wrote its settings into /usr/bin"

# Removed, nothing of it is left.
dpkg -r qelta70
installed=false
left=()
while IFS= read -r f; do
    if [ -e "$f" ] || [ -L "$f" ]; then
        left+=("$f")
    fi
done <<<"$files"
[ ${#left[@]} -eq 0 ] || fail "left after removal: ${left[*]}"
echo "check-package: $deb passed"
