#!/usr/bin/env bash
# Builds the records fuzzer with clang (libFuzzer, address and undefined-behaviour sanitizers)
# and runs it for the given number of seconds (default 120). Not part of ctest.
#
#   tools/fuzz/run.sh [seconds]
#
# The working corpus and any crash files go to build/fuzz (or $FUZZ_OUT); tools/fuzz/seeds holds
# the small seed corpus we keep in the repository.
set -euo pipefail

seconds=${1:-120}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${FUZZ_OUT:-$root/build/fuzz}
# Clang 16 is the first that compiles libstdc++'s <expected> (it needs conditionally trivial
# special members); Debian's clang-16 and libclang-rt-16-dev packages provide it and libFuzzer.
cxx=${FUZZ_CXX:-clang++-16}
mkdir -p "$out/corpus"

flags=(-std=c++2b -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined
       -fno-omit-frame-pointer -Wall -Wextra -Werror -I"$root/src")
# Clang announces C++20 concepts as 201907 (the feature-test value moved late), which hides
# libstdc++'s <expected> although everything it needs is there.
if [ "$("$cxx" -std=c++2b -dM -E -x c++ /dev/null | awk '/__cpp_concepts /{print $3}')" != "202002L" ]; then
    flags+=(-D__cpp_concepts=202002L -Wno-macro-redefined)
fi
"$cxx" "${flags[@]}" "$here/records_fuzz.cpp" "$root/src/records/Coding.cpp" -o "$out/records_fuzz"

# A dictionary of every key of every record, taken from the field tables themselves.
grep -ohE '(required|optional|defaulted)\("[a-z_]+"' "$root"/src/records/*Records.h |
    sed -E 's/.*\("([a-z_]+)"/"\\"\1\\""/' | sort -u > "$out/records.dict"

# Readable stacks in a crash report, where the symbolizer of that clang is installed.
symbolizer=$(command -v "$("$cxx" -print-prog-name=llvm-symbolizer)" || command -v llvm-symbolizer || true)
if [ -n "$symbolizer" ]; then export ASAN_SYMBOLIZER_PATH=$symbolizer; fi

cd "$out"
exec ./records_fuzz -max_total_time="$seconds" -dict="$out/records.dict" -max_len=8192 -timeout=10 \
    -print_final_stats=1 "$out/corpus" "$here/seeds"
