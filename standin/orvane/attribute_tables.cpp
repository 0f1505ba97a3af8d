// Attribute tables: from keys to ids, and between script values and the values that classes work with.
#include "host/alerts.h"
#include "host/memory.h"
#include "standin/orvane/attributes.h"
#include "standin/orvane/script/interpreter.h"

#include <cstdarg>
#include <unordered_map>

namespace standin {
namespace {

enum class Form { Text, Real, Integer, Boolean, Numbers, Point, Points };

struct Type {
    std::string_view code;
    Form form;
    std::size_t count = 0;
};

constexpr Type kTypes[] = {
    {"S", Form::Text},        {"R", Form::Real},        {"I", Form::Integer},      {"B", Form::Boolean},
    {"2D", Form::Numbers, 2}, {"3D", Form::Point, 3},   {"3R", Form::Point, 3},    {"3W", Form::Point, 3},
    {"3V", Form::Point, 3},   {"9D", Form::Numbers, 9}, {"12W", Form::Points, 12},
};

// Keys by their text, which a look-up compares without copying it, so that it needs no memory.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

struct Table {
    std::unordered_map<std::string, int, KeyHash, std::equal_to<>> ids;
    std::unordered_map<int, const Type*> types;
    // The name last looked up and its id, since a word asks a class for one key over and over: names are
    // interned, so one pointer stands for the same text as long as the program runs.
    Name lastName = nullptr;
    int lastId = 0;
};

// A handle is an index plus one.
std::vector<Table>& tables() {
    static std::vector<Table> all;
    return all;
}

Table* tableOf(AttrTable handle) {
    return handle > 0 && handle <= std::ssize(tables()) ? &tables()[static_cast<std::size_t>(handle - 1)]
                                                        : nullptr;
}

struct ConversionFailure {
    Value key;
    int status = ERR_UNDEFINED;
} lastConversionFailure;

void addEntry(Table& table, const AttrTableEntry& entry) {
    const Type* const type = std::ranges::find(kTypes, entry.type, &Type::code);
    if (type == std::end(kTypes))
        return hostReportInternalError("The attribute %s has the unknown type %s.", entry.key, entry.type);
    table.ids[entry.key] = entry.id;
    table.types.emplace(entry.id, type);
    table.lastName = nullptr;
}

Value toScript(const Type& type, const AttrValue& value) {
    const std::span<const double> numbers = std::span(value.numbers).first(type.count);
    switch (type.form) {
    case Form::Text:    return std::string(value.text());
    case Form::Real:    return value.real;
    case Form::Integer: return value.integer;
    case Form::Boolean: return value.integer != 0;
    case Form::Numbers:
    case Form::Point:   return numbers;
    case Form::Points:  break;
    }
    std::vector<Value> points;
    for (std::size_t i = 0; i < numbers.size(); i += 3) points.emplace_back(numbers.subspan(i, 3));
    return points;
}

AttrValue fromScript(const Type& type, const Value& value) {
    switch (type.form) {
    case Form::Text:    return std::string_view(value.asText());
    case Form::Real:    return value.asReal();
    case Form::Integer: return value.asInt();
    case Form::Boolean: return int{value.asBool()};
    case Form::Point:   return value.asPoint();
    case Form::Numbers:
    case Form::Points:  break;
    }
    const std::vector<double> numbers = value.asNumbers();
    if (numbers.size() != type.count) fail(ERR_ARRAY_LENGTH);
    return std::span<const double>(numbers);
}

int idOf(AttrTable handle, const ScriptValue& key) {
    const Value name = Value::copyOf(key);
    Table* const table = tableOf(handle);
    if (!table || !name.isText()) return 0;
    const bool isName = name.type() == ValueType::Name;
    if (isName && name.asName() == table->lastName) return table->lastId;
    const auto found = table->ids.find(std::string_view(name.asText()));
    const int id = found == table->ids.end() ? 0 : found->second;
    if (isName) {
        table->lastName = name.asName();
        table->lastId = id;
    }
    return id;
}

} // namespace

int takeConversionFailure(const ScriptValue& key) {
    const ConversionFailure failure = std::exchange(lastConversionFailure, {});
    return failure.key.equals(Value::copyOf(key)) ? failure.status : ERR_UNDEFINED;
}

} // namespace standin

using namespace standin;

void hostRegisterAttrTable(AttrTable* table, ...) {
    if (!tableOf(*table)) {
        tables().emplace_back();
        *table = static_cast<AttrTable>(tables().size());
    }
    va_list arguments;
    va_start(arguments, table);
    while (const int id = va_arg(arguments, int)) {
        const char* const key = va_arg(arguments, const char*);
        addEntry(*tableOf(*table), {id, key, va_arg(arguments, AttrType)});
    }
    va_end(arguments);
}

int hostLookupAttrForGet(AttrTable table, const ScriptValue& key) { return idOf(table, key); }

int hostReturnAttrValue(AttrTable table, int id, ScriptValue& result, const AttrValue& value) {
    if (!tableOf(table) || !tableOf(table)->types.contains(id)) {
        hostReportInternalError("The attribute id %d is not in the table.", id);
        return ERR_UNDEFINED;
    }
    result = toScript(*tableOf(table)->types[id], value).release();
    return OP_OK;
}

int hostLookupAttrForSet(AttrTable table, const ScriptValue& key, const ScriptValue& value,
                         AttrValue& converted) {
    int id = 0, status = OP_OK;
    try {
        id = idOf(table, key);
        if (id != 0) converted = fromScript(*tableOf(table)->types[id], Value::copyOf(value));
        return id;
    } catch (const ScriptError& error) {
        status = error.status;
    } catch (const std::bad_alloc&) {
        hostOutOfMemory();
        status = ERR_FAILED;
    }
    // Noted for the parent class, which a caller passes the key on to. Without memory for the note, the
    // parent takes it for a key that it lacks, after the alert.
    try {
        lastConversionFailure = {Value::name(hostGetStringChars(key)), status};
    } catch (const std::bad_alloc&) {
        hostOutOfMemory();
    }
    return status == ERR_FAILED ? ERR_FAILED : 0;
}
