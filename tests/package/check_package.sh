#!/usr/bin/env bash
# Checks a built Debian package of the program as a workstation would meet it: the files it
# installs, lintian's verdict, the launcher and catalogue entries as the desktop's validators
# read them, and the program run from an unpacked tree without a display.
# Argument: the .deb file.
set -euo pipefail
deb=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

app_id=ro.jyr.Analize
version=$(dpkg-deb --field "$deb" Version)
[ -n "$version" ] || fail "the package has no version"
grep -q '^Depends: .*libqt6widgets6' <(dpkg-deb --field "$deb") \
    || fail "the dependencies were not read from the program's libraries: $(dpkg-deb --field "$deb" Depends)"

# The listing names the files without their leading "./".
dpkg-deb --contents "$deb" | awk '{ print $NF }' | sed 's|^\./||' >"$work/contents"
expected=(
    usr/bin/jyr
    usr/libexec/jyr-analize/jyr-desktop
    "usr/share/applications/$app_id.desktop"
    "usr/share/metainfo/$app_id.metainfo.xml"
    "usr/share/icons/hicolor/scalable/apps/$app_id.svg"
    usr/share/man/man1/jyr.1.gz
    usr/share/man/man1/jyr-export.1.gz
    usr/share/jyr-analize/sql/schema.sql
    usr/share/jyr-analize/sql/demo_data.sql
    usr/share/jyr-analize/sql/set_service_password.sql
    usr/share/doc/jyr-analize/copyright
    usr/share/doc/jyr-analize/changelog.gz
)
for size in 16 24 32 48 64 128 256; do
    expected+=("usr/share/icons/hicolor/${size}x${size}/apps/$app_id.png")
done
for file in "${expected[@]}"; do
    grep -qx "$file" "$work/contents" || fail "the package lacks $file"
done
if grep -v '^usr/' "$work/contents" | grep -v '^$' | grep -q .; then
    fail "the package installs outside /usr: $(grep -v '^usr/' "$work/contents" | tr '\n' ' ')"
fi

# Lintian's errors fail the check (as does a lintian that cannot run); its warnings and notes
# are printed for the record.
lintian_status=0
lintian --fail-on error --display-info --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1 \
    || lintian_status=$?
echo "lintian on $(basename "$deb") (status $lintian_status):"
grep -v 'running with root privileges' "$work/lintian" | sed 's/^/    /' || echo "    no tags"
[ "$lintian_status" = 0 ] || fail "lintian reports errors"

# Installed into a throwaway root, as dpkg would lay it out.
root=$work/root
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/$app_id.desktop" \
    || fail "desktop-file-validate refuses the launcher"
grep -qx 'Categories=Office;Finance;' "$root/usr/share/applications/$app_id.desktop" \
    || fail "the launcher is not in the Office and Finance menus"
grep -qx "Icon=$app_id" "$root/usr/share/applications/$app_id.desktop" \
    || fail "the launcher names another icon"
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml" \
    || fail "appstreamcli refuses the metainfo file"
# The tree's check also follows the metainfo's launchable to the launcher and its icon.
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli refuses the installed tree"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/$app_id.metainfo.xml" \
    || fail "the metainfo's release is not the package's $version"
zcat "$root/usr/share/doc/jyr-analize/changelog.gz" | head -1 | grep -qF "jyr-analize ($version)" \
    || fail "the changelog's version is not the package's $version"
for page in jyr jyr-export; do
    zcat "$root/usr/share/man/man1/$page.1.gz" | grep -q "^\.TH .*JYR Analize $version\"" \
        || fail "the manual page $page names another version"
done

# The program from the unpacked tree, with a bare environment: no display, no platform named.
# Its libraries are the system's, as the package's dependencies promise.
bare=(env -i HOME="$work" PATH=/usr/bin:/bin TMPDIR="$work")
[ -z "${ASAN_OPTIONS:-}" ] || bare+=(ASAN_OPTIONS="$ASAN_OPTIONS")
status=0
"${bare[@]}" "$root/usr/bin/jyr" --help >"$work/help.out" 2>"$work/help.err" </dev/null || status=$?
[ "$status" = 0 ] || fail "jyr --help ended with $status: $(cat "$work/help.err")"
grep -q '^usage: jyr' "$work/help.out" || fail "jyr --help printed no usage: $(cat "$work/help.out")"
[ "$("${bare[@]}" "$root/usr/bin/jyr" --version </dev/null)" = "jyr $version" ] \
    || fail "jyr --version does not print the package's version $version"
# Without arguments the installed jyr becomes the desktop program from libexec, which without a
# display says so (and not that it cannot be found).
status=0
"${bare[@]}" "$root/usr/bin/jyr" >"$work/desktop.out" 2>"$work/desktop.err" </dev/null || status=$?
[ "$status" = 1 ] && grep -q 'needs a graphical session' "$work/desktop.err" \
    || fail "the installed jyr did not reach the desktop program ($status): $(cat "$work/desktop.err")"
echo "package $(basename "$deb") checked"
