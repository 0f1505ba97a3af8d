// The fixture of the IGES tests, which go through the translator that the DLL registers.
#pragma once

#include "common/attributes.h"
#include "host/curves.h"
#include "host/skelda.h"
#include "tests/iges/model.h"
#include "tests/support/host_test.h"

#include <gmock/gmock.h>

using Objects = std::vector<ObjectHeader*>;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

constexpr double kPi = std::numbers::pi;

class IgesTest : public HostTest {
protected:
    void TearDown() override;

    // The objects stay valid until the next import.
    Objects import(const Model& model, int options = 0) { return importText(model.text(), options); }
    Objects importText(std::string_view text, int options = 0);
    Objects importFile(const std::string& path, int options = 0);

    // The log of the last import.
    static std::string log();
    // What it says in short: "error 212, unknown 116, 3/5".
    static std::string verdict();
    static std::vector<std::string> takeAlerts() { return std::exchange(standin::reports().alerts, {}); }
    static void useMillimetres(bool metric = true) { standin::documentRecord().metric = metric; }

private:
    Owned<ObjectList> imported;
};

Objects ofClass(const Objects& objects, const char* className);
Objects childrenOf(ObjectHeader* group);
std::string layerOf(const ObjectHeader* object);
testing::AssertionResult runs(ObjectHeader* curve, const Vec3& start, const Vec3& end,
                              double tolerance = 1e-9);

// A text's characters, and where its baseline begins.
std::string charsOf(ObjectHeader* text);
Vec3 baselineStartOf(ObjectHeader* text);
