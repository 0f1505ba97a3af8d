// A text is sound when its stored form can hold it and what it draws lies within the range of doubles. The
// styles' lengths are found in one walk over the paragraphs, which also counts what is stored.
#include "text/soundness.h"

#include "text/line_table.h"
#include "text/paragraphs.h"
#include "text/styles.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace texts {

namespace {

// Characters, margins and indents reach beyond the box by no more than this many of the longest length.
constexpr double kStyleReach = 4;

// The longest length that a style of a sound text can have: a size is a finite float, and the other lengths
// are held within their style's range, which is far shorter.
constexpr double kLongestStyleLength = std::numeric_limits<float>::max();

double reachOf(double styleLength) { return kStyleReach * std::abs(styleLength); }

double longestLength(const StyleRecord* style, std::initializer_list<StyleCode> codes) {
    double longest = 0;
    for (const StyleCode code : codes) longest = std::max(longest, std::abs(styleLength(style, code)));
    return longest;
}

double longestParaLength(const StyleRecord* paraStyle) {
    return longestLength(paraStyle, {STYLE_SPACE_BEFORE, STYLE_LINE_SPACING, STYLE_FIRST_LINE_INDENT,
                                     STYLE_LEFT_INDENT, STYLE_RIGHT_INDENT});
}

double longestOf(const ParaRec& para) {
    double longest = longestParaLength(para.paraStyle);
    for (const StyleRun& run : para.runs.all())
        longest = std::max(longest, longestLength(run.style, {STYLE_SIZE}));
    return longest;
}

// The longest length of the paragraph's styles that `known`, a paragraph whose lengths are already taken
// into account, does not hold at the same place (as its paragraph style, or as the style of the run with
// the same index).
double longestAddedBy(const ParaRec& para, const ParaRec* known) {
    if (!known) return longestOf(para);
    double longest = known->paraStyle == para.paraStyle ? 0 : longestParaLength(para.paraStyle);
    const std::span<const StyleRun> runs = para.runs.all(), knownRuns = known->runs.all();
    for (std::size_t index = 0; index < runs.size(); ++index)
        if (index >= knownRuns.size() || knownRuns[index].style != runs[index].style)
            longest = std::max(longest, longestLength(runs[index].style, {STYLE_SIZE}));
    return longest;
}

double longestMargin(const TextObject& text) {
    if (!text.textStyle) return 0;
    return longestLength(text.textStyle,
                         {STYLE_TOP_MARGIN, STYLE_BOTTOM_MARGIN, STYLE_LEFT_MARGIN, STYLE_RIGHT_MARGIN});
}

bool hasStorableCounts(const ParaRec& para) {
    return para.length <= kMaxParagraphLength && para.runs.count <= kMaxStoredCount;
}

// What one walk finds: the longest length, or none when a count cannot be stored. A paragraph adds only the
// styles that the one before it lacks.
std::optional<double> surveyOf(const TextObject& text) {
    double longest = longestMargin(text);
    int count = 0;
    const ParaRec* previous = nullptr;
    for (const ParaRec* para = text.paraHead; para; previous = para, para = text.after(para)) {
        if (++count > kMaxStoredCount || !hasStorableCounts(*para)) return std::nullopt;
        longest = std::max(longest, longestAddedBy(*para, previous));
    }
    return longest;
}

// The layout measures the width in floats, where a width too small for a float is none: the box would be
// laid out, and read back, as one of no width while it is framed and picked with a width. A box of no width
// itself, as an empty text has, stays, and is laid out a character a line.
bool isWidthAsLaidOut(double width) { return width == 0 || static_cast<float>(width) != 0; }

BoxPlacement withReach(BoxPlacement placement, double reach) {
    placement.reach = reach;
    return placement;
}

// The text as it is but for its placement, which is this one.
bool isSoundPlaced(const TextObject& text, const BoxPlacement& placement) {
    if (text.anchorCode > kMaxAnchorCode || !isWidthAsLaidOut(placement.width)) return false;
    const std::optional<double> longest = surveyOf(text);
    return longest && withReach(placement, reachOf(*longest)).isPlaceable();
}

} // namespace

bool isSound(const TextObject& text) { return isSoundPlaced(text, placementOf(text)); }

// The counts that such a change can alter are the number of paragraphs, which is kept without a walk, and
// the lengths of those it makes, which are held to the limit as they are made.
bool staysSound(const TextObject& text) {
    const BoxPlacement placement = withReach(placementOf(text), reachOf(kLongestStyleLength));
    const bool surely = text.anchorCode <= kMaxAnchorCode && isWidthAsLaidOut(placement.width) &&
                        hasRoomForParagraphs(text, 0) && placement.isSurelyPlaceable();
    return surely || isSound(text);
}

bool placeSoundly(TextObject& text, const BoxPlacement& placement) {
    if (!isSoundPlaced(text, placement)) return false;
    setPlacement(text, placement);
    return true;
}

// A reach no longer than the present one leaves a sound text sound, and a longer one takes the place of the
// present one: either way the new length alone decides.
bool takesStyleLength(const TextObject& text, double length) {
    return length == 0 || withReach(placementOf(text), reachOf(length)).isPlaceable();
}

// Each new paragraph is measured against the one before it, which is either in the sound text or already
// walked: a style that one holds adds no length. New lines mostly take the styles of the line before them, so
// most appended paragraphs read no style at all.
bool keepsSoundWith(const TextObject& text, const ParaRec& first, const ParaRec* stop) {
    const ParaRec* known = &first == text.paraHead ? nullptr : first.prev;
    double longest = 0;
    for (const ParaRec* para = &first; para && para != stop; known = para, para = text.after(para)) {
        if (!hasStorableCounts(*para)) return false;
        longest = std::max(longest, longestAddedBy(*para, known));
    }
    return hasRoomForParagraphs(text, 0) && takesStyleLength(text, longest);
}

std::size_t paragraphsBeyondOne(std::size_t length) {
    return length <= kMaxParagraphLength ? 0 : (length - 1) / (kMaxParagraphLength - 1);
}

bool hasRoomForParagraphs(const TextObject& text, std::size_t added) {
    constexpr auto kMost = static_cast<std::size_t>(kMaxStoredCount);
    const std::size_t count = paragraphCount(text);
    return count <= kMost && added <= kMost - count;
}

double stylesReach(const TextObject& text) {
    return reachOf(std::max(longestMargin(text), longestParagraphLength(text)));
}

double longestParagraphLength(const TextObject& text) {
    double longest = 0;
    const ParaRec* previous = nullptr;
    for (const ParaRec* para = text.paraHead; para; previous = para, para = text.after(para))
        longest = std::max(longest, longestAddedBy(*para, previous));
    return longest;
}

} // namespace texts
