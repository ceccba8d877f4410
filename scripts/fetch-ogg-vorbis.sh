#!/usr/bin/env bash
# Fetches Debian's source packages of libogg and libvorbis, with Debian's
# patches applied, into DEST/libogg and DEST/libvorbis. The deb-src entries
# are derived from this machine's own apt sources and kept, with apt's
# lists, in a private folder under DEST: the system's apt setup is left as
# it is and no mirror is named here. Does nothing when DEST already holds
# both trees.
#   scripts/fetch-ogg-vorbis.sh DEST
set -euo pipefail
dest="${1:?usage: fetch-ogg-vorbis.sh DEST}"
packages=(libogg libvorbis)

have_all=1
for p in "${packages[@]}"; do [ -f "$dest/$p/.fetched" ] || have_all=0; done
[ "$have_all" = 1 ] && exit 0

for tool in apt-get dpkg-source; do
  command -v "$tool" >/dev/null || { echo "fetch-ogg-vorbis: $tool not found (apt-get install -y apt dpkg-dev)" >&2; exit 1; }
done

mkdir -p "$dest"
dest="$(cd "$dest" && pwd)"
apt_dir="$dest/apt"
rm -rf "$apt_dir"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"

# deb-src twins of every enabled binary entry, in both of apt's formats.
: >"$apt_dir/sources.list"
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
  [ -f "$list" ] || continue
  sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$list" >>"$apt_dir/sources.list"
done
for list in /etc/apt/sources.list.d/*.sources; do
  [ -f "$list" ] || continue
  sed 's/^Types:.*\bdeb\b.*$/Types: deb-src/' "$list" >"$apt_dir/sources.list.d/$(basename "$list")"
done
if [ ! -s "$apt_dir/sources.list" ] && ! ls "$apt_dir/sources.list.d/"*.sources >/dev/null 2>&1; then
  echo "fetch-ogg-vorbis: this machine has no apt sources to derive deb-src entries from" >&2
  exit 1
fi

apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
             -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o Debug::NoLocking=1
             -o APT::Get::List-Cleanup=0)
# apt hands downloads to its own unprivileged user, which cannot write here.
[ "$(id -u)" -eq 0 ] && apt_options+=(-o APT::Sandbox::User=root)

echo "fetch-ogg-vorbis: reading the source package lists" >&2
# A repository without source lists (some third-party ones) fails here
# without harm: apt-get source below says so if Debian's own lists failed.
apt-get "${apt_options[@]}" -qq update >&2 ||
  echo "fetch-ogg-vorbis: some source lists could not be read; trying with the rest" >&2
work="$dest/fetch"
rm -rf "$work"
mkdir -p "$work"
echo "fetch-ogg-vorbis: fetching ${packages[*]}" >&2
(cd "$work" && apt-get "${apt_options[@]}" -qq source --only-source "${packages[@]}" >&2)

for p in "${packages[@]}"; do
  tree="$(find "$work" -mindepth 1 -maxdepth 1 -type d -name "$p-*" | head -n 1)"
  [ -n "$tree" ] || { echo "fetch-ogg-vorbis: apt-get source gave no $p tree" >&2; exit 1; }
  rm -rf "${dest:?}/$p"
  mv "$tree" "$dest/$p"
  version="$(dpkg-parsechangelog -l "$dest/$p/debian/changelog" -S Version 2>/dev/null || echo unknown)"
  echo "$p $version" >"$dest/$p/.fetched"
done
rm -rf "$work" "$apt_dir"
