# Static libraries built from Debian's own source packages, for the scripts that link them into
# what we ship (scripts/build-windows.sh, scripts/build-linux-libraries.sh). Sourced, with set:
#   deps                    the folder for sources, builds and the private apt state
#   prefix                  where the libraries are installed
#   jobs                    parallel compile jobs
#   library_cmake_options   CMake options every library gets (a toolchain, flags)
#   library_configure_options  configure options every autotools library gets (a host, a compiler,
#                           flags); only for build_autotools_library
# build_library PACKAGE[/FOLDER] [CMAKE_OPTIONS...] fetches, builds and installs one CMake project,
#   once (FOLDER: where in the package's source the project is, when not at its top).
# build_autotools_library PACKAGE [CONFIGURE_OPTIONS...] does the same for a configure script.

# A private apt configuration with deb-src entries for the archives this machine's own sources
# name: /etc/apt stays as it is, and every source comes from Debian's archive.
apt_dir="$deps/apt"
apt_options=(-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources.list.d"
  -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" -o Dir::Etc::Preferences=/dev/null
  -o Dir::Etc::PreferencesParts="$apt_dir/preferences.d")
if [ "$(id -u)" -eq 0 ]; then apt_options+=(-o APT::Sandbox::User=root); fi

update_source_index() {
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/preferences.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  rm -f "$apt_dir/sources.list.d/"*
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -e "$file" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$file" >"$apt_dir/sources.list.d/$(basename "$file")"
  done
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -e "$file" ] || continue
    { grep -E '^deb[[:space:]]' "$file" || true; } | sed 's/^deb/deb-src/' >"$apt_dir/sources.list.d/$(basename "$file").list"
  done
  apt-get "${apt_options[@]}" -qq update
  touch "$apt_dir/updated"
}

source_versions_newest_first() {
  local versions=() version i
  for version in $(apt-cache "${apt_options[@]}" madison "$1" | awk -F'|' '/Sources/ {gsub(/ /, "", $2); print $2}'); do
    i=${#versions[@]}
    while [ "$i" -gt 0 ] && dpkg --compare-versions "$version" gt "${versions[$((i - 1))]}"; do
      versions[i]="${versions[$((i - 1))]}"
      i=$((i - 1))
    done
    versions[i]="$version"
  done
  printf '%s\n' "${versions[@]}"
}

# Unpacks Debian's source package into $deps/src/PACKAGE and prints that folder. The newest
# revision the index lists may not be downloadable yet (a fresh security upload): then the next.
fetch_source() {
  local package="$1" target="$deps/src/$1"
  if [ ! -d "$target" ]; then
    [ -e "$apt_dir/updated" ] || update_source_index >&2
    local work="$deps/src/.fetch-$package" version
    rm -rf "$work" && mkdir -p "$work"
    for version in $(source_versions_newest_first "$package"); do
      if (cd "$work" && apt-get "${apt_options[@]}" -qq source "$package=$version" >/dev/null 2>&1); then
        echo "$package $version" >&2
        break
      fi
      echo "$package $version: not downloadable, trying the next revision" >&2
      rm -rf "${work:?}"/*
    done
    local unpacked
    unpacked="$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
    if [ -z "$unpacked" ]; then
      # No revision whole: the newest upstream tarball that the archive still serves, without
      # Debian's changes to it (for libebur128 1.2.6-1 the mirror lacked only the latter).
      for version in $(source_versions_newest_first "$package"); do
        (cd "$work" && apt-get "${apt_options[@]}" -qq source "$package=$version" >/dev/null 2>&1) || true
        local orig
        orig="$(find "$work" -maxdepth 1 -name '*.orig.tar.*' ! -name '*.asc' | head -n 1)"
        if [ -n "$orig" ]; then
          mkdir "$work/upstream" && tar -xf "$orig" -C "$work/upstream"
          unpacked="$(find "$work/upstream" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
          echo "$package $version: Debian's changes could not be fetched; its upstream tarball is built" >&2
          break
        fi
        rm -rf "${work:?}"/*
      done
    fi
    [ -n "$unpacked" ] || { echo "$(basename "$0"): no source of $package could be fetched" >&2; exit 1; }
    mv "$unpacked" "$target"
    rm -rf "$work"
  fi
  echo "$target"
}

# Runs one library's build steps (a shell function and its arguments) with their output in the
# library's log, and marks the library built; a failure shows the log's end and stops.
run_library_build() {
  local package="$1"
  shift
  local log="$deps/build/$package.log"
  if ! "$@" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "$(basename "$0"): $package failed (log: $log)" >&2
    exit 1
  fi
  mkdir -p "$deps/built" && touch "$deps/built/$package"
  echo "built $package" >&2
}

cmake_library_steps() {
  local package="$1" source="$2"
  shift 2
  cmake -S "$source" -B "$deps/build/$package" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    "${library_cmake_options[@]}" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_POLICY_DEFAULT_CMP0074=NEW -DBUILD_SHARED_LIBS=OFF "$@" &&
    cmake --build "$deps/build/$package" --parallel "$jobs" &&
    cmake --install "$deps/build/$package"
}

# Cross-builds one CMake project as static libraries into $prefix, once.
build_library() {
  local package="${1%%/*}" folder=""
  [ "$package" = "$1" ] || folder="/${1#*/}"
  shift
  [ -e "$deps/built/$package" ] && return 0
  local source
  source="$(fetch_source "$package")"
  run_library_build "$package" cmake_library_steps "$package" "$source$folder" "$@"
}

autotools_library_steps() {
  local package="$1" source="$2"
  shift 2
  rm -rf "$deps/build/$package" && mkdir -p "$deps/build/$package" && cd "$deps/build/$package" &&
    "$source/configure" --prefix="$prefix" --disable-shared --enable-static \
      "${library_configure_options[@]}" "$@" &&
    make -j"$jobs" && make install
}

# Builds one autotools project (its configure script as Debian ships it) as static libraries into
# $prefix, once, outside its source folder.
build_autotools_library() {
  local package="$1"
  shift
  [ -e "$deps/built/$package" ] && return 0
  local source
  source="$(fetch_source "$package")"
  (run_library_build "$package" autotools_library_steps "$package" "$source" "$@")
}
