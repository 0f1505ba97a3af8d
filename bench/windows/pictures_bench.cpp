// Large bitmaps and many objects through the pictures module. Each time is the best of three runs.
#include "common/files.h"
#include "host/files.h"
#include "standin/orvane/modules.h"
#include "standin/orvane/session.h"

#include <chrono>
#include <cstdlib>

#include <png.h>

#include <windows.h>

#include <psapi.h>

namespace {

using std::to_string;

void run(const std::string& script) {
    const standin::Outcome outcome = standin::runScript(script + " clear", [](std::string_view) {});
    if (outcome) return;
    std::fprintf(stderr, "%s\n", outcome.message.c_str());
    std::exit(1);
}

std::string file(const std::string& name) { return " (" + name + ") aTempFile "; }

template <class Work>
double report(const char* what, const Work& work) {
    using Clock = std::chrono::steady_clock;
    std::chrono::duration<double, std::milli> best = std::chrono::hours(1);
    for (int round = 0; round < 3; ++round) {
        const Clock::time_point start = Clock::now();
        work();
        best = std::min<decltype(best)>(best, Clock::now() - start);
    }
    std::printf("  %-24s %8.1f ms\n", what, best.count());
    return best.count();
}

double reportScript(const char* what, const std::string& script) {
    return report(what, [&] { run(script); });
}

// Writes the rows of a BMP file, whose width is a multiple of 4, with the settings that the export uses.
void writeWithLibpng(const Bytes& bmp, int width, int height) {
    const File out(std::fopen(hostGetTempFilePath("alone.png"), "wb"));
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, out.get());
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, 0, 0);
    png_write_info(png, info);
    for (int y = 1; y <= height; ++y) png_write_row(png, &bmp[bmp.size() - 3 * width * y]);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
}

void comparePngExport(const char* what, int width, int height) {
    run(file("rows.bmp") + "aExport");
    const Bytes bmp = readFile(hostGetTempFilePath("rows.bmp")).value();
    const double ours = reportScript(what, file("out.png") + "aExport");
    const double alone = report("libpng alone", [&] { writeWithLibpng(bmp, width, height); });
    std::printf("  %-24s %8.2f\n", "ratio", ours / alone);
}

void fillDrawing(int count) {
    standin::reset();
    run("1 1 " + to_string(count) +
        " {/i exch def [i 100 mod 0.07 mul 3.5 sub i 100 idiv 0.025 mul 2.5 sub] "
        "i 7 mod 0.02 mul 0.02 add aCircle dup /colorno i 6 mod aSet aInsert} for");
}

void benchBitmap(int width, int height) {
    std::printf("%d x %d pixels\n", width, height);
    const std::string options =
        "/pix_options_array [" + to_string(width) + ' ' + to_string(height) + " 0] def ";
    fillDrawing(1000);
    run(options);
    comparePngExport("PNG of 1000 circles", width, height);

    standin::reset();
    reportScript("import", file("rows.bmp") + "0 aBmpImport");
    run(options + file("rows.bmp") + "aImport aFitView");
    reportScript("save", file("a.orv") + "aSave");
    comparePngExport("PNG of the bitmap", width, height);
    report("reload", [] {
        standin::reset();
        run(file("a.orv") + "aLoad");
    });
}

std::size_t workingSet(bool peak) {
    PROCESS_MEMORY_COUNTERS counters{sizeof counters};
    K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return peak ? counters.PeakWorkingSetSize : counters.WorkingSetSize;
}

// The most memory that a PNG export takes beside what the drawing holds, in images of 24 bits per pixel. Run
// first, while the process has not yet been larger, so that the peak is the export's. Rather too much than
// too little: whatever the peak held before the export counts too.
void reportPngMemory(int width, int height) {
    std::printf("%d x %d pixels\n", width, height);
    fillDrawing(1000);
    run("/pix_options_array [" + to_string(width) + ' ' + to_string(height) + " 0] def ");
    const std::size_t before = workingSet(false);
    run(file("memory.png") + "aExport");
    const double extra = static_cast<double>(workingSet(true) - before);
    std::printf("  %-24s %8.2f\n", "PNG export, images held", extra / (3.0 * width * height));
}

void benchObjects(int count) {
    std::printf("%d objects\n", count);
    fillDrawing(count);
    reportScript("copy", "aAll aObjScratchCopy aObjScratchReset");
    reportScript("export as WMF", file("a.wmf") + "0 aAll aPavroExport");
    reportScript("export as EMF", file("a.emf") + "aExport");
    reportScript("export as BMP", file("a.bmp") + "aExport");
}

} // namespace

int main() {
    if (!standin::loadModule("Pavro")) return 1;
    reportPngMemory(4000, 3000);
    benchBitmap(2000, 1500);
    benchBitmap(4000, 3000);
    benchObjects(10'000);
    benchObjects(20'000);
}
