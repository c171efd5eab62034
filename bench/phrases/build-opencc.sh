#!/usr/bin/env bash
# Builds the `opencc` command of OpenCC 1.4.2 from the release package the project fetches
# (scripts/fetch-opencc.sh), for the phrase benchmark and for remaking the phrase fixtures.
# The package carries the C++ sources but not the build files around them, so the library
# and the command are compiled here directly; the Darts dictionary serves only the old .ocd
# format and is left out. Prints the command's path; a build already made is reused.
#   bench/phrases/build-opencc.sh OUTPUT_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
out="$(mkdir -p "$1" && cd "$1" && pwd)"
tarball="$(scripts/fetch-opencc.sh)"
command="$out/bin/opencc"
if [[ -x "$command" && "$command" -nt "$tarball" ]]; then
    echo "$command"
    exit 0
fi

mkdir -p "$out/source" "$out/objects" "$out/bin"
tar -xzf "$tarball" -C "$out/source"
src="$out/source/package/src"

library=(Config Conversion ConversionAmbiguities ConversionCandidates ConversionChain Converter
    Dict DictConverter DictEntry DictGroup Lexicon MarisaDict MaxMatchSegmentation
    PhraseExtract PipelineConverter PluginSegmentation PrefixMatch SingleStageConverter
    ResourceProvider SerializableDict SerializedValues SimpleConverter Segmentation TextDict
    UTF8StringSlice UTF8Util)
sources=()
for name in "${library[@]}"; do sources+=("$src/$name.cpp"); done
sources+=("$src/tools/CommandLine.cpp" "$src/tools/CommandLineMain.cpp" "$src/tools/PlatformIO.cpp")
# The Darts dictionary (.ocd) without darts-clone: reading one fails with OpenCC's own error.
cat >"$out/objects/DartsDictLeftOut.cpp" <<'CPP'
#include "DartsDict.hpp"
#include "Exception.hpp"
namespace opencc {
DartsDictPtr DartsDict::NewFromDict(const Dict&) { throw Exception("no .ocd support"); }
DartsDictPtr DartsDict::NewFromFile(FILE*) { throw Exception("no .ocd support"); }
DartsDictPtr DartsDict::NewFromBuffer(const char*, size_t) { throw Exception("no .ocd support"); }
} // namespace opencc
CPP
sources+=("$out/objects/DartsDictLeftOut.cpp")

# Upstream's release build: optimised, without assertions; system marisa, rapidjson and tclap.
flags=(-std=c++17 -O2 -DNDEBUG -DOPENCC_VERSION='"1.4.2"' -DOpencc_BUILT_AS_STATIC
    -I"$src" -I"$out/source/package")
objects=()
for source in "${sources[@]}"; do
    object="$out/objects/$(basename "${source%.cpp}").o"
    [[ -f "$object" && "$object" -nt "$source" ]] || nice g++ "${flags[@]}" -c "$source" -o "$object"
    objects+=("$object")
done
nice g++ -o "$command" "${objects[@]}" -lmarisa -ldl -pthread
echo "$command"
