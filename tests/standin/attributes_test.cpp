// Attributes through scripts, on a class of the test's own: refusals, arrays, lists, and hidden layers.
#include "common/attributes.h"
#include "common/operators.h"
#include "common/script_values.h"
#include "tests/support/host_test.h"
#include "tests/support/scripts.h"

namespace {

// A class with a settable point and size, and an area that only its property list shows.
struct Tile : ObjectHeader {
    Vec3 origin;
    double size;
    // Stays as it was until CM_REGENERATE works it out from size, so it follows an accepted set
    // only after the tile has been regenerated.
    double area;
    // Lets a test tell one regeneration for a whole array of keys from one for each key.
    int regenerations;
};

// The ids start at 1 because a look-up answers 0 for a key that the table lacks.
enum TileAttribute { kOrigin = 1, kSize, kCorners };

// Two names share kSize, so a script may write "size" or "side length" for the same field. Area
// has no entry, which is why setting it is refused as an unknown key.
constexpr AttrTableEntry kTileAttributes[] = {{kOrigin, "origin", "3W"},
                                              {kSize, "size", "R"},
                                              {kSize, "side length", "R"},
                                              {kCorners, "corners", "12W"}};

ClassId tileClassId;
AttrTable tileTable;

// Creation returns at once; a get of corners and an accepted origin or size also end here.
// Whatever else arrives goes on to the parent class, which is how a tile gets keys such as layer
// and colorno.
int tileProc(Tile* tile, int message, MessageArg a, MessageArg b, MessageArg c) {
    if (message == CM_CREATE) return createRecord(tileClassId, a.as<Tile*>()) ? 0 : -1;
    if (message == CM_REGENERATE) {
        tile->area = tile->size * tile->size;
        ++tile->regenerations;
    } else if (message == CM_FILL_PROPERTIES) {
        // These entries are added before the parent is called, so they come first in the list that
        // aProperties shows. Size is not added and does not appear there.
        hostAddAttrPoint(kOrigin, "origin", tile->origin, 1);
        hostAddAttrLength(0, "area", tile->area, 0);
    } else if (message == CM_GET_ATTR && hostLookupAttrForGet(tileTable, *a.as<ScriptValue>()) == kCorners) {
        // The corners are worked out from size on each get and leave origin out: with size 2 they
        // run from [0 0 0] to [2 2 0], wherever the tile stands.
        const Vec3 corners[4] = {
            {0, 0, 0}, {tile->size, 0, 0}, {tile->size, tile->size, 0}, {0, tile->size, 0}};
        return hostReturnAttrValue(tileTable, kCorners, *b.as<ScriptValue>(), std::span(corners));
    } else if (message == CM_SET_ATTR) {
        AttrValue value;
        // The look-up also fills value from the operand. An id that is neither kOrigin nor kSize
        // falls through to the parent, so the keys the parent knows can still be set.
        const int id = hostLookupAttrForSet(tileTable, *a.as<ScriptValue>(), *b.as<ScriptValue>(), value);
        if (id == kOrigin) return tile->origin = value.point(), OP_OK;
        // The range is checked before the assignment, so a refused size leaves the old one in
        // place.
        if (id == kSize) return value.real < 0 ? ERR_RANGE : (tile->size = value.real, OP_OK);
    }
    return sendToParent(tileClassId, message, tile, a, b, c);
}

void makeTile(ObjectHeader** tile) { *tile = hostNewObject(tileClassId); }

const ModuleSetUp setUp([] {
    // The id has to be stored before a tile is made, since creation and the call to the parent
    // both go by it.
    tileClassId = registerClass<tileProc>("tile", hostClassIdByName("gobject"));
    registerAttributes(tileTable, kTileAttributes);
    registerOperator<"!#Q", makeTile>("testTile");
});

using Attributes = HostTest;

TEST_F(Attributes, ScriptsGetAndSetThem) {
    // The two-number point leaves z at 0, and the set of origin.z then changes that coordinate
    // alone, giving [1 2 3].
    outputOf("/t testTile def t (side length) 2 aSet t /origin [1 2] aSet t /origin.z 3 aSet");
    EXPECT_EQ(resultOf("t /corners aGet"), "[[0 0 0] [2 0 0] [2 2 0] [0 2 0]]");
    EXPECT_EQ(resultOf("t /area aGet t /origin aGet t /origin.y aGet t /class aGet"), "4 [1 2 3] 2 (tile)");

    outputOf(
        "t [/colorno 200 /linefontno (Dashdot) aLnFontNameToNumber /lineweight 0.5 /layer (top)] aApply");
    EXPECT_EQ(resultOf("t aProperties"),
              "<< /origin [1 2 3] /area 4 /layer (top) /colorno 200 /linefontno 8 /lineweight 0.5 >>");
}

TEST_F(Attributes, AHiddenLayerHidesItsObjectsAlsoAfterLoading) {
    // The line runs through [0 0], the point that picked tries, so the count is 1 while the layer
    // shows and 0 once it is hidden.
    outputOf("(walls) aSetLayer [-1 0] [1 0] aLine aInsert /picked {[0 0] aToPixel aPick aCount} def");
    EXPECT_EQ(resultOf("picked (walls) false aLayerShow picked (walls) true aLayerLock"), "1 0");

    const std::string file = '(' + scratchFile("layers.orv") + ')';
    outputOf(file + " aSave");
    // Empties the document, so that the layer, its hidden state and its lock can come only from
    // the file.
    standin::reset();
    EXPECT_EQ(resultOf(file + " aLoad aLayers aAll /layer aGet [0 0] aToPixel aPick aCount"),
              "[(0) (walls)] (walls) 0");
    EXPECT_TRUE(hostQueryLayer(LAYER_IS_LOCKED, "walls", 5));
}

TEST_F(Attributes, ARefusalNamesTheKey) {
    const std::tuple<const char*, int, const char*> cases[] = {
        {"/weight aGet", ERR_UNDEFINED, "line 1: aGet: no attribute /weight"},
        {"/area 1 aSet", ERR_UNDEFINED, "line 1: aSet: no attribute /area"},
        {"/size -1 aSet", ERR_RANGE, "line 1: aSet: /size: out of range"},
        {"/size (big) aSet", ERR_TYPE, "line 1: aSet: /size: wrong type of operand"},
        {"/colorno 256 aSet", ERR_RANGE, "line 1: aSet: /colorno: out of range"},
        {"[/origin [1]] aApply", ERR_ARRAY_LENGTH, "line 1: aApply: wrong length of array"},
        {"[/size] aApply", ERR_ARRAY_LENGTH, "line 1: aApply: wrong length of array"},
    };
    for (const auto& [script, status, message] : cases) {
        // Each case gets a new tile, so no refusal depends on an earlier one.
        const standin::Outcome outcome = outcomeOf(std::string("testTile ") + script);
        EXPECT_EQ(outcome.status, status) << script;
        EXPECT_EQ(outcome.message, message);
    }
}

TEST_F(Attributes, AnArraySkipsUnknownKeysAndRegeneratesOnce) {
    const Owned<Tile> tile(static_cast<Tile*>(hostNewObject(tileClassId)));
    outputOf("[/unknown 1 /size 3 /origin [1 1 1]]");
    ASSERT_EQ(hostApplyAttrArray(tile.get(), *OwnedValue::pop()), OP_OK);
    EXPECT_EQ(tile->area, 9.0);
    // Two known keys were set, yet the tile was regenerated once, after both.
    EXPECT_EQ(tile->regenerations, 1);
}

// Set alone or in an array, a key is set on each member of a list that has it, and one that lacks it is left
// as it is; a key that no member has is an error of a set, which names it, and is skipped by an array. A
// refusal by any member leaves every member as it was.
TEST_F(Attributes, AMemberWithoutTheKeyIsLeftAsItIsBySetAndApplyAlike) {
    // The result lists the tile's area and then the line's two ends. A new tile has area 0, so "0
    // [0 0 0] [1 0 0]" means that neither member changed, even where the line could have taken its
    // /pt1 before the tile refused /size.
    const struct {
        const char* word;
        int status;
        const char* result;
    } cases[] = {
        {"/size 4 aSet", OP_OK, "16 [0 0 0] [1 0 0]"},
        {"[/size 4] aApply", OP_OK, "16 [0 0 0] [1 0 0]"},
        {"/pt1 [2 0] aSet", OP_OK, "0 [0 0 0] [2 0 0]"},
        {"[/pt1 [2 0]] aApply", OP_OK, "0 [0 0 0] [2 0 0]"},
        {"[/size 4 /pt1 [2 0]] aApply", OP_OK, "16 [0 0 0] [2 0 0]"},
        {"/size -1 aSet", ERR_RANGE, "0 [0 0 0] [1 0 0]"},
        {"[/pt1 [2 0] /size -1] aApply", ERR_RANGE, "0 [0 0 0] [1 0 0]"},
        {"[/size 4 /colorno 300] aApply", ERR_RANGE, "0 [0 0 0] [1 0 0]"},
        {"/weight 1 aSet", ERR_UNDEFINED, "0 [0 0 0] [1 0 0]"},
        {"[/weight 1] aApply", OP_OK, "0 [0 0 0] [1 0 0]"},
    };
    for (const auto& [word, status, result] : cases) {
        // The script defines t and l anew for each case, and the next script reads those same
        // objects.
        EXPECT_EQ(outcomeOf("/t testTile def /l [0 0] [1 0] aLine def [t l] " + std::string(word)).status,
                  status)
            << word;
        EXPECT_EQ(resultOf("t /area aGet l /pt0 aGet l /pt1 aGet"), result) << word;
    }
    EXPECT_EQ(outcomeOf("[testTile [0 0] [1 0] aLine] /weight 1 aSet").message,
              "line 1: aSet: no attribute /weight");
}

TEST_F(Attributes, ASetByNameReachesEveryMemberOfAList) {
    outputOf("[testTile testTile] aList");
    const OwnedValue list = OwnedValue::pop();
    EXPECT_EQ(setAttribute(list->object, "size", 4), OP_OK);
    EXPECT_EQ(setAttribute(list->object, "origin", Vec3{1, 2, 3}), OP_OK);
    EXPECT_EQ(setAttribute(list->object, "layer", "notes"), OP_OK);
    EXPECT_EQ(hostSetObjectAttr(list->object, "colorno", ATTR_SHORT, 9), OP_OK);
    for (const ObjectHeader* tile : membersOf(static_cast<ObjectList*>(list->object))) {
        // 4 * 4 = 16 shows that the set also regenerated each member.
        EXPECT_EQ(realAttribute(tile, "area"), 16.0);
        EXPECT_EQ(pointAttribute(tile, "origin"), (Vec3{1, 2, 3}));
        EXPECT_EQ(textAttribute(tile, "layer"), "notes");
        EXPECT_EQ(intAttribute(tile, "colorno"), 9);
        // A point asked for as a real gives no value rather than one of its coordinates.
        EXPECT_EQ(realAttribute(tile, "origin"), std::nullopt);
    }
}

} // namespace

namespace {

// A key is found by its name or by a string of its text alike, in the table asked, whatever was looked up
// before it, and a key that a table gains after a look-up missed it is found from then on.
TEST(AttributeTables, FindAKeyByNameOrTextWhateverWasLookedUpBefore) {
    static AttrTable first = 0, second = 0;
    hostRegisterAttrTable(&first, 1, "width", "R", 0);
    hostRegisterAttrTable(&second, 7, "depth", "R", 0);
    const auto lookUp = [](AttrTable table, const OwnedValue& key) {
        return hostLookupAttrForGet(table, *key);
    };
    const OwnedValue width = OwnedValue::name("width"), depth = OwnedValue::name("depth"),
                     widthText(std::string_view("width")), depthText(std::string_view("depth"));
    // The order matters: width is asked of second right after first has found it, and depth is
    // found in second after first has missed it, so an answer carried over from another table
    // would show.
    const struct {
        AttrTable table;
        const OwnedValue* key;
        int id;
    } lookUps[] = {
        {first, &width, 1},     {first, &width, 1},  {second, &width, 0}, {first, &depth, 0},
        {first, &widthText, 1}, {second, &depth, 7}, {first, &width, 1},  {second, &depthText, 7},
    };
    for (const auto& [table, key, id] : lookUps) EXPECT_EQ(lookUp(table, *key), id);
    // Repeats the miss just before the key is added. The new id is 2, not the 7 of the other
    // table, so a stale or foreign answer would fail.
    EXPECT_EQ(lookUp(first, depth), 0);
    hostRegisterAttrTable(&first, 2, "depth", "R", 0);
    EXPECT_EQ(lookUp(first, depth), 2) << "a key the table gained after a miss";
    EXPECT_EQ(lookUp(first, depthText), 2);
    EXPECT_EQ(lookUp(first, width), 1);
}

} // namespace
