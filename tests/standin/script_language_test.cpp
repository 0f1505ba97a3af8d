// Scripts: known results, where an error lies, deep nesting, and stopping an endless loop.
#include "tests/support/host_test.h"
#include "tests/support/scripts.h"

namespace {

using ScriptLanguage = HostTest;

// Each result lists what the script leaves on the stack, bottom first. "1 2 3 4 3 1 roll" turns
// the top three to 1 4 2 3, and "3 -1 roll" turns them back.
TEST_F(ScriptLanguage, EvaluatesToKnownResults) {
    // Whole numbers beyond 32 bits become reals, as in 2147483647 1 add. An array is shared by its
    // copies, so a put through one shows in the other. After a failure, status drops what the
    // procedure had pushed: 5 stays, and 1 2 (x) do not.
    const std::pair<const char*, const char*> cases[] = {
        {"1 +2 -.5 1e3 2147483648 type", "1 2 -0.5 1000 /real"},
        {"(a(b)\\)\\101\\n) % ) a comment\n/n{x 1}[]", "(a\\(b\\)\\)A\\n) /n {x 1} []"},
        {"7 2 div -7 2 idiv -7 2 mod 2 10 exp 1000 log 1 atan 4 mul pi eq", "3.5 -3 -1 1024 3 true"},
        {"2 3 add type 2147483647 1 add -2147483648 -1 idiv", "/integer 2147483648 2147483648"},
        {"1 1.0 eq (a) /a eq [] [] eq (ab) (b) lt 6 3 and true false or", "true true false true 2 true"},
        {"1 2 3 4 3 1 roll 3 -1 roll 2 copy 5 index count", "1 2 3 4 3 4 1 7"},
        {"0 1 1 4 {add} for 0 0.1 0.2 {} for 3 -1 2 {} for", "10 0 0.1 0.2 3 2"},
        {"0 {1 add dup 5 eq {exit} if} loop 2 {3 {7 exit} repeat} repeat", "5 7 7"},
        {"/f {dup 1 gt {dup 1 sub f mul} {pop 1} ifelse} def 10 f", "3628800"},
        {"[1 [2]] dup 0 9 put dup length << /b 1 (a) 2 >> {} forall", "[9 [2]] 2 /b 1 /a 2"},
        {"/x 1 def 1 dict begin /x 2 def /x 3 store /y 4 store x end x y", "3 1 4"},
        {"(1 2 add) exec (2.5) cvr -2.7 cvi 12 cvs (3) concat", "3 2.5 -2 (123)"},
        {"/once {/once {2} def 1} def once once", "1 2"},
        {"5 {1 2 (x) add} status {} stopped", "5 269 false"},
    };
    for (const auto& [script, result] : cases) EXPECT_EQ(resultOf(script), result) << script;
    // print adds no line end, = writes the bare text and == writes it as a script would, with its
    // parentheses.
    EXPECT_EQ(outputOf("(a) print (b) = (b) == 1 2 pstack"), "ab\n(b)\n1 2\n");
}

TEST_F(ScriptLanguage, AnErrorSaysWhatAndWhere) {
    const std::tuple<const char*, int, const char*> cases[] = {
        {"1\n\nnowhere", ERR_UNDEFINED, "line 3: nowhere: undefined"},
        {"/p {(x) neg} def\np", ERR_TYPE, "line 2: neg: expected a number, found string"},
        {"1 add", ERR_STACK_UNDERFLOW, "line 1: add: too few operands"},
        {"\n{ (a\n", ERR_SYNTAX, "line 2: ( is not closed"},
        {"}", ERR_SYNTAX, "line 1: unexpected }"},
        {"1 0 div", ERR_UNDEFINED_RESULT, "line 1: div: division by zero"},
        {"-1 sqrt", ERR_UNDEFINED_RESULT, "line 1: sqrt: the result is undefined"},
        {"[1] 1 get", ERR_RANGE, "line 1: get: no such element"},
        {"exit", ERR_SYNTAX, "line 1: exit: not inside a loop"},
        {"/f {f} def f", ERR_LIMIT, "line 1: f: calls are nested too deeply"},
        {"/a [0] def a 0 [[a]] put", ERR_RANGE, "line 1: put: a value cannot contain itself"},
    };
    for (const auto& [script, status, message] : cases) {
        const standin::Outcome outcome = outcomeOf(script);
        EXPECT_EQ(outcome.status, status) << script;
        EXPECT_EQ(outcome.message, message);
    }
}

TEST_F(ScriptLanguage, FreesDeepNestingWithoutRecursion) {
    // Each turn wraps the array in a new one, so the outermost has one element and 100000 levels
    // lie below it. Releasing them with one native call per level could exhaust the stack.
    EXPECT_EQ(resultOf("[] 100000 {[exch]} repeat length"), "1");
}

TEST_F(ScriptLanguage, TheUserCanStopAnEndlessLoop) {
    // Asked for in advance, since the script never returns by itself.
    standin::requestUserBreakAfter(1);
    // The script catches what its inner loop raises and starts over, so the break has to get past
    // stopped; otherwise the outer loop would run forever.
    EXPECT_EQ(outcomeOf("{{{} loop} stopped pop} loop").status, ERR_USER_BREAK);
}

} // namespace
