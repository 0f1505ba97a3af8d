// What the bytes of a dimension's record mean, and the state that the classes share.
#pragma once

#include "common/guards.h"
#include "dimensions/meztor.h"
#include "host/document.h"

#include <array>
#include <string_view>

namespace dimensions {

constexpr char kValueMark = '#';

// The low bits of `rottext`. "Under" is stored as TEXT_OVER with TEXT_BELOW.
enum TextMode : int { TEXT_HORIZONTAL = 0, TEXT_BREAK_IN = 1, TEXT_OVER = 2, TEXT_UNDER = 3 };
constexpr int kTextModeMask = 0x0F;
constexpr int kFacesAway = 0x10; // a bit of `rottext`: the dimension's plane is seen from behind

// The bits of `dimtextpos`.
enum TextSide : int { TEXT_ON_LINE = 0, TEXT_ABOVE = 1, TEXT_BELOW = 2 };

// The values of `dimstyle`.
enum ToleranceStyle : int {
    STYLE_PLAIN = 0,
    STYLE_PLUS_MINUS = 1,
    STYLE_DEVIATIONS = 2,
    STYLE_LIMITS_STACKED = 3,
    STYLE_LIMITS_IN_LINE = 4,
    STYLE_BOXED = 5,
    STYLE_UNDERLINED = 6,
    STYLE_DUAL_UNITS = 7,
};

// The bits of `zeroFlags`.
enum ZeroFlag : int {
    VALUE_LEADING_ZERO = 1,
    VALUE_TRAILING_ZEROS = 2,
    TOLERANCE_LEADING_ZERO = 4,
    TOLERANCE_TRAILING_ZEROS = 8,
};

// The values of `arrowtype` whose triangle stands with its base on what it marks.
constexpr int kFilledDatum = 9;
constexpr int kHollowDatum = 10;

constexpr unsigned kTextHandle = 1; // the bit of `selectedHandles` that every class gives to its text point

// A count of the blocks of one kind that were ever made, which the host shows.
class BlockCounter {
public:
    void registerAs(const char* name, int blockSize) { hostRegisterBlockCounter(name, &count, blockSize); }
    void add() { count = static_cast<std::int16_t>(count + 1); }

private:
    std::int16_t count = 0;
};

struct ClassIds {
    ClassId meztor, lmeztor, rmeztor, radmeztor, diameztor, rmeztorex, ameztor, arclenmeztor;
};

struct BlockCounters {
    BlockCounter dimline, lmeztor, rmeztor, rmeztorex, ameztor, arclenmeztor;
};

struct Settings {
    int dimPrefActive; // linear dimensions use their own gap and extension
    int flattenToSimpleText;
    int dxfInPlatform;
    int curSection;

    bool isPlatformOne() const { return dxfInPlatform == 1; }
};

inline ClassIds classIds{};
inline BlockCounters blockCounters{};
inline Settings settings{};

inline int textModeOf(const MeztorRec& dimension) { return dimension.rottext & kTextModeMask; }
inline bool isAngular(const MeztorRec& dimension) { return dimension.classId == classIds.ameztor; }
inline bool hasDatumArrows(const MeztorRec& dimension) {
    return dimension.arrowtype == kFilledDatum || dimension.arrowtype == kHollowDatum;
}

inline std::string_view templateOf(const MeztorRec& dimension) {
    return dimension.valueTemplate ? dimension.valueTemplate : "";
}

// Replaces a text that a record owns. Throws when there is no memory.
inline void replaceText(char*& kept, std::string_view text) {
    char* copy = hostMakeTextCopy(text.data(), static_cast<int>(text.size()));
    if (!copy) throw std::bad_alloc();
    hostFreeString(&kept);
    kept = copy;
}

// The texts that a record owns: its template and its two tolerances.
inline std::array<char**, 3> ownedTexts(MeztorRec& record) {
    return {&record.valueTemplate, &record.tolupper, &record.tollower};
}
inline std::array<const char*, 3> ownedTexts(const MeztorRec& record) {
    return {record.valueTemplate, record.tolupper, record.tollower};
}

// Copies of the texts that a record owns, made all at once: without memory for one of them this throws, and
// there are none. Swapped with a record's, they take the place of its own, which they then hold, and free.
class RecordTexts : Pinned {
public:
    explicit RecordTexts(const MeztorRec& source) {
        const std::array<const char*, 3> given = ownedTexts(source);
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (given[i] && !(texts[i] = hostDupString(given[i]))) {
                freeAll();
                throw std::bad_alloc();
            }
    }
    ~RecordTexts() { freeAll(); }

    void swapWith(MeztorRec& record) {
        const std::array<char**, 3> own = ownedTexts(record);
        for (std::size_t i = 0; i < texts.size(); ++i) std::swap(texts[i], *own[i]);
    }

private:
    void freeAll() {
        for (char*& text : texts) hostFreeString(&text);
    }

    std::array<char*, 3> texts{};
};

// The object's document is the current one for the length of the scope.
class OwnDocumentScope : Pinned {
public:
    explicit OwnDocumentScope(const ObjectHeader& object)
        : previous(hostSwapCurrentDoc(hostGetObjectDocument(&object))) {}
    ~OwnDocumentScope() { hostSwapCurrentDoc(previous); }

private:
    DocumentRecord* previous;
};

} // namespace dimensions
