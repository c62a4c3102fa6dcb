# Building libraries from Debian's own source packages into a cache, one stamp per package version.
# Sourced by the cross-build scripts; the caller sets cache, prefix and jobs and defines say().
#
# The source packages are fetched with apt-get source through a private apt folder that adds
# deb-src entries for the suites the machine already uses, so the machine's own apt setup is
# never changed.

apt_dir=$cache/apt
mkdir -p "$apt_dir"/{lists/partial,archives/partial,parts,prefs} "$cache"/{stamps,logs,src}

# Every Debian entry of the machine's own sources (one-line or deb822) is repeated as deb-src.
debsrc_entries() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '$1 == "deb" && /debian/ { $1 = "deb-src"; print }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # One stanza per blank-line-separated block; keep those of Debian's archive.
    awk 'BEGIN { RS = ""; FS = "\n" }
         /URIs:[^\n]*debian/ && /Types:[^\n]*deb/ {
           for (i = 1; i <= NF; i++) {
             if ($i ~ /^#/) continue
             if ($i ~ /^Types:/) $i = "Types: deb-src"
             print $i
           }
           print ""
         }' "$f" >"$apt_dir/parts/$(basename "$f")"
  done
}
: >"$apt_dir/sources.list"
debsrc_entries >>"$apt_dir/sources.list"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/parts"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir" -o "Dir::Etc::Preferences=$apt_dir/prefs/none"
          -o "Dir::Etc::PreferencesParts=$apt_dir/prefs" -o "Debug::NoLocking=1" -o "APT::Sandbox::User=root")
apt_updated=0
apt_update_once() {
  if [ $apt_updated -eq 0 ]; then
    say "reading the source lists of Debian's archive"
    # Without the archive (offline), the lists read last time still name the cached versions.
    apt-get "${apt_opts[@]}" update -qq || say "the archive cannot be reached: using the source lists read before"
    apt_updated=1
  fi
}

# The versions of a source package in the machine's suites, newest first.
source_versions() {
  apt_update_once
  apt-cache "${apt_opts[@]}" showsrc --only-source "$1" 2>/dev/null |
    awk '/^Version:/ { print $2 }' | sort -u -V -r
}

# Runs a long command with its output in a log, printing a line of progress every 20 seconds.
run_logged() {
  local log=$1 what=$2
  shift 2
  local t0=$SECONDS
  ("$@") >"$log" 2>&1 &
  local pid=$!
  while kill -0 $pid 2>/dev/null; do
    sleep 2
    if (( (SECONDS - t0) % 20 < 2 && SECONDS - t0 >= 20 )); then
      say "  $what: $((SECONDS - t0)) s, $(tail -n 1 "$log" | cut -c1-100)"
      sleep 2
    fi
  done
  if ! wait $pid; then
    say "$what failed; the last lines of $log:"
    tail -n 30 "$log" >&2
    exit 1
  fi
}

# Downloads one version of a source package; false when the archive does not have it.
download_source() {
  local pkg=$1 version=$2
  local dl=$cache/src/${pkg}_${version#*:}
  ls "$dl"/*.dsc >/dev/null 2>&1 && return 0
  say "fetching the source package $pkg $version"
  rm -rf "$dl.part"
  mkdir -p "$dl.part"
  if (cd "$dl.part" && apt-get "${apt_opts[@]}" source -qq --download-only "$pkg=$version" >"$cache/logs/$pkg.fetch.log" 2>&1); then
    mv "$dl.part" "$dl"
    return 0
  fi
  rm -rf "$dl.part"
  return 1
}

# Builds one library from its source package unless the same version is built already (with
# the same recipe revision, when one is given). The newest version wins; when its files cannot be
# fetched (a suite whose pool serves no sources), the next older one is taken and said so.
built=()
build_package() {
  local pkg=$1 recipe=$2 revision=${3:-}
  local stamp=$cache/stamps/$pkg version="" v
  apt_update_once
  for v in $(source_versions "$pkg"); do
    if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$v${revision:+ recipe $revision}" ]; then
      say "$pkg $v: cached"
      return
    fi
    if download_source "$pkg" "$v"; then
      version=$v
      break
    fi
    say "$pkg $v: its files are not in the archive, trying an older version"
  done
  if [ -z "$version" ]; then
    if [ -f "$stamp" ]; then
      say "$pkg $(cat "$stamp"): cached (its source cannot be looked up now)"
      return
    fi
    say "no source package $pkg can be fetched from the machine's suites"
    exit 1
  fi
  local work=$cache/work/$pkg
  rm -rf "$work"
  mkdir -p "$work"
  dpkg-source --no-check -x "$cache/src/${pkg}_${version#*:}"/*.dsc "$work/tree" >/dev/null
  local src=$work/tree
  say "building $pkg $version (log: $cache/logs/$pkg.log)"
  local t0=$SECONDS
  (cd "$src" && run_logged "$cache/logs/$pkg.log" "$pkg" "$recipe")
  mkdir -p "$prefix/share/licenses/$pkg"
  cp "$src/debian/copyright" "$prefix/share/licenses/$pkg/copyright"
  echo "$version${revision:+ recipe $revision}" >"$stamp"
  rm -rf "$work"
  built+=("$pkg")
  say "$pkg built in $((SECONDS - t0)) s"
}
