// Showing a drawing's summary, date and preview picture in the pane of the open dialog.
#include "filedialogs/preview_pane.h"

#include "filedialogs/common_dialog.h"
#include "filedialogs/resources.h"
#include "host/quiv.h"
#include "pictures/pavro.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace filedialogs {
namespace {

// In pixels, inside the frame: the picture's margin, and how much of it is wiped with the picture.
constexpr int kPreviewMargin = 4;
// One less than the picture's margin, so wiping leaves a pixel along the inside of the frame
// untouched.
constexpr int kWipedMargin = 3;

// Measuring and drawing must share this format, or the measured height would not fit the drawn
// text.
constexpr UINT kNoticeFormat = DT_CENTER | DT_WORDBREAK;

std::optional<std::string> summaryOf(DocInfo* info) {
    char buffer[1024];
    char* text = buffer;
    int size = sizeof buffer;
    // The call gets the addresses of both the pointer and the size, so the text is read through
    // the pointer and not from the buffer directly.
    if (!quivGetSummary(info, &text, &size)) return std::nullopt;
    // The length is held between 0 and 1023, whatever size was reported.
    return std::string(text, static_cast<std::size_t>(std::clamp<int>(size, 0, sizeof buffer - 1)));
}

// Empty for no time, and for one that Windows has no date for.
std::string localDateAndTime(std::int64_t secondsSince1970) {
    constexpr std::int64_t kSecondsFrom1601 = 11'644'473'600, kTicksPerSecond = 10'000'000;
    // The last second whose count of ticks still fits in 64 bits. The test below comes before the
    // arithmetic, which therefore cannot overflow.
    constexpr std::int64_t kLatest = INT64_MAX / kTicksPerSecond - kSecondsFrom1601;
    if (secondsSince1970 == 0 || secondsSince1970 < -kSecondsFrom1601 || secondsSince1970 > kLatest)
        return {};

    // Windows counts ticks of 100 nanoseconds from 1601: second 1 of 1970 becomes 11,644,473,601
    // seconds, or 116,444,736,010,000,000 ticks.
    const std::int64_t ticks = (secondsSince1970 + kSecondsFrom1601) * kTicksPerSecond;
    const FILETIME universal{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    FILETIME local;
    SYSTEMTIME when;
    char date[128], time[128];
    const bool written =
        FileTimeToLocalFileTime(&universal, &local) && FileTimeToSystemTime(&local, &when) &&
        GetDateFormatA(LOCALE_USER_DEFAULT, 0, &when, "ddd',' dd MMM  yyyy", date, sizeof date) &&
        GetTimeFormatA(LOCALE_USER_DEFAULT, LOCALE_NOUSEROVERRIDE, &when, nullptr, time, sizeof time);
    // The chain stops at the first step that fails, and then neither buffer is read, as it may
    // hold nothing yet.
    return written ? std::string(date) + ' ' + time : std::string();
}

// Both fields are set even without a summary, so that nothing of the previous file stays. The date
// too depends on the summary being readable.
void showTexts(HWND pane, DocInfo* info) {
    const std::optional<std::string> summary = info ? summaryOf(info) : std::nullopt;
    SetDlgItemTextA(pane, IDC_AUTHOR, summary ? std::string(authorOf(*summary)).c_str() : "");
    SetDlgItemTextA(pane, IDC_MODIFIED, summary ? localDateAndTime(quivGetModTime(info)).c_str() : "");
}

RECT previewRect(HWND pane) {
    const HWND frame = GetDlgItem(pane, IDC_PREVIEW_FRAME);
    RECT rect;
    GetClientRect(frame, &rect);
    // The drawing goes to the pane's context, so the frame's corners, taken as two points, are
    // converted to the pane's coordinates.
    MapWindowPoints(frame, pane, reinterpret_cast<POINT*>(&rect), 2);
    InflateRect(&rect, -kPreviewMargin, -kPreviewMargin);
    return rect;
}

// Changes its own copy of the rectangle. In a frame 100 pixels wide the picture spans 4 to 96 and
// the wiped part 1 to 99.
void wipe(HDC dc, RECT rect) {
    InflateRect(&rect, kWipedMargin, kWipedMargin);
    FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
}

void drawNotice(HWND pane, HDC dc, RECT rect) {
    const std::string notice = loadString(IDS_NO_PREVIEW);
    if (notice.empty()) return hostReportInternalError(hostGetAssertFormat(), "rc != 0", "pdelctrl", 476);

    // A fresh context has the system font, so the pane's own is selected, before measuring.
    SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(pane, WM_GETFONT, 0, 0)));
    SetBkMode(dc, TRANSPARENT);
    RECT measured = rect;
    // Measured on the first call and kept, which holds while the text, the font and the frame's
    // width stay the same. DT_CALCRECT changes the rectangle it is given, hence the copy.
    static const int height = DrawTextA(dc, notice.c_str(), -1, &measured, kNoticeFormat | DT_CALCRECT);
    // DT_VCENTER works only for a single line, so wrapped text is centred by hand: between 4 and
    // 96, a height of 26 starts at 37.
    rect.top = (rect.top + rect.bottom - height) / 2;
    DrawTextA(dc, notice.c_str(), -1, &rect, kNoticeFormat);
}

} // namespace

void showDocumentInfo(HWND pane, const char* path, bool withPreview) {
    // Closes the document on every way out; a null one is not passed to quivClose.
    const std::unique_ptr<DocInfo, decltype(&quivClose)> info(quivOpenDocInfo(path), quivClose);
    showTexts(pane, info.get());

    const HDC dc = GetDC(pane);
    const ScopeExit releaseContext([&] { ReleaseDC(pane, dc); });
    RECT rect = previewRect(pane);
    // Comes before the test of the switch, so that turning the preview off removes the old
    // picture.
    wipe(dc, rect);
    if (!withPreview) return;

    if (const HENHMETAFILE picture = info ? quivGetPreview(info.get()) : nullptr) {
        DrawMetaFile(dc, &rect, picture, 0);
        // The picture is ours to delete, apart from closing the document.
        DeleteEnhMetaFile(picture);
    } else {
        drawNotice(pane, dc, rect);
    }
}

} // namespace filedialogs
