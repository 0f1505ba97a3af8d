// Every shape of signature that the modules register, called through the interpreter in this build's calling
// convention. Each operator's handler is typed from its signature, writes down what it was given and answers
// outputs that depend on their place, so that an argument that lands in another place shows.
#include "common/operators.h"
#include "tests/support/host_test.h"
#include "tests/support/scripts.h"

#include <sstream>

namespace {

using operator_detail::Parameters;

// Parses the signature into one item per handler parameter. Being constexpr, it can feed template
// arguments in Parameter and size the index sequence in registerEchoes.
template <SignatureText text>
constexpr Parameters parametersOf() {
    // The result of parse() is dereferenced unchecked, so the text must be a well-formed
    // signature.
    return Parameters(*SignatureParser(text.chars).parse());
}

// A value of the type that host/script.h gives a parameter of the item; only its type is used.
template <OperandKind kind, bool isOutput, bool isList>
auto sampleOf() {
    // An output is a pointer to the place that the handler fills. Integer, Boolean and IntArray
    // outputs share int*, so answer() needs the item as well as the type to tell them apart.
    if constexpr (isOutput) {
        if constexpr (kind == OperandKind::Real || kind == OperandKind::RealArray)
            return static_cast<double*>(nullptr);
        else if constexpr (kind == OperandKind::Text || kind == OperandKind::CString)
            return static_cast<char**>(nullptr);
        else if constexpr (kind == OperandKind::Value)
            return static_cast<ScriptValue*>(nullptr);
        else if constexpr (kind == OperandKind::Objects)
            return static_cast<ObjectHeader**>(nullptr);
        else
            return static_cast<int*>(nullptr);
    } else if constexpr (kind == OperandKind::Real) {
        return 0.0;
    } else if constexpr (kind == OperandKind::Text || kind == OperandKind::CString) {
        return static_cast<const char*>(nullptr);
    } else if constexpr (kind == OperandKind::Value) {
        return static_cast<const ScriptValue*>(nullptr);
    } else if constexpr (kind == OperandKind::Objects) {
        // Parameter passes isList as true when no class is named or the class is "group". Thus Q
        // and Q[group] give an ObjectList*, while Q[bitmap] gives a single ObjectHeader*.
        if constexpr (isList)
            return static_cast<ObjectList*>(nullptr);
        else
            return static_cast<ObjectHeader*>(nullptr);
    } else if constexpr (kind == OperandKind::IntArray) {
        return static_cast<const int*>(nullptr);
    } else if constexpr (kind == OperandKind::RealArray) {
        return static_cast<const double*>(nullptr);
    } else {
        // Constant, Integer and Boolean inputs arrive as a plain int.
        return 0;
    }
}

// The type of parameter `index` of a handler of the signature.
template <SignatureText text, std::size_t index>
struct Parameter {
    // Has to be a constant expression, because its kind, direction and class name become template
    // arguments of sampleOf.
    static constexpr SignatureItem item = parametersOf<text>().items[index];
    using Type =
        decltype(sampleOf<item.kind, item.isOutput, item.className.empty() || item.className == "group">());
};

// A text output at place p is cut to p + 2 letters, so a text output must not lie beyond place 24,
// or the alphabet is too short for the expected length.
constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz";

// What the handler is given at `place`, and what the operand or the output there should be.

std::string givenInteger(int place) { return std::to_string(1000 + place); }
// Halves are exact in binary and print without rounding. Outputs use quarters instead, so an input
// copied into an output cannot pass for the answer.
double givenReal(int place) { return place + 0.5; }
std::string givenText(int place) { return "s" + std::to_string(place); }
// Place 1 of an array of two gives 10 11 and place 2 gives 20 21, so swapped arrays differ as well
// as shifted elements.
int givenElement(int place, int element) { return 10 * place + element; }
double givenRealElement(int place, int element) { return place + element / 8.0; }
int givenValue(int place) { return 2000 + place; }
// One to three members, never an empty list: places 0, 1, 2 and 3 give 1, 2, 3 and 1, so
// neighbouring lists differ in size.
std::size_t givenMembers(int place) { return static_cast<std::size_t>(place % 3 + 1); }

// Not zero at any place, which lets the same number stand for true in a Boolean output, and makes
// an output that was never written show.
int answeredInteger(int place) { return place + 1; }
double answeredReal(int place) { return place + 0.25; }
std::string answeredCString(int place) { return "c" + std::to_string(place); }
int answeredElement(int place, int element) { return 100 * place + element; }
double answeredRealElement(int place, int element) { return place + element / 4.0; }
int answeredValue(int place) { return 3000 + place; }

// Joins the elements with single blanks. The same text serves inside an operand, in the expected
// note and in the expected result, so the three cannot differ in format.
template <class Number>
std::string numbers(int count, int place, Number (*element)(int, int)) {
    std::ostringstream out;
    for (int i = 0; i < count; ++i) out << (i ? " " : "") << element(place, i);
    return out.str();
}

// Fills an output, first checking that it came zeroed.
template <class Output>
std::string answer(const SignatureItem& item, int place, Output output) {
    bool wasZero = true;
    if constexpr (std::is_same_v<Output, int*> || std::is_same_v<Output, double*>) {
        // item.number is a length only for the array kinds. A scalar output is a single element,
        // whatever the number says.
        const bool isArray = item.kind == OperandKind::IntArray || item.kind == OperandKind::RealArray;
        const int count = isArray ? item.number : 1;
        for (int i = 0; i < count; ++i) {
            // The element is read before it is overwritten below, and one element that is not zero
            // spoils the whole output.
            wasZero = wasZero && output[i] == 0;
            if constexpr (std::is_same_v<Output, int*>)
                output[i] = isArray ? answeredElement(place, i) : answeredInteger(place);
            else
                output[i] = isArray ? answeredRealElement(place, i) : answeredReal(place);
        }
    } else if constexpr (std::is_same_v<Output, char**>) {
        wasZero = *output == nullptr;
        // A Text output gets the whole alphabet here. Its length is the next parameter, an int*
        // that a separate call of answer() fills, and the result shows only that many letters.
        const std::string text =
            item.kind == OperandKind::Text ? std::string(kLetters) : answeredCString(place);
        *output = hostDupString(text.c_str());
    } else if constexpr (std::is_same_v<Output, ScriptValue*>) {
        wasZero = output->type() == ValueType::Null;
        hostMakeIntValue(*output, answeredValue(place));
    } else {
        wasZero = *output == nullptr;
        *output = hostMakeObjectList(hostNewObject(hostClassIdByName("gobject")));
    }
    // callOf() expects plain "out", so the longer note makes the comparison in the test fail and
    // name the place.
    return wasZero ? "out" : "out, not zeroed";
}

// Branches on the C++ type of the argument, not on the item's kind. Pointers that match no input
// type are outputs and go to answer(), which fills them while the note is made.
template <class Argument>
std::string note(const SignatureItem& item, int place, Argument argument) {
    std::ostringstream out;
    // A Boolean comes through here as an int and is noted as 1 or 0.
    if constexpr (std::is_same_v<Argument, int> || std::is_same_v<Argument, double>) {
        out << argument;
    } else if constexpr (std::is_same_v<Argument, const char*>) {
        // Streams up to the terminating zero and takes no heed of the length, which is an argument
        // of its own with its own note.
        out << '(' << argument << ')';
    } else if constexpr (std::is_same_v<Argument, const ScriptValue*>) {
        // A value that is not a number is noted as -1, which no operand of input() has.
        out << realOf(*argument).value_or(-1);
    } else if constexpr (std::is_same_v<Argument, ObjectList*>) {
        out << membersOf(argument).size() << " members";
    } else if constexpr (std::is_same_v<Argument, ObjectHeader*>) {
        // The class name is a string_view, so it is copied to get the terminated string that the
        // call takes.
        out << (hostIsObjectOfClass(argument, std::string(item.className).c_str()) ? "of its class"
                                                                                   : "other");
    } else if constexpr (std::is_same_v<Argument, const int*> || std::is_same_v<Argument, const double*>) {
        out << '[';
        for (int i = 0; i < item.number; ++i) out << (i ? " " : "") << argument[i];
        out << ']';
    } else {
        return answer(item, place, argument);
    }
    return out.str();
}

std::string given; // by the last handler that ran

// One instance per signature, with parameter types taken from Parameter. The comma fold runs from
// left to right, so the notes stand in the order of the places: "I#I" notes "0:1000;1:out;".
template <SignatureText text, std::size_t... index>
int echo(typename Parameter<text, index>::Type... arguments) {
    given.clear();
    ((given += std::to_string(index) + ':' +
               note(Parameter<text, index>::item, static_cast<int>(index), arguments) + ';'),
     ...);
    return OP_OK;
}

// Shares its index with registrationStatuses and with the number in the operator's name: echoed[3]
// belongs to "echo3".
std::vector<std::string_view> echoed;  // the signatures, in the order of their operators' names
std::vector<int> registrationStatuses; // of each

template <SignatureText text, std::size_t... index>
void registerEcho(std::index_sequence<index...>) {
    // The name must be made before the signature is appended, since the size at this point is the
    // index that the signature is about to get.
    const std::string name = "echo" + std::to_string(echoed.size());
    echoed.emplace_back(text.chars);
    // The status is only stored here. The test asserts it before it calls the operator.
    registrationStatuses.push_back(registerOperator<text, &echo<text, index...>>(name.c_str()));
}

// Makes one index per parameter of each signature and registers them in the order listed, which
// fixes the numbers in the names.
template <SignatureText... texts>
void registerEchoes() {
    (registerEcho<texts>(std::make_index_sequence<parametersOf<texts>().count>{}), ...);
}

// The operands that make the handler's arguments, what it should note, and the results that it should leave.
struct Call {
    std::string operands, noted, results;
};

std::string objectsOperand(const SignatureItem& item, int place) {
    // The same choice as in Parameter: a named class other than "group" needs one object of that
    // class, made by testObjectOf; otherwise a list is built.
    if (!item.className.empty() && item.className != "group")
        return '(' + std::string(item.className) + ") testObjectOf";
    std::string lines = "[";
    // Place 1 gives two lines: "[ [0 0] [1 1] aLine [0 0] [1 1] aLine ] aList".
    for (std::size_t i = 0; i < givenMembers(place); ++i) lines += " [0 0] [1 1] aLine";
    return lines + " ] aList";
}

// The operand for an input at `place`, and what the handler should note of it.
std::pair<std::string, std::string> input(const SignatureItem& item, int place) {
    std::ostringstream noted;
    switch (item.kind) {
    // A constant takes nothing from the operand stack. The handler gets the number in the
    // signature, so the operand is empty while the note is not.
    case OperandKind::Constant: return {"", std::to_string(item.number)};
    case OperandKind::Integer:  return {givenInteger(place), givenInteger(place)};
    case OperandKind::Boolean:  return {place % 2 ? "true" : "false", place % 2 ? "1" : "0"};
    // Operand and note come from the same stream, so both have its format: place 2 gives 2.5
    // twice.
    case OperandKind::Real:     noted << givenReal(place); return {noted.str(), noted.str()};
    // The script passes just the string, such as (s0) at place 0. callOf() works out the note for
    // the length that follows.
    case OperandKind::Text:
    case OperandKind::CString:  return {'(' + givenText(place) + ')', '(' + givenText(place) + ')'};
    case OperandKind::Value:    return {std::to_string(givenValue(place)), std::to_string(givenValue(place))};
    case OperandKind::Objects:
        return {objectsOperand(item, place), item.className.empty() || item.className == "group"
                                                 ? std::to_string(givenMembers(place)) + " members"
                                                 : "of its class"};
    case OperandKind::IntArray: {
        const std::string elements = numbers(item.number, place, givenElement);
        return {'[' + elements + ']', '[' + elements + ']'};
    }
    case OperandKind::RealArray: {
        const std::string elements = numbers(item.number, place, givenRealElement);
        return {'[' + elements + ']', '[' + elements + ']'};
    }
    }
    return {};
}

// The value that the output at `place` leaves, given the length that follows a text.
std::string result(const SignatureItem& item, int place) {
    std::ostringstream out;
    switch (item.kind) {
    // True at every place, because answeredInteger() is never zero for a place counted from 0.
    case OperandKind::Boolean:   return answeredInteger(place) != 0 ? "true" : "false";
    case OperandKind::Real:      out << answeredReal(place); return out.str();
    // The length output sits at place + 1 and is answered there. A text at place 4 therefore ends
    // after answeredInteger(5) = 6 letters, as (abcdef).
    case OperandKind::Text:      return '(' + std::string(kLetters.substr(0, answeredInteger(place + 1))) + ')';
    case OperandKind::CString:   return '(' + answeredCString(place) + ')';
    case OperandKind::Value:     return std::to_string(answeredValue(place));
    // Only the kind of the value is compared; the members of the list do not show in the result.
    case OperandKind::Objects:   return "-list-";
    case OperandKind::IntArray:  return '[' + numbers(item.number, place, answeredElement) + ']';
    case OperandKind::RealArray: return '[' + numbers(item.number, place, answeredRealElement) + ']';
    default:                     return std::to_string(answeredInteger(place));
    }
}

// Builds the script and the expectations from the signature alone. For "SI#I" the places are text,
// length, integer and output: operands "(s0) 1002 ", notes "0:(s0);1:2;2:1002;3:out;" and result
// "4".
Call callOf(std::string_view signature) {
    const Parameters parameters(*SignatureParser(signature).parse());
    Call call;
    for (std::size_t place = 0; place < parameters.count; ++place) {
        const SignatureItem& item = parameters.items[place];
        const int at = static_cast<int>(place);
        // A Text item is followed by an item for its length, which is a parameter of the handler
        // but neither an operand nor a result of the script.
        const bool isLength = place > 0 && parameters.items[place - 1].kind == OperandKind::Text;
        std::string noted;
        if (item.isOutput) {
            noted = "out";
            // A length is noted as an output, since the handler gets a pointer for it, but it adds
            // no result: it has already shortened the text.
            if (!isLength) call.results += (call.results.empty() ? "" : " ") + result(item, at);
        } else if (isLength) {
            // Two for (s0) at place 0; the text belongs to the place before this one.
            noted = std::to_string(givenText(at - 1).size());
        } else {
            auto [operand, seen] = input(item, at);
            call.operands += operand + ' ';
            noted = seen;
        }
        // Must keep the format that echo() writes, as the two strings are compared whole.
        call.noted += std::to_string(place) + ':' + noted + ';';
    }
    return call;
}

// Filled at set-up. The template argument of stubProc picks the slot, which is how a procedure
// knows its own class.
ClassId stubClasses[2];

template <int which>
int stubProc(ObjectHeader* object, int message, MessageArg a, MessageArg b, MessageArg c) {
    // Creation is the only message handled here: 0 if the record was made, -1 if not. The rest
    // goes on to the parent class.
    if (message == CM_CREATE) return createRecord(stubClasses[which], a.as<ObjectHeader*>()) ? 0 : -1;
    return sendToParent(stubClasses[which], message, object, a, b, c);
}

int objectOf(const char* className, ObjectHeader** object) {
    *object = hostNewObject(hostClassIdByName(className));
    // An object that could not be made becomes an error of the operator, so no null object reaches
    // the operand stack.
    return *object ? OP_OK : ERR_UNDEFINED;
}

const ModuleSetUp setUp([] {
    // The classes of modules that these tests do not load.
    stubClasses[0] = registerClass<stubProc<0>>("textEd", hostClassIdByName("gobject"));
    stubClasses[1] = registerClass<stubProc<1>>("bitmap", hostClassIdByName("gobject"));
    // Hands over a bare object rather than a list, for the signatures that name a class. It looks
    // the class up by name, so the two stubs above have to be registered before a script asks for
    // them.
    registerOperator<"C#Q", objectOf>("testObjectOf");

    registerEchoes<
        "", "!", "!#I", "!#L", "!#Q", "!#R", "!#RR", "!A{DD}Q[group]O#Q/point group [attributes] # meztor/",
        "!A{II}", "!A{II}#B", "!A{II}RRBS#B", "!B", "!I", "!IA{II}IA{DDD}RRRS#Q", "!L",
        "!OBI#Q/attributes # meztor/", "!OQ[group] /group aPMeztorRef/", "!Q#QI", "!QA{DDDDDDDDDDDDDDDD}#Q",
        "!QO#Qi/group [attributes] # meztor/", "!QR#Ql", "!Q[bitmap]II#QI", "!Q[group]",
        "!Q[group] /group aPMeztorRef/", "!Q[group]#R", "!Q[group]I", "!Q[group]IO", "!Q[group]O",
        "!Q[group]O#Q", "!Q[group]R", "!R", "!RR", "#A{6I}", "#B", "#I", "#III", "A{3D}A{3D}#A{16D}A{16D}",
        "A{DDDDDD}#", "A{II}", "A{II}O#B/probe attribute-array # meztor bool/", "CC#C", "CC#Q", "Ci", "I",
        "I#I", "I#RR", "I#RRR", "I#S", "IA{16D}A{16D}#A{16D}", "IA{II}IA{DDD}RRRS#B", "IIII#I", "O#", "O#I",
        "O#Q", "OO", "Q", "Q#", "Q#A{DDDDDD}", "Q#Q", "QA{DDD}#A{DDD}", "QI#Q", "QOO", "QR#A{DDDDDD}", "QR#B",
        "QRR", "Q[gobject]#", "Q[gobject]#B", "Q[group]O#Q/attribute-array # meztor/", "Q[group]Q[group]I#I",
        "Q[textEd]#A{16R}", "Q[textEd]SI#I", "Q[textEd]SII#B", "R#R", "RRR", "S", "S#B", "S#I", "S#III",
        "SI#B", "SI#I", "SI#Q", "SIQ", "SIQII", "SS#B", "Si", "Si#B", "i", "i<0>A{DDD}", "i<1>A{DD}", "iOO#Q",
        // a double in each of the four register slots of 64-bit Windows, and its text output
        "SRR#S", "RIRR#RSR">();
});

using OperatorCalls = HostTest;

TEST_F(OperatorCalls, EverySignatureShapeGetsItsOperandsAndLeavesItsResults) {
    for (std::size_t i = 0; i < echoed.size(); ++i) {
        // Stops the test at the first refused signature, as calling its operator would tell
        // nothing more.
        ASSERT_EQ(registrationStatuses[i], OP_OK) << echoed[i];
        const Call call = callOf(echoed[i]);
        // Signatures without parameters expect an empty note, so clearing the string would not
        // show that the handler never ran.
        given = "not called";
        // The operands end in a blank that separates them from the operator's name. This has to
        // run before the next check, because the call fills the string compared there.
        EXPECT_EQ(resultOf(call.operands + "echo" + std::to_string(i)), call.results) << echoed[i];
        EXPECT_EQ(given, call.noted) << echoed[i];
    }
}

} // namespace
