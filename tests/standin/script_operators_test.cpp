// Operators with every kind of input and output, signatures checked when compiled, and refused operands.
#include "common/operators.h"
#include "tests/support/host_test.h"
#include "tests/support/scripts.h"

#include <gmock/gmock.h>
#include <numeric>
#include <sstream>

namespace {

using operator_detail::fits;
using ScriptOperators = HostTest;

// More arguments than any convention has registers for, with the kinds interleaved.
int describeMix(double a, int b, const char* text, int length, double c, const int* pixel, int constant,
                const Vec3& point, double d, bool flag, const char* name, double e, char** result) {
    // The text is built from its pointer and length, so a wrong length shows. Of the point only z
    // is written, which is right only if all three elements lie where Vec3 has them.
    std::ostringstream out;
    out << a << ' ' << b << ' ' << std::string(text, length) << ' ' << c << ' ' << pixel[0] << ' ' << pixel[1]
        << ' ' << constant << ' ' << point.z << ' ' << d << ' ' << flag << ' ' << name << ' ' << e;
    *result = hostDupString(out.str().c_str());
    return OP_OK;
}

int fillOutputs(int& number, double* real, int* truth, char** text, int* length, int* integers, Vec3& point,
                ScriptValue& value) {
    // Outputs may be taken by reference or by pointer. The values also test the conversion: 4 must
    // come out as true, and a length of 3 must cut the text to (abc).
    number = -3;
    *real = 0.25;
    *truth = 4;
    *text = hostDupString("abcdef");
    *length = 3;
    // Writes 7 and 8, exactly the two elements that A{II} provides.
    std::iota(integers, integers + 2, 7);
    point = {1, 2, 3};
    hostMakeStringValue(value, "v", 1);
    return OP_OK;
}

// The script picks the status through its operand. The list is set before the status is returned,
// so an error is returned with an output already filled, and the text is left unset on purpose.
int makeObject(int status, ObjectList** list, char** unsetText, int*) {
    *list = hostMakeObjectList(hostNewObject(hostClassIdByName("gobject")));
    EXPECT_EQ(*unsetText, nullptr);
    return status;
}

// Returns nothing, so its signature must begin with "!". It takes one operand as a list and the
// other as an object, to show how the same kind of operand is adapted to each.
void countAndUnwrap(ObjectList* list, ObjectHeader* object, int* count, int* isList) {
    *count = membersOf(list).size();
    *isList = isObjectList(object);
}

// Does nothing with its argument: the operands that the tests give it are to be refused before it
// is called.
int takeCurve(ObjectHeader*) { return OP_OK; }

struct Record : ObjectHeader {
    int field;
};

int takeRecord(Record*) { return OP_OK; }

int takeAny(const ObjectHeader*, ObjectList*) { return OP_OK; }

// Runs the prompt as a tool does, as the name of a procedure that takes one int, and ignores the status.
void runPrompt(const char* prompt, int) { hostExecFormattedScript("%d %s", 7, prompt); }

int throwError() { throw std::runtime_error("broken"); }

// Collects the elements of an array in a new one, in reverse, by way of the operand stack.
int reverse(const ScriptValue& array) {
    // Leaves the opening mark on the operand stack. The pushed elements gather above it until the
    // closing bracket at the end makes them an array.
    hostExecScript("[");
    // Counts from the last index down to 0 and does nothing for an empty array.
    for (int i = hostGetArrayLength(array); i-- > 0;)
        hostPushOperand(hostGetOperandStack(), elementOf(array, i));
    // Pads with 5000 blanks, so the formatted script is 5001 characters long and only its last one
    // matters.
    return hostExecFormattedScript("%*s]", 5000, "");
}

static_assert(fits("!QQ#IB/comment/", countAndUnwrap));
static_assert(!fits("QQ#IB", countAndUnwrap), "a status is needed");
// A real output does not fit an int*, inputs do not fit the pointers of outputs, and a parameter
// may not be left over.
static_assert(!fits("!QQ#IR", countAndUnwrap) && !fits("!QQIB", countAndUnwrap) &&
              !fits("!QQ#I", countAndUnwrap));
// A named class does not fit an ObjectList*, and a group does not fit a single ObjectHeader*.
static_assert(!fits("!Q[line]Q#IB", countAndUnwrap) && !fits("!QQ[group]#IB", countAndUnwrap));
// Vec3 stands for exactly three reals, so the length of the array is part of the check.
static_assert(fits("#IRBSA{II}A{3D}O", fillOutputs) && !fits("#IRBSA{II}A{4D}O", fillOutputs));
static_assert(fits("QQ", takeAny) && fits("Q[curve]", takeRecord) && !fits("Q", takeRecord),
              "a plain Q may be given a list of any length, which is no record of a class");

const ModuleSetUp setUp([] {
    registerOperator<"RISRA{II}i<9>A{DDD}RBCR#C", describeMix>("testMix");
    registerOperator<"#IRBSA{II}A{3D}O", fillOutputs>("testOutputs");
    registerOperator<"I#QS", makeObject>("testMake");
    // The same handler as testMake; only the "!" differs, which makes its status count for
    // nothing.
    registerOperator<"!I#QS", makeObject>("testMakeAnyway");
    registerOperator<"!QQ#IB", countAndUnwrap>("testCount");
    registerOperator<"Q[curve]", takeCurve>("testCurve");
    registerOperator<"", throwError>("testThrow");
    registerOperator<"O", reverse>("testReverse");
    registerOperator<"!S", runPrompt>("testPrompt");
});

TEST_F(ScriptOperators, PassEveryKindOfInputAndOutput) {
    // Ten operands make twelve inputs: the string gives a pointer and a length, and the 9 comes
    // from the signature. The 5.2 reaches the int array as 5.
    EXPECT_EQ(resultOf("1.5 -2 (abc) 3 [4 5.2] [6 7 8] -1e10 true /name 0.125 testMix"),
              "(1.5 -2 abc 3 4 5 9 8 -1e+10 1 name 0.125)");
    EXPECT_EQ(resultOf("testOutputs"), "-3 0.25 true (abc) [7 8] [1 2 3] (v)");
}

TEST_F(ScriptOperators, TakeListsObjectsAndArraysOfThem) {
    outputOf("/one 0 testMake pop def /two [one 0 testMake pop 0 get] aList def");
    // A list of one is unwrapped where an object is wanted, hence false, while a list of two stays
    // a list, hence true. A single object counts as a list of one, and the array [two one] is
    // joined into 2 + 1 = 3 members.
    EXPECT_EQ(resultOf("two one testCount one 0 get two testCount [two one] one testCount"),
              "2 false 1 true 3 false");
    // The object must still be usable after a thousand more references to it have come and gone.
    EXPECT_EQ(resultOf("one 0 get 1000 {dup} repeat 1000 {pop} repeat"), "-object-");
}

TEST_F(ScriptOperators, TheStatusIsTheErrorUnlessTheSignatureSaysOtherwise) {
    EXPECT_EQ(outcomeOf("267 testMake").message, "line 1: testMake: out of range");
    // With the status ignored, the outputs are delivered all the same, and the text that was never
    // set arrives as an empty string.
    EXPECT_EQ(resultOf("267 testMakeAnyway"), "-list- ()");
    // An exception must not leave the operator: the script sees a plain failure, and the text of
    // the exception goes to the internal errors.
    EXPECT_EQ(outcomeOf("testThrow").status, ERR_FAILED);
    EXPECT_THAT(takeInternalErrors(), testing::ElementsAre(testing::HasSubstr("broken")));
}

TEST_F(ScriptOperators, RefuseWrongOperands) {
    // The cases go from a missing operand through wrong types to arrays of the wrong length. The
    // last one fails because 1e10 does not fit an int, although testMix takes such a number as a
    // real.
    const std::pair<const char*, int> cases[] = {
        {"testMake", ERR_STACK_UNDERFLOW},
        {"0.5 testMake", ERR_TYPE},
        {"1 2 testCount", ERR_TYPE},
        {"0 testMake pop testCurve", ERR_TYPE},
        {"[] testCurve", ERR_TYPE},
        {"1 2 () 3 [4 5] [6 7] 8 true () 9 testMix", ERR_ARRAY_LENGTH},
        {"1 2 () 3 [4 1e10] [6 7 8] 8 true () 9 testMix", ERR_RANGE},
    };
    for (const auto& [script, status] : cases) EXPECT_EQ(outcomeOf(script).status, status) << script;
}

TEST_F(ScriptOperators, MalformedSignaturesAreReported) {
    for (const char* signature : {"X", "A{}", "A{ID}", "Q[line", "#i<1>", "##", "RRRRRRRRR"}) {
        // Registers directly, because the template would parse the signature during compilation.
        // The handler is empty, as it is never to be called.
        EXPECT_EQ(hostRegisterOperator("testBad", [] {}, signature, 0, 0), ERR_SYNTAX) << signature;
        // Taking the errors also empties the list, so each signature has to report exactly one of
        // its own.
        EXPECT_EQ(takeInternalErrors().size(), 1u);
    }
}

TEST_F(ScriptOperators, MayPushValuesAndRunScripts) {
    EXPECT_EQ(resultOf("0 [(a) [2] /c] testReverse"), "0 [/c [2] (a)]");
}

TEST_F(ScriptOperators, AScriptThatFailsLeavesNoOperandsBehind) {
    // The prompt becomes "7 tenMore", which leaves 17 above the 1 that was there before.
    EXPECT_EQ(resultOf("/tenMore {10 add} def 1 (tenMore) testPrompt"), "1 17");
    EXPECT_EQ(resultOf("1 (noSuchProcedure) testPrompt"), "1");
    // Here 7 and 3 are already pushed when the script fails. Both must go, although the handler
    // ignores the status, and the 1 below must stay.
    EXPECT_EQ(resultOf("1 (3 undefined) testPrompt"), "1");
    EXPECT_THAT(standin::reports().debugLog,
                testing::HasSubstr("[script] 7 3 undefined: undefined: undefined"));
}

TEST_F(ScriptOperators, ReadScriptVariables) {
    std::array options{1, 1};
    EXPECT_EQ(hostGetScriptIntArray("options", 2, options.data()), ERR_UNDEFINED);
    ASSERT_EQ(hostExecScript("/options [640 480] store"), OP_OK);
    // The variable has two elements and three are asked for. The refusal has to come before
    // anything is written, as the buffer holds only two.
    EXPECT_EQ(hostGetScriptIntArray("options", 3, options.data()), ERR_ARRAY_LENGTH);
    EXPECT_EQ(hostGetScriptIntArray("options", 2, options.data()), OP_OK);
    EXPECT_EQ(options, (std::array{640, 480}));

    ASSERT_EQ(hostExecScript("zkExportSettings /maxEdge 2 put zkExportSettings"), OP_OK);
    // Takes the dictionary off the operand stack, so the lookups below work on the popped value.
    const OwnedValue settings = OwnedValue::pop();
    ScriptValue entry;
    ASSERT_EQ(hostLookupDictKey(*settings, "maxEdge", entry), OP_OK);
    // The entry was stored as the integer 2 and can be read as a real.
    EXPECT_EQ(realOf(entry), 2.0);
    EXPECT_EQ(hostLookupDictKey(*settings, "other", entry), ERR_UNDEFINED);
    // The scripts above have left nothing on the stack, and popping a boolean then answers false.
    EXPECT_FALSE(hostPopBool());
}

} // namespace
