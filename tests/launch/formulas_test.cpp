// Infix formulas turned into postfix text, faulty lines reported, and random formulas run to their values.
#include "common/script_values.h"
#include "tests/support/host_test.h"
#include "tests/support/scripts.h"

#include <random>

namespace {

// Feeds infix formulas to aP2FE and checks what it leaves on the stack: the postfix text and true,
// true alone for empty input, or false. Fixed formulas pin down the output and the errors, which
// go to the debug log. Random formulas are then written together with a value computed in C++,
// translated, run as a script and compared with that value.
class Formulas : public HostTest {
protected:
    static std::string translate(const std::string& text) {
        pushString(text);
        return resultOf("aP2FE");
    }
};

TEST_F(Formulas, BecomePostfixText) {
    // Powers group from the right, 2^(3^2), and bind tighter than a minus in front, so -2^2 is -4;
    // an exponent may have its own minus. Differences group from the left: 8-4-2 is 2.
    const std::pair<std::string, std::string> cases[] = {
        {"x = 2*(3+4);", "( /x 2 3 4 add mul def) true"},
        {"sin(a)^2;", "( a sin 2 exp) true"},
        {"-b + c\n", "( b neg c add) true"},
        {"log10(x);;\tceil(y1)\r\n", "( x log y1 ceiling) true"},
        {"2^3^2; -2^2; 2^-3*4; 8-4-2;", "( 2 3 2 exp exp 2 2 exp neg 2 3 neg exp 4 mul 8 4 sub 2 sub) true"},
        {"1.2.3;", "( 1.2.3) true"},
        {"", "true"},
    };
    for (const auto& [text, result] : cases) EXPECT_EQ(translate(text), result) << text;
}

TEST_F(Formulas, EachFaultyLineIsReportedAndNothingIsPushed) {
    for (const char* text :
         {"a + ;", "1", "1e5;", "(1;", "1);", "sin 1;", "sin = 1;", "a = b = 1;", "a_b;", "\xe9;", "();"}) {
        EXPECT_EQ(translate(text), "false") << text;
        // The exchange empties the log, so each formula is checked for exactly one message of its
        // own.
        EXPECT_EQ(std::exchange(standin::reports().debugLog, ""), "parse error\n") << text;
    }
    // Two of the four formulas are faulty. Both are reported, as parsing goes on after the first,
    // but the good ones are not pushed either.
    EXPECT_EQ(translate("+; 1; 2 2 2; 3;"), "false");
    EXPECT_EQ(std::exchange(standin::reports().debugLog, ""), "parse error\nparse error\n");

    const auto nested = [](std::size_t depth) {
        return std::string(depth, '(') + "1" + std::string(depth, ')') + ";";
    };
    EXPECT_EQ(translate(nested(9000)), "( 1) true");
    // An overflow ends the parsing: the faulty formula after it adds no message.
    EXPECT_EQ(translate(nested(1'000'000) + "+;"), "false");
    EXPECT_EQ(standin::reports().debugLog, "parser stack overflow\n");
}

// A random formula with its value, written with no more parentheses than ordinary precedence needs.
struct Term {
    std::string text;
    double value;
    // 1 for sums, 2 for products, 3 for a minus in front, 4 for powers, 5 for numbers, calls and
    // whatever needs no parentheses.
    int precedence;
};

Term randomTerm(std::mt19937& random, int depth) {
    const auto operand = [&](int atLeast) {
        Term term = randomTerm(random, depth - 1);
        if (term.precedence < atLeast) term.text = "(" + term.text + ")";
        return term;
    };
    // The side on which an operator does not group asks for a higher level: a-(b-c) keeps its
    // parentheses, while (a-b)-c loses them.
    const auto binary = [&](const char* sign, int level, int leftLevel, int rightLevel, auto apply) {
        const Term a = operand(leftLevel), b = operand(rightLevel);
        const double value = apply(a.value, b.value);
        // Large results are replaced by 7, and so are infinity and NaN, for which the comparison
        // is false. This keeps the values small enough for the fixed tolerance of 1e-9.
        return std::abs(value) < 1e4 ? Term{a.text + sign + b.text, value, level} : Term{"7", 7, 5};
    };
    // From 0.5 to 8.5 in whole steps, so the one decimal written gives the number exactly.
    const double number = random() % 9 + 0.5;
    switch (depth == 0 ? 0 : random() % 8) {
    case 1: return binary("+", 1, 1, 2, std::plus());
    case 2: return binary("-", 1, 1, 2, std::minus());
    case 3: return binary("*", 2, 2, 3, std::multiplies());
    case 4: return binary("/", 2, 2, 3, std::divides());
    case 5: return binary("^", 4, 5, 3, [](double a, double b) { return std::pow(a, b); });
    case 6: {
        const Term a = operand(3);
        return {"-" + a.text, -a.value, 3};
    }
    case 7: {
        const Term a = operand(0);
        return {"cos(" + a.text + ")", std::cos(a.value), 5};
    }
    default: return {standin::formatText("%.1f", number), number, 5};
    }
}

TEST_F(Formulas, RunToTheValueOfTheirTree) {
    // The fixed seed gives the same formulas on every run.
    std::mt19937 random(3);
    for (int i = 0; i < 500; ++i) {
        const Term term = randomTerm(random, 5);
        pushString("x = " + term.text + ";");
        // pop removes the true, exec runs the postfix text, which defines x, and x pushes the
        // value.
        outputOf("aP2FE pop exec x");
        // NAN is near nothing, so a result that is not a number fails the test.
        EXPECT_NEAR(realOf(*OwnedValue::pop()).value_or(NAN), term.value, 1e-9) << term.text;
    }
}

} // namespace
