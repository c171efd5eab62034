#!/usr/bin/env bash
# Fetches OpenCC's release package from the npm registry into a cache outside the
# repository, checks it against the registry's integrity value below, and prints its path.
# The build takes the simplified/traditional dictionaries and their configurations from it.
# A package already cached and whole is not fetched again.
#   VELTRAN_CACHE_DIR  where to keep it (default: $XDG_CACHE_HOME/veltran or ~/.cache/veltran)
set -euo pipefail

package=opencc@1.4.2
tarball=opencc-1.4.2.tgz
# `npm view opencc@1.4.2 dist.integrity`
integrity='sha512-fAo8GJy0XhFyw9zIsEHmEVKL+qK8qbw0hcCjqKN5cn2UA7FPOU6b13xpqpSUf8mLNLhBMmIVZu6J+fEjJ2KcyQ=='

cache="${VELTRAN_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/veltran}"
expected=$(printf '%s' "${integrity#sha512-}" | base64 -d | od -An -v -tx1 | tr -d ' \n')

whole() {
    [[ -f "$1" ]] && [[ "$(sha512sum "$1" | cut -d' ' -f1)" == "$expected" ]]
}

if ! whole "$cache/$tarball"; then
    command -v npm >/dev/null || { echo "fetch-opencc: npm is needed to fetch $package" >&2; exit 1; }
    mkdir -p "$cache"
    work=$(mktemp -d "$cache/fetch.XXXXXX")
    trap 'rm -rf "$work"' EXIT
    (cd "$work" && npm pack "$package" --silent >/dev/null)
    if ! whole "$work/$tarball"; then
        echo "fetch-opencc: $package from the registry does not match its integrity value" >&2
        exit 1
    fi
    mv -f "$work/$tarball" "$cache/$tarball"
fi
echo "$cache/$tarball"
