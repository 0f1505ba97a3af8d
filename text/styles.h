// Counted references to style records, and the one way in which a style is changed: through an interned copy.
#pragma once

#include "common/guards.h"
#include "text/text.h"

#include <span>
#include <stdexcept>
#include <utility>

namespace texts {

class StyleRef {
public:
    StyleRef() = default;
    explicit StyleRef(StyleRecord* style) : style_(style) {
        if (style) styleAddRef(style);
    }
    StyleRef(StyleRef&& other) noexcept : style_(other.take()) {}
    StyleRef& operator=(StyleRef other) noexcept {
        std::swap(style_, other.style_);
        return *this;
    }
    ~StyleRef() {
        if (style_) styleRelease(style_);
    }

    StyleRecord* get() const { return style_; }
    explicit operator bool() const { return style_ != nullptr; }

    // Hands the reference on.
    [[nodiscard]] StyleRecord* take() { return std::exchange(style_, nullptr); }

private:
    StyleRecord* style_ = nullptr;
};

// An uncounted private copy.
StyleRecord* copyOf(const StyleRecord* style);
// The same with another size, which is set as any other attribute is, so that the style tests it against its
// range: null where it refuses the size.
StyleRecord* copyAtSize(const StyleRecord* style, double size);

// The shared record that equals a copy, with a reference for the caller.
[[nodiscard]] StyleRecord* interned(StyleRecord* copy);

// What defaultCharStyle throws where the current character style refuses the size that the drawing's scale
// gives it: a text that took it could not be stored. A change that may give a paragraph that style asks
// currentCharStyleFits first, or refuses on this: the guard of the message or call that meets it tells the
// user why and answers the status, ERR_RANGE, and each export that answers its own refusal catches it first.
// An edit that the style refuses throws it with ERR_FAILED, the answer of an edit that has told the user why
// it failed, so that the caller tells only of ERR_RANGE, what a text cannot hold.
struct CurrentCharStyleBeyondRange : std::range_error, Refusal {
    explicit CurrentCharStyleBeyondRange(int status = ERR_RANGE)
        : std::range_error("the current character style cannot take its size at the drawing's scale"),
          Refusal(status) {}
    void tell() const override;
};

// The current character style at the drawing's scale, with a reference for the caller, and its size. The size
// is set as any other is, so the style tests it against its range.
[[nodiscard]] StyleRecord* defaultCharStyle();
double defaultCharSize();
// Whether the current character style takes its size at the drawing's scale.
bool currentCharStyleFits();
// The style that defaultCharStyle answers is kept from one call to the next, and made again only once the
// current style or the drawing's scale has changed; this makes it before the first.
void keepDefaultCharStyle();

// Sends CM_SET_ATTR to the record itself, and gives the answer.
int setStyleAttr(StyleRecord* style, const ScriptValue& key, const ScriptValue& value);

// Replaces the counted style in `slot` by one with the attribute set. A refusal changes nothing and is
// answered.
int restyle(StyleRecord*& slot, const ScriptValue& key, const ScriptValue& value);

// As restyle, with each named attribute set to the value on one copy: all of them, or none.
int restyle(StyleRecord*& slot, std::span<const char* const> names, const ScriptValue& value);

inline double styleLength(const StyleRecord* style, StyleCode code) {
    return *styleGetAttr(style, code, 0, 0, 0);
}
inline int alignmentOf(const ParaRec& para) {
    return styleGetCharProp(para.paraStyle, STYLE_ALIGNMENT, 0, 0);
}

// The factor from a stored size to the one the user sees: that of the object's document and, for a text, of
// its transform. The object may be null.
double displayScale(ObjectHeader* object);

} // namespace texts
