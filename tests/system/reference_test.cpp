// The reference in docs/ names every operator and every built-in word once, and nothing that is not there.
// A table whose first column is headed "operator" or "word" lists them: the names in backquotes in that
// column.
#include "tests/system/system_test.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

namespace {

using testing::IsEmpty;

struct Mention {
    std::string heading; // "operator" or "word"
    std::string place;   // the file and line
};

using Mentions = std::multimap<std::string, Mention>;

std::vector<std::string> cellsOf(const std::string& row) {
    std::vector<std::string> cells;
    std::stringstream stream(row.substr(1)); // after the first bar
    for (std::string cell; std::getline(stream, cell, '|');) {
        const auto first = cell.find_first_not_of(' ');
        const auto last = cell.find_last_not_of(' ');
        cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    return cells;
}

std::vector<std::string> quotedNames(const std::string& cell) {
    std::vector<std::string> names;
    for (std::size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open)) {
        const std::size_t close = cell.find('`', open + 1);
        if (close == std::string::npos) break;
        names.push_back(cell.substr(open + 1, close - open - 1));
        open = close + 1;
    }
    return names;
}

void readTables(const std::filesystem::path& file, Mentions& mentions) {
    std::stringstream text(std::string(textOf(readFile(file.string().c_str()).value_or(Bytes()))));
    std::string heading; // of the table under way; empty between tables
    bool inTable = false;
    int lineNumber = 0;
    for (std::string line; std::getline(text, line);) {
        ++lineNumber;
        if (!line.starts_with('|')) {
            inTable = false;
            continue;
        }
        const std::vector<std::string> cells = cellsOf(line);
        if (!inTable) {
            inTable = true;
            heading = cells.empty() ? "" : cells.front();
        } else if (heading == "operator" || heading == "word") {
            for (const std::string& name : quotedNames(cells.front()))
                mentions.insert(
                    {name, {heading, file.filename().string() + ":" + std::to_string(lineNumber)}});
        }
    }
}

Mentions referenceMentions() {
    Mentions mentions;
    const std::filesystem::path docs = PROJECT_ROOT "/docs";
    for (const std::filesystem::path& folder : {docs, docs / "modules"})
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().extension() == ".md") readTables(entry.path(), mentions);
    return mentions;
}

std::set<std::string> namesUnder(const Mentions& mentions, const std::string& heading) {
    std::set<std::string> names;
    for (const auto& [name, mention] : mentions)
        if (mention.heading == heading) names.insert(name);
    return names;
}

std::set<std::string> registeredOperatorNames() {
    std::set<std::string> names;
    for (const standin::OperatorInfo& info : standin::registeredOperators()) names.insert(info.name);
    return names;
}

// What the host defines besides the operators: its words, and the values that it or a module gives a name.
std::set<std::string> builtInWordNames() {
    const std::set<std::string> operators = registeredOperatorNames();
    std::set<std::string> names;
    for (const std::string& name : standin::builtInNames())
        if (!operators.contains(name)) names.insert(name);
    return names;
}

std::vector<std::string> missingFrom(const std::set<std::string>& wanted, const std::set<std::string>& have) {
    std::vector<std::string> missing;
    std::ranges::set_difference(wanted, have, std::back_inserter(missing));
    return missing;
}

using Reference = SystemTest;

TEST_F(Reference, EachNameIsListedOnceAndUnderOneHeading) {
    const Mentions mentions = referenceMentions();
    ASSERT_GT(mentions.size(), 200u) << "the tables were not found";
    std::vector<std::string> repeated;
    for (auto name = mentions.begin(); name != mentions.end(); name = mentions.upper_bound(name->first))
        if (mentions.count(name->first) > 1) {
            std::string places = name->first + ":";
            for (auto [at, end] = mentions.equal_range(name->first); at != end; ++at)
                places += " " + at->second.place;
            repeated.push_back(places);
        }
    EXPECT_THAT(repeated, IsEmpty());
}

TEST_F(Reference, EveryRegisteredOperatorIsListed) {
    EXPECT_THAT(missingFrom(registeredOperatorNames(), namesUnder(referenceMentions(), "operator")),
                IsEmpty());
}

TEST_F(Reference, EveryBuiltInWordIsListed) {
    EXPECT_THAT(missingFrom(builtInWordNames(), namesUnder(referenceMentions(), "word")), IsEmpty());
}

// The Linux builds leave out what needs Windows, such as the clipboard and dialogs, so only the Windows
// builds have all that the reference lists.
#ifdef _WIN32
TEST_F(Reference, EveryListedOperatorIsRegistered) {
    EXPECT_THAT(missingFrom(namesUnder(referenceMentions(), "operator"), registeredOperatorNames()),
                IsEmpty());
}

// Some words, such as aGetKolvexOptions, are procedures that the interpreter defines when it starts, so it is
// asked rather than the table of built-in names.
TEST_F(Reference, EveryListedWordIsDefined) {
    const std::set<std::string> operators = registeredOperatorNames();
    std::vector<std::string> undefined;
    for (const std::string& name : namesUnder(referenceMentions(), "word"))
        if (operators.contains(name) || resultOf("(" + name + ") defined") != "true")
            undefined.push_back(name);
    EXPECT_THAT(undefined, IsEmpty());
}
#endif

} // namespace
