#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS (default 15), then runs the
# tests without windows built in the same tree: there everything is built with AddressSanitizer and
# UndefinedBehaviorSanitizer, and the first fault found ends the fuzzer or test that met it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ZANTO_FUZZ_BUILD:-$here/build-fuzz}
seconds=${FUZZ_SECONDS:-15}
mkdir -p "$build"
CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANTO_FUZZ=ON -DZANTO_SANITIZE=ON > "$build/configure.log" 2>&1 ||
  { cat "$build/configure.log"; exit 1; }
cmake --build "$build" --target fuzzers sanitizer_tests --parallel "$(nproc)"
# The largest single allocation each fuzzer's input may cause, in MB (libFuzzer stops at a larger
# one): pictures are decoded within 4 MB a frame, so anything near the input's claims shows here.
malloc_limit_mb() {
  case "$1" in
    fuzz_picture | fuzz_executable_icon) echo 64 ;;
    *) echo 1024 ;;
  esac
}
# The largest resident size (MB) and the longest time for one input (s): a catalog icon never
# needs more than these, however many frames or elements it holds (its largest frame, 1024 x 1024,
# takes about 1 s under the address sanitizer). The sanitizer's quarantine of freed memory is kept
# small for them, so the resident size is what the decoders hold. Vector pictures draw text with
# the toolkit's fonts, whose caches grow with each font a picture asks for: no leak of the picture's.
rss_limit_mb() {
  case "$1" in
    fuzz_picture | fuzz_executable_icon) echo 320 ;;
    *) echo 2048 ;;
  esac
}
asan_options() {
  case "$1" in
    fuzz_picture) echo quarantine_size_mb=16:detect_leaks=0 ;;
    fuzz_executable_icon) echo quarantine_size_mb=16 ;;
    *) echo "" ;;
  esac
}
input_timeout_s() {
  case "$1" in
    fuzz_picture | fuzz_executable_icon) echo 3 ;;
    *) echo 10 ;;
  esac
}
shopt -s nullglob
for fuzzer in "$build"/fuzzers/*; do
  # The links beside the fuzzers are the program's modules and helpers, which the fuzzers load.
  [ -x "$fuzzer" ] && [ -f "$fuzzer" ] && [ ! -L "$fuzzer" ] || continue
  name=$(basename "$fuzzer")
  work=$(mktemp -d)
  corpus=()
  [ -f "$fuzzer.corpus" ] && corpus=("$(cat "$fuzzer.corpus")")
  echo "fuzzing $name for ${seconds}s"
  # Whatever the fuzzer leaves in its temporary folder goes with its work folder.
  (cd "$work" && TMPDIR=$work ASAN_OPTIONS="$(asan_options "$name")" "$fuzzer" -max_total_time="$seconds" -rss_limit_mb="$(rss_limit_mb "$name")" -malloc_limit_mb="$(malloc_limit_mb "$name")" -timeout="$(input_timeout_s "$name")" "$work" "${corpus[@]}" > "$work/log" 2>&1) ||
    { tail -50 "$work/log"; echo "fuzzer $name failed"; exit 1; }
  grep -E '^Done' "$work/log" || tail -2 "$work/log"
  rm -rf "$work"
done
# Leak reports are off: the toolkit keeps its caches and plugins to the end of the process.
cd "$build"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 QT_QPA_PLATFORM=offscreen \
  ctest --label-regex '^sanitize$' --output-on-failure --parallel "$(nproc)"
