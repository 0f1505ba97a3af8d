// On Linux no module opens a window or uses a clipboard, so there is nothing to attend to.
#include "standin/orvane/desktop.h"

namespace standin {

void attendDesktop() {}
void noticeClipboardOwner() {}
void resetDesktop() {}

} // namespace standin
