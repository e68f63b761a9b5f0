#!/usr/bin/env bash
# Checks the documents: README.md has at most 150 lines and the set-up commands (the program, the
# quick test, every test), each on a line of its own inside a code block, in its first 50; its
# apt lines work for root and for a user; it links every page of docs/ and shows the speed table
# of docs/performance.md as it is there; its requirements and docs/linux.md name every wheel path
# of wheel_paths.def and every architecture of a deb-<arch> preset; the pages name every file of
# the zip that scripts/check-packages.sh expects; every count of checkpoints in
# the pages is the table's; every relative link of README.md and docs/*.md leads to a file, and
# to a heading of it where the link names one; and the Debian package's copyright file and the
# manual page name LICENSE's copyright holder, and the copyright file carries its text.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0
fail() {
  echo "check-docs: $*" >&2
  status=1
}

lines=$(wc -l <README.md)
[ "$lines" -le 150 ] || fail "README.md has $lines lines, more than 150"

# The lines of code blocks among the first 50 lines of README.md.
code=$(head -n 50 README.md | awk '/^```/ { inside = !inside; next } inside')
for command in \
  'cmake --preset program && cmake --build --preset program && ./build/program/nthprime' \
  'cmake --preset default && cmake --build --preset default && ctest --preset default -L unit' \
  'bash scripts/test-all.sh'; do
  grep -qxF -- "$command" <<<"$code" || fail "README.md has no code block with '$command' in its first 50 lines"
done

for page in docs/*.md; do
  grep -qF "]($page)" README.md || fail "README.md does not link $page"
done

# A fresh Debian has no sudo for root: every sudo before apt, and every apt command that starts
# a line of a code block, goes through $(command -v sudo), which is sudo for a user and nothing
# for root.
while IFS= read -r line; do
  fail "an apt command for users with sudo only: $line"
done < <(grep -Hn 'sudo apt' README.md docs/*.md | grep -vF '$(command -v sudo) apt' || true)
while IFS= read -r line; do
  fail "an apt command in a code block without \$(command -v sudo): $line"
done < <(awk '/^```/ { inside = !inside; next } inside && /^ *apt(-get)? / { print FILENAME ":" FNR ": " $0 }' \
  README.md docs/*.md)

# The paths and architectures, named where users look for them: README.md's requirements
# (compared in lower case without hyphens, so AVX-512 names avx512) and docs/linux.md.
requirements=$(awk '/^\*\*Requirements\.\*\*/ { inside = 1 } inside && /^$/ { exit } inside' README.md |
  tr '[:upper:]' '[:lower:]' | tr -d '-')
linux_page=$(tr '[:upper:]' '[:lower:]' <docs/linux.md | tr -d '-')
paths=$(sed -n 's/^NTHPRIME_WHEEL_PATH([^,]*, *\([a-z0-9]*\),.*/\1/p' src/prime/include/wheel_paths.def)
[ -n "$paths" ] || fail "no wheel path found in src/prime/include/wheel_paths.def"
for path in $paths; do
  grep -qw -- "$path[a-z]*" <<<"$requirements" || fail "README.md's requirements do not name the wheel path $path"
  grep -qw -- "$path" <<<"$linux_page" || fail "docs/linux.md does not name the wheel path $path"
done
architectures=$(grep -o '"name": *"deb-[a-z0-9]*"' CMakePresets.json | sed 's/.*"deb-\([a-z0-9]*\)"/\1/' | sort -u)
[ -n "$architectures" ] || fail "no deb-<arch> preset found in CMakePresets.json"
for architecture in amd64 $architectures; do
  grep -qw -- "$architecture" <<<"$requirements" ||
    fail "README.md's requirements do not name the architecture $architecture"
done
for architecture in $architectures; do
  grep -q "^| $architecture |" docs/linux.md || fail "docs/linux.md's table has no row for $architecture"
done

# The zip's files, as scripts/check-packages.sh holds the zip to them, each named where the
# pages say what the zip holds: docs/windows.md's "What is shipped" and docs/building.md's row.
zipped=$(sed -n 's/^zipped=(\(.*\))$/\1/p' scripts/check-packages.sh | grep -o '/[^"/]*"' | tr -d '/"')
[ -n "$zipped" ] || fail "no list of the zip's files (zipped=(...)) in scripts/check-packages.sh"
shipped=$(awk '/^## / { inside = ($0 == "## What is shipped") } inside' docs/windows.md)
zip_row=$(grep '^| `nthprime-.*\.zip` |' docs/building.md || true)
for file in $zipped; do
  grep -qF -- "$file" <<<"$shipped" || fail "docs/windows.md's 'What is shipped' does not name $file"
  grep -qF -- "$file" <<<"$zip_row" || fail "docs/building.md's row of the zip does not name $file"
done

# Every count of checkpoints in the pages is the table's.
checkpoints=$(sed -n 's/^constexpr std::size_t kCheckpointCount = \([0-9]*\);$/\1/p' src/prime/checkpoints.hpp)
[ -n "$checkpoints" ] || fail "no kCheckpointCount in src/prime/checkpoints.hpp"
while IFS=: read -r file count; do
  [ "$count" = "$checkpoints" ] || fail "$file counts $count checkpoints; the table has $checkpoints"
done < <(grep -oE '[0-9][0-9,]* (exact )?checkpoints' README.md docs/*.md docs/nthprime.1 |
  sed -E 's/^([^:]*):([0-9,]*) .*/\1:\2/; s/,//g' || true)

# The speed table that bench/compare.sh wrote stands in README.md exactly as in
# docs/performance.md, one run's figures in both.
speed_table() {
  sed -n '/^<!-- bench\/compare.sh: begin -->$/,/^<!-- bench\/compare.sh: end -->$/p' "$1"
}
readme_table=$(speed_table README.md)
[ -n "$readme_table" ] || fail "README.md has no table written by bench/compare.sh"
[ "$readme_table" = "$(speed_table docs/performance.md)" ] ||
  fail "README.md's speed table is not the one of docs/performance.md"

# A heading's anchor as the Markdown renderers make it: lower case, punctuation dropped, blanks
# turned into hyphens.
anchors() {
  sed -n 's/^#\{1,6\} \(.*\)$/\1/p' "$1" | tr '[:upper:]' '[:lower:]' |
    sed -e 's/[^a-z0-9 _-]//g' -e 's/ /-/g'
}

for file in README.md docs/*.md; do
  dir=$(dirname "$file")
  while IFS= read -r target; do
    case $target in
      *://* | mailto:*) continue ;;
    esac
    path=${target%%#*}
    anchor=
    [[ $target == *#* ]] && anchor=${target#*#}
    resolved=$file
    [ -z "$path" ] || resolved=$dir/$path
    if [ ! -e "$resolved" ]; then
      fail "$file links $target, which does not exist"
    elif [ -n "$anchor" ] && ! anchors "$resolved" | grep -qxF -- "$anchor"; then
      fail "$file links $target: $resolved has no heading with the anchor #$anchor"
    fi
  done < <(grep -o '](\([^) ]*\))' "$file" | sed 's/^](\(.*\))$/\1/')
done

# packaging/deb/copyright: the holder of LICENSE's copyright line, and LICENSE's text after it in
# the copyright file's last License paragraph (each line indented by a blank, an empty one " .").
# The manual page's COPYRIGHT section names the same holder.
holder=$(sed -n 's/^Copyright (c) //p' LICENSE)
grep -qxF "Copyright $holder." docs/nthprime.1 ||
  fail "docs/nthprime.1 has no line 'Copyright $holder.'"
copyright=$(sed -n 's/^Copyright: //p' packaging/deb/copyright)
[[ -n $holder && ($copyright == "$holder" || $copyright == "$holder <"*) ]] ||
  fail "packaging/deb/copyright names '$copyright', not LICENSE's holder '$holder'"
license_text=$(sed '1,/^Copyright (c) /d' LICENSE | sed '1{/^$/d}')
packaged_text=$(awk '/^License: / { text = ""; inside = 1; next }
  inside && /^ / { line = substr($0, 2); text = text (line == "." ? "" : line) "\n"; next }
  { inside = 0 }
  END { printf "%s", text }' packaging/deb/copyright)
[ "$packaged_text" = "$license_text" ] ||
  fail "packaging/deb/copyright does not carry the text of LICENSE"

[ "$status" -eq 0 ] && echo "check-docs: README.md ($lines lines) and docs/ are in order"
exit "$status"
