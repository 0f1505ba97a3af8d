// The interpreter: names are looked up in a stack of dictionaries and act on one operand stack.
#include "standin/orvane/script/interpreter.h"

#include "common/guards.h"
#include "host/progress.h"
#include "standin/orvane/document.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/script/scanner.h"

#include <cstdint>
#include <cstdio>
#include <ranges>

namespace standin {
namespace {

// Each level takes a few frames of the machine's stack, which on Windows is 2 MB.
constexpr int kMaxCallDepth = 400;
constexpr std::size_t kStepsBetweenPolls = 1 << 14;

// Variables that modules read and scripts may change.
constexpr std::string_view kStartUpScript = R"(
    /aReadWriteActive false def
    /aReadWriteOutOptionsPosted false def
    /zkExportSettings << /maxAngle 20 360 div /maxAspect 0 /minEdge 0 /maxEdge 0 /maxChord 0 >> def
    /aKolvexOptions [/ok true /chain true /extext true /exMeztor true] def
    /aGetKolvexOptions { aKolvexOptions } def
)";

struct Interpreter {
    OperandStack operands;
    Dictionary builtIns;
    std::vector<Value> dictionaries;
    std::vector<void (*)()> undefinedWordSets;
    const ScriptOutput* output = nullptr;
    int callDepth = 0;
    std::size_t steps = 0;
    std::size_t stepLimit = SIZE_MAX;
};

// Never destroyed: at exit its values would send messages to modules that are already unloaded. Made at the
// first use, which may come from another file's static start-up (WordSet); the pointer is null before any of
// that runs. Every step asks for it several times, and a plain pointer lets the ask be inlined.
Interpreter* theInterpreter = nullptr;

// Out of line, so that what every ask runs is the test of the pointer alone.
[[gnu::noinline, gnu::cold]] Interpreter& makeInterpreter() { return *(theInterpreter = new Interpreter); }

inline Interpreter& interpreter() { return theInterpreter ? *theInterpreter : makeInterpreter(); }

class CallLevel {
public:
    CallLevel() {
        if (interpreter().callDepth == kMaxCallDepth) fail(ERR_LIMIT, "calls are nested too deeply");
        ++interpreter().callDepth;
    }
    CallLevel(const CallLevel&) = delete;
    CallLevel& operator=(const CallLevel&) = delete;
    ~CallLevel() { --interpreter().callDepth; }
};

void countStep() {
    Interpreter& state = interpreter();
    if (++state.steps > state.stepLimit) fail(ERR_LIMIT, "the script runs too long");
    if (state.steps % kStepsBetweenPolls == 0 && hostPollUserBreak(1)) fail(ERR_USER_BREAK);
}

// Memory that ran out in the script, within a word or between words: the host is told, which shows it once
// in the word, and the script fails as a word that runs out of memory does.
ScriptError shortageError(std::string word = {}) {
    hostOutOfMemory();
    return {ERR_FAILED, "there is not enough memory", std::move(word)};
}

void executeName(Name name) {
    try {
        const Value* const meaning = lookUp(name);
        if (!meaning) fail(ERR_UNDEFINED);
        if (meaning->isExecutable())
            execute(Value(*meaning)); // a copy, since the word may redefine itself
        else
            push(*meaning);
    } catch (ScriptError& error) {
        if (error.word.empty()) error.word = *name;
        throw;
    } catch (const std::bad_alloc&) {
        throw shortageError(std::string(*name));
    }
}

// A procedure met in running text is data; it runs only when a name or a word calls it.
void step(Value value) {
    countStep();
    if (value.type() == ValueType::Name && value.isExecutable())
        executeName(value.asName());
    else
        push(std::move(value));
}

void runText(Scanner& scanner) {
    while (std::optional<Value> value = scanner.next()) step(std::move(*value));
}

// A word is one operation: should it leave an object of the drawing that cannot be stored, it is undone and
// fails. One that runs out of memory part way is undone whole too, since it may have moved a source and not
// yet what follows it; it then fails as any lack of memory does.
void runWord(const std::function<void()>& word) {
    OperationNet net;
    try {
        word();
    } catch (const std::bad_alloc&) {
        failOperation("there is not enough memory");
        try {
            net.settle();
        } catch (const std::bad_alloc&) {
            // Too short of memory to undo it: it stays as the word left it.
        }
        throw;
    }
    if (const std::optional<std::string> failure = net.settle()) fail(ERR_FAILED, *failure);
}

// A procedure that a word runs, as `repeat` does, runs word by word, each one operation; what the word itself
// did before is settled first, and it goes on as a new operation afterwards. Where what it did was undone or
// failed, the procedure does not run, and what the word goes on to do is undone too, so that the word fails
// even where its caller, as a module may, goes on after the procedure failed.
class WordByWord {
public:
    WordByWord() : paused_(isOperationOpen()) {
        if (!paused_) return;
        if (const std::optional<std::string> failure = endOperation()) {
            beginFailedOperation(*failure);
            fail(ERR_FAILED, *failure);
        }
    }
    WordByWord(const WordByWord&) = delete;
    WordByWord& operator=(const WordByWord&) = delete;
    ~WordByWord() {
        if (paused_) beginOperation();
    }

private:
    bool paused_;
};

void defineWordSets() {
    for (void (*define)() : std::exchange(interpreter().undefinedWordSets, {})) define();
}

void start() {
    defineWordSets();
    interpreter().dictionaries.push_back(Value::newDictionary());
    Scanner scanner(kStartUpScript);
    runText(scanner);
}

} // namespace

OperandStack& operandStack() { return interpreter().operands; }

std::vector<Value>& dictionaryStack() {
    if (interpreter().dictionaries.empty()) start();
    return interpreter().dictionaries;
}

const Value* lookUp(Name name) {
    for (const Value& dictionary : dictionaryStack() | std::views::reverse)
        if (const Value* const meaning = dictionary.asDictionary().find(name)) return meaning;
    return interpreter().builtIns.find(name);
}

void push(Value value) {
    std::vector<Value>& values = operandStack().values;
    checkLength(values.size() + 1);
    values.push_back(std::move(value));
}

Value pop() {
    std::vector<Value>& values = operandStack().values;
    if (values.empty()) fail(ERR_STACK_UNDERFLOW);
    Value top = std::move(values.back());
    values.pop_back();
    return top;
}

void execute(const Value& value) {
    const CallLevel level;
    countStep();
    if (value.type() == ValueType::Operator) {
        runWord(value.asAction());
    } else if (value.type() == ValueType::Name) {
        executeName(value.asName());
    } else if (value.type() == ValueType::String) {
        const WordByWord pause;
        Scanner scanner(value.asText());
        runText(scanner);
    } else if (value.type() == ValueType::Array && value.isExecutable()) {
        const WordByWord pause;
        for (const Value& element : value.asArray()) step(element); // arrays never change their length
    } else {
        push(value);
    }
}

void print(std::string_view text) {
    if (const ScriptOutput* const output = interpreter().output)
        (*output)(text);
    else
        std::fwrite(text.data(), 1, text.size(), stdout);
}

void defineValue(std::string_view name, Value value) {
    defineWordSets(); // first, so that an operator replaces a word of the same name
    interpreter().builtIns.set(intern(name), std::move(value));
}

std::vector<std::string> builtInNames() {
    defineWordSets();
    std::vector<std::string> names;
    for (const auto& [name, value] : interpreter().builtIns.entries()) names.emplace_back(*name);
    return names;
}

WordSet::WordSet(void (*define)()) { interpreter().undefinedWordSets.push_back(define); }

Outcome attempt(const std::function<void()>& action) {
    try {
        try {
            action();
            return {};
        } catch (const ScriptError& error) {
            return {error.status, error.word.empty() ? error.message : error.word + ": " + error.message};
        } catch (const LoopExit&) {
            return {ERR_SYNTAX, "exit: not inside a loop"};
        }
    } catch (const std::bad_alloc&) { // memory may run out for the message too
        const ScriptError error = shortageError();
        return {error.status, error.message};
    } catch (const std::exception& error) {
        return {ERR_FAILED, error.what()};
    }
}

Outcome runScript(std::string_view text, const ScriptOutput& output) {
    Interpreter& state = interpreter();
    const ShortagesToldOnce running;
    const ScriptOutput* const outerOutput = std::exchange(state.output, &output);
    if (state.callDepth == 0) state.steps = 0;
    Scanner scanner(text);
    Outcome outcome = attempt([&] { runText(scanner); });
    try {
        if (!outcome) outcome.message = "line " + std::to_string(scanner.line()) + ": " + outcome.message;
    } catch (const std::bad_alloc&) {
        // The message stands without its line.
    }
    state.output = outerOutput;
    return outcome;
}

std::string operandStackText() {
    std::string text;
    const Outcome outcome = attempt([&] { text = Value(operandStack().values).toSource(); });
    return outcome ? text.substr(1, text.size() - 2) : outcome.message;
}

void resetScripts() {
    Interpreter& state = interpreter();
    // Moved out first: freeing an object may run a script.
    std::exchange(state.operands.values, {});
    std::exchange(state.dictionaries, {});
    state.steps = 0;
}

void limitScripts(std::size_t steps, std::size_t length) {
    interpreter().stepLimit = steps;
    setLengthLimit(length);
}

} // namespace standin
