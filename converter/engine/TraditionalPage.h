#pragma once

#include "ScriptMapping.h"

#include <string_view>

// Whether text on its way into BIG5 is in the traditional script already, so that the way
// through the simplified script (週 to 周, 製 to 制, 皇后 to 皇後) is not taken at all.
namespace veltran {

/**
 * True when none of the UTF-8 text's characters is one that BIG5 lacks and that the step
 * would bring into BIG5 (a simplified form such as 这 or 们, or a variant such as 爲): the
 * text then needs no mapping, and every character BIG5 holds is kept. Bytes that form no
 * character are passed over. Takes the text in pieces, each cut between characters.
 */
class TraditionalPageCheck {
  public:
    explicit TraditionalPageCheck(ScriptStep step) : step_(step) {}
    void Add(std::string_view utf8);
    bool Traditional() const { return traditional_; }

  private:
    ScriptStep step_;
    bool traditional_ = true;
};

/** TraditionalPageCheck over the whole text at once. */
bool IsTraditionalForBig5(std::string_view utf8, ScriptStep step);

} // namespace veltran
