#include "PhraseMapping.h"

#include "OpenccDictionaries.h"
#include "Utf16.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace veltran {
namespace {

constexpr size_t ConversionCount = 6;

std::u16string ToUtf16(std::u32string_view text) {
    std::u16string out(text.size() * 2, u'\0');
    char16_t* end = out.data();
    for (const char32_t c : text) {
        end = AppendUtf16(end, c);
    }
    out.resize(static_cast<size_t>(end - out.data()));
    return out;
}

/** How a match that starts with one character ends. */
struct OneCharacter {
    enum Kind {
        NoMatch, // no key starts with it
        Single,  // only the character itself is a key, mapped to one unit: value
        Longer,  // anything else: the match must be looked up
    } kind;
    char16_t value;
};

/**
 * One dictionary's keys by code points, for the longest match at a place in the text. The
 * first step from the root is a flat table, since most places in a text start no key and
 * that lookup decides them; the steps after it go through a hash of (node, code point).
 */
class PhraseTrie {
  public:
    static constexpr std::uint32_t None = 0;

    /** Adds a key; a key already there keeps its value. */
    void Insert(std::u32string_view key, std::u16string_view value) {
        std::uint32_t node = Root;
        for (const char32_t c : key) {
            std::uint32_t& child = ChildSlot(node, c);
            if (child == None) {
                child = static_cast<std::uint32_t>(values_.size());
                values_[node].parent = true;
                values_.push_back({NoValue, 0, false});
            }
            node = child;
        }
        if (values_[node].offset != NoValue) {
            return;
        }
        values_[node].offset = static_cast<std::uint32_t>(pool_.size());
        values_[node].length = static_cast<std::uint32_t>(value.size());
        pool_ += value;
    }

    /**
     * The length in UTF-16 units of the longest key that text[at...] starts with, 0 for
     * none; value is then its mapped form. Keys reach no further than the end of text.
     */
    size_t LongestMatch(std::u16string_view text, size_t at, std::u16string_view& value) const {
        size_t i = at;
        char32_t c = NextUtf16(text, i);
        std::uint32_t node = c < rootChildren_.size() ? rootChildren_[c] : Child(Root, c);
        size_t matched = 0;
        while (node != None) {
            if (const Value& v = values_[node]; v.offset != NoValue) {
                matched = i - at;
                value = std::u16string_view(pool_).substr(v.offset, v.length);
            }
            if (i >= text.size() || !hasDeeperKeys_) {
                break;
            }
            node = Child(node, NextUtf16(text, i));
        }
        return matched;
    }

    /** Readies the trie for lookups once every key is in. */
    void Finish() {
        hasDeeperKeys_ = !children_.empty();
        // The edges go into an open-addressed table of a power-of-two size, at most half
        // full: a lookup is a multiplication and, mostly, one probe.
        size_t size = 16;
        while (size < children_.size() * 2) {
            size *= 2;
        }
        edges_.assign(size, Edge{NoEdge, None});
        edgeMask_ = size - 1;
        for (const auto& [key, child] : children_) {
            size_t slot = Slot(key);
            while (edges_[slot].key != NoEdge) {
                slot = (slot + 1) & edgeMask_;
            }
            edges_[slot] = {key, child};
        }
        std::unordered_map<std::uint64_t, std::uint32_t>().swap(children_);
    }

    /** What a match starting with the character c (of the BMP) can be. */
    OneCharacter First(char16_t c) const {
        const std::uint32_t node = rootChildren_[c];
        if (node == None) {
            return {OneCharacter::NoMatch, c};
        }
        const Value& v = values_[node];
        if (v.parent || v.offset == NoValue || v.length != 1) {
            return {OneCharacter::Longer, c};
        }
        return {OneCharacter::Single, pool_[v.offset]};
    }

  private:
    static constexpr std::uint32_t Root = 0;
    static constexpr std::uint32_t NoValue = 0xFFFFFFFF;

    // Where a node's mapped key lies in pool_; NoValue for a node that ends no key.
    struct Value {
        std::uint32_t offset;
        std::uint32_t length;
        bool parent; // longer keys go on from this node
    };

    static std::uint64_t EdgeKey(std::uint32_t node, char32_t c) {
        return std::uint64_t{node} << 21 | c;
    }

    std::uint32_t& ChildSlot(std::uint32_t node, char32_t c) {
        if (node == Root && c < rootChildren_.size()) {
            return rootChildren_[c];
        }
        return children_[EdgeKey(node, c)];
    }

    size_t Slot(std::uint64_t key) const {
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & edgeMask_;
    }

    std::uint32_t Child(std::uint32_t node, char32_t c) const {
        const std::uint64_t key = EdgeKey(node, c);
        for (size_t slot = Slot(key);; slot = (slot + 1) & edgeMask_) {
            const Edge& edge = edges_[slot];
            if (edge.key == key) {
                return edge.child;
            }
            if (edge.key == NoEdge) {
                return None;
            }
        }
    }

    // An edge from a node by a code point, in the table Finish makes.
    struct Edge {
        std::uint64_t key;
        std::uint32_t child;
    };
    static constexpr std::uint64_t NoEdge = ~std::uint64_t{0};

    std::vector<std::uint32_t> rootChildren_ = std::vector<std::uint32_t>(0x10000, None);
    std::unordered_map<std::uint64_t, std::uint32_t> children_; // while keys are inserted
    std::vector<Edge> edges_;                                   // after Finish
    size_t edgeMask_ = 0;
    std::vector<Value> values_{{NoValue, 0, false}}; // per node, the root first
    std::u16string pool_;
    bool hasDeeperKeys_ = false; // false: every key is one code point of the flat table
};

bool IsDescriptionOperator(char32_t c) {
    return c >= 0x2FF0 && c <= 0x2FFF;
}

using TrieCache = std::map<std::string, std::shared_ptr<const PhraseTrie>>;

/** A dictionary of a configuration: one file's trie, or a group of them (see DictionarySource). */
class Matcher {
  public:
    /** Nothing when a file cannot be read. */
    static std::optional<Matcher> Build(const DictionarySource& source, TrieCache& tries) {
        Matcher matcher;
        // The longest match of a union of files is the longest key of all of them, the
        // earlier file's value on a tie: one trie of their keys, the earlier value kept.
        const bool filesOnly =
            !source.File.empty() ||
            (source.Union && std::all_of(source.Members.begin(), source.Members.end(),
                                         [](const auto& m) { return !m.File.empty(); }));
        if (filesOnly) {
            const std::vector<std::string> files = DictionaryFiles(source);
            std::string name;
            for (const std::string& file : files) {
                name += file + "|";
            }
            auto& trie = tries[name];
            if (!trie) {
                auto built = std::make_shared<PhraseTrie>();
                for (const std::string& file : files) {
                    const DictionaryEntries entries = ReadDictionary(file);
                    if (entries.empty()) {
                        return std::nullopt;
                    }
                    for (const auto& entry : entries) {
                        built->Insert(entry.Key, ToUtf16(entry.Values.front()));
                    }
                }
                built->Finish();
                trie = std::move(built);
            }
            matcher.trie_ = trie;
            return matcher;
        }
        matcher.union_ = source.Union;
        for (const auto& member : source.Members) {
            auto built = Build(member, tries);
            if (!built) {
                return std::nullopt;
            }
            matcher.members_.push_back(std::move(*built));
        }
        return matcher;
    }

    /** The group without its first member; nothing for a file or a union. */
    std::optional<Matcher> WithoutFirstMember() const {
        if (trie_ || union_ || members_.empty()) {
            return std::nullopt;
        }
        Matcher rest;
        rest.members_.assign(members_.begin() + 1, members_.end());
        return rest;
    }

    /** As PhraseTrie::LongestMatch, by the group's rule. */
    size_t Match(std::u16string_view text, size_t at, std::u16string_view& value) const {
        if (trie_) {
            return trie_->LongestMatch(text, at, value);
        }
        size_t best = 0;
        for (const Matcher& member : members_) {
            std::u16string_view found;
            if (const size_t length = member.Match(text, at, found); length > best) {
                best = length;
                value = found;
                if (!union_) {
                    break;
                }
            }
        }
        return best;
    }

    /** What a match starting with the character c (of the BMP) can be, by the group's rule. */
    OneCharacter First(char16_t c) const {
        if (trie_) {
            return trie_->First(c);
        }
        OneCharacter found{OneCharacter::NoMatch, c};
        for (const Matcher& member : members_) {
            const OneCharacter first = member.First(c);
            if (first.kind == OneCharacter::Longer) {
                return first;
            }
            if (first.kind == OneCharacter::Single && found.kind == OneCharacter::NoMatch) {
                found = first;
                if (!union_) {
                    return found;
                }
            }
        }
        return found;
    }

    /**
     * For most characters of the BMP the whole answer at a place that starts with them:
     * what they map to (themselves when nothing matches); Unknown where the match must be
     * looked up. Made once the matcher is complete.
     */
    void MakeQuickTable() {
        quick_.assign(0x10000, Unknown);
        for (char32_t c = 0; c < 0x10000; ++c) {
            // Description sequences and surrogate pairs take the longer way.
            if (c == Unknown || (c >= 0xD800 && c <= 0xDFFF) || IsDescriptionOperator(c)) {
                continue;
            }
            const OneCharacter first = First(static_cast<char16_t>(c));
            if (first.kind != OneCharacter::Longer) {
                quick_[c] = first.value;
            }
        }
    }

    static constexpr char16_t Unknown = 0xFFFF; // a noncharacter: looked up like any other
    char16_t Quick(char16_t c) const { return quick_.empty() ? Unknown : quick_[c]; }

  private:
    std::shared_ptr<const PhraseTrie> trie_;
    bool union_ = false;
    std::vector<Matcher> members_;
    std::vector<char16_t> quick_;
};

// ⿲ and ⿳ join three parts, ⿾ and ⿿ turn one, the others join two.
size_t OperandCount(char32_t c) {
    return c == 0x2FF2 || c == 0x2FF3 ? 3 : c == 0x2FFE || c == 0x2FFF ? 1 : 2;
}

// The end of the ideographic description sequence (such as ⿰氵青, a character told by its
// parts) that starts at text[at], or 0 when it is not complete. As OpenCC does, at most 16
// levels deep and 64 code points long.
size_t DescriptionEnd(std::u16string_view text, size_t at, size_t depthLeft, size_t& codePoints) {
    if (at >= text.size() || depthLeft == 0 || codePoints >= 64) {
        return 0;
    }
    size_t end = at;
    const char32_t c = NextUtf16(text, end);
    ++codePoints;
    if (!IsDescriptionOperator(c)) {
        return end;
    }
    for (size_t k = OperandCount(c); k > 0; --k) {
        end = DescriptionEnd(text, end, depthLeft - 1, codePoints);
        if (end == 0) {
            return 0;
        }
    }
    return end;
}

// Where the text that no key matches at `at` ends: after one code point, or after a whole
// ideographic description sequence, whose parts keep their forms.
size_t UnmatchedEnd(std::u16string_view text, size_t at) {
    if (IsDescriptionOperator(text[at])) {
        size_t codePoints = 0;
        if (const size_t end = DescriptionEnd(text, at, 16, codePoints); end > 0) {
            return end;
        }
    }
    NextUtf16(text, at);
    return at;
}

// Longest match at each place of the segment; what no key matches stays, a code point at a time.
void Convert(const Matcher& matcher, std::u16string_view segment, std::u16string& out) {
    std::u16string_view value;
    for (size_t i = 0; i < segment.size();) {
        if (const char16_t quick = matcher.Quick(segment[i]); quick != Matcher::Unknown) {
            out.push_back(quick);
            ++i;
        } else if (const size_t length = matcher.Match(segment, i, value); length > 0) {
            out += value;
            i += length;
        } else {
            const size_t start = i;
            i = UnmatchedEnd(segment, i);
            out.append(segment.data() + start, i - start);
        }
    }
}

// False when the matcher would give the text back as it is.
bool ChangesSomething(const Matcher& matcher, std::u16string_view text) {
    std::u16string_view value;
    for (size_t i = 0; i < text.size();) {
        if (const char16_t quick = matcher.Quick(text[i]); quick != Matcher::Unknown) {
            if (quick != text[i]) {
                return true;
            }
            ++i;
        } else if (matcher.Match(text, i, value) > 0) {
            return true;
        } else {
            i = UnmatchedEnd(text, i);
        }
    }
    return false;
}

struct Pipeline {
    std::vector<Matcher> normalization;
    std::optional<Matcher> segmentation;
    std::vector<Matcher> chain;
    // When the first conversion is a group that first consults the segmentation's own
    // dictionary, a segment that dictionary matched is mapped by that match already, and a
    // run between such segments is never matched by it: the group's other members do.
    std::optional<Matcher> firstAfterSegmentation;
    bool available = false;
};

bool SameSource(const DictionarySource& a, const DictionarySource& b) {
    if (a.File != b.File || a.Union != b.Union || a.Members.size() != b.Members.size()) {
        return false;
    }
    for (size_t i = 0; i < a.Members.size(); ++i) {
        if (!SameSource(a.Members[i], b.Members[i])) {
            return false;
        }
    }
    return true;
}

Pipeline BuildPipeline(const char* name) {
    Pipeline pipeline;
    const auto configuration = ReadConfiguration(name);
    if (!configuration || configuration->Chain.empty()) {
        return pipeline;
    }
    TrieCache tries;
    const auto buildAll = [&](const std::vector<DictionarySource>& sources,
                              std::vector<Matcher>& matchers) {
        for (const auto& source : sources) {
            auto matcher = Matcher::Build(source, tries);
            if (!matcher) {
                return false;
            }
            matchers.push_back(std::move(*matcher));
        }
        return true;
    };
    if (!buildAll(configuration->Normalization, pipeline.normalization) ||
        !buildAll(configuration->Chain, pipeline.chain)) {
        return pipeline;
    }
    if (configuration->Segmentation) {
        pipeline.segmentation = Matcher::Build(*configuration->Segmentation, tries);
        if (!pipeline.segmentation) {
            return pipeline;
        }
        const DictionarySource& first = configuration->Chain.front();
        if (!first.Union && !first.Members.empty() &&
            SameSource(first.Members.front(), *configuration->Segmentation)) {
            pipeline.firstAfterSegmentation = pipeline.chain.front().WithoutFirstMember();
        }
    }
    for (std::vector<Matcher>* matchers : {&pipeline.normalization, &pipeline.chain}) {
        for (Matcher& matcher : *matchers) {
            matcher.MakeQuickTable();
        }
    }
    if (pipeline.firstAfterSegmentation) {
        pipeline.firstAfterSegmentation->MakeQuickTable();
    }
    pipeline.available = true;
    return pipeline;
}

// Buffers kept between segments, so that a segment costs no allocation.
struct Scratch {
    std::u16string current;
    std::u16string next;
};

// A segment, already through the conversions before `from`, through the rest of the chain;
// the last one writes into out.
void ConvertRest(const std::vector<Matcher>& chain, size_t from, std::u16string_view segment,
                 std::u16string& out, Scratch& scratch) {
    if (from == chain.size()) {
        out += segment;
        return;
    }
    if (from + 1 == chain.size()) {
        Convert(chain[from], segment, out);
        return;
    }
    scratch.current.clear();
    Convert(chain[from], segment, scratch.current);
    for (size_t k = from + 1; k + 1 < chain.size(); ++k) {
        scratch.next.clear();
        Convert(chain[k], scratch.current, scratch.next);
        scratch.current.swap(scratch.next);
    }
    Convert(chain.back(), scratch.current, out);
}

std::u16string Run(const Pipeline& pipeline, std::u16string_view text) {
    std::u16string normalized;
    std::u16string_view current = text;
    for (const Matcher& step : pipeline.normalization) {
        // Most texts hold none of the characters normalized: they are not copied.
        if (ChangesSomething(step, current)) {
            std::u16string next;
            next.reserve(current.size());
            Convert(step, current, next);
            normalized.swap(next);
            current = normalized;
        }
    }
    std::u16string out;
    out.reserve(current.size() + current.size() / 8);
    Scratch scratch;
    const std::vector<Matcher>& chain = pipeline.chain;
    if (!pipeline.segmentation) {
        ConvertRest(chain, 0, current, out, scratch);
        return out;
    }
    const Matcher* fused =
        pipeline.firstAfterSegmentation ? &*pipeline.firstAfterSegmentation : nullptr;
    std::u16string firstStep; // a run through the fused first conversion
    const auto convertRun = [&](std::u16string_view run) {
        if (!fused) {
            ConvertRest(chain, 0, run, out, scratch);
            return;
        }
        firstStep.clear();
        Convert(*fused, run, firstStep);
        ConvertRest(chain, 1, firstStep, out, scratch);
    };
    // A segment is a longest match of the segmentation's dictionary, or a run of text
    // between them.
    std::u16string_view value;
    size_t runStart = 0;
    for (size_t i = 0; i < current.size();) {
        if (const size_t length = pipeline.segmentation->Match(current, i, value); length > 0) {
            if (runStart < i) {
                convertRun(current.substr(runStart, i - runStart));
            }
            if (fused) {
                ConvertRest(chain, 1, value, out, scratch);
            } else {
                ConvertRest(chain, 0, current.substr(i, length), out, scratch);
            }
            i += length;
            runStart = i;
        } else {
            i = UnmatchedEnd(current, i);
        }
    }
    if (runStart < current.size()) {
        convertRun(current.substr(runStart));
    }
    return out;
}

const Pipeline& PipelineOf(PhraseConversion conversion) {
    // Each built on first use, once, whichever thread asks first.
    static std::array<std::once_flag, ConversionCount> built;
    static std::array<Pipeline, ConversionCount> pipelines;
    const auto index = static_cast<size_t>(conversion);
    std::call_once(built[index],
                   [&] { pipelines[index] = BuildPipeline(ConfigurationName(conversion)); });
    return pipelines[index];
}

} // namespace

const char* ConfigurationName(PhraseConversion conversion) {
    switch (conversion) {
    case PhraseConversion::ToSimplified:
        return "t2s";
    case PhraseConversion::ToTraditional:
        return "s2t";
    case PhraseConversion::ToTaiwan:
        return "s2tw";
    case PhraseConversion::ToTaiwanVocabulary:
        return "s2twp";
    case PhraseConversion::FromTaiwan:
        return "tw2s";
    default:
        return "tw2sp";
    }
}

std::u16string MapPhrases(PhraseConversion conversion, std::u16string_view text) {
    const Pipeline& pipeline = PipelineOf(conversion);
    if (!pipeline.available) {
        return std::u16string(text);
    }
    return Run(pipeline, text);
}

bool PhraseMappingAvailable(PhraseConversion conversion) {
    return PipelineOf(conversion).available;
}

} // namespace veltran
