// The verdict of admesh on a stereolithography file. It runs on Linux only.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#ifndef _WIN32
// Expects one closed part with nothing to repair, and answers its volume.
inline double volumeByAdmesh(const std::string& path) {
    std::FILE* pipe = popen(("admesh " + path).c_str(), "r");
    std::string report(1 << 14, '\0');
    report.resize(std::fread(report.data(), 1, report.size(), pipe));
    EXPECT_EQ(pclose(pipe), 0) << report;
    const auto figure = [&](const char* label) {
        return std::stod(report.substr(report.find(':', report.find(label)) + 1));
    };
    EXPECT_EQ(figure("Number of parts"), 1);
    for (const char* fault : {"Total disconnected facets", "Degenerate facets", "Facets reversed",
                              "Backwards edges", "Normals fixed"})
        EXPECT_EQ(figure(fault), 0) << fault;
    return figure("Volume");
}
#endif
