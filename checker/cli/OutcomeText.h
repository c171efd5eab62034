#pragma once

#include "CopyRun.h"
#include "StripBom.h"

#include <string>

namespace quarrin::cli {

// The command line's own words for what became of a file: English, with the system's reason.

/** Why the copy was not made; empty after a copy. */
std::string CopyFailureText(const CopyOutcome& outcome);

/** What the copy replaced and by which file; empty when it replaced nothing. */
std::string ReplacementText(const CopyOutcome& outcome);

/** Why the mark is still there; empty unless the strip failed. */
std::string StripFailureText(const StripOutcome& outcome);

} // namespace quarrin::cli
