#!/bin/sh
# Writes the seed corpus of the save-game fuzzer (fuzz/SaveGameFuzz.cpp): a
# text and a compressed saved game of a game that the networked game rig
# plays, and the compressed one's content. The test that makes them checks
# that each seed loads whole the way the fuzz target reads it.
#
# Usage: tools/make_savegame_corpus.sh [test build folder] [corpus folder]
# (defaults: build and build-fuzz/corpus/SaveGame). Needs the regular test
# build (cmake --build build --target test_game_app).
set -eu
build=${1:-build}
corpus=${2:-build-fuzz/corpus/SaveGame}
mkdir -p "$corpus"
corpus=$(cd "$corpus" && pwd)
QV_SAVEGAME_CORPUS="$corpus" "$build/tests/test_game_app" \
    --gtest_filter='*NetworkGame.SavedGamesOfAPlayedGameSeedTheSaveGameFuzzer/InProcess'
ls -l "$corpus"
