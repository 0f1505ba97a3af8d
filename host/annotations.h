// The records of the host's classes "hatch", "wall", "ballon", "gdt" and "label", for modules that read them.
// An object holds a reference on each object and list that it points to; any of these may be null.
#pragma once

#include "host/objects.h"

enum LeaderKind : std::int32_t { LEADER_PLAIN = 1, LEADER_ARROW_AT_START = 2, LEADER_BOTH_ARROWS = 3 };

BEGIN_RECORDS

struct HatchLine {
    HatchLine* next;
    Vec3 start, end;
};
ASSERT_FIELD_OFFSET(HatchLine, start, 4);
ASSERT_FIELD_OFFSET(HatchLine, end, 28);

struct HatchObject : ObjectHeader {
    std::uint8_t reserved0[16];
    std::int16_t listCount;
    HatchLine** lists; // the first line of each family of the pattern
};
ASSERT_FIELD_OFFSET(HatchObject, listCount, 80);
ASSERT_FIELD_OFFSET(HatchObject, lists, 82);

// Its members are held and chained like a clump's.
struct WallObject : ObjectHeader {
    std::uint8_t reserved0[4];
    ObjectHeader* firstMember;
};
ASSERT_FIELD_OFFSET(WallObject, firstMember, 68);

// "ballon": an item number in an outline, with a bent leader that ends in an arrowhead.
struct BalloonObject : ObjectHeader {
    static constexpr std::uint8_t kLastUndividedKind = 5;

    std::uint8_t arrowType;
    std::uint8_t reserved0[3];
    ObjectHeader* text; // both are of the class "textEd"
    ObjectHeader* secondText;
    std::uint8_t kind;
    std::uint8_t reserved1[33];
    Vec3 leaderTip, leaderKnee, leaderEnd;
    std::uint8_t reserved2[48];
    ObjectList* figures; // the outline
    std::uint8_t reserved3[152];
    double arrowSize;

    bool showsSecondText() const { return kind > kLastUndividedKind; }
};
ASSERT_FIELD_OFFSET(BalloonObject, text, 68);
ASSERT_FIELD_OFFSET(BalloonObject, kind, 76);
ASSERT_FIELD_OFFSET(BalloonObject, leaderTip, 110);
ASSERT_FIELD_OFFSET(BalloonObject, figures, 230);
ASSERT_FIELD_OFFSET(BalloonObject, arrowSize, 386);

// "gdt": the frame of a geometric tolerance.
struct ToleranceFrameObject : ObjectHeader {
    std::uint8_t reserved0[346];
    ObjectList* figures; // its lines, symbols and texts
};
ASSERT_FIELD_OFFSET(ToleranceFrameObject, figures, 410);

struct Leader {
    std::int32_t kind; // a LeaderKind; any other is not shown
    Leader* next;
    Vec3 start, end;
};
ASSERT_FIELD_OFFSET(Leader, start, 8);
ASSERT_FIELD_OFFSET(Leader, end, 32);

// A tolerance frame with leaders.
struct LabelObject : ObjectHeader {
    Leader* leaders;
    std::uint8_t arrowType;
    std::uint8_t reserved0[15];
    ToleranceFrameObject* frame;
    std::uint8_t reserved1[12];
    double arrowSize;
};
ASSERT_FIELD_OFFSET(LabelObject, arrowType, 68);
ASSERT_FIELD_OFFSET(LabelObject, frame, 84);
ASSERT_FIELD_OFFSET(LabelObject, arrowSize, 100);

END_RECORDS
