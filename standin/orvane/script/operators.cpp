// The operators of modules: operands become C arguments as the signature says, and outputs become values.
#include "common/files.h"
#include "common/host_memory.h"
#include "common/script_values.h"
#include "common/signature.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/script/interpreter.h"
#include "standin/orvane/script/native_call.h"
#include "standin/orvane/system.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace standin {
namespace {

std::vector<OperatorInfo>& operatorList() {
    static std::vector<OperatorInfo> operators;
    return operators;
}

// When the environment variable ORVANE_CALLED_OPERATORS names a folder, the names of the operators that
// scripts ran without a failure are written there as the process ends, one name a line, in a file of the
// process's own, so that a test run can tell which operators none of its tests runs.
class CalledOperators {
public:
    CalledOperators() {
        if (const char* const chosen = std::getenv("ORVANE_CALLED_OPERATORS"); chosen && *chosen)
            folder = chosen;
    }
    CalledOperators(const CalledOperators&) = delete;
    CalledOperators& operator=(const CalledOperators&) = delete;
    ~CalledOperators() {
        if (names.empty()) return;
        // Appending, since a process of the same number may have written before: the folder holds a union.
        const std::string path = folder + '/' + std::to_string(processNumber()) + ".called";
        if (const File file{std::fopen(path.c_str(), "ab")})
            for (const Name name : names) std::fprintf(file.get(), "%s\n", name->c_str());
    }

    void note(Name name) {
        if (!folder.empty()) names.insert(name);
    }

private:
    std::string folder;
    std::set<Name> names;
};

CalledOperators& calledOperators() {
    static CalledOperators called;
    return called;
}

// What one item of a signature points at during the call.
struct Slot {
    Value operand;
    int integer = 0;
    double real = 0.0;
    char* text = nullptr;
    ScriptValue value;
    ObjectHeader* object = nullptr;
    std::vector<int> integers;
    std::vector<double> reals;
};

// Pixels are often computed, so the elements of an int array may be any numbers.
int nearestInt(double number) { return Value(std::round(number)).asInt(); }

const void* packArray(const SignatureItem& item, Slot& slot) {
    slot.reals = slot.operand.asNumbers();
    if (std::ssize(slot.reals) != item.number)
        fail(ERR_ARRAY_LENGTH, "expected an array of " + std::to_string(item.number) + " numbers");
    if (item.kind == OperandKind::RealArray) return slot.reals.data();
    for (const double number : slot.reals) slot.integers.push_back(nearestInt(number));
    return slot.integers.data();
}

const ObjectHeader* objectsFor(const SignatureItem& item, Value& operand) {
    if (item.className.empty() || item.className == "group") return (operand = operand.toList()).asList();
    const std::string className(item.className);
    operand = operand.asObject();
    if (!hostIsObjectOfClass(operand.asObject(), className.c_str()))
        fail(ERR_TYPE, "expected an object of class " + className);
    return operand.asObject();
}

void addInput(NativeCall& call, const SignatureItem& item, Slot& slot) {
    switch (item.kind) {
    case OperandKind::Constant:  return call.addInt(item.number);
    case OperandKind::Integer:   return call.addInt(slot.operand.asInt());
    case OperandKind::Boolean:   return call.addInt(slot.operand.asBool());
    case OperandKind::Real:      return call.addReal(slot.operand.asReal());
    case OperandKind::CString:   return call.addPointer(slot.operand.asText().c_str());
    case OperandKind::Value:     return call.addPointer(&(slot.value = slot.operand.lend()));
    case OperandKind::Objects:   return call.addPointer(objectsFor(item, slot.operand));
    case OperandKind::IntArray:
    case OperandKind::RealArray: return call.addPointer(packArray(item, slot));
    case OperandKind::Text:
        call.addPointer(slot.operand.asText().c_str());
        return call.addInt(static_cast<int>(slot.operand.asText().size()));
    }
}

void addOutput(NativeCall& call, const SignatureItem& item, Slot& slot) {
    const auto length = static_cast<std::size_t>(item.number);
    switch (item.kind) {
    case OperandKind::Real:      return call.addPointer(&slot.real);
    case OperandKind::CString:   return call.addPointer(&slot.text);
    case OperandKind::Value:     return call.addPointer(&slot.value);
    case OperandKind::Objects:   return call.addPointer(&slot.object);
    case OperandKind::IntArray:  return call.addPointer((slot.integers = std::vector<int>(length)).data());
    case OperandKind::RealArray: return call.addPointer((slot.reals = std::vector<double>(length)).data());
    case OperandKind::Text:      call.addPointer(&slot.text); [[fallthrough]];
    default:                     return call.addPointer(&slot.integer);
    }
}

Value takeOutput(const SignatureItem& item, const Slot& slot) {
    const HostBlock<char[]> text(slot.text);
    switch (item.kind) {
    case OperandKind::Boolean:   return slot.integer != 0;
    case OperandKind::Real:      return slot.real;
    case OperandKind::Text:      return std::string(slot.text, slot.text + (text ? std::max(slot.integer, 0) : 0));
    case OperandKind::CString:   return text ? slot.text : "";
    case OperandKind::Value:     return Value::adopt(slot.value);
    case OperandKind::Objects:   return slot.object;
    case OperandKind::IntArray:  return std::vector<Value>(slot.integers.begin(), slot.integers.end());
    case OperandKind::RealArray: return std::span<const double>(slot.reals);
    default:                     return slot.integer;
    }
}

void callOperator(Name name, OperatorHandler handler, const Signature& signature) {
    const std::span<const SignatureItem> items = signature.items();
    std::vector<Slot> slots(items.size());
    for (std::size_t i = items.size(); i-- > 0;)
        if (!items[i].isOutput && items[i].kind != OperandKind::Constant) slots[i].operand = pop();

    NativeCall call;
    for (std::size_t i = 0; i < items.size(); ++i)
        (items[i].isOutput ? addOutput : addInput)(call, items[i], slots[i]);
    const long shortages = memoryAlertCount();
    const int status = call.invoke(handler);
    if (status == OP_OK || !signature.hasStatus) calledOperators().note(name);

    // Taken even after a failure, so that whatever the handler stored is freed.
    std::vector<Value> outputs;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].isOutput) outputs.push_back(takeOutput(items[i], slots[i]));
    // A failure once the host was told that memory ran out is told as that, with the operator's own status.
    if (signature.hasStatus && status != OP_OK && memoryAlertCount() != shortages)
        fail(status, "there is not enough memory");
    if (signature.hasStatus) require(status);
    for (Value& output : outputs) push(std::move(output));
}

bool canBeCalled(const Signature& signature) {
    const auto isRealInput = [](const SignatureItem& item) {
        return item.kind == OperandKind::Real && !item.isOutput;
    };
    return std::cmp_less_equal(std::ranges::count_if(signature.items(), isRealInput), NativeCall::kMaxReals);
}

void noteOperator(const char* name, SignatureString signature) {
    std::vector<OperatorInfo>& operators = operatorList();
    if (const auto known = std::ranges::find(operators, name, &OperatorInfo::name); known != operators.end())
        known->signature = signature;
    else
        operators.push_back({name, signature});
}

} // namespace

std::vector<OperatorInfo> registeredOperators() { return operatorList(); }

} // namespace standin

int hostRegisterOperator(const char* name, OperatorHandler handler, SignatureString signature, int /*flags*/,
                         int /*moduleContext*/) {
    using namespace standin;
    // The parsed items point into the text, which interning keeps.
    const std::optional<Signature> parsed = SignatureParser(*intern(signature)).parse();
    if (!parsed || !canBeCalled(*parsed)) {
        hostReportInternalError("The signature \"%s\" of %s is malformed.", signature, name);
        return ERR_SYNTAX;
    }
    defineValue(name, Value::builtIn([known = intern(name), handler, items = *parsed] {
                    callOperator(known, handler, items);
                }));
    noteOperator(name, signature);
    return OP_OK;
}
