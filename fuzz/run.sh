#!/usr/bin/env bash
# Runs a fuzz target from its seed inputs: run.sh TARGET CORPUS [libFuzzer options...]
# New inputs go to a fresh folder, never into the seed corpus, so that every run starts from the
# same inputs; with the fixed seed a run repeats exactly. Crashing inputs are kept in the current
# folder (crash-*, leak-*, timeout-*) and their paths printed.
set -u
target=$1
corpus=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$target" -seed=1 -max_len=16384 -timeout=30 -print_final_stats=1 "$@" "$work" "$corpus"
