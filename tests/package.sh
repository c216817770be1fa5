#!/usr/bin/env bash
# The install and the Debian package, as a user's machine gets them: `cmake --install`
# into a folder of its own, its menu entry and AppStream metainfo validated; the package
# built with CPack, holding what the install holds, its dependencies known to apt; then
# unpacked with dpkg-deb and its program started offscreen on a fresh local file, with
# nothing of the build around it (no path of the build or the sources in any file, an
# empty environment, a home and a working folder of its own).
# Usage: package.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(realpath "$1")
source=$(realpath "$2")
id=br.app.zavi.Zavi
sizes=(16 24 32 48 64 128 256)
work=$(mktemp -d)
pid=
cleanup() {
    if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The install.
DESTDIR=$work/install cmake --install "$build" --prefix /usr >/dev/null
root=$work/install/usr
installed=(bin/zavi share/applications/$id.desktop share/metainfo/$id.metainfo.xml
    share/icons/hicolor/scalable/apps/$id.svg)
for size in "${sizes[@]}"; do
    installed+=(share/icons/hicolor/${size}x${size}/apps/$id.png)
done
for file in "${installed[@]}"; do
    [ -f "$root/$file" ] || fail "not installed: $file"
done
for size in "${sizes[@]}"; do
    file "$root/share/icons/hicolor/${size}x${size}/apps/$id.png" |
        grep -q "PNG image data, $size x $size," || fail "the ${size}x$size icon is not of that size"
done
desktop-file-validate "$root/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$root/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" ||
    { cat "$work/appstream.log"; fail "appstreamcli validate"; }
grep -qx "Icon=$id" "$root/share/applications/$id.desktop" || fail "the entry names another icon"
grep -qx "Exec=zavi" "$root/share/applications/$id.desktop" || fail "the entry starts another program"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
    "$root/share/metainfo/$id.metainfo.xml" || fail "the metainfo names another entry"

# The package: what the install holds, at the version of the metainfo's release.
cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/package/*.deb)
[ ${#debs[@]} -eq 1 ] || fail "cpack made ${#debs[@]} packages"
deb=${debs[0]}
[ "$(dpkg-deb -f "$deb" Package)" = zavi ] || fail "the package is not named zavi"
version=$(dpkg-deb -f "$deb" Version)
grep -q "<release version=\"$version\" date=" "$root/share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo has no release $version"
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6quick6 libsqlite3-0 libmariadb3 qml6-module-qtquick-controls \
    qml6-module-qtquick-layouts qml6-module-qtwebengine libqt6webenginecore6-bin \
    libqt6sql6-sqlite; do
    [[ ", $depends," == *", $package"[\ ,]* ]] || fail "the package does not depend on $package"
done
diff <(cd "$work/install" && find . -type f | sort) \
    <(dpkg-deb -c "$deb" | awk '$1 ~ /^-/ { print $6 }' | sort) ||
    fail "the package does not hold what the install does"
apt-get install --simulate -q "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log"; fail "apt cannot install the package"; }

# The unpacked program, on a fresh local file.
dpkg-deb -x "$deb" "$work/unpacked"
if grep -rlF -e "$build" -e "$source" "$work/unpacked"; then
    fail "the files above name the build or the sources"
fi
home=$work/home
mkdir -p "$home"
db=$home/data/zavi/zaviDB.db
cd "$home"
env -i PATH=/usr/bin:/bin HOME="$home" XDG_DATA_HOME="$home/data" \
    XDG_CONFIG_HOME="$home/config" QT_QPA_PLATFORM=offscreen \
    "$work/unpacked/usr/bin/zavi" 2>"$work/stderr" &
pid=$!
# It installs the database it ships, shows its window and stays.
for _ in $(seq 100); do
    [ -s "$db" ] && break
    sleep 0.1
done
sleep 3
kill -0 "$pid" 2>/dev/null || { cat "$work/stderr"; fail "the program ended"; }
terms=$(sqlite3 "$db" "SELECT count(*) FROM termos_tb")
[ "$terms" -gt 0 ] || fail "the local file holds no terms"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 143 ] || fail "the program ended with status $status, not by the signal"
if grep -iE "qml|qrc:|cannot|error|warning|fail" "$work/stderr"; then
    fail "the program complained"
fi
echo "PASS: $(basename "$deb"), $(stat -c %s "$deb") bytes, ${#installed[@]} files, $terms terms"
