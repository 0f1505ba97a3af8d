// Drawings of every stored class with one stored number at a time made NaN, infinite or far too large. Each
// such drawing is refused with a message, and the document keeps what it had; or every object loaded has a
// finite box, draws, and is stored again as a drawing that loads and stores the same bytes.
#include "standin/orvane/console.h"
#include "standin/orvane/objects.h"
#include "tests/system/object_checks.h"
#include "tests/system/system_test.h"

#include <chrono>
#include <cstring>
#include <limits>

namespace {

using standin::formatText;
using standin::StoredNumber;

struct Damage {
    const char* name;
    double value;  // over a double
    float asFloat; // over a float, which cannot hold 1e308
};

constexpr Damage kDamages[] = {
    {"NaN", std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()},
    {"+inf", std::numeric_limits<double>::infinity(), std::numeric_limits<float>::infinity()},
    {"-inf", -std::numeric_limits<double>::infinity(), -std::numeric_limits<float>::infinity()},
    {"1e308", 1e308, std::numeric_limits<float>::max()},
};

template <class T>
T storedValue(const Bytes& bytes, std::size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value); // stored little-endian, as every build runs
    return value;
}

Bytes withDamage(Bytes bytes, const StoredNumber& number, const Damage& damage) {
    if (number.width == sizeof(double))
        std::memcpy(bytes.data() + number.offset, &damage.value, sizeof damage.value);
    else
        std::memcpy(bytes.data() + number.offset, &damage.asFloat, sizeof damage.asFloat);
    return bytes;
}

std::string valueAt(const Bytes& bytes, const StoredNumber& number) {
    const double value = number.width == sizeof(double) ? storedValue<double>(bytes, number.offset)
                                                        : storedValue<float>(bytes, number.offset);
    return formatText("%.17g", value);
}

class DamagedNumbers : public SystemTest {
protected:
    // A document holding a line, which a refused load must keep as it was.
    void SetUp() override {
        SystemTest::SetUp();
        outputOf("[-1 -1] [1 2] aLine aInsert");
        earlier = storedDrawing();
        standin::reset();
    }

    // The drawing as the stand-in stores it, and where its numbers lie.
    std::pair<Bytes, standin::StoredNumbers> storedWithNumbers(const Bytes& file) {
        standin::reset();
        const standin::Failure failure = standin::restoreDrawing(file);
        EXPECT_EQ(failure, std::nullopt);
        standin::StoredNumbers numbers;
        const std::optional<Bytes> stored = standin::storeDrawing({}, kCurrentFileFormat, &numbers);
        EXPECT_TRUE(stored);
        standin::reset();
        return {stored.value_or(Bytes()), numbers};
    }

    // What is wrong after loading the drawing into the document that holds the line; empty when all is well.
    std::string faultOfLoading(const Bytes& drawing) {
        standin::reset();
        if (standin::restoreDrawing(earlier)) return "the document's line cannot be loaded";
        if (const standin::Failure failure = standin::restoreDrawing(drawing))
            return failure->empty()             ? "it is refused without a message"
                   : storedDrawing() != earlier ? "it is refused (" + *failure + "), and the document changed"
                                                : "";

        const std::string fault = faultOfDocument();
        return fault.empty() ? fault : "it loads, and " + fault;
    }

    // Loads the drawing with each stored number damaged in each way, and fails with a line for each fault.
    void damageEachNumber(const Bytes& file) {
        const auto [drawing, numbers] = storedWithNumbers(file);
        ASSERT_FALSE(numbers.empty());
        ASSERT_EQ(faultOfLoading(drawing), "") << "the sound drawing";

        const auto start = std::chrono::steady_clock::now();
        std::string faults;
        int count = 0;
        for (const StoredNumber& number : numbers) {
            for (const Damage& damage : kDamages) {
                const std::string fault = faultOfLoading(withDamage(drawing, number, damage));
                if (fault.empty()) continue;
                ++count;
                const char* holder = number.classId ? standin::className(number.classId) : "the file";
                faults += formatText("%s: %s over %s (%s) at byte %lu: %s\n", holder, damage.name,
                                     valueAt(drawing, number).c_str(), number.width == 4 ? "float" : "double",
                                     static_cast<unsigned long>(number.offset), fault.c_str());
            }
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%zu numbers, %zu loads in %.1f s\n", numbers.size(),
                    numbers.size() * std::size(kDamages), seconds);
        EXPECT_EQ(count, 0) << faults;
    }

    // The drawing that an example script saves, made in the scratch folder by the command-line program: an
    // example also sets what new objects get, which would stay with this process.
    Bytes savedByExample(const std::string& script, const std::string& drawing) {
        const ScopeExit goBack(
            [before = std::filesystem::current_path()] { std::filesystem::current_path(before); });
        std::filesystem::current_path(std::filesystem::path(scratchFile(drawing)).parent_path());
        const ProgramRun result = run({"script", PROJECT_ROOT "/examples/" + script});
        EXPECT_EQ(result.status, 0) << result.errors;
        return readFile(drawing.c_str()).value_or(Bytes());
    }

    Bytes earlier;
};

TEST_F(DamagedNumbers, InTheDrawingOfEveryClass) { damageEachNumber(readFile(kEveryClass.c_str()).value()); }

TEST_F(DamagedNumbers, InTheDrawingOfTheDimensionsExample) {
    damageEachNumber(savedByExample("dimensions.ops", "dimensions.orv"));
}

TEST_F(DamagedNumbers, InTheDrawingOfTheTextExample) {
    damageEachNumber(savedByExample("text.ops", "text.orv"));
}

} // namespace
